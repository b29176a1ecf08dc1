/*
 * Exercises background music from the soundtrack file to the playing stream. Settings read from
 * the file turn a track kind into a path, PlayMusicTrack starts it, and MusicTick follows an ended
 * track with an ambient one. The `stopped` flag separates music that was ended, which the tick
 * leaves alone, from music that merely ran out. InitMusic also starts a serving thread, so
 * ReleaseMusic has to run before the audio state is reset. A clock set by the tests stands in for
 * real time, except where the thread itself is timed.
 */
#include "audio/music/music.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "frame/frame_state.h"
#include "records/options_record.h"
#include "tests/audio/audio_test_support.h"

namespace fs = std::filesystem;
namespace snd = tess::sound;

namespace {

uint32_t g_now = 1000;
uint32_t Now() {
    return g_now;
}

class AudioMusic : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // The variable outlives a single test and some tests advance it, so each begins again from
        // 1000.
        g_now = 1000;
        GetAudioState().world.timeMs = Now;
        fs::create_directories(folder / "Music");
        // The files only have to exist, as the tests look at paths and status. Lose.mp3, named in
        // the settings below, is left out on purpose to give a track that cannot be opened.
        for (const char* name :
             {"Intro.mp3", "Ambient1.mp3", "Ambient2.mp3", "Ambient3.mp3", "Win.mp3"})
            std::ofstream(folder / "Music" / name) << "not really audio";
        WriteIni("Test.ini",
                 "[SOUNDTRACK]\nTitle=Test Songs\nTracks=3\nFormat=Ambient%d.mp3\n"
                 "Directory=Music\\\nIntro=Intro.mp3\nVictory=Win.mp3\nDefeat=Lose.mp3\n");
        OptionsRecord& options = GetProgramOptions().options;
        options.soundtrack = "Music\\Test.ini";
        options.musicVolume = 2;
    }
    void TearDown() override {
        // Ends the serving thread first; the base TearDown then resets the state that the thread
        // belongs to.
        ReleaseMusic();
        AudioFixture::TearDown();
    }
    void WriteIni(const std::string& name, const std::string& text) {
        std::ofstream(folder / "Music" / name) << text;
    }
    const MusicState& M() { return GetAudioState().music; }
    std::string Playing() { return IsMusicPlaying() ? M().lastTrackPath : std::string(); }
};

TEST_F(AudioMusic, SoundtrackFileIsReadWithDefaultsForMissingKeys) {
    SoundtrackSettings s = ReadSoundtrackFile("Music\\Test.ini");
    EXPECT_EQ(s.title, "Test Songs");
    EXPECT_EQ(s.trackCount, 3);
    EXPECT_EQ(s.victory, "Win.mp3");
    // The second argument is the kind of track: 0 intro, 1 ambient, 3 defeat. Only for ambient
    // does the third matter here, filling the %d, so 2 gives Ambient2.mp3. Kind 5 has no path.
    EXPECT_EQ(MusicTrackPath(s, 0, 0), "Music\\Intro.mp3");
    EXPECT_EQ(MusicTrackPath(s, 1, 2), "Music\\Ambient2.mp3");
    EXPECT_EQ(MusicTrackPath(s, 3, 0), "Music\\Lose.mp3");
    EXPECT_EQ(MusicTrackPath(s, 5, 0), "");

    // The title stands under another section, so it is not picked up and the defaults apply
    // throughout.
    WriteIni("Other.ini", "[ELSEWHERE]\nTitle=Nope\n");
    s = ReadSoundtrackFile("Music\\Other.ini");
    EXPECT_EQ(s.title, "Soundtrack: Tessarund II");
    EXPECT_EQ(s.folder, "Music\\");
    EXPECT_EQ(s.trackCount, 4);
    EXPECT_EQ(s.intro, "Intro.mp3");

    // A pattern that is not one number in a file name, or too long for its buffer.
    WriteIni("Bad.ini", "[SOUNDTRACK]\nFormat=Amb%s%n.mp3\nTitle=" + std::string(80, 'T') + "\n");
    s = ReadSoundtrackFile("Music\\Bad.ini");
    // The faulty pattern is replaced as a whole by the default, whereas the title of 80 letters is
    // kept and cut to 63.
    EXPECT_EQ(s.ambientPattern, "Ambient%d.mp3");
    EXPECT_EQ(s.title.size(), 63u);
}

TEST_F(AudioMusic, AmbientTrackIsOneOfTheNumberedFiles) {
    MakeSoundSystem();
    InitMusic();
    // The choice is random, so it is repeated; each result must lie within the three tracks of the
    // settings, but not every track has to turn up.
    for (int i = 0; i < 12; ++i) {
        PlayMusicTrack(1);
        const std::string path = Playing();
        EXPECT_TRUE(path == "Music\\Ambient1.mp3" || path == "Music\\Ambient2.mp3" ||
                    path == "Music\\Ambient3.mp3")
            << path;
    }
}

TEST_F(AudioMusic, VolumeZeroEndsMusicAndANewVolumeStartsAnAmbientTrack) {
    MakeSoundSystem();
    InitMusic();
    PlayMusicTrack(0);
    EXPECT_EQ(Playing(), "Music\\Intro.mp3");
    SetMusicVolume(0);
    EXPECT_FALSE(IsMusicPlaying());
    EXPECT_EQ(M().stopped, 1);
    SetMusicVolume(3);
    EXPECT_TRUE(IsMusicPlaying());
    EXPECT_EQ(device->GetVolume(M().sample), 96);
    EXPECT_NE(Playing().find("Ambient"), std::string::npos);
    // A kind without a path ends what is playing.
    PlayMusicTrack(5);
    EXPECT_FALSE(IsMusicPlaying());
    PlayMusicTrack(3);  // "Lose.mp3" is missing: nothing plays and the tick does not retry
    EXPECT_FALSE(IsMusicPlaying());
    EXPECT_EQ(M().stopped, 1);
}

TEST_F(AudioMusic, TickFollowsAnEndedTrackWithAnAmbientOne) {
    MakeSoundSystem();
    InitMusic();
    PlayMusicTrack(0);
    // This tick at 1000 starts the interval. The next, at 3000, is too early to notice the ended
    // track; the one at 6500 is 5500 ms later and does.
    MusicTick();
    device->MarkFinished(M().sample);
    g_now += 2000;
    MusicTick();
    EXPECT_FALSE(IsMusicPlaying());  // checked every 5 seconds only
    g_now += 3500;
    MusicTick();
    EXPECT_NE(Playing().find("Ambient"), std::string::npos);
}

TEST_F(AudioMusic, FocusChangeResumesOnlyMusicThatWasPlaying) {
    MakeSoundSystem();
    InitMusic();
    PlayMusicTrack(0);
    PauseMusic();
    EXPECT_EQ(device->Status(M().sample), snd::StatusStopped);
    ResumeMusic();
    EXPECT_EQ(device->Status(M().sample), snd::StatusPlaying);
    EXPECT_EQ(M().stopped, 0);
    // Music that was ended (by a video or the volume) stays ended across a focus change.
    StopMusic();
    PauseMusic();
    ResumeMusic();
    EXPECT_EQ(M().stopped, 1);
    // Well past the 5 second interval, so it is the `stopped` flag and not the timing that keeps
    // the tick from starting a track.
    g_now += 10000;
    MusicTick();
    EXPECT_FALSE(IsMusicPlaying());
}

TEST_F(AudioMusic, ServingThreadRunsAndStopsPromptly) {
    MakeSoundSystem();
    InitMusic();
    ASSERT_TRUE(M().server.joinable());
    // A shared copy keeps the control block alive, so `done` can still be read after ReleaseMusic.
    std::shared_ptr<MusicServerControl> control = M().control;
    // Gives the thread up to about a second, 100 waits of 10 ms, but goes on as soon as it has
    // served once.
    for (int i = 0; i < 100 && control->serveCount.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(control->serveCount.load(), 0u);
    const auto start = std::chrono::steady_clock::now();
    ReleaseMusic();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_TRUE(control->done.load());
    EXPECT_FALSE(M().server.joinable());
}

TEST_F(AudioMusic, NoMusicSwitchMakesEveryOperationDoNothing) {
    // Set before InitMusic, so the music is off from the start.
    GetFrameState().commandLine.musicEnabled = 0;
    MakeSoundSystem();
    InitMusic();
    PlayMusicTrack(0);
    EXPECT_FALSE(IsMusicPlaying());
    EXPECT_EQ(M().sample, 0u);
    EXPECT_TRUE(device->played.empty());
    // The serving thread still runs: it feeds the streams of the sound effects.
    EXPECT_TRUE(M().server.joinable());
}

}  // namespace
