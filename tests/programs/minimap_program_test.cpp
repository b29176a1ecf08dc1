// The sample battle's small map as a person uses it: the real game on a copy of the sample
// content, the start-up videos skipped, the menu's skirmish choice clicked, and then a left click
// on the small map, which centres the battlefield on the clicked cell.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/programs/program_harness.h"

namespace {

using namespace tess_test;

constexpr Area BackgroundArea{200, 440, 100, 20};
constexpr Area SkirmishButton{10, 240, 156, 60};
// Side 0's keep at cell (16, 16), with the view at (4, 7) and cells of 32 x 24 pixels.
constexpr Area KeepArea{368, 170, 64, 50};
// The small map at a width of 800, and its view rectangle (50 x 38 pixels on a 64-cell map):
// centred on cell (16, 16) at the start, and at the bottom right once the view is centred on
// cell (55, 55) and stopped by the map's edge at (38, 44).
constexpr Area MinimapArea{20, 456, 128, 128};
constexpr Area StartFrame{20 + 7, 456 + 13, 50, 38};
constexpr Area MovedFrame{20 + 75, 456 + 89, 50, 38};

bool IsRestBackground(int r, int g, int b) {
    return std::abs(r - 0x14) <= 12 && std::abs(g - 0x50) <= 12 && std::abs(b - 0x5A) <= 12;
}

bool IsStoneGrey(int r, int g, int b) {
    return r > 70 && std::abs(r - g) < 20 && std::abs(g - b) < 20;
}

// The view rectangle's frame.
bool IsFrameGreen(int r, int g, int b) {
    return g > 200 && r < 40 && b < 40;
}

bool IsDrawn(int r, int g, int b) {
    return r + g + b > 30;
}

struct MinimapRun {
    XServer server;
    GameFolders folders;
    std::unique_ptr<Child> game;
    ::Display* x = nullptr;
    Window window = 0;

    ~MinimapRun() {
        if (x) XCloseDisplay(x);
    }

    std::string Diagnostics() const {
        return ReadFile(folders.StartupLog()) + "\n--- stderr:\n" +
               (game ? game->Stderr() : std::string());
    }
    std::string Id() const { return std::to_string(window); }

    void MoveTo(int gx, int gy) {
        int wx = 0, wy = 0;
        GameToWindow(x, window, gx, gy, wx, wy);
        Xdotool(server.Name(),
                "mousemove --window " + Id() + " " + std::to_string(wx) + " " + std::to_string(wy));
    }
    int Click(int gx, int gy, int button) {
        MoveTo(gx + 2, gy);
        MoveTo(gx, gy);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return Xdotool(server.Name(), "click " + std::to_string(button));
    }
    void Key(const std::string& key) { Xdotool(server.Name(), "key " + key); }
    int Count(Area area, const PixelTest& test) { return CountWindowPixels(x, window, area, test); }

    // Waits until at least (or, with `fewer`, less than) `count` pixels of the area pass.
    bool WaitForCount(Area area, const PixelTest& test, int count, int seconds,
                      bool fewer = false) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && game->Running()) {
            const int n = CountWindowPixels(x, window, area, test);
            if (fewer ? n < count : n >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    ::testing::AssertionResult StartBattle() {
        if (server.Name().empty()) return ::testing::AssertionFailure() << "no X server";
        auto env = GameEnvironment(folders);
        env["DISPLAY"] = server.Name();
        env["SDL_VIDEODRIVER"] = std::string("x11");
        env["ALSOFT_DRIVERS"] = std::string("null");
        env["TESSARUND_SAMPLE_MAP"] = std::string("Greenfield");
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
        Xdotool(server.Name(), "windowfocus " + Id());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Key("Escape");
        if (!WaitForLogLine(folders, *game, "   Successfully playing VTQ2Intro.bik", 10))
            return ::testing::AssertionFailure() << "no intro\n" << Diagnostics();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Key("Escape");
        if (!WaitForCount(BackgroundArea, IsRestBackground, 1000, 15))
            return ::testing::AssertionFailure() << "no menu\n" << Diagnostics();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        Key("Escape");  // the menu's first-visit help
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        MoveTo(400, 300);
        if (Click(SkirmishButton.x + SkirmishButton.width / 2,
                  SkirmishButton.y + SkirmishButton.height / 2, 1) != 0)
            return ::testing::AssertionFailure() << "xdotool failed";
        if (!WaitForLogLine(folders, *game, "The battle's first frame: view at 4, 7.", 30))
            return ::testing::AssertionFailure() << "no first frame\n" << Diagnostics();
        MoveTo(400, 300);
        return ::testing::AssertionSuccess();
    }

    void CloseAndExpectCleanExit() {
        SendCloseRequest(x, window);
        const std::optional<int> status = game->Wait(30);
        ASSERT_TRUE(status.has_value()) << "the close request did not end the game\n"
                                        << Diagnostics();
        ASSERT_TRUE(WIFEXITED(*status)) << Diagnostics();
        EXPECT_EQ(WEXITSTATUS(*status), 0) << Diagnostics();
    }
};

bool Usable() {
    return std::getenv("DISPLAY") != nullptr &&
           std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

TEST(ProgramMinimap, ALeftClickOnTheSmallMapCentresTheBattlefield) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    MinimapRun run;
    ASSERT_TRUE(run.StartBattle());
    // The small map shows the terrain and the view rectangle around the start.
    const int frame = 2 * (50 + 38) - 4;
    ASSERT_TRUE(run.WaitForCount(StartFrame, IsFrameGreen, frame * 3 / 4, 20))
        << "no view rectangle on the small map\n"
        << run.Diagnostics();
    EXPECT_GE(run.Count(MinimapArea, IsDrawn), 128 * 128 * 9 / 10);
    ASSERT_TRUE(run.WaitForCount(KeepArea, IsStoneGrey, KeepArea.width * KeepArea.height / 4, 20))
        << "no keep at the start";

    // Cell (55, 55) of the 64-cell map lies at (110, 110) of the small map.
    ASSERT_EQ(run.Click(MinimapArea.x + 110, MinimapArea.y + 110, 1), 0);
    run.MoveTo(400, 200);
    EXPECT_TRUE(
        run.WaitForCount(KeepArea, IsStoneGrey, KeepArea.width * KeepArea.height / 8, 10, true))
        << "the battlefield was not centred: the keep is still in view";
    EXPECT_TRUE(run.WaitForCount(MovedFrame, IsFrameGreen, frame * 3 / 4, 10))
        << "the view rectangle did not move";
    EXPECT_LT(run.Count(StartFrame, IsFrameGreen), frame / 4);
    run.CloseAndExpectCleanExit();
}

}  // namespace
