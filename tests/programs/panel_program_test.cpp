// The control panel in the sample battle as a person uses it: the real game on a copy of the
// sample content, entered through the menu's skirmish choice; a click selects a unit and the
// panel shows its name and command icons, resting on the move button shows its info box, the
// move button and a click on the ground walk the unit, and a keypad key runs its slot.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/programs/program_harness.h"

namespace {

using namespace tess_test;

constexpr Area BackgroundArea{200, 440, 100, 20};
constexpr Area SkirmishButton{10, 240, 156, 60};
// The battlefield above the panel strip (800 x 450 at this width).

bool IsRestBackground(int r, int g, int b) {
    return std::abs(r - 0x14) <= 12 && std::abs(g - 0x50) <= 12 && std::abs(b - 0x5A) <= 12;
}

// Neither the black of an empty screen nor the menu's backdrop.
bool IsDrawn(int r, int g, int b) {
    return r + g + b > 60 && !IsRestBackground(r, g, b);
}

bool IsFigureDark(int r, int g, int b) {
    return r < 50 && g < 50 && b < 50;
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

    uint64_t Hash(Area area) {
        uint64_t h = 1469598103934665603ull;
        CountWindowPixels(x, window, area, [&](int r, int g, int b) {
            h = (h ^ uint64_t(r << 16 | g << 8 | b)) * 1099511628211ull;
            return false;
        });
        return h;
    }

    // The area's mean colour and its grass share, for failure messages.
    std::string Describe(Area area) {
        long r = 0, g = 0, b = 0, n = 0;
        const int drawn = CountWindowPixels(x, window, area, [&](int pr, int pg, int pb) {
            r += pr, g += pg, b += pb, ++n;
            return IsDrawn(pr, pg, pb);
        });
        if (n == 0) return "nothing read";
        return "mean " + std::to_string(r / n) + "," + std::to_string(g / n) + "," +
               std::to_string(b / n) + ", drawn " + std::to_string(drawn) + " of " +
               std::to_string(n);
    }

    int Count(Area area, const PixelTest& test) { return CountWindowPixels(x, window, area, test); }

    bool WaitForPixels(Area area, const PixelTest& test, int least, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && game->Running()) {
            if (CountWindowPixels(x, window, area, test) >= least) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Waits until the area's picture differs from `before`.
    bool WaitForChange(Area area, uint64_t before, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && game->Running()) {
            if (Hash(area) != before) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Starts the game on Greenfield and goes through the videos and the menu into the battle.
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
        // The screen's tick prepares the first frame once the map is loaded.
        if (!WaitForLogLine(folders, *game, "The battle's first frame: view at 4, 7.", 90))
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

// At 800 x 600 the panel top is 456; the info area starts at x 304, the command grid at
// (649, 453) with 45-pixel cells whose icons lie 8 pixels in.
constexpr Area NameArea{449, 470, 168, 20};
constexpr Area GridArea{649, 453, 134, 134};
Area IconCell(int slot) {
    return Area{649 + 43 * (slot % 3) + 8, 453 + 43 * (slot / 3) + 8, 32, 32};
}
// Greenfield's middle side-0 unit at (400, 348); open ground in its sight at (272, 300).
constexpr int UnitX = 400, UnitY = 348;
constexpr Area TargetArea{248, 280, 48, 40};

// The info box's frame colour.
bool IsInfoFrame(int r, int g, int b) {
    return std::abs(r - 220) <= 8 && std::abs(g - 180) <= 8 && std::abs(b - 120) <= 8;
}

// Closes the scenario's description box that the battle opens with, then selects the unit and
// waits until the panel shows it.
::testing::AssertionResult SelectUnit(BattleRun& run) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (run.Click(400, 150, 1) != 0) return ::testing::AssertionFailure() << "xdotool failed";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t name = run.Hash(NameArea);
    const uint64_t stop = run.Hash(IconCell(0));
    if (run.Click(UnitX, UnitY, 1) != 0) return ::testing::AssertionFailure() << "xdotool failed";
    if (!run.WaitForChange(NameArea, name, 10)) {
        return ::testing::AssertionFailure() << "no name in the info area\n" << run.Diagnostics();
    }
    if (!run.WaitForChange(IconCell(0), stop, 5)) {
        return ::testing::AssertionFailure() << "no stop button in the grid";
    }
    return ::testing::AssertionSuccess();
}

TEST(ProgramControlPanel, ASelectedUnitFillsThePanelAndItsMoveButtonWalksIt) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle());
    ASSERT_TRUE(SelectUnit(run));
    // The unit page shows six buttons; the ability slots of the sample unit stay empty.
    for (int slot = 0; slot < 6; ++slot) {
        EXPECT_GT(run.Count(IconCell(slot), [](int r, int g, int b) { return r + g + b > 150; }),
                  200)
            << "slot " << slot << " shows no icon";
    }

    // Resting on the move button (slot 1) opens its info box beside the pointer.
    const Area around{560, 452, 239, 147};
    EXPECT_LT(run.Count(around, IsInfoFrame), 10);
    run.MoveTo(IconCell(1).x + 16, IconCell(1).y + 16);
    run.MoveTo(IconCell(1).x + 17, IconCell(1).y + 16);
    EXPECT_TRUE(run.WaitForPixels(around, IsInfoFrame, 40, 5)) << "no info box";

    // The move button, then a left click on open ground: the unit walks there.
    const uint64_t grid = run.Hash(GridArea);
    ASSERT_EQ(run.Click(IconCell(1).x + 16, IconCell(1).y + 16, 1), 0);
    EXPECT_TRUE(run.WaitForChange(GridArea, grid, 5)) << "the targeting page did not open";
    EXPECT_LT(run.Count(TargetArea, IsFigureDark), 10) << run.Describe(TargetArea);
    ASSERT_EQ(run.Click(272, 300, 1), 0);
    run.MoveTo(400, 200);
    EXPECT_TRUE(run.WaitForPixels(TargetArea, IsFigureDark, 40, 20)) << "the unit did not arrive";
    run.CloseAndExpectCleanExit();
}

TEST(ProgramControlPanel, AKeypadKeyRunsItsSlot) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle());
    ASSERT_TRUE(SelectUnit(run));
    run.MoveTo(400, 200);
    // Keypad 8 is the middle of the top row: slot 1, the move button, which opens the targeting
    // page (only the back button in slot 0).
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t move = run.Hash(IconCell(1));
    const uint64_t stop = run.Hash(IconCell(0));
    run.Key("KP_8");
    EXPECT_TRUE(run.WaitForChange(IconCell(1), move, 5)) << "slot 1 still shows the move button";
    EXPECT_TRUE(run.WaitForChange(IconCell(0), stop, 5)) << "no back button";
    // Keypad 7 runs slot 0, the back button: the unit page returns.
    run.Key("KP_7");
    bool back = false;
    for (int i = 0; i < 50 && !back; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        back = run.Hash(IconCell(1)) == move;
    }
    EXPECT_TRUE(back) << "the unit page did not return";
    run.CloseAndExpectCleanExit();
}

}  // namespace
