// A garrison by clicks alone, as a newcomer gives it: the peasant builds a barracks and then a
// watch tower; chosen again when it comes out, a right click on the tower sends it in (it leaves
// the field and the tower's panel shows it in a garrison place), and the tower's release button
// lets it out again.
#include <gtest/gtest.h>

#include "tests/programs/build_clicks.h"

namespace {

using namespace tess_test;

// Open ground east of the barracks, where the tower goes; its body above the click that placed
// it, and the ground in front of its door, where the peasant comes out.
constexpr int TowerSiteX = 660, TowerSiteY = 330;
constexpr Area TowerSiteArea{TowerSiteX - 30, TowerSiteY - 60, 60, 50};
constexpr int TowerX = TowerSiteX, TowerY = TowerSiteY - 50;
constexpr Area TowerFrontBox{598, 285, 110, 100};
// A tower's panel: the release button and the four places of its garrison.
constexpr int ReleaseSlot = 7;
constexpr Area GarrisonPlaces{414, 484, 62, 62};

TEST(ProgramGarrison, APeasantGarrisonsAWatchTowerByARightClickAndIsReleased) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(StartFastSkirmish(run));
    run.Screenshot("garrison_0_start");

    // The tower stands behind the barracks: the peasant builds the barracks first.
    ASSERT_TRUE(Select(run, PeasantX, PeasantY, BuildButtonSlot));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t peasantName = run.Hash(NameArea);
    const uint64_t stone0 = run.Hash(StoneBox);
    ASSERT_TRUE(PlaceBuilding(run, BarracksCell, BarracksSiteX, BarracksSiteY));
    ASSERT_TRUE(run.WaitForChange(StoneBox, stone0, 30)) << "the barracks was not paid for\n"
                                                         << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // Once the barracks has risen it builds the tower, paid in gold, metal and stone; until then
    // the tower is out of reach and its placement is refused, so it is tried again.
    const uint64_t towerGround = run.Hash(TowerSiteArea);
    const uint64_t stone = run.Hash(StoneBox);
    bool paid = false;
    for (int attempt = 0; attempt < 8 && !paid; ++attempt) {
        ASSERT_TRUE(PlaceBuilding(run, WatchTowerCell, TowerSiteX, TowerSiteY));
        paid = run.WaitForChange(StoneBox, stone, 20);
    }
    ASSERT_TRUE(paid) << "the tower was not paid for\n" << run.Diagnostics();
    EXPECT_TRUE(run.WaitForChange(TowerSiteArea, towerGround, 30)) << "no tower site";
    run.Screenshot("garrison_1_site");

    // The tower rises and the peasant comes out in front of it, where a box chooses it.
    auto peasantChosen = [&](int seconds) {
        return run.WaitFor([&] { return run.Hash(NameArea) == peasantName; }, seconds);
    };
    auto chooseFrontPeasant = [&](int attempts) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (BoxSelect(run, TowerFrontBox) != 0) return false;
            if (peasantChosen(2)) return true;
        }
        return false;
    };
    ASSERT_TRUE(chooseFrontPeasant(40)) << "the peasant never came out in front of the tower\n"
                                        << run.Diagnostics();
    run.Screenshot("garrison_2_tower");
    // A click on the tower's body chooses the tower: its panel offers the release button and
    // names no peasant.
    auto chooseTower = [&] {
        for (int attempt = 0; attempt < 5; ++attempt) {
            run.Click(TowerX, TowerY, 1);
            run.MoveTo(700, 100);
            if (run.CommandShown(ReleaseSlot, 5) &&
                run.WaitFor([&] { return run.Hash(NameArea) != peasantName; }, 2))
                return true;
        }
        return false;
    };

    // The empty tower: its garrison places bare, its release button idle.
    ASSERT_TRUE(chooseTower()) << "a click on the tower did not choose it\n" << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t emptyPlaces = run.Hash(GarrisonPlaces);
    const uint64_t idleRelease = run.Hash(IconCell(ReleaseSlot));
    run.Screenshot("garrison_3_empty_tower");

    // The peasant, chosen again, is sent in by a right click on the tower: it goes from the
    // field, and the tower's panel shows it in a garrison place with the release button ready.
    ASSERT_TRUE(chooseFrontPeasant(10)) << run.Diagnostics();
    ASSERT_EQ(run.Click(TowerX, TowerY, 3), 0);
    run.MoveTo(700, 100);
    bool inside = false;
    for (int attempt = 0; attempt < 30 && !inside; ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (!chooseTower()) continue;
        inside = run.WaitFor(
            [&] {
                return run.Hash(GarrisonPlaces) != emptyPlaces &&
                       run.Hash(IconCell(ReleaseSlot)) != idleRelease;
            },
            2);
    }
    ASSERT_TRUE(inside) << "the tower shows no garrison\n" << run.Diagnostics();
    run.Screenshot("garrison_4_inside");
    EXPECT_FALSE(chooseFrontPeasant(2)) << "the peasant is still on the field";

    // The release button lets it out: the places are bare again and it stands in front.
    ASSERT_TRUE(chooseTower()) << run.Diagnostics();
    run.Click(IconCell(ReleaseSlot).x + 16, IconCell(ReleaseSlot).y + 16, 1);
    run.MoveTo(700, 100);
    EXPECT_TRUE(run.WaitFor([&] { return run.Hash(GarrisonPlaces) == emptyPlaces; }, 10))
        << "the garrison place still shows the peasant";
    run.Screenshot("garrison_5_released");
    EXPECT_TRUE(chooseFrontPeasant(10)) << "the peasant did not come out";
    run.Screenshot("garrison_6_out");
    run.CloseAndExpectCleanExit();
}

}  // namespace
