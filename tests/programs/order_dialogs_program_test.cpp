// The order dialogs in the sample battle as a person uses them: the real game on a copy of the
// sample content, entered through the menu's skirmish choice; the peasant's build button opens
// the building dialog, a chosen building follows the pointer as a ghost, and a click on open
// ground sends the peasant to build it; the damaged barracks' repair button opens the repair
// dialog; the script list and the players dialog open from the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

// Greenfield's middle side-0 unit, the peasant, at (400, 348); its build button is the first
// ability slot, 6.
constexpr int PeasantX = 400, PeasantY = 348;
constexpr int BuildButtonSlot = 6;
// The building dialog at 800 x 600: 528 x 436 at (256, 20), its cells 98 pixels square from
// (64, 75); the first cell offers the keep, which costs nothing.
constexpr Area DialogArea{276, 60, 488, 30};
constexpr int KeepCellX = 256 + 64 + 49, KeepCellY = 20 + 75 + 49;
// The second cell, a building with two costs: its picture fills the cell, and the costs stand on
// its lower left corner, the lowest 69 pixels down, over the picture's ground, which shows
// clear of them at its right.
constexpr int CostlyCellX = 256 + 64 + 98, CostlyCellY = 20 + 75;
constexpr Area PictureGround{CostlyCellX + 80, CostlyCellY + 78, 1, 1};
constexpr Area LowestCost{CostlyCellX + 1, CostlyCellY + 69, 60, 20};
// The right part of a cell, clear of the costs: a picture of a building, not a flat square.
Area CellRight(int cell) {
    return Area{256 + 64 + 98 * cell + 48, 20 + 75 + 8, 40, 60};
}
// The share, in hundredths, of the area's most frequent colour.
int FlatShare(BattleRun& run, Area area) {
    std::map<int, int> colours;
    int all = 0;
    run.Count(area, [&](int r, int g, int b) {
        ++colours[r << 16 | g << 8 | b];
        ++all;
        return false;
    });
    int most = 0;
    for (const auto& [colour, n] : colours) most = std::max(most, n);
    return all > 0 ? most * 100 / all : 100;
}
// The peasant's four buildings in the first row; the name of the one under the pointer stands
// under the cells, from (167, 285) of the dialog.
constexpr int BuildCellCount = 4;
constexpr Area NameArea{256 + 167, 20 + 283, 240, 18};
// Waits until a name of at least 30 pixels, other than `before` (0: any), stands under the cells
// and two looks 200 ms apart agree on it.
template <class Written>
bool NameSettles(BattleRun& run, const Written& written, uint64_t before, int seconds) {
    return run.WaitFor(
        [&] {
            if (written() < 30 || (before != 0 && run.Hash(NameArea) == before)) return false;
            const uint64_t first = run.Hash(NameArea);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return run.Hash(NameArea) == first;
        },
        seconds);
}
// Two points of open ground west of the keep; the ghost covers the pixels up and left of the
// pointer (the pointer's own arrow lies down and right of it).
constexpr int SiteX = 240, SiteY = 290;
constexpr int OtherX = 150, OtherY = 200;
Area AboveLeft(int x, int y) {
    return Area{x - 40, y - 40, 20, 20};
}
// Where the peasant stands once it has walked to the site.
constexpr Area ArrivalArea{215, 285, 50, 50};

// A dialog's frame colour: the colour at the middle of a strip of the frame.
struct FrameColour {
    int r = -1, g = -1, b = -1;
    bool operator()(int pr, int pg, int pb) const { return pr == r && pg == g && pb == b; }
};
// Waits until nine tenths of the strip show one colour, the frame's.
bool WaitForFrame(BattleRun& run, Area strip, FrameColour& frame) {
    const Area centre{strip.x + strip.width / 2, strip.y + strip.height / 2, 1, 1};
    return run.WaitFor(
        [&] {
            run.Count(centre, [&](int r, int g, int b) {
                frame = FrameColour{r, g, b};
                return true;
            });
            const int all = run.Count(strip, [](int, int, int) { return true; });
            return run.Count(strip, frame) > all * 9 / 10;
        },
        20);
}

// Closes the scenario's description box that the battle opens with, then selects what stands at
// a point and waits until the command panel shows its buttons.
::testing::AssertionResult Select(BattleRun& run, int x, int y) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (run.Click(400, 150, 1) != 0) return ::testing::AssertionFailure() << "xdotool failed";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t name = run.Hash(GridArea);
    if (run.Click(x, y, 1) != 0) return ::testing::AssertionFailure() << "xdotool failed";
    if (!run.WaitForChange(GridArea, name, 10)) {
        return ::testing::AssertionFailure() << "nothing selected\n" << run.Diagnostics();
    }
    run.MoveTo(400, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return ::testing::AssertionSuccess();
}

TEST(ProgramOrderDialogs, TheBuildButtonOpensTheDialogAndAChosenBuildingIsPlaced) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(90));
    ASSERT_TRUE(Select(run, PeasantX, PeasantY));
    EXPECT_LT(run.Count(ArrivalArea, IsFigureDark), 10) << "nobody at the site yet";

    // The build button opens the dialog over the battle view: its frame fills the strip above
    // the cells.
    ASSERT_TRUE(run.CommandShown(BuildButtonSlot)) << "no build button";
    ASSERT_EQ(run.Click(IconCell(BuildButtonSlot).x + 16, IconCell(BuildButtonSlot).y + 16, 1), 0);
    FrameColour frame;
    ASSERT_TRUE(WaitForFrame(run, DialogArea, frame)) << "no building dialog\n"
                                                      << run.Describe(DialogArea, "frame", frame);
    run.MoveTo(600, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.CheckScreen("build_dialog", {"dialog"});

    // A cost is a small icon and its digits on the picture, which shows around them (a price
    // tag hid the picture's whole lower part).
    FrameColour picture;
    run.Count(PictureGround, [&](int r, int g, int b) {
        picture = FrameColour{r, g, b};
        return true;
    });
    EXPECT_GT(run.Count(LowestCost, picture), 60 * 20 / 2)
        << run.Describe(LowestCost, "picture", picture);
    // Each cell shows its building (plain squares stood there): no colour fills its right part.
    for (int cell = 0; cell < BuildCellCount; ++cell) {
        EXPECT_LT(FlatShare(run, CellRight(cell)), 80)
            << "cell " << cell << ": " << run.Describe(CellRight(cell), "frame", frame);
    }

    // Resting on a cell names its building under the cells, each its own name.
    // The names stand on the dialog's text panel: its ground, before any name is written on it.
    FrameColour ground;
    run.Count(NameArea, [&](int r, int g, int b) {
        ground = FrameColour{r, g, b};
        return true;
    });
    const auto written = [&] {
        return run.Count(NameArea, [&](int r, int g, int b) { return !ground(r, g, b); });
    };
    EXPECT_EQ(written(), 0) << "a name before the pointer rests on a cell";
    std::vector<uint64_t> names;
    for (int cell = 0; cell < BuildCellCount; ++cell) {
        const int cellX = 256 + 64 + 98 * cell + 49, cellY = 20 + 75 + 49;
        const uint64_t before = run.Hash(NameArea);
        run.MoveTo(cellX + 1, cellY);
        run.MoveTo(cellX, cellY);
        EXPECT_TRUE(NameSettles(run, written, before, 5)) << "no name for cell " << cell << "\n"
                                                          << run.Describe(NameArea, "frame", frame);
        names.push_back(run.Hash(NameArea));
        if (cell == 1) run.Screenshot("build_dialog_named");
    }
    for (size_t i = 1; i < names.size(); ++i) EXPECT_NE(names[i], names[i - 1]) << "cell " << i;

    // The keep chosen: the dialog closes and the keep's ghost follows the pointer.
    const uint64_t site = run.Hash(AboveLeft(SiteX, SiteY));
    const uint64_t other = run.Hash(AboveLeft(OtherX, OtherY));
    ASSERT_EQ(run.Click(KeepCellX, KeepCellY, 1), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Count(DialogArea, frame) < 100; }, 5))
        << "the dialog stayed open";
    run.MoveTo(OtherX, OtherY);
    EXPECT_TRUE(run.WaitForChange(AboveLeft(OtherX, OtherY), other, 5)) << "no ghost";
    run.MoveTo(SiteX + 2, SiteY);
    run.MoveTo(SiteX, SiteY);
    EXPECT_TRUE(run.WaitForChange(AboveLeft(SiteX, SiteY), site, 5)) << "the ghost did not follow";
    EXPECT_TRUE(run.WaitFor([&] { return run.Hash(AboveLeft(OtherX, OtherY)) == other; }, 5))
        << "the ghost stayed behind";

    // A click on the ground sends the peasant there to build.
    ASSERT_EQ(run.Click(SiteX, SiteY, 1), 0);
    run.MoveTo(600, 200);
    EXPECT_TRUE(run.WaitForPixels(ArrivalArea, IsFigureDark, 40, 20))
        << "the peasant did not walk to the site\n"
        << run.Describe(ArrivalArea, "dark", IsFigureDark);
    run.CloseAndExpectCleanExit();
}

// Side 0's keep, on its start cell (16, 16) and the three rows below it, and its products button
// (slot 0); its products dialog offers the peasant in its first cell.
constexpr int KeepX = 400, KeepY = 287;
constexpr int ProductsButtonSlot = 0;
constexpr int KeepProductCount = 1;

TEST(ProgramOrderDialogs, TheKeepsProductsDialogNamesWhatItTrains) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(90));
    ASSERT_TRUE(Select(run, KeepX, KeepY));
    ASSERT_TRUE(run.CommandShown(ProductsButtonSlot)) << "no products button";
    ASSERT_EQ(
        run.Click(IconCell(ProductsButtonSlot).x + 16, IconCell(ProductsButtonSlot).y + 16, 1), 0);
    FrameColour frame;
    ASSERT_TRUE(WaitForFrame(run, DialogArea, frame)) << "no products dialog\n"
                                                      << run.Describe(DialogArea, "frame", frame);
    run.MoveTo(600, 200);
    const auto written = [&] {
        return run.Count(NameArea, [&](int r, int g, int b) { return !frame(r, g, b); });
    };
    // Resting on each cell names its product under the cells (the workers had no help record).
    for (int cell = 0; cell < KeepProductCount; ++cell) {
        const int cellX = 256 + 64 + 98 * cell + 49, cellY = 20 + 75 + 49;
        run.MoveTo(cellX + 1, cellY);
        run.MoveTo(cellX, cellY);
        EXPECT_TRUE(NameSettles(run, written, 0, 10)) << "no name for cell " << cell << "\n"
                                                      << run.Describe(NameArea, "frame", frame);
    }
    run.Screenshot("keep_products_named");
    run.CloseAndExpectCleanExit();
}

// Side 0's damaged barracks: its repair button (slot 6) opens the repair dialog.
constexpr int BarracksX = 560, BarracksY = 280;
constexpr int RepairButtonSlot = 6;
// The repair dialog at 800 x 600: 400 x 431 at (380, 12); the strip above its offers (below the
// battle view's message box, whose colour the sample frame shares), and the normal offer from
// (46, 72).
constexpr Area RepairStrip{400, 50, 360, 25};
constexpr int NormalOfferX = 380 + 100, NormalOfferY = 12 + 100;
constexpr int CloseX = 380 + 91 + 15, CloseY = 12 + 369 + 15;

TEST(ProgramOrderDialogs, TheRepairButtonOfADamagedBuildingOpensTheRepairDialog) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(90));
    ASSERT_TRUE(Select(run, BarracksX, BarracksY));
    auto open = [&](FrameColour& frame) {
        if (!run.CommandShown(RepairButtonSlot))
            return ::testing::AssertionFailure() << "no button";
        if (run.Click(IconCell(RepairButtonSlot).x + 16, IconCell(RepairButtonSlot).y + 16, 1) != 0)
            return ::testing::AssertionFailure() << "xdotool";
        if (!WaitForFrame(run, RepairStrip, frame))
            return ::testing::AssertionFailure() << "no repair dialog\n"
                                                 << run.Describe(RepairStrip, "frame", frame);
        return ::testing::AssertionSuccess();
    };
    // The close button closes the dialog.
    FrameColour frame;
    ASSERT_TRUE(open(frame));
    ASSERT_EQ(run.Click(CloseX, CloseY, 1), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Count(RepairStrip, frame) < 100; }, 5))
        << "the close button did not close the dialog";
    // The battle starts with 600 of each resource: the normal offer (60 gold for 40 % damage) is
    // paid, and the click that takes it closes the dialog.
    ASSERT_TRUE(open(frame));
    ASSERT_EQ(run.Click(NormalOfferX, NormalOfferY, 1), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Count(RepairStrip, frame) < 100; }, 5))
        << "the dialog stayed open on an offer it could pay";
    run.CloseAndExpectCleanExit();
}

// The peasant's script button (slot 5) opens the unit script list at the pointer, kept inside
// the battle view: at 800 x 600 it stands at (412, 202) and is 200 pixels wide; Esc closes it.
// The panel's players button opens the players dialog at (380, 12); Esc closes it too.
constexpr int ScriptButtonSlot = 5;
constexpr Area ScriptListArea{432, 240, 160, 120};
constexpr int PlayersButtonX = 624, PlayersButtonY = 499;
constexpr Area PlayersStrip{400, 46, 360, 20};

TEST(ProgramOrderDialogs, TheScriptListAndThePlayersDialogOpenFromThePanelAndEscCloses) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(90));
    ASSERT_TRUE(Select(run, PeasantX, PeasantY));
    const uint64_t field = run.Hash(ScriptListArea);
    ASSERT_TRUE(run.CommandShown(ScriptButtonSlot)) << "no script button";
    ASSERT_EQ(run.Click(IconCell(ScriptButtonSlot).x + 16, IconCell(ScriptButtonSlot).y + 16, 1),
              0);
    run.MoveTo(100, 100);
    ASSERT_TRUE(run.WaitForChange(ScriptListArea, field, 5)) << "no script list";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t list = run.Hash(ScriptListArea);
    run.Key("Escape");
    EXPECT_TRUE(run.WaitForChange(ScriptListArea, list, 5)) << "Esc did not close the list";

    ASSERT_EQ(run.Click(PlayersButtonX, PlayersButtonY, 1), 0);
    FrameColour frame;
    ASSERT_TRUE(WaitForFrame(run, PlayersStrip, frame))
        << "no players dialog\n"
        << run.Describe(PlayersStrip, "frame", frame);
    run.MoveTo(100, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.CheckScreen("players_dialog", {});
    run.Key("Escape");
    EXPECT_TRUE(run.WaitFor([&] { return run.Count(PlayersStrip, frame) < 100; }, 5))
        << "Esc did not close the players dialog";
    run.CloseAndExpectCleanExit();
}

}  // namespace
