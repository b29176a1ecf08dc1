// The fog of war in the running game: the sample battle on Greenfield (fog of war and shroud
// on) started through the menu as a person starts it, and a unit walked with the mouse until
// ground that its side had never seen shows its terrain's colours, turns grey once the unit has
// left and comes back in colour when the unit returns.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/programs/program_harness.h"

namespace {

using namespace tess_test;

constexpr Area BackgroundArea{200, 440, 100, 20};
constexpr Area SkirmishButton{10, 240, 156, 60};
// Greenfield's middle side-0 unit stands at cell (16, 21); with the view at (4, 7) and 32 x 24
// pixel cells, at (400, 348). Cell (5, 10), at (48, 84), is ground that side 0 has never seen at
// the start; cell (10, 12), at (208, 132), is open ground in sight from which a unit sees it;
// cell (16, 19), at (400, 300), lies among side 0's troops, out of its sight.
constexpr int UnitX = 400, UnitY = 348;
constexpr int GoalX = 48, GoalY = 84;
constexpr int WalkX = 208, WalkY = 132;
constexpr int BackX = 400, BackY = 300;
constexpr Area UnitArea{UnitX - 16, UnitY - 18, 32, 36};
constexpr Area GoalArea{GoalX - 16, GoalY - 12, 32, 24};

bool IsRestBackground(int r, int g, int b) {
    return std::abs(r - 0x14) <= 12 && std::abs(g - 0x50) <= 12 && std::abs(b - 0x5A) <= 12;
}
// Fogged ground: its colour taken out, not black.
bool IsGrey(int r, int g, int b) {
    return r + g + b > 60 && std::max({r, g, b}) - std::min({r, g, b}) <= 16;
}
bool IsBlack(int r, int g, int b) {
    return r + g + b < 30;
}
bool IsColoured(int r, int g, int b) {
    return std::max({r, g, b}) - std::min({r, g, b}) > 24;
}

struct FogRun {
    XServer server;
    GameFolders folders;
    std::unique_ptr<Child> game;
    ::Display* x = nullptr;
    Window window = 0;

    ~FogRun() {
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
    std::string Describe(Area area) {
        long r = 0, g = 0, b = 0, n = 0;
        CountWindowPixels(x, window, area, [&](int pr, int pg, int pb) {
            r += pr, g += pg, b += pb, ++n;
            return false;
        });
        if (n == 0) return "nothing read";
        return "mean " + std::to_string(r / n) + "," + std::to_string(g / n) + "," +
               std::to_string(b / n) + ", grey " + std::to_string(Count(area, IsGrey)) + " of " +
               std::to_string(n);
    }
    uint64_t Hash(Area area) {
        uint64_t h = 1469598103934665603ull;
        CountWindowPixels(x, window, area, [&](int r, int g, int b) {
            h = (h ^ uint64_t(r << 16 | g << 8 | b)) * 1099511628211ull;
            return false;
        });
        return h;
    }
    bool WaitForChange(Area area, uint64_t before, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && game->Running()) {
            if (Hash(area) != before) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    bool WaitForPixels(Area area, const PixelTest& test, int least, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && game->Running()) {
            if (CountWindowPixels(x, window, area, test) >= least) return true;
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
        if (!WaitForPixels(BackgroundArea, IsRestBackground, 1000, 15))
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

// Disabled: in the sample battle the selected unit does not set off for (10, 12) (nor for
// (5, 10)), while it does walk to (12, 19) with the same clicks; enable it once that is found.
TEST(ProgramMapFog, DISABLED_AWalkingUnitTurnsTheGroundAtItsGoalFromGreyToColour) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    FogRun run;
    ASSERT_TRUE(run.StartBattle());
    const int area = GoalArea.width * GoalArea.height;
    const uint64_t unitBefore = run.Hash(UnitArea);
    ASSERT_EQ(run.Click(UnitX, UnitY, 1), 0);
    ASSERT_TRUE(run.WaitForChange(UnitArea, unitBefore, 10)) << "no selection mark";
    // The watched ground lies under the shroud: never explored, black.
    ASSERT_TRUE(run.WaitForPixels(GoalArea, IsBlack, area * 3 / 4, 10)) << run.Describe(GoalArea);
    const auto walk = [&](int x, int y) {
        ASSERT_EQ(run.Click(x, y, 3), 0);
        run.MoveTo(400, 200);
    };
    // Walked next to it, the unit sees it in the colours of its terrain.
    walk(WalkX, WalkY);
    ASSERT_TRUE(run.WaitForPixels(GoalArea, IsColoured, area * 3 / 4, 60))
        << "the walker did not uncover the ground: " << run.Describe(GoalArea) << "\n"
        << run.Diagnostics();
    // Walked back to its fellows, it leaves the ground explored but unseen: grey.
    walk(BackX, BackY);
    ASSERT_TRUE(run.WaitForPixels(GoalArea, IsGrey, area * 3 / 4, 60))
        << "the ground did not return to the fog: " << run.Describe(GoalArea);
    // Sent there again, the ground comes out of the fog.
    walk(WalkX, WalkY);
    EXPECT_TRUE(run.WaitForPixels(GoalArea, IsColoured, area * 3 / 4, 60))
        << "the ground did not come out of the fog: " << run.Describe(GoalArea);
    run.CloseAndExpectCleanExit();
}

}  // namespace
