// A first skirmish as a newcomer plays it, by clicks alone, at the fastest game speed chosen on
// the options screen: the peasant builds a barracks on open ground (the site appears, its price
// leaves the stock, it rises and the peasant comes out), then a temple (a tower); the new
// barracks trains a swordsman; the peasant comes out in front of the risen temple, where a box
// chooses it, and a click on the temple chooses the temple.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/programs/build_clicks.h"
#include "tests/programs/setup_screens.h"

namespace {

using namespace tess_test;

// Open ground north-west of the keep (7, 12), where the temple goes.
constexpr int TempleSiteX = 112, TempleSiteY = 132;
constexpr Area TempleSiteArea{TempleSiteX - 30, TempleSiteY - 60, 60, 50};
// The temple's body, its garrison's release button, and a box on the ground in front of the
// temple's door, where the peasant comes out of it.
constexpr int TempleX = TempleSiteX, TempleY = TempleSiteY - 30;
constexpr int ReleaseSlot = 7;
constexpr Area TempleFrontBox{60, 175, 75, 70};
// The barracks' products button.
constexpr int ProductsSlot = 0;
// The hero's build button, and the keep's cell of its building dialog.
constexpr int HeroBuildSlot = 8;
constexpr int KeepCell = 0;
// The population at the top left.
constexpr Area PopulationBox{4, 6, 58, 14};
// The panel's box of a building's training progress, white framed.
constexpr Area ProgressBox{318, 463, 38, 38};
bool IsProgressWhite(int r, int g, int b) {
    return r > 230 && g > 230 && b > 230;
}

TEST(ProgramBuildTrain, APeasantBuildsABarracksAndATempleAndTheNewBarracksTrains) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(StartFastSkirmish(run));
    run.Screenshot("build_train_0_start");

    // The barracks: the peasant walks to the site, the site appears and its price leaves the
    // stock; it rises and the peasant comes out of the finished barracks.
    ASSERT_TRUE(Select(run, PeasantX, PeasantY, BuildButtonSlot));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t peasantName = run.Hash(NameArea);
    const uint64_t stone = run.Hash(StoneBox);
    const uint64_t barracksGround = run.Hash(BarracksSiteArea);
    ASSERT_TRUE(PlaceBuilding(run, BarracksCell, BarracksSiteX, BarracksSiteY));
    ASSERT_TRUE(run.WaitForChange(StoneBox, stone, 30)) << "the barracks was not paid for\n"
                                                        << run.Diagnostics();
    EXPECT_NE(run.Hash(BarracksSiteArea), barracksGround) << "no site";
    run.Screenshot("build_train_1_site");
    // It takes the peasant 45 s at this speed to build it.
    std::this_thread::sleep_for(std::chrono::seconds(50));

    // The peasant, still selected, comes out and builds the temple next, a tower: it is paid
    // in crystal (and stone).
    const uint64_t templeGround = run.Hash(TempleSiteArea);
    const uint64_t crystal = run.Hash(CrystalBox);
    ASSERT_TRUE(PlaceBuilding(run, TempleCell, TempleSiteX, TempleSiteY));
    run.Screenshot("build_train_2_barracks");
    EXPECT_TRUE(run.WaitForChange(CrystalBox, crystal, 30)) << "the temple was not paid for";
    EXPECT_TRUE(run.WaitForChange(TempleSiteArea, templeGround, 30)) << "no temple site";

    // The barracks trains a swordsman.
    run.Click(700, 100, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(Select(run, BarracksSiteX, BarracksSiteY - 30, ProductsSlot));
    run.Click(IconCell(ProductsSlot).x + 16, IconCell(ProductsSlot).y + 16, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Click(DialogCellX(0), DialogCellY(0), 1);
    run.MoveTo(700, 100);
    // The panel shows the training's progress while it runs; when it ends the population has
    // grown by the swordsman.
    EXPECT_TRUE(run.WaitForPixels(ProgressBox, IsProgressWhite, 20, 10)) << "no training";
    run.Screenshot("build_train_3_training");
    // Each product shows its picture: the archer's cell, beside the swordsman's, is not bare.
    const Area archerPicture{DialogCellX(1) - 40, DialogCellY(1) - 44, 80, 40};
    EXPECT_TRUE(run.WaitForNoPixels(archerPicture, IsDialogGround, 80 * 40 / 2, 5))
        << run.Describe(archerPicture, "frame", IsDialogGround);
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
    // The name line may be drawn a frame after the buttons.
    EXPECT_TRUE(run.WaitFor([&] { return run.Hash(NameArea) != peasantName; }, 10))
        << "a click on the temple chose the peasant";
    run.Screenshot("build_train_6_temple_chosen");
    run.CloseAndExpectCleanExit();
}

// The hero's face: the one skin on the field at the battle's start.
bool IsSkin(int r, int g, int b) {
    return r > 200 && g > 150 && g < 215 && b > 110 && b < 175 && r - b > 60;
}
// Where the hero stands on the field (its body below its face); false when no face shows.
bool FindHero(BattleRun& run, int& x, int& y) {
    int bestRow = -1, most = 0;
    for (int row = 40; row + 24 <= 440; row += 12) {
        const int n = run.Count(Area{0, row, 800, 24}, IsSkin);
        if (n > most) most = n, bestRow = row;
    }
    if (bestRow < 0) return false;
    int bestColumn = -1;
    most = 0;
    for (int column = 0; column + 32 <= 800; column += 16) {
        const int n = run.Count(Area{column, bestRow, 32, 24}, IsSkin);
        if (n > most) most = n, bestColumn = column;
    }
    x = bestColumn + 16;
    y = bestRow + 12 + 14;
    return bestColumn >= 0;
}

// The set-up's defaults as a newcomer takes them, at the fastest game speed: a Human hero made on
// the race pages, the random map, the player's own slot and a Normal computer in the next one.
// Start, while the player's slot stands alone, says under the pointer what it waits for; with the
// computer it starts the battle, where the hero puts up the keep, which rises at once and trains
// a worker with what the start gives.
TEST(ProgramBuildTrain,
     TheSetUpsDefaultsSayWhatStartWaitsForAndStartABattleWhoseKeepTrainsAWorker) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    // The set-up's help under the slots: its second line names what Start waits for.
    constexpr Area StartWaitsLine{120, 420, 420, 16};
    auto isHelpText = [](int r, int g, int b) { return r > 180 && g > 180 && b > 180; };
    BattleRun run;
    ASSERT_TRUE(run.LaunchGame({}, std::nullopt));
    ASSERT_TRUE(run.SkipVideosToMenu());
    run.CloseMenuHelp();
    run.MoveTo(400, 300);
    ASSERT_TRUE(ChooseFastestGameSpeed(run));
    // The skirmish opens the race pages: the first race (Human) is accepted and a name typed.
    ASSERT_EQ(run.Click(SkirmishButton.x + 78, SkirmishButton.y + 30, 1), 0);
    run.CloseFirstVisitHelp();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_EQ(run.Click(674, 560, 1), 0);
    run.CloseFirstVisitHelp();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_EQ(run.Click(520, 147, 1), 0);
    run.Type("Ann", 500);
    ASSERT_EQ(run.Click(674, 560, 1), 0);
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(ListFrame, IsGold) > 200; }, 40))
        << "no set-up page\n"
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(2));

    // The player's slot alone: Start, under the pointer, says that an opponent is missing.
    auto takeSlot = [&](int slot) {
        run.Click(PlayerX, SlotY(slot), 1);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        run.Click(PlayerX, SlotY(slot) + 10, 1);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    };
    auto pointAtStart = [&] {
        run.MoveTo(400, 300);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        run.MoveTo(CornerX, CornerY);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    };
    takeSlot(0);
    pointAtStart();
    EXPECT_GT(run.Count(StartWaitsLine, isHelpText), 60)
        << "Start did not say what it waits for\n"
        << run.Describe(StartWaitsLine, "text", isHelpText);
    run.Screenshot("defaults_0_alone");
    // The computer in the next slot, at its first (Normal) level: Start has nothing to add.
    takeSlot(1);
    pointAtStart();
    EXPECT_LT(run.Count(StartWaitsLine, isHelpText), 10) << "Start still waits for something";
    run.Screenshot("defaults_1_computer");
    run.Click(CornerX, CornerY, 1);
    ASSERT_TRUE(WaitForLogLine(run.folders, *run.game, "The battle's first frame: view at ", 90))
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    run.Click(400, 150, 1);
    std::this_thread::sleep_for(std::chrono::seconds(1));

    // The hero stands on the field and answers a click: its build button offers the keep.
    int heroX = 0, heroY = 0;
    ASSERT_TRUE(FindHero(run, heroX, heroY)) << "no hero on the field";
    ASSERT_TRUE(Select(run, heroX, heroY, HeroBuildSlot)) << "the hero was not chosen";
    run.Screenshot("defaults_2_hero");

    // The keep, which takes no time, rises where the hero is sent to put it up: its room for ten
    // shows in the population. The map is drawn anew each battle, so a place refused (the
    // message line says why) is followed by the next one around the hero.
    const uint64_t population = run.Hash(PopulationBox);
    const int offsets[][2] = {{130, 0},    {-130, 0},   {0, 110},     {0, -100}, {130, 110},
                              {-130, 110}, {130, -100}, {-130, -100}, {260, 0},  {-260, 0}};
    int keepX = 0, keepY = 0;
    bool risen = false;
    for (const auto& offset : offsets) {
        keepX = std::clamp(heroX + offset[0], 60, 740);
        keepY = std::clamp(heroY + offset[1], 90, 400);
        if (!Select(run, heroX, heroY, HeroBuildSlot)) {
            // The hero walked towards an earlier site: it is found again.
            ASSERT_TRUE(FindHero(run, heroX, heroY)) << "the hero went out of sight";
            ASSERT_TRUE(Select(run, heroX, heroY, HeroBuildSlot)) << "the hero was not chosen";
        }
        ASSERT_TRUE(PlaceBuilding(run, KeepCell, keepX, keepY, HeroBuildSlot));
        if (run.WaitForChange(PopulationBox, population, 20)) {
            risen = true;
            break;
        }
        run.Key("Escape");
    }
    ASSERT_TRUE(risen) << "no keep rose around the hero\n" << run.Diagnostics();
    run.Screenshot("defaults_3_keep");

    // The hero, still chosen, walks off aside, out of the keep's way.
    const uint64_t heroName = run.Hash(NameArea);
    const int asideX = keepX > 400 ? keepX - 320 : keepX + 320;
    run.Click(asideX, keepY, 3);
    run.MoveTo(700, 100);

    // The keep trains a worker with the 20 gold of the start: the panel shows the training's
    // progress until it ends; the worker then stands in front of the keep, where a box chooses it
    // (its build button, and a name neither the hero's nor the keep's).
    run.Click(700, 100, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(Select(run, keepX, keepY - 30, ProductsSlot)) << "the keep was not chosen";
    const uint64_t housed = run.Hash(PopulationBox);
    const uint64_t keepName = run.Hash(NameArea);
    run.Click(IconCell(ProductsSlot).x + 16, IconCell(ProductsSlot).y + 16, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    run.Click(DialogCellX(0), DialogCellY(0), 1);
    run.MoveTo(700, 100);
    ASSERT_TRUE(run.WaitForPixels(ProgressBox, IsProgressWhite, 20, 10)) << "no training\n"
                                                                         << run.Diagnostics();
    run.Screenshot("defaults_4_training");
    EXPECT_TRUE(run.WaitForNoPixels(ProgressBox, IsProgressWhite, 5, 60))
        << "the worker's training never ended";
    EXPECT_TRUE(run.WaitForChange(PopulationBox, housed, 10)) << "no worker counted";
    const Area keepFront{std::max(keepX - 120, 0), keepY + 20, 240, 150};
    auto isWorker = [&] {
        const uint64_t name = run.Hash(NameArea);
        return name != heroName && name != keepName;
    };
    bool worker = false;
    for (int attempt = 0; attempt < 5 && !worker; ++attempt) {
        // The products' dialog may still be open over the field.
        run.Key("Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(BoxSelect(run, keepFront), 0);
        worker = run.CommandShown(BuildButtonSlot, 3) && run.WaitFor(isWorker, 2);
    }
    run.Screenshot("defaults_5_worker");
    EXPECT_TRUE(worker) << "no worker in front of the keep";

    run.CloseAndExpectCleanExit();
}

}  // namespace
