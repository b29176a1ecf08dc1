// The building dialog in the sample battle as a person uses it: the real game on a copy of the
// sample content, entered through the menu's skirmish choice; the peasant's build button opens
// the dialog, a chosen building follows the pointer as a ghost, and a click on open ground sends
// the peasant to build it.
#include <gtest/gtest.h>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

// At 800 x 600 the command grid starts at (649, 453) with 43-pixel steps, icons 8 pixels in.
Area IconCell(int slot) {
    return Area{649 + 43 * (slot % 3) + 8, 453 + 43 * (slot / 3) + 8, 32, 32};
}
constexpr Area NameArea{449, 470, 168, 20};
// Greenfield's middle side-0 unit, the peasant, at (400, 348); its build button is the first
// ability slot, 6.
constexpr int PeasantX = 400, PeasantY = 348;
constexpr int BuildButtonSlot = 6;
// The building dialog at 800 x 600: 528 x 436 at (256, 20), its cells 98 pixels square from
// (64, 75); the first cell offers the keep, which costs nothing.
constexpr Area DialogArea{276, 60, 488, 30};
constexpr int KeepCellX = 256 + 64 + 49, KeepCellY = 20 + 75 + 49;
// Two points of open ground west of the keep; the ghost covers the pixels up and left of the
// pointer (the pointer's own arrow lies down and right of it).
constexpr int SiteX = 240, SiteY = 290;
constexpr int OtherX = 150, OtherY = 200;
Area AboveLeft(int x, int y) {
    return Area{x - 40, y - 40, 20, 20};
}
// Where the peasant stands once it has walked to the site.
constexpr Area ArrivalArea{215, 285, 50, 50};

bool IsFigureDark(int r, int g, int b) {
    return r < 50 && g < 50 && b < 50;
}

TEST(ProgramOrderDialogs, TheBuildButtonOpensTheDialogAndAChosenBuildingIsPlaced) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(90));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(run.Click(400, 150, 1), 0);  // closes the scenario's description box
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const uint64_t name = run.Hash(NameArea);
    ASSERT_EQ(run.Click(PeasantX, PeasantY, 1), 0);
    ASSERT_TRUE(run.WaitForChange(NameArea, name, 10)) << "the peasant was not selected\n"
                                                       << run.Diagnostics();
    run.MoveTo(400, 200);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LT(run.Count(ArrivalArea, IsFigureDark), 10) << "nobody at the site yet";

    // The build button opens the dialog over the battle view: its frame fills the strip above
    // the cells with one colour.
    ASSERT_EQ(run.Click(IconCell(BuildButtonSlot).x + 16, IconCell(BuildButtonSlot).y + 16, 1), 0);
    int fr = -1, fg = -1, fb = -1;
    const PixelTest isFrame = [&](int r, int g, int b) { return r == fr && g == fg && b == fb; };
    const Area centre{DialogArea.x + DialogArea.width / 2, DialogArea.y + DialogArea.height / 2, 1,
                      1};
    const auto filled = [&] {
        run.Count(centre, [&](int r, int g, int b) {
            fr = r, fg = g, fb = b;
            return true;
        });
        return run.Count(DialogArea, isFrame) >
               run.Count(DialogArea, [](int, int, int) { return true; }) * 9 / 10;
    };
    ASSERT_TRUE(run.WaitFor(filled, 10)) << "no building dialog\n"
                                         << run.Describe(DialogArea, "frame", isFrame);

    // The keep chosen: the dialog closes and the keep's ghost follows the pointer.
    const uint64_t site = run.Hash(AboveLeft(SiteX, SiteY));
    const uint64_t other = run.Hash(AboveLeft(OtherX, OtherY));
    ASSERT_EQ(run.Click(KeepCellX, KeepCellY, 1), 0);
    EXPECT_TRUE(run.WaitFor([&] { return run.Count(DialogArea, isFrame) < 100; }, 5))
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

}  // namespace
