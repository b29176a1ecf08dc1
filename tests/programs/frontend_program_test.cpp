// The main menu as a person meets it: the real game on a copy of the sample content, the start-up
// videos skipped with Escape, the menu's background shown, a button's hover lighting the
// background and running its glow strip, and the exit button ending the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/programs/program_harness.h"

namespace {

using namespace tess_test;

// A part of the background that no button, description or help covers.
constexpr Area BackgroundArea{200, 440, 100, 20};
// The options button (index 6) and the exit button (index 3) of the sample menu.
constexpr Area OptionsButton{634, 330, 156, 60};
constexpr Area ExitButton{322, 470, 156, 60};

bool Near(int r, int g, int b, int wr, int wg, int wb) {
    return std::abs(r - wr) <= 12 && std::abs(g - wg) <= 12 && std::abs(b - wb) <= 12;
}
// The sample background's two frames: at rest, and while a button is highlighted.
bool IsRestBackground(int r, int g, int b) {
    return Near(r, g, b, 0x14, 0x50, 0x5A);
}
bool IsLitBackground(int r, int g, int b) {
    return Near(r, g, b, 0x5A, 0x1E, 0x64);
}

struct MenuRun {
    XServer server;
    GameFolders folders;
    std::unique_ptr<Child> game;
    ::Display* x = nullptr;
    Window window = 0;

    ~MenuRun() {
        if (x) XCloseDisplay(x);
    }

    ::testing::AssertionResult Start() {
        auto env = GameEnvironment(folders);
        env["DISPLAY"] = server.Name();
        env["SDL_VIDEODRIVER"] = std::string("x11");
        env["ALSOFT_DRIVERS"] = std::string("null");
        game = std::make_unique<Child>(std::vector<std::string>{ProgramPath()}, folders.Install(),
                                       env, true);
        if (!game->Started()) return ::testing::AssertionFailure() << "not started";
        if (!WaitForLogLine(folders, *game, "   Playing has started successfully", 60))
            return ::testing::AssertionFailure() << "the logo did not start\n" << Diagnostics();
        x = XOpenDisplay(server.Name().c_str());
        if (!x) return ::testing::AssertionFailure() << "no X connection";
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        for (int i = 0; i < 200 && !window; ++i) {
            window = FindWindow(x, DefaultRootWindow(x), WindowTitle);
            if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!window) return ::testing::AssertionFailure() << "no window";
        return ::testing::AssertionSuccess();
    }

    std::string Id() const { return std::to_string(window); }

    void ToWindow(int gx, int gy, int& wx, int& wy) const {
        GameToWindow(x, window, gx, gy, wx, wy);
    }

    int CountPixels(Area area, const PixelTest& test) const {
        return CountWindowPixels(x, window, area, test);
    }

    // Moves the pointer to the middle of `area` and waits until `least` pixels of `look` pass.
    bool WaitForPixels(Area look, const PixelTest& test, int least, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && game->Running()) {
            if (CountPixels(look, test) >= least) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    int MoveTo(Area area) {
        int wx = 0, wy = 0;
        ToWindow(area.x + area.width / 2, area.y + area.height / 2, wx, wy);
        // A move to where the pointer already is makes no motion event: step aside first.
        Xdotool(server.Name(), "mousemove --window " + Id() + " " + std::to_string(wx + 2) + " " +
                                   std::to_string(wy));
        return Xdotool(server.Name(), "mousemove --window " + Id() + " " + std::to_string(wx) +
                                          " " + std::to_string(wy));
    }

    std::string Diagnostics() const {
        return ReadFile(folders.StartupLog()) + "\n--- stderr:\n" +
               (game ? game->Stderr() : std::string());
    }
};

TEST(ProgramFrontend, TheMenuFollowsTheSkippedVideosAnswersHoverAndItsExitButtonEndsTheGame) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    MenuRun run;
    ASSERT_FALSE(run.server.Name().empty()) << "no X server large enough for the game";
    ASSERT_TRUE(run.Start());

    // Escape skips the logo, and again the intro.
    ASSERT_EQ(Xdotool(run.server.Name(), "windowfocus " + run.Id()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(Xdotool(run.server.Name(), "key Escape"), 0);
    ASSERT_TRUE(WaitForLogLine(run.folders, *run.game, "   Successfully playing VTQ2Intro.bik", 10))
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(Xdotool(run.server.Name(), "key Escape"), 0);

    // The menu's background at rest. The first visit shows the screen's help over it: Escape
    // (after its short guard time) closes it.
    EXPECT_TRUE(run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 15)) << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_EQ(Xdotool(run.server.Name(), "key Escape"), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Hovering the options button lights the background and starts its glow.
    ASSERT_EQ(run.MoveTo(OptionsButton), 0);
    EXPECT_TRUE(run.WaitForPixels(BackgroundArea, IsLitBackground, 1000, 10)) << run.Diagnostics();

    // The exit button ends the program with status 0 and a complete start-up log.
    ASSERT_EQ(run.MoveTo(ExitButton), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(Xdotool(run.server.Name(), "click 1"), 0);
    const std::optional<int> status = run.game->Wait(30);
    ASSERT_TRUE(status.has_value()) << "the exit button did not end the game\n"
                                    << run.Diagnostics();
    ASSERT_TRUE(WIFEXITED(*status)) << run.Diagnostics();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << run.Diagnostics();
    const std::string log = ReadFile(run.folders.StartupLog());
    EXPECT_NE(log.find("Enter through main menu..."), std::string::npos) << log;
    EXPECT_NE(log.find("Game Successfully shut down!"), std::string::npos) << log;
}

}  // namespace
