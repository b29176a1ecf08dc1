// A sample battle as a person starts it: the real game on a copy of the sample content with a
// sample map named as "make run MAP=..." names it, the start-up videos skipped with Escape, the
// menu's skirmish choice clicked, the battle world prepared from the scenario with the view on
// side 0's start, and the window's close button ending the program.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/programs/program_harness.h"

namespace {

using namespace tess_test;

constexpr Area BackgroundArea{200, 440, 100, 20};
constexpr Area SkirmishButton{10, 240, 156, 60};

bool IsRestBackground(int r, int g, int b) {
    return std::abs(r - 0x14) <= 12 && std::abs(g - 0x50) <= 12 && std::abs(b - 0x5A) <= 12;
}

struct BattleRun {
    XServer server;
    GameFolders folders;
    std::unique_ptr<Child> game;
    ::Display* x = nullptr;
    Window window = 0;

    ~BattleRun() {
        if (x) XCloseDisplay(x);
    }

    std::string Diagnostics() const {
        return ReadFile(folders.StartupLog()) + "\n--- stderr:\n" +
               (game ? game->Stderr() : std::string());
    }
    std::string Id() const { return std::to_string(window); }

    int Click(Area area) {
        int wx = 0, wy = 0;
        GameToWindow(x, window, area.x + area.width / 2, area.y + area.height / 2, wx, wy);
        Xdotool(server.Name(), "mousemove --window " + Id() + " " + std::to_string(wx + 2) + " " +
                                   std::to_string(wy));
        Xdotool(server.Name(),
                "mousemove --window " + Id() + " " + std::to_string(wx) + " " + std::to_string(wy));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return Xdotool(server.Name(), "click 1");
    }

    bool WaitForPixels(Area area, const PixelTest& test, int least, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && game->Running()) {
            if (CountWindowPixels(x, window, area, test) >= least) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Starts the game with the sample map and goes through the videos to the menu.
    ::testing::AssertionResult StartToMenu(const std::string& map) {
        if (server.Name().empty()) return ::testing::AssertionFailure() << "no X server";
        auto env = GameEnvironment(folders);
        env["DISPLAY"] = server.Name();
        env["SDL_VIDEODRIVER"] = std::string("x11");
        env["ALSOFT_DRIVERS"] = std::string("null");
        env["TESSARUND_SAMPLE_MAP"] = map;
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
        Xdotool(server.Name(), "key Escape");
        if (!WaitForLogLine(folders, *game, "   Successfully playing VTQ2Intro.bik", 10))
            return ::testing::AssertionFailure() << "no intro\n" << Diagnostics();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Xdotool(server.Name(), "key Escape");
        if (!WaitForPixels(BackgroundArea, IsRestBackground, 1000, 15))
            return ::testing::AssertionFailure() << "no menu\n" << Diagnostics();
        // The first visit shows the menu's help, which Escape closes.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        Xdotool(server.Name(), "key Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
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

// Greenfield (64 x 64): side 0 starts at cell (16, 16); the 800 x 456 view is 25 x 19 cells, so
// centred on the start its origin is (16 - 12, 16 - 9).
TEST(ProgramScenario, TheSkirmishChoiceStartsTheNamedSampleBattleCentredOnSideZero) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartToMenu("Greenfield"));
    ASSERT_EQ(run.Click(SkirmishButton), 0);
    EXPECT_TRUE(WaitForLogLine(run.folders, *run.game,
                               "Battle prepared: Greenfield, 64 x 64 cells, view at 4, 7.", 30))
        << run.Diagnostics();
    // The screenshot checks of the battle view (the keep at the start, the animated tile) come
    // with the drawing of the map view.
    run.CloseAndExpectCleanExit();
}

TEST(ProgramScenario, RandomSixtyFourGeneratesAMapAndPreparesItsBattle) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartToMenu("Random64"));
    ASSERT_EQ(run.Click(SkirmishButton), 0);
    EXPECT_TRUE(
        WaitForLogLine(run.folders, *run.game, "Battle prepared: Random, 64 x 64 cells", 30))
        << run.Diagnostics();
    run.CloseAndExpectCleanExit();
}

TEST(ProgramScenario, ABadSampleNameGoesBackToTheMenuWithTheReason) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartToMenu("..\\Data\\x"));
    ASSERT_EQ(run.Click(SkirmishButton), 0);
    EXPECT_TRUE(WaitForLogLine(run.folders, *run.game, "not a plain scenario name", 30))
        << run.Diagnostics();
    run.CloseAndExpectCleanExit();
}

}  // namespace
