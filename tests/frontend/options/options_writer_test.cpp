/*
 * Checks how the options file is written and read at start-up, and when writing it reloads the
 * music. WriteOptionsFile saves the global record, and reloads the soundtrack when the caller asks
 * for it and the path differs from the remembered one. Reading goes through ClampOptionsToRanges,
 * which replaces values outside their range by defaults. The tooltip level in use is held
 * separately from the record.
 */
#include "frontend/options/options_writer.h"

#include <filesystem>
#include <fstream>

#include "audio/music/music.h"
#include "audio/sound/audio_state.h"
#include "frame/frame_state.h"
#include "frame/system/user_folders.h"
#include "frontend/options/option_defaults.h"
#include "records/options_record.h"
#include "tests/audio/audio_test_support.h"

namespace fs = std::filesystem;

namespace {

class FrontendOptionsWriter : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        GetFrameState().commandLine.musicEnabled = 1;
        fs::create_directories(folder / "Music");
        std::ofstream(folder / "Music" / "One.ini") << "[SOUNDTRACK]\nTitle=First\n";
        std::ofstream(folder / "Music" / "Two.ini") << "[SOUNDTRACK]\nTitle=Second\n";
        GetProgramOptions().options.soundtrack = "Music\\One.ini";
        // Loads One.ini before each test, so LoadedTitle() has a known starting value, "First".
        ReadSoundtrackConfig(0);
    }
    void TearDown() override {
        ReleaseMusic();
        AudioFixture::TearDown();
    }
    std::string LoadedTitle() { return GetAudioState().music.soundtrack.title; }
};

TEST_F(FrontendOptionsWriter, WritesTheRecordAndRestartsMusicOnlyForANewSoundtrack) {
    struct Case {
        const char* soundtrack;
        uint8_t restart;
        const char* titleAfter;
    };
    const Case cases[] = {
        {"Music\\One.ini", 0, "First"},
        {"Music\\One.ini", 1, "First"},
        {"Music\\Two.ini", 0, "First"},   // not asked to restart
        {"Music\\Two.ini", 1, "Second"},  // changed and asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.soundtrack) + " restart " + std::to_string(c.restart));
        // Each case starts again with One.ini loaded and remembered as the saved soundtrack.
        // Without this, the result would depend on the case before it.
        GetProgramOptions().options.soundtrack = "Music\\One.ini";
        ReadSoundtrackConfig(0);
        RememberSavedSoundtrack("Music\\One.ini");
        GetProgramOptions().options.soundtrack = c.soundtrack;
        GetProgramOptions().options.gameSpeed = 4;
        ASSERT_TRUE(WriteOptionsFile(c.restart));
        EXPECT_EQ(LoadedTitle(), c.titleAfter);

        OptionsRecord onDisk;
        // The file is looked up in the user folder by the same call that the start-up test below
        // uses to place it.
        ASSERT_TRUE(LoadOptionsFile(FindGameFile("Options.dat", FolderUserRoot, true), onDisk));
        EXPECT_EQ(onDisk, GetProgramOptions().options);
    }
    // Once restarted, the new soundtrack is the saved one: a second write does not restart.
    std::ofstream(folder / "Music" / "Two.ini") << "[SOUNDTRACK]\nTitle=Edited\n";
    // The title in the file has just changed, so a reload would show "Edited". "Second" proves
    // that none took place.
    ASSERT_TRUE(WriteOptionsFile(1));
    EXPECT_EQ(LoadedTitle(), "Second");
}

TEST_F(FrontendOptionsWriter, OutOfRangeFieldsReadAsTheirDefaults) {
    OptionsRecord r;
    // Eleven fields are set outside what is accepted. Being small is not enough: scroll speed
    // starts at 1, so 0 is refused, and 45 is not an accepted sound volume although 90 is.
    r.musicVolume = 9;
    r.tooltipLevel = 7;
    r.scrollSpeed = 0;
    r.gameSpeed = 0x1918;
    r.soundVolume = 45;
    r.voiceLevel = 3;
    r.resolution = 4;
    r.brightness = -1;
    r.visualEffects = 4;
    r.lightEffects = 4;
    r.announcerVoice = 2;
    // The result counts the replaced fields. Visual and light effects are part of the 11, though
    // their new values are not compared below.
    EXPECT_EQ(ClampOptionsToRanges(r), 11);
    EXPECT_EQ(r.musicVolume, 3);
    EXPECT_EQ(r.tooltipLevel, 2);
    EXPECT_EQ(r.scrollSpeed, 3);
    EXPECT_EQ(r.gameSpeed, 2);
    EXPECT_EQ(r.soundVolume, 120);
    EXPECT_EQ(r.voiceLevel, 2);
    EXPECT_EQ(r.resolution, 0);
    EXPECT_EQ(r.brightness, 0);
    EXPECT_EQ(r.announcerVoice, 0);

    OptionsRecord good;
    // The highest scroll and game speeds, 5 and 4, must pass unchanged and count as no correction.
    good.scrollSpeed = 5;
    good.gameSpeed = 4;
    good.soundVolume = 90;
    const OptionsRecord before = good;
    EXPECT_EQ(ClampOptionsToRanges(good), 0);
    EXPECT_EQ(good, before);

    // Start-up reads the file through the same check.
    r = OptionsRecord{};
    // One bad and one good field: 77 must come back as the default 2, while the valid scroll speed
    // 1 must survive.
    r.gameSpeed = 77;
    r.scrollSpeed = 1;
    ASSERT_TRUE(SaveOptionsFile(FindGameFile("Options.dat", FolderUserRoot, true), r));
    ASSERT_TRUE(ReadOptionsOrDefaults());
    EXPECT_EQ(GetProgramOptions().options.gameSpeed, 2);
    EXPECT_EQ(GetProgramOptions().options.scrollSpeed, 1);
}

TEST_F(FrontendOptionsWriter, TooltipLevelIsKeptApartFromTheRecord) {
    SetTooltipLevel(1);
    GetProgramOptions().options.tooltipLevel = 0;
    EXPECT_EQ(GetTooltipLevel(), 1);
    // A level above the top is brought down to 2 instead of being refused, which would have left
    // the 1 from before.
    SetTooltipLevel(5);
    EXPECT_EQ(GetTooltipLevel(), 2);
}

}  // namespace
