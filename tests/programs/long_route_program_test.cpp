// A long walk in the running game: the sample battle on the 192 x 192 map Six Crowns, started as
// `make run MAP=SixCrowns` starts it, and tried as a new player would: the unit clicked, the view
// scrolled with the arrow keys past the rock wall to ground more than 100 cells away, a right
// click there, and later the unit stands where the click was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/programs/map_run.h"

namespace {

using namespace tess_test;

// Side 0 starts at (48, 48) with its troops at (45, 53), (48, 53) and (51, 53); the first frame
// centres the view on the start.
constexpr int UnitCellX = 48, UnitCellY = 53;
constexpr int MapCells = 192;
// Open grass south of the wall (rows 70-79) near the map's south-west corner, 129 rows below the
// unit: the route goes round the wall's western end, past where side 3 would start (48, 144).
constexpr int GoalCellX = 23, GoalCellY = 182;
// The small map's south-west corner (the map is 128 x 128 pixels at (20, 456) in a picture 800
// wide): the view's frame stands there once the view is scrolled as far as it goes that way.
constexpr Area MinimapCornerArea{20, 456 + 128 - 12, 8, 12};
bool IsFrameGreen(int r, int g, int b) {
    return g > 200 && r < 40 && b < 40;
}
bool IsFigureDark(int r, int g, int b) {
    return r < 50 && g < 50 && b < 50;
}
bool IsLitGround(int r, int g, int b) {
    return r + g + b > 90;
}

// The battle's screen: the game draws at the graphics mode it selected (its last "Selected
// graphics mode" log line) and the window shows that picture scaled to its own size; the map view
// sits above a 144-pixel panel, and cells are 32 x 24.
struct BattleScreen {
    int windowWidth = 0, windowHeight = 0;
    int width = 0, height = 0;
    int columns = 0, rows = 0;

    explicit BattleScreen(const BattleRun& run) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(run.x, run.window, &a))
            windowWidth = a.width, windowHeight = a.height;
        width = windowWidth, height = windowHeight;
        const std::string mode = "Selected graphics mode ";
        const std::string log = ReadFile(run.folders.StartupLog());
        const size_t at = log.rfind(mode);
        if (at != std::string::npos)
            std::sscanf(log.c_str() + at + mode.size(), "%dx%d", &width, &height);
        columns = (width - 31) / 32 + 1;
        rows = (height - 144 - 23) / 24 + 1;
    }
    // The view's origin once it is scrolled as far as it goes to the south-west.
    int LowestOriginY() const { return MapCells - rows - 1; }

    // A pixel of the game's picture in the harness's 800 x 600 coordinates, which it scales to
    // the window.
    int GameX(int px) const { return px * GameScreenWidth / width; }
    int GameY(int py) const { return py * GameScreenHeight / height; }
    Area GameArea(int px, int py, int w, int h) const {
        return {GameX(px), GameY(py), GameX(px + w) - GameX(px), GameY(py + h) - GameY(py)};
    }
};

// The centre pixel of a cell with the view at (viewX, viewY).
int PixelX(int cellX, int viewX) {
    return (cellX - viewX) * 32 + 16;
}
int PixelY(int cellY, int viewY) {
    return (cellY - viewY) * 24 + 12;
}

// The sides the battle started with, from the "Side n:" lines of the multiplayer log that the
// "LOG" word asks for.
std::string SidesInBattle(const BattleRun& run) {
    const std::string log =
        ReadFile(run.folders.StartupLog().parent_path() / "Tessarund_Multiplayer_000.log");
    std::string sides;
    for (size_t at = log.find("\nSide "); at != std::string::npos;
         at = log.find("\nSide ", at + 1)) {
        int side = -1;
        if (std::sscanf(log.c_str() + at + 6, "%d:", &side) == 1)
            sides += (sides.empty() ? "" : " ") + std::to_string(side);
    }
    return sides;
}

TEST(ProgramLongRoute, AUnitSentPastTheWallMoreThanAHundredCellsAwayGetsThere) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    run.arguments = {"LOG"};
    int viewX = 0, viewY = 0;
    ASSERT_TRUE(run.StartBattle(60, "SixCrowns"));
    // The walk needs a clear way: the skirmish set-up brings in only the player and one computer
    // (side 1, far in the south-east). With the other four sides in as computers, their starts
    // along and beside the route, their troops fight the lone peasant and it never arrives.
    ASSERT_EQ(SidesInBattle(run), "0 1") << run.Diagnostics();
    ASSERT_TRUE(FirstView(run, viewX, viewY));
    ASSERT_TRUE(CloseVictoryBox(run));
    const BattleScreen screen(run);
    ASSERT_GT(screen.rows, 0) << "no window size";
    ASSERT_LT(screen.LowestOriginY(), GoalCellY) << screen.width << " x " << screen.height;

    const int unitX = PixelX(UnitCellX, viewX), unitY = PixelY(UnitCellY, viewY);
    const Area unitArea = screen.GameArea(unitX - 16, unitY - 18, 32, 36);
    const uint64_t unitBefore = run.Hash(unitArea);
    ASSERT_EQ(run.Click(screen.GameX(unitX), screen.GameY(unitY), 1), 0);
    ASSERT_TRUE(run.WaitForChange(unitArea, unitBefore, 10)) << "no selection mark";

    // The down and left arrows held until the small map's view frame stands in its south-west
    // corner, and a moment longer so that the view stops at the map's edge.
    run.MoveTo(400, 200);
    Xdotool(run.server.Name(), "keydown Down keydown Left");
    const bool cornered = run.WaitForPixels(MinimapCornerArea, IsFrameGreen, 6, 40);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Xdotool(run.server.Name(), "keyup Down keyup Left");
    ASSERT_TRUE(cornered) << "the arrow keys did not bring the view to the south-west corner";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const int goalX = PixelX(GoalCellX, 0), goalY = PixelY(GoalCellY, screen.LowestOriginY());
    const Area goalArea = screen.GameArea(goalX - 24, goalY - 24, 48, 40);
    // The pixels the window shows for the area, as the harness reads them.
    const int area = 48 * 40;
    // The view stands over ground that side 0 never saw: black under the shroud.
    ASSERT_LT(run.Count(goalArea, IsLitGround), area / 10)
        << "the view is not over unexplored ground: " << run.Describe(goalArea, "lit", IsLitGround);
    ASSERT_EQ(run.Click(screen.GameX(goalX), screen.GameY(goalY), 3), 0);
    run.MoveTo(400, 200);
    // There: the ground around the cell is lit (seen, not under the shroud) and a dark figure
    // stands on it.
    EXPECT_TRUE(run.WaitFor(
        [&] {
            return run.Count(goalArea, IsLitGround) >= area / 2 &&
                   run.Count(goalArea, IsFigureDark) >= 40;
        },
        240))
        << "the unit did not arrive: " << run.Describe(goalArea, "dark", IsFigureDark) << " ("
        << screen.width << " x " << screen.height << " drawn, " << screen.windowWidth << " x "
        << screen.windowHeight << " window)\n"
        << run.Diagnostics();
    run.CloseAndExpectCleanExit();
}

}  // namespace
