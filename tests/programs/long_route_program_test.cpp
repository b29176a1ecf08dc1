// A long walk in the running game: the sample battle on the 192 x 192 map Six Crowns, started as
// `make run MAP=SixCrowns` starts it, and tried as a new player would: the unit clicked, the view
// scrolled with the arrow keys past the rock wall to ground more than 100 cells away, a right
// click there, and later the unit stands where the click was.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

// Side 0 starts at (48, 48) with its troops at (45, 53), (48, 53) and (51, 53); the first frame
// centres the view on the start. Cells are 32 x 24 pixels, the 800 x 600 view shows 19 rows, so
// the view's lowest origin is row 192 - 19 - 1.
constexpr int UnitCellX = 48, UnitCellY = 53;
constexpr int LowestOriginY = 172;
// Open grass south of the wall (rows 70-79) and west of the lake's latitude, 125 rows below the
// unit: the route goes round the wall's western end.
constexpr int GoalCellX = 42, GoalCellY = 178;
constexpr Area VictoryTitleArea{330, 88, 140, 30};

bool IsGolden(int r, int g, int b) {
    return r > 190 && g > 140 && b < 120;
}
bool IsFigureDark(int r, int g, int b) {
    return r < 50 && g < 50 && b < 50;
}
bool IsLitGround(int r, int g, int b) {
    return r + g + b > 90;
}

// The game started on `map` through the menu's skirmish choice, as BattleRun::StartBattle does
// for Greenfield; the view's origin is read from the first frame's log line.
::testing::AssertionResult StartOn(BattleRun& run, const std::string& map, int& viewX, int& viewY) {
    if (run.server.Name().empty()) return ::testing::AssertionFailure() << "no X server";
    auto env = GameEnvironment(run.folders);
    env["DISPLAY"] = run.server.Name();
    env["SDL_VIDEODRIVER"] = std::string("x11");
    env["ALSOFT_DRIVERS"] = std::string("null");
    env["TESSARUND_SAMPLE_MAP"] = map;
    run.game = std::make_unique<Child>(std::vector<std::string>{ProgramPath()},
                                       run.folders.Install(), env, true);
    if (!run.game->Started()) return ::testing::AssertionFailure() << "not started";
    if (!WaitForLogLine(run.folders, *run.game, "   Playing has started successfully", 60))
        return ::testing::AssertionFailure() << "the logo did not start\n" << run.Diagnostics();
    run.x = XOpenDisplay(run.server.Name().c_str());
    if (!run.x) return ::testing::AssertionFailure() << "no X connection";
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    for (int i = 0; i < 200 && !run.window; ++i) {
        run.window = FindWindow(run.x, DefaultRootWindow(run.x), WindowTitle);
        if (!run.window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!run.window) return ::testing::AssertionFailure() << "no window";
    Xdotool(run.server.Name(), "windowfocus " + run.Id());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.Key("Escape");
    if (!WaitForLogLine(run.folders, *run.game, "   Successfully playing VTQ2Intro.bik", 10))
        return ::testing::AssertionFailure() << "no intro\n" << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Key("Escape");
    if (!run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 15))
        return ::testing::AssertionFailure() << "no menu\n" << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    run.Key("Escape");  // the menu's first-visit help
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.MoveTo(400, 300);
    if (run.Click(SkirmishButton.x + SkirmishButton.width / 2,
                  SkirmishButton.y + SkirmishButton.height / 2, 1) != 0)
        return ::testing::AssertionFailure() << "xdotool failed";
    const std::string frame = "The battle's first frame: view at ";
    if (!WaitForLogLine(run.folders, *run.game, frame, 60))
        return ::testing::AssertionFailure() << "no first frame\n" << run.Diagnostics();
    const std::string log = ReadFile(run.folders.StartupLog());
    const size_t at = log.find(frame);
    if (std::sscanf(log.c_str() + at + frame.size(), "%d, %d", &viewX, &viewY) != 2)
        return ::testing::AssertionFailure() << "no view in the log\n" << run.Diagnostics();
    run.MoveTo(400, 300);
    return ::testing::AssertionSuccess();
}

// The centre pixel of a cell with the view at (viewX, viewY).
int PixelX(int cellX, int viewX) {
    return (cellX - viewX) * 32 + 16;
}
int PixelY(int cellY, int viewY) {
    return (cellY - viewY) * 24 + 12;
}

TEST(ProgramLongRoute, AUnitSentPastTheWallMoreThanAHundredCellsAwayGetsThere) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    int viewX = 0, viewY = 0;
    ASSERT_TRUE(StartOn(run, "SixCrowns", viewX, viewY));
    ASSERT_TRUE(run.WaitForPixels(VictoryTitleArea, IsGolden, 20, 20)) << "no victory box";
    run.Key("Return");
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(VictoryTitleArea, IsGolden) <= 2; }, 10))
        << "Enter did not close the victory box";

    const int unitX = PixelX(UnitCellX, viewX), unitY = PixelY(UnitCellY, viewY);
    const Area unitArea{unitX - 16, unitY - 18, 32, 36};
    const uint64_t unitBefore = run.Hash(unitArea);
    ASSERT_EQ(run.Click(unitX, unitY, 1), 0);
    ASSERT_TRUE(run.WaitForChange(unitArea, unitBefore, 10)) << "no selection mark";

    // The down arrow held until the view stops at the map's lowest rows.
    run.MoveTo(400, 200);
    Xdotool(run.server.Name(), "keydown Down");
    std::this_thread::sleep_for(std::chrono::seconds(12));
    Xdotool(run.server.Name(), "keyup Down");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const int goalX = PixelX(GoalCellX, viewX), goalY = PixelY(GoalCellY, LowestOriginY);
    const Area goalArea{goalX - 24, goalY - 24, 48, 40};
    ASSERT_EQ(run.Click(goalX, goalY, 3), 0);
    run.MoveTo(400, 200);
    // There: the ground around the cell is lit (seen, not under the shroud) and a dark figure
    // stands on it.
    const int area = goalArea.width * goalArea.height;
    EXPECT_TRUE(run.WaitFor(
        [&] {
            return run.Count(goalArea, IsLitGround) >= area / 2 &&
                   run.Count(goalArea, IsFigureDark) >= 40;
        },
        240))
        << "the unit did not arrive: " << run.Describe(goalArea, "dark", IsFigureDark) << "\n"
        << run.Diagnostics();
    run.CloseAndExpectCleanExit();
}

}  // namespace
