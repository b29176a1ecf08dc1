// The tutorial reached as a person reaches it: the real game on a copy of the sample content, the
// menu's tutorial button clicked, and the tutorial battle drawn on the tutorial scenario.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

// The menu's tutorial button (index 4).
constexpr Area TutorialButton{634, 150, 156, 60};
// The battlefield above the panel strip.
constexpr Area FieldArea{40, 40, 720, 380};
// The loading screen's progress bar, which reads "Ready" at the end of the load.
constexpr Area LoadingBarArea{100, 380, 600, 20};
// The control panel's small map, below the battlefield.
constexpr Area MinimapArea{24, 460, 120, 120};
// The tutorial page (376 by 417) stands at (400, 24) on the 800 by 456 battlefield; the field is
// too short for it, so its close button (30 pixels from 356 below its top) ends where the 45-pixel
// strip above the panel begins. Its text runs in lines 20 pixels apart from 96 below its top,
// beside its picture from 185 right of its left edge. The first page fills lines 0 to 7, the
// second one runs on below them.
constexpr int PanelTop = 456 - 45;
constexpr int PageX = 400, PageY = 24;
constexpr Area PageTextArea{PageX + 185, PageY + 94, 140, 160};
constexpr Area PageLowerLinesArea{PageX + 185, PageY + 254, 140, 40};
// Every line of the page, beside and below the picture.
constexpr Area PageLinesArea{PageX + 48, PageY + 94, 280, 250};
// The page's close button, at (94, 356) of the page, 30 pixels square.
constexpr Area CloseButtonArea{PageX + 94, PageY + 356, 30, 30};
// The page's picture (128 x 160 at (46, 99)), less a rim.
constexpr Area PagePictureArea{PageX + 50, PageY + 103, 120, 152};
bool IsPageGround(int r, int g, int b);
constexpr int CloseButtonX = PageX + 94 + 15, CloseButtonY = PageY + 356 + 15;
// The quit question (376 by 269 at (220, 110) on the 800-wide screen): its No and Yes buttons,
// 128 by 25 at (40, 180) and (198, 180) of it, and the Yes button's brown face beside its label.
constexpr int QuestionNoX = 220 + 40 + 20, QuestionYesX = 220 + 198 + 64, QuestionY = 110 + 192;
constexpr Area QuestionYesFace{220 + 200, 110 + 182, 24, 20};
bool IsButtonBrown(int r, int g, int b) {
    return r >= 95 && r <= 155 && g >= 45 && g <= 95 && b >= 15 && b <= 40;
}
bool QuestionShown(const BattleRun& run) {
    return run.Count(QuestionYesFace, IsButtonBrown) >=
           QuestionYesFace.width * QuestionYesFace.height * 3 / 4;
}
bool PageShown(const BattleRun& run);
uint64_t PageTextPattern(const BattleRun& run);
// Side 0's keep at its start cell (16, 16), seen from the view's first cell as the log gives it
// (32 x 24 pixel cells; the keep's picture stands above its cell).
bool KeepAreaFromLog(const std::string& log, Area& out) {
    const std::string line = "The battle's first frame: view at ";
    const size_t at = log.find(line);
    int vx = 0, vy = 0;
    if (at == std::string::npos ||
        std::sscanf(log.c_str() + at + line.size(), "%d, %d", &vx, &vy) != 2)
        return false;
    out = Area{(16 - vx) * 32 - 16, (16 - vy) * 24 - 46, 64, 50};
    return true;
}

// The battle's first view cell, from the log.
bool FirstViewFromLog(const std::string& log, int& vx, int& vy) {
    const std::string line = "The battle's first frame: view at ";
    const size_t at = log.find(line);
    return at != std::string::npos &&
           std::sscanf(log.c_str() + at + line.size(), "%d, %d", &vx, &vy) == 2;
}

bool IsStoneGrey(int r, int g, int b) {
    return r > 70 && std::abs(r - g) < 20 && std::abs(g - b) < 20;
}
// The progress bar's orange.
bool IsBarOrange(int r, int g, int b) {
    return r > 200 && g > 130 && g < 200 && b < 110;
}
// The small map's grass.
bool IsMapGreen(int r, int g, int b) {
    return g > 100 && g > r + 40 && g > b + 40;
}
// The page's pale text on the darker ground.
bool IsPageText(int r, int g, int b) {
    return r > 180 && g > 165 && b > 130;
}
// The cross that marks the page's close button.
bool IsCrossDark(int r, int g, int b) {
    return r < 60 && g < 60 && b < 60;
}
// Neither the black of an empty screen nor the menu's backdrop.
bool IsDrawn(int r, int g, int b) {
    return r + g + b > 60 && !IsRestBackground(r, g, b);
}

// A newcomer's first steps: the menu's tutorial choice starts the tutorial battle, which shows
// the player's keep on a battlefield drawn whole, without the loading screen over it, with its
// panel, and the first page says what to do; Escape, as it asks, brings the next page; holding
// an arrow key moves the view and the battlefield is drawn anew (the keep is not left behind);
// a click on the page's close button brings the page after. Closing the window asks the quit
// question in front of the page: No gives the page back, and, asked again, Yes quits.
TEST(ProgramTutorial, TheFirstPagesLeadThePlayerAndTheViewScrolls) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(60, "Tutorial", TutorialButton));
    Area keep{};
    ASSERT_TRUE(KeepAreaFromLog(ReadFile(run.folders.StartupLog()), keep)) << run.Diagnostics();
    ASSERT_TRUE(run.WaitForPixels(keep, IsStoneGrey, keep.width * keep.height / 4, 20))
        << "no keep of the player's side\n"
        << run.Diagnostics();
    EXPECT_EQ(ReadFile(run.folders.StartupLog()).find("StartTutorial:"), std::string::npos)
        << run.Diagnostics();
    const int area = FieldArea.width * FieldArea.height;
    EXPECT_GE(run.Count(FieldArea, IsDrawn), area * 9 / 10) << "the battlefield is not drawn";

    const bool firstPage = run.WaitForPixels(PageTextArea, IsPageText, 300, 20);
    run.CheckScreen("tutorial-first-page", {});
    ASSERT_TRUE(firstPage) << "no first page: " << run.Describe(PageTextArea, "text", IsPageText);
    EXPECT_EQ(run.Count(LoadingBarArea, IsBarOrange), 0) << "the loading screen is still drawn";
    EXPECT_GE(run.Count(MinimapArea, IsMapGreen), MinimapArea.width * MinimapArea.height / 4)
        << "no control panel: " << run.Describe(MinimapArea, "green", IsMapGreen);
    EXPECT_LT(run.Count(PageLowerLinesArea, IsPageText), 20) << "the first page runs on";
    // The page stands beside the keep it talks about, not over it.
    EXPECT_GE(run.Count(keep, IsStoneGrey), keep.width * keep.height / 4)
        << "the page covers the keep: " << run.DescribeDrawn(keep);
    // The text stands beside the page's picture, not beside an empty part of the page.
    EXPECT_LT(run.Count(PagePictureArea, IsPageGround),
              PagePictureArea.width * PagePictureArea.height / 2)
        << "no picture beside the text: " << run.Describe(PagePictureArea, "ground", IsPageGround);

    run.Key("Escape");
    const bool nextPage = run.WaitForPixels(PageLowerLinesArea, IsPageText, 100, 15);
    run.Screenshot("tutorial-next-page");
    EXPECT_TRUE(nextPage) << "Escape brought no next page: "
                          << run.Describe(PageLowerLinesArea, "text", IsPageText);

    // Closing the window asks the quit question in front of the page, which waits behind it: the
    // page is not taken as read, so the page after it does not come over the question. No gives
    // the page back.
    const uint64_t second = PageTextPattern(run);
    SendCloseRequest(run.x, run.window);
    ASSERT_TRUE(run.WaitFor([&] { return QuestionShown(run); }, 10))
        << "no quit question: " << run.Describe(QuestionYesFace, "brown", IsButtonBrown);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    run.Screenshot("tutorial-quit-question");
    ASSERT_TRUE(QuestionShown(run)) << "a page came over the quit question";
    ASSERT_EQ(run.Click(QuestionNoX, QuestionY, 1), 0);
    run.MoveTo(300, 200);
    EXPECT_TRUE(run.WaitFor([&] { return PageShown(run) && PageTextPattern(run) == second; }, 10))
        << "No did not give the page back";

    // The view moves down while the arrow is held: the keep leaves the place where it stood,
    // the ground is drawn there anew and no copy of the keep stays behind.
    const int stoneBefore = run.Count(FieldArea, IsStoneGrey);
    Xdotool(run.server.Name(), "keydown Down");
    const bool moved = run.WaitForNoPixels(keep, IsStoneGrey, keep.width * keep.height / 10, 10);
    Xdotool(run.server.Name(), "keyup Down");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.Screenshot("tutorial-scrolled");
    EXPECT_TRUE(moved) << "the keep stays where it stood: " << run.DescribeDrawn(keep);
    EXPECT_GE(run.Count(keep, IsDrawn), keep.width * keep.height * 9 / 10)
        << "the ground is not drawn where the keep stood: " << run.DescribeDrawn(keep);
    EXPECT_LE(run.Count(FieldArea, IsStoneGrey), stoneBefore) << "copies of the keep are left";

    // The page's close button, as the first page offered, brings the third page, which is
    // shorter than the second.
    ASSERT_EQ(run.Click(CloseButtonX, CloseButtonY, 1), 0);
    run.MoveTo(300, 200);
    const bool thirdPage = run.WaitFor(
        [&] {
            return run.Count(PageLowerLinesArea, IsPageText) < 20 &&
                   run.Count(PageTextArea, IsPageText) >= 300;
        },
        15);
    run.Screenshot("tutorial-third-page");
    EXPECT_TRUE(thirdPage) << "the close button brought no next page: "
                           << run.Describe(PageTextArea, "text", IsPageText);

    // Asked again, the quit question's Yes ends the program.
    SendCloseRequest(run.x, run.window);
    ASSERT_TRUE(run.WaitFor([&] { return QuestionShown(run); }, 10))
        << "no quit question the second time";
    ASSERT_EQ(run.Click(QuestionYesX, QuestionY, 1), 0);
    run.ExpectCleanExit("the quit question's Yes", 30);
}

// The page's dark red ground, left of its text where the page draws no words.
constexpr Area PageGroundArea{PageX + 12, PageY + 60, 30, 240};
bool IsPageGround(int r, int g, int b) {
    return r > 70 && g < 45 && b < 45;
}
bool PageShown(const BattleRun& run) {
    return run.Count(PageGroundArea, IsPageGround) >=
           PageGroundArea.width * PageGroundArea.height * 9 / 10;
}

// The dialogs' dark brown strip above their cells.
constexpr Area DialogStrip{276, 60, 140, 30};
bool IsDialogGround(int r, int g, int b) {
    return std::abs(r - 74) <= 12 && std::abs(g - 48) <= 12 && std::abs(b - 24) <= 12;
}

// Which words the page shows: a hash of where its pale text pixels are.
uint64_t PageTextPattern(const BattleRun& run) {
    uint64_t h = 1469598103934665603ull;
    run.Count(PageLinesArea, [&](int r, int g, int b) {
        h = (h ^ (IsPageText(r, g, b) ? 1u : 2u)) * 1099511628211ull;
        return false;
    });
    return h;
}

// Waits for a page with other words than `before`, and returns them.
bool WaitForNextPage(BattleRun& run, uint64_t& before, int seconds) {
    const bool next = run.WaitFor(
        [&] {
            return PageShown(run) && run.Count(PageLinesArea, IsPageText) >= 200 &&
                   PageTextPattern(run) != before;
        },
        seconds);
    if (next) {
        // The page fully drawn: on a loaded machine its lines may come over several frames, so
        // its words are taken once two looks half a second apart agree.
        // A look at a frame without the page is not counted.
        uint64_t seen = PageTextPattern(run);
        for (int look = 0; look < 20; ++look) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            if (!PageShown(run)) continue;
            const uint64_t now = PageTextPattern(run);
            if (now == seen) break;
            seen = now;
        }
        before = seen;
    }
    return next;
}

// A first evening by the pages: each later page comes only when the player has done what the
// page before asked. Two pages are read and closed; choosing the swordsman brings the page that
// sends him to the fountain, and his walk there brings the page that asks for a barracks; the
// peasant, chosen after the swordsman, builds it, and once it stands it trains the archer that
// brings the page sending the troops to attack. The page stands at the field's right edge, its
// labelled close button above the panel, and leaves the troops and the fountain in sight.
TEST(ProgramTutorial, EachPageWaitsForWhatThePageBeforeAsked) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    // Helpers defined below.
    bool ChooseFastestSpeed(BattleRun & run);
    bool TakeFromDialog(BattleRun & run, int slot, int cell, int greyedFirst);
    // The peasant's build button and the barracks' products button; the Human Barracks in the
    // building dialog and the archer in the barracks' products; the barracks' site, open ground
    // west of the keep.
    constexpr int BuildSlot = 6, ProductsSlot = 0;
    constexpr int BarracksCell = 2, ArcherCell = 1, WatchTowerCell = 4;
    constexpr int BarracksCellX = 11, BarracksCellY = 14;
    BattleRun run;
    // The fastest game speed, chosen on the options screen, so that the barracks rises and the
    // archer trains in a short while.
    ASSERT_TRUE(run.StartToMenu("Tutorial"));
    ASSERT_TRUE(ChooseFastestSpeed(run)) << run.Diagnostics();
    run.MoveTo(400, 300);
    ASSERT_EQ(run.Click(TutorialButton.x + 78, TutorialButton.y + 30, 1), 0);
    ASSERT_TRUE(WaitForLogLine(run.folders, *run.game, "The battle's first frame: view at ", 60))
        << run.Diagnostics();
    run.MoveTo(400, 300);
    int vx = 0, vy = 0;
    ASSERT_TRUE(FirstViewFromLog(ReadFile(run.folders.StartupLog()), vx, vy)) << run.Diagnostics();
    // A cell's middle on the screen (32 x 24 pixel cells).
    auto screenX = [&](int cell) { return (cell - vx) * 32 + 16; };
    auto screenY = [&](int cell) { return (cell - vy) * 24 + 12; };

    ASSERT_TRUE(run.WaitForPixels(PageTextArea, IsPageText, 300, 30))
        << "no first page: " << run.Describe(PageTextArea, "text", IsPageText);
    run.CheckScreen("tutorial-welcome", {});
    EXPECT_LE(CloseButtonArea.y + CloseButtonArea.height, PanelTop);
    EXPECT_GE(run.Count(CloseButtonArea, IsCrossDark), 30)
        << "the close button bears no cross: "
        << run.Describe(CloseButtonArea, "dark", IsCrossDark);
    // The swordsman and the peasant (cells 9 and 12 of row 21), the keep (16, 16, its picture
    // three cells wide) and the fountain (6, 19) are left of the page and above the panel.
    EXPECT_LE(screenX(16) + 48, PageX);
    EXPECT_GE(screenX(6) - 16, 0);
    EXPECT_LT(screenX(6) - 16, PageX);
    EXPECT_LT(screenY(21) + 12, PanelTop);
    uint64_t page = PageTextPattern(run);

    run.Key("Escape");
    ASSERT_TRUE(WaitForNextPage(run, page, 15)) << "Escape brought no second page";
    run.Screenshot("tutorial-look-around");
    run.Key("Escape");
    ASSERT_TRUE(WaitForNextPage(run, page, 15)) << "Escape brought no third page";
    run.Screenshot("tutorial-select");

    // Nothing done, no next page: after a while the same words are still shown (looked at
    // until a frame shows the page whole).
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(run.WaitFor([&] { return PageShown(run) && PageTextPattern(run) == page; }, 10))
        << "a page came before the player chose a unit";

    // The swordsman, a little above his cell's middle where his figure stands.
    ASSERT_EQ(run.Click(screenX(9), screenY(21) - 6, 1), 0);
    run.MoveTo(300, 100);
    ASSERT_TRUE(WaitForNextPage(run, page, 20)) << "choosing the swordsman brought no page";
    run.Screenshot("tutorial-move");

    // Beside the fountain, inside the square around it.
    ASSERT_EQ(run.Click(screenX(7), screenY(20), 3), 0);
    run.MoveTo(300, 100);
    ASSERT_TRUE(WaitForNextPage(run, page, 60)) << "the walk to the fountain brought no page";
    run.Screenshot("tutorial-build");

    // The page is closed to free the field; the peasant, chosen, places a Human Barracks on open
    // ground west of the keep. The page after comes once the barracks stands.
    ASSERT_EQ(run.Click(CloseButtonX, CloseButtonY, 1), 0);
    ASSERT_TRUE(run.WaitFor([&] { return !PageShown(run); }, 10)) << "the build page stayed";
    ASSERT_EQ(run.Click(screenX(12), screenY(21) - 8, 1), 0);
    run.MoveTo(300, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.Screenshot("tutorial-peasant");
    ASSERT_TRUE(run.CommandShown(BuildSlot, 10)) << "the peasant was not chosen";
    // The watch tower, greyed until a barracks stands, is clicked first: it is not ordered and
    // the dialog stays for the barracks.
    ASSERT_TRUE(TakeFromDialog(run, BuildSlot, BarracksCell, WatchTowerCell))
        << "no building dialog, or the greyed watch tower closed it";
    const int siteX = screenX(BarracksCellX), siteY = screenY(BarracksCellY);
    run.MoveTo(siteX + 2, siteY);
    run.MoveTo(siteX, siteY);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(run.Click(siteX, siteY, 1), 0);
    run.MoveTo(300, 100);
    run.Screenshot("tutorial-site");
    ASSERT_TRUE(WaitForNextPage(run, page, 150)) << "the barracks never stood";
    run.Screenshot("tutorial-train");

    // The barracks, chosen, trains an archer; the page after comes once he is ready.
    ASSERT_EQ(run.Click(CloseButtonX, CloseButtonY, 1), 0);
    ASSERT_TRUE(run.WaitFor([&] { return !PageShown(run); }, 10)) << "the train page stayed";
    ASSERT_EQ(run.Click(siteX, siteY - 20, 1), 0);
    run.MoveTo(300, 100);
    ASSERT_TRUE(run.CommandShown(ProductsSlot, 10)) << "the barracks was not chosen";
    ASSERT_TRUE(TakeFromDialog(run, ProductsSlot, ArcherCell, -1)) << "no products dialog";
    run.MoveTo(300, 100);
    // The products dialog is closed long before the archer is done: the page that follows
    // waits for the archer, not for the dialog.
    run.Key("Escape");
    EXPECT_TRUE(run.WaitFor([&] { return run.Count(DialogStrip, IsDialogGround) < 100; }, 5))
        << "Escape left the products dialog open";
    run.Screenshot("tutorial-training");
    ASSERT_TRUE(WaitForNextPage(run, page, 90)) << "no archer was trained";
    run.Screenshot("tutorial-attack");
    run.CloseAndExpectCleanExit();
}

// The menu's options button, and the options screen's game speed row and OK.
constexpr Area OptionsButton{634, 330, 156, 60};
constexpr Area GameSpeedRow{150, 200, 500, 28};
constexpr Area OptionsOk{608, 540, 132, 40};
bool IsOptionsBackdrop(int r, int g, int b) {
    return std::abs(r - 0x28) <= 12 && std::abs(g - 0x3C) <= 12 && std::abs(b - 0x14) <= 12;
}

// From the menu, the options screen's game speed set to its fastest, and back to the menu.
bool ChooseFastestSpeed(BattleRun& run) {
    if (run.Click(OptionsButton.x + 78, OptionsButton.y + 30, 1) != 0) return false;
    if (!run.WaitForPixels(Area{300, 50, 100, 20}, IsOptionsBackdrop, 1000, 10)) return false;
    run.Click(GameSpeedRow.x + 250, GameSpeedRow.y + 14, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.Click(GameSpeedRow.x + 260, GameSpeedRow.y + 14 + 4 * 20 + 4, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.Click(OptionsOk.x + 66, OptionsOk.y + 20, 1);
    return run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 10);
}

// The dialogs' cells, 98 pixels square from (64, 75) of the dialog at (256, 20).
// Four cells to a row.
int DialogCellX(int cell) {
    return 256 + 64 + 98 * (cell % 4) + 49;
}
int DialogCellY(int cell) {
    return 20 + 75 + 98 * (cell / 4) + 49;
}

// Opens the dialog of a command button and takes the entry of a cell, after a click on a greyed
// cell (`greyedFirst`, -1 for none) that must leave the dialog open.
bool TakeFromDialog(BattleRun& run, int slot, int cell, int greyedFirst) {
    run.Click(IconCell(slot).x + 16, IconCell(slot).y + 16, 1);
    if (!run.WaitForPixels(DialogStrip, IsDialogGround, 1000, 10)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (greyedFirst >= 0) {
        run.Click(DialogCellX(greyedFirst), DialogCellY(greyedFirst), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (run.Count(DialogStrip, IsDialogGround) < 1000) return false;
    }
    run.Click(DialogCellX(cell), DialogCellY(cell), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return true;
}

}  // namespace
