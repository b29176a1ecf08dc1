// The editor's objects in the real program, driven with real clicks and keys: a new 64 x 64 map,
// a keep for each of players 1 and 2 and three units of player 1 (one named), the start
// positions of players 1 and 2 set on the start-positions page, an item pile dropped
// and stacked on the items page, one item deleted in its dialog and the pile moved, a site placed
// on the sites page; the map saved as "EdPlace" and played as a skirmish, where the units stand
// where they were placed, the named one with its name, and the pile lies where it was moved.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/programs/battle_run.h"
#include "tests/programs/editor_object_steps.h"

namespace {

using namespace tess_test;
using namespace editor_places;

// Rows of the pages' lists (the items, sites and start-positions pages).
constexpr int RowX = PageX + 100;
constexpr int RowY(int row) {
    return PageY + 18 + 16 * row;
}
// A cell's middle on the editor's view, which a new map shows from its top-left corner.
constexpr int CellX(int x) {
    return x * 32 + 16;
}
constexpr int CellY(int y) {
    return y * 24 + 12;
}

constexpr int PileCellX = 10, PileCellY = 9;
// The items page's tools; the pile dialog's slot buttons and Done, the item window's Delete.
constexpr int ItemToolX = PageX + 375;
constexpr int ItemToolY(int tool) {
    return PageY + 90 + 22 * tool;
}
constexpr int SlotX(int slot) {
    return PageX + 62 + 112 * slot;
}
constexpr int SlotY = PageY + 32;
constexpr int DoneX = PageX + 410, DoneY = PageY + 124;
constexpr int DeleteX = PageX + 410, DeleteY = PageY + 52;
bool IsPileDialog(int r, int g, int b) {
    return std::abs(r - 46) <= 6 && std::abs(g - 56) <= 6 && std::abs(b - 60) <= 6;
}
// The unit and building pages: the list's rows and the tools (place, select).
constexpr int ObjectRowX = PageX + 112;
constexpr int ObjectRowY(int row) {
    return PageY + 34 + 16 * row;
}
constexpr int ToolY(int tool) {
    return PageY + 36 + 22 * tool;
}
// The property dialog's owner, name and close buttons; the name window's entry and OK.
constexpr int NameX = PageX + 62, NameY = PageY + 56;
constexpr int NameEntryX2 = PageX + 210, NameEntryY2 = PageY + 22;
constexpr int NameOkX = PageX + 415, NameOkY = PageY + 124;
// The rows of the sample's lists: the keep among the buildings, a unit among the armies.
constexpr int KeepRow = 1;
constexpr int UnitRow = 1;
struct Cell {
    int x, y;
};
constexpr Cell KeepA{4, 4}, KeepB{18, 10};
constexpr Cell Units[3] = {{9, 6}, {10, 6}, {11, 6}};
constexpr Cell MovedPile{13, 11};

bool IsPageFrame(int r, int g, int b) {
    return std::abs(r - 40) <= 8 && std::abs(g - 48) <= 8 && std::abs(b - 74) <= 8;
}
bool IsBoxFrame(int r, int g, int b) {
    return std::abs(r - 52) <= 8 && std::abs(g - 44) <= 8 && std::abs(b - 70) <= 8;
}

// The editor's own steps (the editor from the menu, log lines, typing) come from the object pages'.
struct EditorRun : EditorObjectsRun {
    // A tab of the bar, and the page's frame in place.
    bool OpenPage(int page) {
        Click(TabX(page), TabY(page), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        return WaitForPixels(PageFree, IsPageFrame, 1000, 20);
    }
    // A row of the current page's list, then a press on a cell; the log line that shows it done.
    ::testing::AssertionResult RowThenCell(int row, int x, int y, const std::string& done) {
        Click(RowX, RowY(row), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Click(CellX(x), CellY(y), 1);
        if (!WaitLog(done, 10))
            return ::testing::AssertionFailure() << "no " << done << "\n" << Diagnostics();
        return ::testing::AssertionSuccess();
    }
    bool CloseBox() {
        if (!WaitForPixels(BoxArea, IsBoxFrame, 400, 15)) return false;
        Click(BoxOkX, BoxOkY, 1);
        return WaitForNoPixels(BoxArea, IsBoxFrame, 10, 10);
    }
    // The view origin of the battle's first frame, from the log.
    bool FirstFrameOrigin(int& x, int& y) const {
        const std::string log = ReadFile(folders.StartupLog());
        const std::string key = "The battle's first frame: view at ";
        const size_t at = log.find(key);
        return at != std::string::npos &&
               std::sscanf(log.c_str() + at + key.size(), "%d, %d", &x, &y) == 2;
    }
};

// The battle panel's title line over a selected unit's values: light letters on black.
constexpr Area PanelTitle{400, 466, 200, 18};
bool IsTitleText(int r, int g, int b) {
    return r > 120 && g > 100 && b > 40;
}

// The sample's pile sprite: a grey sack, which the grass around it is not.
bool IsSackGrey(int r, int g, int b) {
    return r > 80 && std::abs(r - g) < 20 && std::abs(g - b) < 20;
}

// The editor's minimap, and its markers of the first side.
constexpr Area MinimapArea{11, 459, 128, 128};
bool IsMarkerRed(int r, int g, int b) {
    return r > 200 && g < 40 && b < 40;
}

// The page's line naming the owner of the next placed object, beside its title.
constexpr Area PlaceOwnerArea{150 + 140, 452 + 6, 200, 16};
bool IsLabelText(int r, int g, int b) {
    return r + g + b > 400;
}

TEST(ProgramEditorObjects, ObjectsPlacedInTheEditorAreInTheBattleItsScenarioStarts) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    EditorRun run;
    ASSERT_TRUE(run.StartToMenu("EdPlace"));
    ASSERT_TRUE(run.OpenEditor());
    ASSERT_TRUE(run.NewMap("Objects from the editor", "EdPlace"));

    // The buildings page: a keep, given to player 1 in its dialog; then a second keep, which
    // takes the owner last chosen.
    // The page says whose objects the tool places: none chosen yet, so nobody's.
    ASSERT_TRUE(run.OpenPage(3)) << run.Diagnostics();
    ASSERT_TRUE(run.WaitLog("Editor: new units and buildings belong to Neutral."))
        << run.Diagnostics();
    ASSERT_TRUE(run.WaitForPixels(PlaceOwnerArea, IsLabelText, 20, 10))
        << run.Describe(PlaceOwnerArea, "owner label", IsLabelText);
    run.Screenshot("edobjects_buildings_page");
    run.Click(ObjectRowX, ObjectRowY(KeepRow), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Click(CellX(KeepA.x), CellY(KeepA.y), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    run.Click(ToolX, ToolY(1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Click(CellX(KeepA.x), CellY(KeepA.y), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Screenshot("edobjects_keep_dialog");
    run.Click(OwnerX, OwnerY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: new units and buildings belong to Player 1."))
        << run.Diagnostics();
    run.Screenshot("edobjects_keep_owner");
    run.Click(CloseX, CloseY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Click(ToolX, ToolY(0), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Click(CellX(KeepB.x), CellY(KeepB.y), 1);
    // Both keeps stand on the minimap in the first side's red, 4 x 4 pixels each.
    const bool keepMarkers = run.WaitForPixels(MinimapArea, IsMarkerRed, 32, 10);
    run.Screenshot("edobjects_keeps");
    EXPECT_TRUE(keepMarkers) << run.Describe(MinimapArea, "red markers", IsMarkerRed);

    // The units page: three units of player 1; the first is named. The buildings page's ghost
    // leaves no trace of its footprint's grid.
    ASSERT_TRUE(run.OpenPage(2)) << run.Diagnostics();
    const bool gridGone = run.WaitForNoPixels(editor_places::MapArea, IsFootprintGrid, 0, 10);
    run.Screenshot("edobjects_units_page");
    EXPECT_TRUE(gridGone) << run.Describe(editor_places::MapArea, "footprint grid",
                                          IsFootprintGrid);
    run.Click(ObjectRowX, ObjectRowY(UnitRow), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const Cell& c : Units) {
        run.Click(CellX(c.x), CellY(c.y), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    }
    run.Click(ToolX, ToolY(1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Click(CellX(Units[0].x), CellY(Units[0].y), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Click(NameX, NameY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.TypeInto(NameEntryX2, NameEntryY2, "Aldric");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.Screenshot("edobjects_unit_name");
    run.Click(NameOkX, NameOkY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Screenshot("edobjects_unit_named");
    run.Click(CloseX, CloseY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));

    // The second keep goes to player 2.
    ASSERT_TRUE(run.OpenPage(3)) << run.Diagnostics();
    run.Click(ToolX, ToolY(1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Click(CellX(KeepB.x), CellY(KeepB.y), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Click(OwnerX, OwnerY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Screenshot("edobjects_keep_b_owner");
    run.Click(CloseX, CloseY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));

    // Start positions: player 1 near the top left, player 2 further in.
    ASSERT_TRUE(run.OpenPage(8)) << run.Diagnostics();
    ASSERT_TRUE(run.RowThenCell(0, 6, 8, "Editor: player 1 starts at 6, 8."));
    ASSERT_TRUE(run.RowThenCell(1, 20, 14, "Editor: player 2 starts at 20, 14."));
    run.Screenshot("edobjects_start_positions");

    // The items page (the file page's key i): the random item twice on one cell.
    ASSERT_TRUE(run.OpenPage(9)) << run.Diagnostics();
    run.Key("i");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(
        run.RowThenCell(0, PileCellX, PileCellY, "Editor: the item pile at 10, 9 holds 1."));
    run.Click(CellX(PileCellX), CellY(PileCellY), 1);
    ASSERT_TRUE(run.WaitLog("Editor: the item pile at 10, 9 holds 2.")) << run.Diagnostics();
    run.Screenshot("edobjects_item_pile");
    // The select tool opens the pile's dialog; the second item is deleted, then Done.
    run.Click(ItemToolX, ItemToolY(1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Click(CellX(PileCellX), CellY(PileCellY), 1);
    ASSERT_TRUE(run.WaitForPixels(PageFree, IsPileDialog, 1000, 10)) << run.Diagnostics();
    run.Click(SlotX(1), SlotY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    run.Screenshot("edobjects_pile_item");
    run.Click(DeleteX, DeleteY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    run.Click(DoneX, DoneY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: the item pile at 10, 9 holds 1.")) << run.Diagnostics();
    // A right press on open ground moves the selected pile there.
    run.Click(CellX(MovedPile.x), CellY(MovedPile.y), 3);
    ASSERT_TRUE(run.WaitLog("Editor: the item pile moved to 13, 11.")) << run.Diagnostics();

    // The sites page: a site of the third kind.
    ASSERT_TRUE(run.OpenPage(1)) << run.Diagnostics();
    ASSERT_TRUE(run.RowThenCell(2, 16, 5, "Editor: a site of kind 2 at 16, 5."));
    run.Screenshot("edobjects_site");

    // Save As "EdPlace": the warning about the four players without a start, then the result.
    ASSERT_TRUE(run.OpenPage(9)) << run.Diagnostics();
    run.Click(SaveAsX, SaveAsY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Click(DialogOkX, DialogOkY, 1);
    ASSERT_TRUE(run.WaitForPixels(BoxArea, IsBoxFrame, 400, 15)) << run.Diagnostics();
    run.Click(BoxOkX, BoxOkY, 1);
    ASSERT_TRUE(run.WaitLog("Editor: the scenario EdPlace is saved.")) << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(run.CloseBox()) << "no result box\n" << run.Diagnostics();
    // The scenario file holds the unit's name.
    const std::string saved = ReadFile(run.UserFolder() / "Scenario" / "EdPlace.SCN");
    EXPECT_NE(saved.find("Aldric"), std::string::npos);
    run.Click(ExitX, ExitY, 1);
    ASSERT_TRUE(run.WaitForPixels(BoxArea, IsBoxFrame, 400, 15)) << run.Diagnostics();
    run.Click(YesX, YesY, 1);
    ASSERT_TRUE(run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 30))
        << "no menu after the editor\n"
        << run.Diagnostics();

    // The skirmish on it: the view opens at player 1's start, and the pile lies at its cell.
    ASSERT_TRUE(run.ChooseSkirmish("Starting the sample battle EdPlace."));
    ASSERT_TRUE(run.WaitLog("The battle's first frame: view at ", 60)) << run.Diagnostics();
    run.MoveTo(400, 580);
    int originX = 0, originY = 0;
    ASSERT_TRUE(run.FirstFrameOrigin(originX, originY));
    const Area pile{(MovedPile.x - originX) * 32 + 4, (MovedPile.y - originY) * 24, 24, 24};
    ASSERT_GE(pile.x, 0);
    ASSERT_GE(pile.y, 0);
    EXPECT_TRUE(run.WaitForPixels(pile, IsSackGrey, 30, 20))
        << run.Describe(pile, "sack", IsSackGrey) << " origin " << originX << ", " << originY;
    for (const Cell& c : Units) {
        const Area figure{(c.x - originX) * 32 + 4, (c.y - originY) * 24 - 16, 24, 36};
        EXPECT_TRUE(run.WaitForPixels(figure, IsFigureDark, 20, 10))
            << "no unit at " << c.x << ", " << c.y << ": "
            << run.Describe(figure, "dark", IsFigureDark);
    }
    // A keep stands on its cell and the rows below it.
    for (const Cell& c : {KeepA, KeepB}) {
        const Area keep{(c.x - originX) * 32 - 16, (c.y - originY) * 24 + 24, 64, 48};
        EXPECT_TRUE(run.WaitForPixels(keep, IsStoneGrey, 200, 10))
            << "no keep at " << c.x << ", " << c.y << ": "
            << run.Describe(keep, "stone", IsStoneGrey);
    }
    run.Screenshot("edobjects_battle");
    // The panel's title shows a selected unit's name: the named one's differs from the type's
    // name that an unnamed unit of its type shows.
    const auto title = [&](const Cell& c) {
        run.Click((c.x - originX) * 32 + 16, (c.y - originY) * 24 + 4, 1);
        run.WaitFor([&] { return run.Count(PanelTitle, IsTitleText) >= 20; }, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return run.Pixels(PanelTitle);
    };
    const std::vector<unsigned long> named = title(Units[0]);
    run.Screenshot("edobjects_battle_named_unit");
    const std::vector<unsigned long> other = title(Units[2]);
    run.Screenshot("edobjects_battle_other_unit");
    EXPECT_EQ(other, title(Units[1])) << "two unnamed units of one type show one title";
    EXPECT_NE(named, other) << "the named unit shows its type's name";
    run.CloseAndExpectCleanExit();
}

}  // namespace
