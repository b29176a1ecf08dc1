/*
 * Checks the default options for different processor speeds, the reading of the option files and
 * of the rankings text, and the step from latency to quality bars. ExpectedAt500 builds the
 * expected file by hand, so that it does not depend on the writer under test, and Bytes turns a
 * record into the same layout for comparison. The file tests create the user folders first; the
 * reading functions then fill the shared program options and write defaults where a file is
 * missing or, for the advanced options, too short.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/frame_state.h"
#include "frame/settings/rankings.h"
#include "frame/system/user_folders.h"
#include "frontend/options/option_defaults.h"
#include "platform/bytes/bytes.h"
#include "tests/frame/texts/texts_test_util.h"

namespace {

using textstest::ReadFile;
using textstest::WriteFile;

// Comparing the written bytes covers the gaps between fields as well as the fields.
std::vector<uint8_t> Bytes(const OptionsRecord& record) {
    tess::bytes::ByteWriter w;
    WriteOptionsRecord(w, record);
    return w.Take();
}

// The default file of a 500 MHz machine, written out from the table offset by offset.
std::vector<uint8_t> ExpectedAt500(const std::string& soundtrack) {
    // Offsets not set below must be zero in the real file too, so the zero fill is part of the
    // check.
    std::vector<uint8_t> b(562, 0);
    // Stores the low byte first: 120 at offset 28 gives 0x78, then 0.
    auto u16 = [&](size_t at, uint16_t v) {
        b[at] = static_cast<uint8_t>(v);
        b[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    b[3] = 1;
    b[4] = 1;
    u16(6, 3);
    u16(8, 127);
    for (size_t i = 10; i <= 14; ++i) b[i] = 1;
    b[18] = 1;
    u16(20, 2);
    u16(22, 3);
    b[24] = 1;
    b[25] = 1;
    b[26] = 2;
    u16(28, 120);
    u16(30, 2);
    b[288] = 1;
    b[289] = 1;
    u16(292, 1);
    u16(296, 4);
    for (size_t i = 298; i <= 301; ++i) b[i] = 1;
    b[303] = 1;
    // The zero fill ends the text. From offset 304 there is room for 258 characters; a longer
    // soundtrack would write past the end of b.
    for (size_t i = 0; i < soundtrack.size(); ++i) b[304 + i] = static_cast<uint8_t>(soundtrack[i]);
    // The tier from 410 MHz.
    b[15] = 1;
    // The tier's values replace some set above, such as 1 by 0 here and 4 by 3 at offset 296, so
    // they must come last.
    b[288] = 0;
    u16(296, 3);
    b[298] = 1;
    u16(294, 1);
    b[10] = 3;
    return b;
}

TEST(FrameTextsDefaults, OptionDefaultsByteForByte) {
    EXPECT_EQ(Bytes(MakeDefaultOptions(500, "Music\\Tessarund2.ini")),
              ExpectedAt500("Music\\Tessarund2.ini"));
}

TEST(FrameTextsDefaults, ProcessorSpeedTiers) {
    // 300 MHz lies in the tier from 276: visual and map effects are on, light effects still off.
    OptionsRecord at300 = MakeDefaultOptions(300, "");
    EXPECT_EQ(at300.lightEffects, 0);
    EXPECT_EQ(at300.visualEffects, 1);
    EXPECT_EQ(at300.mapEffects, 1);
    EXPECT_EQ(at300.resolutionWarning, 1);
    EXPECT_EQ(at300.resolution, 0);

    // Most rows sit on either side of a limit: 242 and 243, 275 and 276, 359 and 360, 409 and 410.
    // Light effects climb from 0 to 1 by 343, to 2 at 360 and to 3 at 410. A speed of 0 is treated
    // like the slowest machine.
    struct {
        int32_t mhz;
        uint8_t moveAcknowledgements, terrainAmbience, frameEffects, lightEffects, orderMarkers;
        uint16_t visualEffects, resolution;
    } tiers[] = {
        {242, 0, 0, 0, 0, 0, 0, 0}, {243, 1, 0, 1, 0, 0, 0, 0}, {275, 1, 0, 1, 0, 0, 0, 0},
        {276, 1, 1, 1, 0, 0, 1, 0}, {310, 1, 1, 1, 0, 0, 1, 0}, {343, 1, 1, 1, 1, 1, 1, 0},
        {359, 1, 1, 1, 1, 1, 1, 0}, {360, 1, 1, 1, 2, 1, 2, 1}, {409, 1, 1, 1, 2, 1, 2, 1},
        {410, 1, 1, 1, 3, 1, 3, 1}, {0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& t : tiers) {
        OptionsRecord o = MakeDefaultOptions(t.mhz, "");
        EXPECT_EQ(o.moveAcknowledgements, t.moveAcknowledgements) << t.mhz;
        EXPECT_EQ(o.terrainAmbience, t.terrainAmbience) << t.mhz;
        EXPECT_EQ(o.frameEffects, t.frameEffects) << t.mhz;
        EXPECT_EQ(o.lightEffects, t.lightEffects) << t.mhz;
        EXPECT_EQ(o.orderMarkers, t.orderMarkers) << t.mhz;
        EXPECT_EQ(o.visualEffects, t.visualEffects) << t.mhz;
        EXPECT_EQ(o.resolution, t.resolution) << t.mhz;
    }
}

class FrameTextsDefaultFiles : public textstest::TextsTest {
protected:
    // The option files live in the user folders, so these are made before each test, after the
    // base class's set-up.
    void SetUp() override {
        TextsTest::SetUp();
        CreateUserFolders(1);
    }
};

TEST_F(FrameTextsDefaultFiles, MissingFilesGetTheirDefaultsAndAShortOptionsFileIsReadIn) {
    // The soundtrack file must exist before the defaults are made, because the path found for it
    // goes into the options record.
    WriteFile(Root() / "Music" / "Tessarund2.ini", "[SOUNDTRACK]\n");
    // False means that no usable file was there and the defaults were taken.
    EXPECT_FALSE(ReadAdvancedOptionsOrDefaults());
    EXPECT_FALSE(ReadOptionsOrDefaults());
    std::string advanced = ReadFile(GameFolder() / "AdvancedOptions.dat");
    // The length is given because the first byte is zero and would end the text at once. The 0x0A
    // is the hero level of 10 checked at the end of this test.
    EXPECT_EQ(advanced, std::string("\x00\x01\x01\x00\x0A\x00\x00\x00", 8));
    // The fixed clock of the tests says 450 MHz, in the same tier as 500.
    std::string soundtrack = FindGameFile("Tessarund2.ini", FolderMusic, false);
    EXPECT_FALSE(soundtrack.empty());
    std::vector<uint8_t> expected = ExpectedAt500(soundtrack);
    EXPECT_EQ(ReadFile(GameFolder() / "Options.dat"),
              std::string(expected.begin(), expected.end()));
    // The record in memory must match the file just written.
    EXPECT_EQ(Bytes(GetProgramOptions().options), expected);

    // A short "Options.dat" is read into the record as it stands and left as it is: the fields
    // past its end keep their values. A short "AdvancedOptions.dat" is taken as missing and
    // replaced.
    const OptionsRecord before = GetProgramOptions().options;
    // 100 bytes reach offsets 0 to 99. The soundtrack starts at 304, so it keeps its value, and
    // the call still counts as a successful read.
    WriteFile(GameFolder() / "Options.dat", std::string(100, '\x07'));
    // One byte short of the full 8.
    WriteFile(GameFolder() / "AdvancedOptions.dat", std::string(7, '\x07'));
    EXPECT_TRUE(ReadOptionsOrDefaults());
    EXPECT_FALSE(ReadAdvancedOptionsOrDefaults());
    EXPECT_EQ(ReadFile(GameFolder() / "Options.dat"), std::string(100, '\x07'));
    EXPECT_EQ(GetProgramOptions().options.soundtrack, before.soundtrack);
    EXPECT_EQ(GetProgramOptions().options.introViews, before.introViews);
    EXPECT_EQ(GetProgramOptions().options.mouseScheme, before.mouseScheme);
    EXPECT_EQ(ReadFile(GameFolder() / "AdvancedOptions.dat").size(), 8u);
    EXPECT_EQ(GetProgramOptions().advanced.fixedHeroLevel, 10);
}

TEST_F(FrameTextsDefaultFiles, ExistingFilesAreReadAndSimpleSoundClearsTheSoundOptions) {
    OptionsRecord saved = MakeDefaultOptions(500, "");
    saved.use3DSound = 1;
    saved.eaxOn = 1;
    saved.eaxProviderFound = 1;
    saved.soundProvider = "Provider";
    saved.gameSpeed = 4;
    ASSERT_TRUE(SaveOptionsFile((GameFolder() / "Options.dat").string(), saved));
    EXPECT_TRUE(ReadOptionsOrDefaults());
    EXPECT_EQ(GetProgramOptions().options, saved);

    // The same file is read again, now with simple sound on, so any difference comes from the
    // switch.
    GetFrameState().commandLine.simpleSoundMode = 1;
    EXPECT_TRUE(ReadOptionsOrDefaults());
    const OptionsRecord& o = GetProgramOptions().options;
    EXPECT_EQ(o.use3DSound, 0);
    EXPECT_EQ(o.eaxOn, 0);
    EXPECT_EQ(o.eaxProviderFound, 0);
    // The saved record had 1 here, the default at 500 MHz, so this is cleared along with the 3D
    // sound fields.
    EXPECT_EQ(o.terrainAmbience, 0);
    EXPECT_EQ(o.soundProvider, "");
    // Options that have nothing to do with sound survive.
    EXPECT_EQ(o.gameSpeed, 4);
    OptionsRecord onDisk;
    ASSERT_TRUE(LoadOptionsFile((GameFolder() / "Options.dat").string(), onDisk));
    EXPECT_EQ(onDisk.use3DSound, 1) << "cleared in memory only";
}

TEST_F(FrameTextsDefaultFiles, OnlyTheRecordIsReadOfALongerFile) {
    // A record followed by a gigabyte (sparse, so it takes no room): the tail is never read.
    OptionsRecord saved = MakeDefaultOptions(500, "Music\\Tessarund2.ini");
    saved.gameSpeed = 1;
    const std::filesystem::path path = GameFolder() / "Options.dat";
    ASSERT_TRUE(SaveOptionsFile(path.string(), saved));
    std::filesystem::resize_file(path, 1ull << 30);
    EXPECT_TRUE(ReadOptionsOrDefaults());
    EXPECT_EQ(GetProgramOptions().options, saved);
    EXPECT_EQ(std::filesystem::file_size(path), 1ull << 30) << "the file is left as it is";
}

TEST_F(FrameTextsDefaultFiles, GlobalRankings) {
    // The three lines after a section's header are taken by position, whatever their keys: flag,
    // first text, second text. A value starts after the first "=", so "A=ann1=x" gives "ann1=x". A
    // flag of "10" counts as 0. A hero without a section gets the system defaults, or empty values
    // if there are none.
    struct {
        const char* file;
        const char* hero;
        uint8_t flag;
        const char* first;
        const char* second;
    } cases[] = {
        {"[System Default]\nFlag=1\nA=def1\nB=def2\n", "Ann", 1, "def1", "def2"},
        {"[System Default]\nF=0\nA=d1\nB=d2\n\nnoise\n[Ann]\nF=1\nA=ann1=x\nB=ann2\n", "Ann", 1,
         "ann1=x", "ann2"},
        // The hero's second value line lacks "=": the defaults replace what was read.
        {"[System Default]\nF=0\nA=d1\nB=d2\n[Ann]\nF=1\nbroken\nB=ann2\n", "Ann", 0, "d1", "d2"},
        // The reading stops at the broken default section, before the hero's section.
        {"[System Default]\nF=1\nA=d1\nbroken\n[Ann]\nF=1\nA=a\nB=b\n", "Ann", 1, "d1", ""},
        {"[Bob]\nF=1\nA=b1\nB=b2\n", "Ann", 0, "", ""},
        {"[Ann]\nF=10\nA=x\nB=y\n", "Ann", 0, "x", "y"},
    };
    for (const auto& c : cases) {
        WriteFile(Root() / "GlobalRankings.txt", c.file);
        // Each load must clear what the previous case left; otherwise the "[Bob]" case would still
        // show older texts.
        LoadGlobalRankings(c.hero);
        const RankingsSettings& r = GetRankingsSettings();
        EXPECT_EQ(r.flag, c.flag) << c.file;
        EXPECT_EQ(r.firstText, c.first) << c.file;
        EXPECT_EQ(r.secondText, c.second) << c.file;
    }
    // Texts are cut to 63 characters.
    WriteFile(Root() / "GlobalRankings.txt", "[Ann]\nF=1\nA=" + std::string(100, 'a') + "\nB=b\n");
    LoadGlobalRankings("Ann");
    EXPECT_EQ(GetRankingsSettings().firstText, std::string(63, 'a'));

    // A missing file empties the settings and does not keep the last ones.
    std::filesystem::remove(Root() / "GlobalRankings.txt");
    LoadGlobalRankings("Ann");
    EXPECT_EQ(GetRankingsSettings().flag, 0);
    EXPECT_EQ(GetRankingsSettings().firstText, "");
}

TEST(FrameTextsDefaults, LatencyBars) {
    // Each limit belongs to the better step: 80 still gives 9 bars and 81 gives 8, 900 gives 1 and
    // 901 none. A negative latency counts as the best.
    struct {
        int32_t ms;
        int bars;
    } cases[] = {{-5, 9},  {0, 9},   {80, 9},  {81, 8},  {120, 8}, {200, 7}, {300, 6},   {400, 5},
                 {500, 4}, {600, 3}, {750, 2}, {751, 1}, {900, 1}, {901, 0}, {100000, 0}};
    for (const auto& c : cases) EXPECT_EQ(LatencyToQualityBars(c.ms), c.bars) << c.ms;
}

}  // namespace
