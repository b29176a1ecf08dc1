// The scenario editor as a person meets it: the real game on a copy of the sample content, the
// editor chosen in the main menu, its screen with the bar, the page tabs and the file page; a new
// map, a terrain patch painted with the brush where the pointer presses, a press on the minimap
// that moves the view, and the way back to the menu.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "tests/programs/program_run.h"

namespace {

using namespace tess_test;

// The menu's editor button (index 5).
constexpr Area EditorButton{634, 240, 156, 60};
// The bar's frame below the page tabs, which no page covers.
constexpr Area BarFrame{660, 590, 120, 8};
// The map area above the bar, and the minimap's place in the bar.
constexpr Area MapArea{0, 0, 800, 440};
constexpr Area MinimapPlace{11, 459, 128, 128};
// The file page's New and Exit buttons, the New-map dialog's name entry and OK, the question's
// Yes.
constexpr Area NewButton{162, 502, 110, 24};
constexpr Area ExitButton{282, 542, 110, 24};
constexpr Area NameEntry{250, 494, 300, 22};
constexpr Area MapOk{520, 564, 110, 24};
constexpr Area YesButton{410, 558, 110, 24};
// The page tabs (the terrain page's and the file page's) and the terrain page's list.
constexpr Area TerrainTab{638, 460, 20, 18};
constexpr Area UnitsTab{638, 514, 20, 18};
constexpr Area FileTab{720, 568, 20, 18};
constexpr Area TerrainList{158, 462, 300, 128};
constexpr int ListRowHeight = 16;
Area ListRow(int row) {
    return {170, TerrainList.y + row * ListRowHeight + 4, 100, 8};
}
// Where the brush paints (cell (12, 8), in the square of cells (10, 0) to (19, 9)), and a part of
// the map far from it.
constexpr Area PaintSpot{390, 200, 20, 20};
constexpr Area FarCorner{40, 300, 100, 100};
// A strip across the map, crossing the square grid's lines; a page's title.
constexpr Area MapStrip{0, 200, 800, 4};
constexpr Area PageTitle{162, 462, 200, 20};
// The minimap's bottom-right part: on a 64-cell map, cell (56, 56).
constexpr Area MinimapBottomRight{119, 567, 4, 4};
// The minimap's picture of the painted square (cells (10, 0) to (19, 9), two pixels a cell), and
// its top-left part, where the view's rectangle is drawn at first.
constexpr Area MinimapPainted{33, 461, 16, 16};
constexpr Area MinimapTopLeft{11, 459, 60, 44};

bool Near(int r, int g, int b, int wr, int wg, int wb) {
    return std::abs(r - wr) <= 10 && std::abs(g - wg) <= 10 && std::abs(b - wb) <= 10;
}
bool IsBarFrame(int r, int g, int b) {
    return Near(r, g, b, 28, 34, 52);
}
bool IsLit(int r, int g, int b) {
    return r + g + b > 60;
}
bool IsEntryBackground(int r, int g, int b) {
    return Near(r, g, b, 20, 20, 30);
}
bool IsListBackground(int r, int g, int b) {
    return Near(r, g, b, 20, 20, 40);
}
bool IsGridLine(int r, int g, int b) {
    return r + g + b < 40;
}
// The pages' titles are written in the interface's light text colour.
bool IsTitleText(int r, int g, int b) {
    return r > 150 && g > 120;
}
// The sample's shallow water: blue well above red and green.
bool IsWater(int r, int g, int b) {
    return b > 90 && b > r + 50 && b > g + 20;
}

struct EditorRun : OwnRun {
    int Click(int gx, int gy) { return NudgeAndClick(gx, gy); }
    int Click(Area a) { return Click(a.x + a.width / 2, a.y + a.height / 2); }

    ::testing::AssertionResult ToEditor() {
        if (auto started = LaunchGame({}, std::nullopt); !started) return started;
        if (auto menu = SkipVideosToMenu(); !menu) return menu;
        CloseMenuHelp();
        if (Click(EditorButton) != 0) return ::testing::AssertionFailure() << "no click";
        if (!WaitForPixels(BarFrame, IsBarFrame, BarFrame.width * BarFrame.height / 2, 30))
            return ::testing::AssertionFailure()
                   << "no editor bar: " << Describe(BarFrame, "bar", IsBarFrame) << "\n"
                   << Diagnostics();
        return ::testing::AssertionSuccess();
    }
};

TEST(ProgramEditor, ANewMapIsPaintedWithTheBrushTheMinimapMovesTheViewAndExitReturnsToTheMenu) {
    if (!HasDisplayAndXdotool()) GTEST_SKIP() << "no X display or no xdotool";
    EditorRun run;
    ASSERT_TRUE(run.ToEditor());
    // Without a map the map area and the minimap's place stay black (but for the pointer).
    EXPECT_TRUE(run.WaitForNoPixels(MinimapPlace, IsLit, 0, 10))
        << run.Describe(MinimapPlace, "lit", IsLit);
    run.Screenshot("editor_start");
    EXPECT_LT(run.Count(MapArea, IsLit), 400) << run.Diagnostics();

    // A new 64 x 64 map named "Patch".
    ASSERT_EQ(run.Click(NewButton), 0);
    ASSERT_TRUE(run.WaitForPixels(NameEntry, IsEntryBackground, 500, 10)) << run.Diagnostics();
    ASSERT_EQ(run.Click(NameEntry), 0);
    ASSERT_EQ(run.Type("Patch", 300), 0);
    ASSERT_EQ(run.Click(MapOk), 0);
    const bool mapShown = run.WaitForPixels(MapArea, IsLit, MapArea.width * MapArea.height / 2, 20);
    run.Screenshot("editor_new_map");
    ASSERT_TRUE(mapShown) << run.Diagnostics();

    // The terrain page: open "Water", then "Lakes", and choose "Shallow water".
    ASSERT_EQ(run.Click(TerrainTab), 0);
    ASSERT_TRUE(run.WaitForPixels(TerrainList, IsListBackground, 2000, 10)) << run.Diagnostics();
    for (const int row : {2, 3, 4}) {
        ASSERT_EQ(run.Click(ListRow(row)), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    run.Screenshot("editor_terrain_page");
    // A press on the map paints the water's square under the pointer, and only there.
    const uint64_t farBefore = run.Hash(FarCorner);
    EXPECT_EQ(run.Count(PaintSpot, IsWater), 0);
    ASSERT_EQ(run.Click(PaintSpot), 0);
    EXPECT_TRUE(
        run.WaitForPixels(PaintSpot, IsWater, PaintSpot.width * PaintSpot.height * 3 / 4, 10))
        << run.Describe(PaintSpot, "water", IsWater) << "\n"
        << run.Diagnostics();
    EXPECT_EQ(run.Hash(FarCorner), farBefore);
    // The minimap shows the water too.
    EXPECT_TRUE(run.WaitForPixels(MinimapPainted, IsWater,
                                  MinimapPainted.width * MinimapPainted.height / 2, 10))
        << run.Describe(MinimapPainted, "water", IsWater);
    run.Screenshot("editor_painted");
    const uint64_t minimapCorner = run.Hash(MinimapTopLeft);

    // A press on the minimap's bottom-right part moves the view: the painted water leaves it.
    ASSERT_EQ(run.Click(MinimapBottomRight), 0);
    EXPECT_TRUE(run.WaitForNoPixels(PaintSpot, IsWater, 0, 10))
        << run.Describe(PaintSpot, "water", IsWater) << "\n"
        << run.Diagnostics();
    // The minimap's view rectangle has left its top-left corner.
    EXPECT_TRUE(run.WaitForChange(MinimapTopLeft, minimapCorner, 10));
    run.Screenshot("editor_minimap_moved");

    // The units page slides in; it draws no square grid over the map, as the terrain page does.
    EXPECT_GT(run.Count(MapStrip, IsGridLine), 0);
    ASSERT_EQ(run.Click(UnitsTab), 0);
    EXPECT_TRUE(run.WaitForNoPixels(MapStrip, IsGridLine, 0, 10))
        << run.Describe(MapStrip, "grid", IsGridLine);
    EXPECT_TRUE(run.WaitForPixels(PageTitle, IsTitleText, 5, 10))
        << run.Describe(PageTitle, "title", IsTitleText);
    run.Screenshot("editor_units_page");

    // The file page's exit, answered yes: the main menu comes back.
    ASSERT_EQ(run.Click(FileTab), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_EQ(run.Click(ExitButton), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    run.Screenshot("editor_exit_question");
    ASSERT_EQ(run.Click(YesButton), 0);
    EXPECT_TRUE(run.WaitForPixels(MenuBackdropArea, IsMenuBackdrop, 1000, 20)) << run.Diagnostics();
    run.Screenshot("editor_back_at_menu");
    run.CloseAndExpectCleanExit();
}

}  // namespace
