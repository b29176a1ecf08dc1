// The start-up videos as a person sees them: the real game on a copy of the sample content shows
// the maker's logo and then the intro in its window, with their sound on the audio output (OpenAL
// Soft's wave-file driver), and afterwards leaves the videos for its first screen. A key press and
// a click (xdotool) skip them, which the game counts in "Options.dat".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "tests/programs/program_run.h"
#include "tests/programs/program_wave.h"

namespace {

using namespace tess_test;

// Which of the sample videos the window shows, told by colours only they have.
struct Screen {
    int logoPixels = 0;   // the logo's golden diamond
    int introPixels = 0;  // the intro's green hills
};

Screen LookAt(Display* x, Window window) {
    Screen seen;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x, window, &attributes)) return seen;
    XImage* image = XGetImage(x, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return seen;
    for (int py = 0; py < attributes.height; py += 4) {
        for (int px = 0; px < attributes.width; px += 4) {
            const unsigned long p = XGetPixel(image, px, py);
            const int r = static_cast<int>((p >> 16) & 0xFF);
            const int g = static_cast<int>((p >> 8) & 0xFF);
            const int b = static_cast<int>(p & 0xFF);
            if (r > 190 && g > 130 && g < 215 && b < 70) ++seen.logoPixels;
            if (g > 100 && r < 50 && b < 60) ++seen.introPixels;
        }
    }
    XDestroyImage(image);
    return seen;
}

// Polls the window until `condition` holds on what it shows, for at most `seconds`.
template <typename Condition>
bool WaitForScreen(Display* x, Window window, Child& game, int seconds, Condition condition) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end && game.Running()) {
        if (condition(LookAt(x, window))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The count of skipped intros kept in "Options.dat" (16 bits at offset 290), or -1.
int IntroSkipCount(const GameFolders& folders) {
    const std::string bytes =
        ReadFile(folders.Home() / "Documents" / "Vornhalt Tessarund II" / "Options.dat");
    if (bytes.size() < 292) return -1;
    return static_cast<uint8_t>(bytes[290]) | static_cast<uint8_t>(bytes[291]) << 8;
}

struct VideoGame : OwnRun {
    // With `wave`, the sound goes into that file.
    explicit VideoGame(const fs::path* wave) {
        if (wave) environment = WaveOutput(folders.Home() / "alsoft.conf", *wave);
    }
    // Starts the game and waits for its window and the logo video.
    ::testing::AssertionResult Start() { return LaunchGame({}, std::nullopt); }
};

TEST(ProgramVideo, StartupVideosPlayWithSoundThenTheFirstScreenFollows) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    GameFolders scratch;
    const fs::path wave = scratch.Runtime() / "out.wav";
    VideoGame run(&wave);
    ASSERT_FALSE(run.server.Name().empty()) << "no X server large enough for the game";
    ASSERT_TRUE(run.Start());

    EXPECT_TRUE(WaitForScreen(run.x, run.window, *run.game, 10, [](const Screen& s) {
        return s.logoPixels > 500;
    })) << "the logo never showed";
    const int peak = PeakOfWave(wave);
    ASSERT_TRUE(
        WaitForLogLine(run.folders, *run.game, "Callback after intro video (finished=1)", 20))
        << ReadFile(run.folders.StartupLog()) << run.game->Stderr();
    EXPECT_TRUE(WaitForLogLine(run.folders, *run.game, "   Successfully playing VTQ2Intro.bik", 5));
    EXPECT_TRUE(WaitForScreen(run.x, run.window, *run.game, 10, [](const Screen& s) {
        return s.introPixels > 500;
    })) << "the intro never showed";
    // The intro ends by itself: the window leaves both videos.
    EXPECT_TRUE(WaitForScreen(run.x, run.window, *run.game, 20, [](const Screen& s) {
        return s.logoPixels < 50 && s.introPixels < 50;
    })) << "the videos never gave way to the first screen";
    EXPECT_EQ(IntroSkipCount(run.folders), 0) << "watching is not skipping";
    EXPECT_GT(std::max(peak, PeakOfWave(wave)), 1000) << "the videos' sound never came out";

    run.CloseAndExpectCleanExit();
}

TEST(ProgramVideo, AKeyPressAndAClickSkipTheVideos) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    VideoGame run(nullptr);
    ASSERT_FALSE(run.server.Name().empty()) << "no X server large enough for the game";
    ASSERT_TRUE(run.Start());
    const std::string id = std::to_string(run.window);

    ASSERT_EQ(run.Focus(), 0);
    ASSERT_EQ(Xdotool(run.server.Name(), "key Escape"), 0);
    ASSERT_TRUE(
        WaitForLogLine(run.folders, *run.game, "Callback after intro video (finished=0)", 10))
        << ReadFile(run.folders.StartupLog()) << run.game->Stderr();
    ASSERT_TRUE(WaitForLogLine(run.folders, *run.game, "   Successfully playing VTQ2Intro.bik", 5));

    ASSERT_EQ(Xdotool(run.server.Name(), "mousemove --window " + id + " 200 200 click 1"), 0);
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (IntroSkipCount(run.folders) != 1 && Clock::now() < end && run.game->Running())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(IntroSkipCount(run.folders), 1) << "the skipped intro was not counted";
    EXPECT_TRUE(WaitForScreen(run.x, run.window, *run.game, 10, [](const Screen& s) {
        return s.logoPixels < 50 && s.introPixels < 50;
    })) << "the skipped videos stayed on the screen";

    run.CloseAndExpectCleanExit();
}

TEST(ProgramVideo, ABrokenVideoDoesNotKeepTheGameFromStarting) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    VideoGame run(nullptr);
    ASSERT_FALSE(run.server.Name().empty()) << "no X server large enough for the game";
    // Three picture headers of a video format the game does not play: 22 bytes like these once
    // crashed the game every time.
    const unsigned char otherFormat[] = {0,    0,    0x80, 0x02, 0x08, 0, 0, 0,    0,    0,    0x80,
                                         0x06, 0x08, 0,    0,    0,    0, 0, 0x80, 0x0a, 0x08, 0};
    std::ofstream(run.folders.Install() / "Video" / "KPL.bik", std::ios::trunc | std::ios::binary)
        .write(reinterpret_cast<const char*>(otherFormat), sizeof otherFormat);
    ASSERT_TRUE(run.StartGame());
    ASSERT_TRUE(WaitForLogLine(run.folders, *run.game, "   Playing has failed to start", 30))
        << ReadFile(run.folders.StartupLog()) << run.game->Stderr();
    ASSERT_TRUE(run.FindGameWindow(5));
    run.CloseAndExpectCleanExit();
    // The refused file is named with the reason.
    EXPECT_NE(run.game->Stderr().find("KPL.bik: not a format that can be read"), std::string::npos)
        << run.game->Stderr();
}

}  // namespace
