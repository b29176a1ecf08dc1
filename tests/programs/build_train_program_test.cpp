// A first skirmish as a newcomer plays it, by clicks alone, at the fastest game speed chosen on
// the options screen: the peasant builds a barracks on open ground (the site appears, its price
// leaves the stock, it rises and the peasant comes out), then a temple (a tower); the new
// barracks trains a swordsman; the peasant comes out in front of the risen temple, where a box
// chooses it, and a click on the temple chooses the temple.
#include <gtest/gtest.h>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

// The menu's options button, and the options screen's game speed row and OK.
constexpr Area OptionsButton{634, 330, 156, 60};
constexpr Area GameSpeedRow{150, 200, 500, 28};
constexpr Area OptionsOk{608, 540, 132, 40};
bool IsOptionsBackdrop(int r, int g, int b) {
    return std::abs(r - 0x28) <= 12 && std::abs(g - 0x3C) <= 12 && std::abs(b - 0x14) <= 12;
}

constexpr int PeasantX = 400, PeasantY = 348;
constexpr int BuildButtonSlot = 6;
// The building dialog's cells, 98 pixels square from (64, 75) of the dialog at (256, 20).
int DialogCellX(int cell) {
    return 256 + 64 + 98 * cell + 49;
}
constexpr int DialogCellY = 20 + 75 + 49;
constexpr int BarracksCell = 2, TempleCell = 3;
// Open ground south of the keep (map cell 17, 22), and north-west of it (7, 12).
constexpr int BarracksSiteX = 432, BarracksSiteY = 372;
constexpr int TempleSiteX = 112, TempleSiteY = 132;
constexpr Area BarracksSiteArea{BarracksSiteX - 30, BarracksSiteY - 60, 60, 50};
constexpr Area TempleSiteArea{TempleSiteX - 30, TempleSiteY - 60, 60, 50};
// The temple's body, its garrison's release button, and a box on the ground in front of the
// temple's door, where the peasant comes out of it.
constexpr int TempleX = TempleSiteX, TempleY = TempleSiteY - 30;
constexpr int ReleaseSlot = 7;
constexpr Area TempleFrontBox{60, 175, 75, 70};
// The panel's name of what is selected.
constexpr Area NameArea{430, 465, 130, 22};
// The barracks' products button.
constexpr int ProductsSlot = 0;
// The stocks of crystal and stone at the top right (no mine adds to them).
constexpr Area CrystalBox{686, 6, 48, 14};
constexpr Area StoneBox{742, 6, 48, 14};
// The population at the top left.
constexpr Area PopulationBox{4, 6, 58, 14};
// The panel's box of a building's training progress, white framed.
constexpr Area ProgressBox{318, 463, 38, 38};
bool IsProgressWhite(int r, int g, int b) {
    return r > 230 && g > 230 && b > 230;
}

// The dialogs' light green, in a strip above their cells.
constexpr Area DialogStrip{276, 60, 488, 30};
bool IsDialogGreen(int r, int g, int b) {
    return g > 200 && r > 100 && r < 180 && b < 130;
}

// Drags a selection box over an area of the field.
int BoxSelect(BattleRun& run, Area box) {
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    GameToWindow(run.x, run.window, box.x, box.y, fromX, fromY);
    GameToWindow(run.x, run.window, box.x + box.width, box.y + box.height, toX, toY);
    const std::string move = " mousemove --window " + run.Id() + " ";
    const int status =
        Xdotool(run.server.Name(),
                move + std::to_string(fromX) + " " + std::to_string(fromY) +
                    " mousedown 1 sleep 0.2" + move + std::to_string((fromX + toX) / 2) + " " +
                    std::to_string((fromY + toY) / 2) + " sleep 0.2" + move + std::to_string(toX) +
                    " " + std::to_string(toY) + " sleep 0.2 mouseup 1");
    run.MoveTo(700, 100);
    return status;
}

// Selects what stands at a point; the command grid then shows the given button.
::testing::AssertionResult Select(BattleRun& run, int x, int y, int slot) {
    if (run.Click(x, y, 1) != 0) return ::testing::AssertionFailure() << "xdotool failed";
    run.MoveTo(700, 100);
    if (!run.CommandShown(slot)) return ::testing::AssertionFailure() << "nothing selected";
    return ::testing::AssertionSuccess();
}

// With the peasant selected, opens its building dialog, takes the building of a cell and places it
// with a click at a point of open ground.
::testing::AssertionResult PlaceBuilding(BattleRun& run, int cell, int x, int y) {
    // A builder still at work inside a building offers no dialog: the button is tried again
    // until it comes out.
    bool open = false;
    for (int attempt = 0; attempt < 30 && !open; ++attempt) {
        if (!run.CommandShown(BuildButtonSlot))
            return ::testing::AssertionFailure() << "no build button";
        run.Click(IconCell(BuildButtonSlot).x + 16, IconCell(BuildButtonSlot).y + 16, 1);
        open = run.WaitForPixels(DialogStrip, IsDialogGreen, 4000, 2);
        // It stays open once the builder is out.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        open = open && run.Count(DialogStrip, IsDialogGreen) > 4000;
        if (!open) std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    if (!open) return ::testing::AssertionFailure() << "no building dialog";
    run.Click(DialogCellX(cell), DialogCellY, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.MoveTo(x + 2, y);
    run.MoveTo(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Click(x, y, 1);
    run.MoveTo(700, 100);
    return ::testing::AssertionSuccess();
}

TEST(ProgramBuildTrain, APeasantBuildsABarracksAndATempleAndTheNewBarracksTrains) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartToMenu("Greenfield"));
    // The fastest game speed, chosen on the options screen.
    ASSERT_EQ(run.Click(OptionsButton.x + 78, OptionsButton.y + 30, 1), 0);
    ASSERT_TRUE(run.WaitForPixels(Area{300, 50, 100, 20}, IsOptionsBackdrop, 1000, 10))
        << run.Diagnostics();
    ASSERT_EQ(run.Click(GameSpeedRow.x + 250, GameSpeedRow.y + 14, 1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_EQ(run.Click(GameSpeedRow.x + 260, GameSpeedRow.y + 14 + 4 * 20 + 4, 1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_EQ(run.Click(OptionsOk.x + 66, OptionsOk.y + 20, 1), 0);
    ASSERT_TRUE(run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 10)) << run.Diagnostics();
    run.MoveTo(400, 300);
    ASSERT_EQ(run.Click(SkirmishButton.x + 78, SkirmishButton.y + 30, 1), 0);
    ASSERT_TRUE(
        WaitForLogLine(run.folders, *run.game, "The battle's first frame: view at 4, 7.", 60))
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    run.Click(400, 150, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.Screenshot("build_train_0_start");

    // The barracks: the peasant walks to the site, the site appears and its price leaves the
    // stock; it rises and the peasant comes out of the finished barracks.
    ASSERT_TRUE(Select(run, PeasantX, PeasantY, BuildButtonSlot));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t peasantName = run.Hash(NameArea);
    const uint64_t crystal = run.Hash(CrystalBox);
    const uint64_t barracksGround = run.Hash(BarracksSiteArea);
    ASSERT_TRUE(PlaceBuilding(run, BarracksCell, BarracksSiteX, BarracksSiteY));
    ASSERT_TRUE(run.WaitForChange(CrystalBox, crystal, 30)) << "the barracks was not paid for\n"
                                                            << run.Diagnostics();
    EXPECT_NE(run.Hash(BarracksSiteArea), barracksGround) << "no site";
    run.Screenshot("build_train_1_site");
    // It takes the peasant 45 s at this speed to build it.
    std::this_thread::sleep_for(std::chrono::seconds(50));

    // The peasant, still selected, comes out and builds the temple next, a tower: it is paid
    // in stone.
    const uint64_t templeGround = run.Hash(TempleSiteArea);
    const uint64_t stone = run.Hash(StoneBox);
    ASSERT_TRUE(PlaceBuilding(run, TempleCell, TempleSiteX, TempleSiteY));
    run.Screenshot("build_train_2_barracks");
    EXPECT_TRUE(run.WaitForChange(StoneBox, stone, 30)) << "the temple was not paid for";
    EXPECT_TRUE(run.WaitForChange(TempleSiteArea, templeGround, 30)) << "no temple site";

    // The barracks trains a swordsman.
    run.Click(700, 100, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(Select(run, BarracksSiteX, BarracksSiteY - 30, ProductsSlot));
    run.Click(IconCell(ProductsSlot).x + 16, IconCell(ProductsSlot).y + 16, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Click(DialogCellX(0), DialogCellY, 1);
    run.MoveTo(700, 100);
    // The panel shows the training's progress while it runs; when it ends the population has
    // grown by the swordsman.
    EXPECT_TRUE(run.WaitForPixels(ProgressBox, IsProgressWhite, 20, 10)) << "no training";
    run.Screenshot("build_train_3_training");
    // Each product shows its picture: the archer's cell, beside the swordsman's, is not bare.
    const Area archerPicture{DialogCellX(1) - 40, 20 + 75 + 5, 80, 40};
    EXPECT_TRUE(run.WaitForNoPixels(archerPicture, IsDialogGreen, 80 * 40 / 2, 5))
        << run.Describe(archerPicture, "frame", IsDialogGreen);
    const uint64_t population = run.Hash(PopulationBox);
    EXPECT_TRUE(run.WaitForNoPixels(ProgressBox, IsProgressWhite, 5, 90))
        << "the training never ended";
    run.Key("Escape");
    EXPECT_TRUE(run.WaitForChange(PopulationBox, population, 10)) << "no swordsman trained";
    run.Screenshot("build_train_4_trained");

    // The temple rises and the peasant comes out in front of it, where a box drawn below the
    // temple's door chooses it (while it works inside, the box chooses nothing).
    auto peasantChosen = [&](int seconds) {
        return run.WaitFor([&] { return run.Hash(NameArea) == peasantName; }, seconds);
    };
    bool out = false;
    for (int attempt = 0; attempt < 40 && !out; ++attempt) {
        ASSERT_EQ(BoxSelect(run, TempleFrontBox), 0);
        out = peasantChosen(2);
    }
    ASSERT_TRUE(out) << "the peasant never came out in front of the temple\n" << run.Diagnostics();
    run.Screenshot("build_train_5_temple");

    // A click on the temple's body chooses the temple, which offers its garrison's release
    // button.
    ASSERT_TRUE(Select(run, TempleX, TempleY, ReleaseSlot));
    EXPECT_NE(run.Hash(NameArea), peasantName) << "a click on the temple chose the peasant";
    run.Screenshot("build_train_6_temple_chosen");
    run.CloseAndExpectCleanExit();
}

}  // namespace
