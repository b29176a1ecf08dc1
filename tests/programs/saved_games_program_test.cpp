// Saving and loading the sample battle as a person does it: the real game on a copy of the sample
// content, Alt+S in the battle, the view scrolled away, Alt+L, and a click on the load dialog's
// text. The saved game lands in the user folder's "Saved Games", the dialog shows the picture
// taken at saving, and loading brings back the view that was saved. The game started again shows
// the hero roster, whose Load (and Start's Continue) enter the saved battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tests/programs/battle_run.h"
#include "tests/programs/program_heroes.h"

namespace {

using namespace tess_test;

// The keep's masonry, on the rows below its cell, clear of the hero at its top and the troops
// in front of it.
constexpr Area KeepArea{368, 242, 64, 50};
// The load dialog at 800 x 600: the preview inside its frame.
constexpr Area PreviewArea{456, 88, 236, 167};

bool IsBlack(int r, int g, int b) {
    return r + g + b < 24;
}

fs::path SavedGames(const BattleRun& run) {
    return run.folders.Home() / "Documents" / "Vornhalt Tessarund II" / "Saved Games";
}

// Starts the battle and waits until the keep is drawn.
::testing::AssertionResult StartBattle(BattleRun& run) {
    if (auto started = run.StartBattle(); !started) return started;
    if (!run.CloseVictoryConditions())
        return ::testing::AssertionFailure() << "no victory conditions\n" << run.Diagnostics();
    if (!run.WaitForPixels(KeepArea, IsStoneGrey, KeepArea.width * KeepArea.height / 4, 20))
        return ::testing::AssertionFailure() << "no keep\n" << run.Diagnostics();
    return ::testing::AssertionSuccess();
}

// The keep's stone: a picture of the view that no animation touches (the grass and the units
// move, and the screen messages come and go over the field; the keep does not), to tell the saved
// view from another.
std::vector<bool> StoneMask(BattleRun& run) {
    std::vector<bool> mask;
    run.Count(KeepArea, [&](int r, int g, int b) {
        mask.push_back(IsStoneGrey(r, g, b));
        return false;
    });
    return mask;
}

int Ones(const std::vector<bool>& mask) {
    return int(std::count(mask.begin(), mask.end(), true));
}

constexpr int LoadTextX = 574, LoadTextY = 335;
// Where the pointer rests: open ground, away from the keep (whose look changes under it).
constexpr int RestX = 700, RestY = 400;

TEST(ProgramSavedGames, AltSSavesAndAltLShowsThePreviewAndLoadsTheSavedView) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(StorePreselectedHero(run.folders, "Ann"));
    ASSERT_TRUE(StartBattle(run));
    run.MoveTo(RestX, RestY);

    // The boxes take a moment to go: the shot at saving is the keep once it no longer changes.
    std::vector<bool> atSaving = StoneMask(run);
    EXPECT_TRUE(run.WaitFor(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            std::vector<bool> now = StoneMask(run);
            const bool still = now == atSaving;
            atSaving = std::move(now);
            return still;
        },
        10))
        << "the keep does not stand still";
    ASSERT_GT(Ones(atSaving), KeepArea.width * KeepArea.height / 4) << "no keep in the view";
    run.Key("alt+s");
    const fs::path saved = SavedGames(run) / "Ann.ZV2";
    EXPECT_TRUE(run.WaitFor([&] { return fs::exists(saved) && fs::file_size(saved) > 84040; }, 15))
        << "no saved game in " << SavedGames(run) << "\n"
        << run.Diagnostics();

    // The window's rightmost pixel column scrolls the view right: the keep leaves to the left, out
    // of where the dialog's preview will be.
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.x, run.window, &attributes);
    Xdotool(run.server.Name(),
            "mousemove --window " + run.Id() + " " + std::to_string(attributes.width - 1) + " 300");
    EXPECT_TRUE(run.WaitFor(
        [&] {
            return run.Count(KeepArea, IsStoneGrey) == 0 &&
                   run.Count(PreviewArea, IsStoneGrey) == 0;
        },
        10))
        << "the view did not scroll";
    run.MoveTo(RestX, RestY);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const uint64_t beforeDialog = run.Hash(PreviewArea);

    // Alt+L: the dialog shows the picture taken at saving, the keep in its middle.
    run.Key("alt+l");
    const int previewPixels = PreviewArea.width * PreviewArea.height;
    EXPECT_TRUE(run.WaitFor([&] { return run.Hash(PreviewArea) != beforeDialog; }, 10))
        << "no load dialog";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(run.Count(PreviewArea, IsBlack), previewPixels / 10) << "the preview is black";
    EXPECT_GT(run.Count(PreviewArea, IsStoneGrey), 100) << "the preview shows no keep";
    run.CheckScreen("saved_games_dialog", {"dialog"});

    // A click on the load text loads the saved battle: the keep stands where it stood.
    ASSERT_EQ(run.Click(LoadTextX, LoadTextY, 1), 0);
    run.MoveTo(RestX, RestY);
    EXPECT_TRUE(run.WaitFor([&] { return StoneMask(run) == atSaving; }, 20))
        << "the saved view did not come back: " << Ones(StoneMask(run)) << " stone pixels, "
        << Ones(atSaving) << " at saving\n"
        << run.Diagnostics();
    run.Screenshot("saved_games_loaded");
    run.CloseAndExpectCleanExit();
}

// The roster at 800 x 600: its Load and Start buttons, the saved-game question's Continue (window
// 1 at (107, 132)) and the preview's Load (window 2 at (207, 80)).
constexpr int RosterLoadX = 482, RosterLoadY = 560;
constexpr int RosterStartX = 674, RosterStartY = 560;
constexpr int ContinueX = 107 + 420, ContinueY = 132 + 152;
constexpr int PreviewLoadX = 207 + 120, PreviewLoadY = 80 + 292;
constexpr Area RosterPortrait{280, 125, 240, 300};
const std::string FirstFrame = "The battle's first frame: view at ";

// The view's origin that the log gives for the battle's last first frame ("x, y"), empty when
// there was none.
std::string FirstFrameView(const BattleRun& run) {
    const std::string log = ReadFile(run.folders.StartupLog());
    const size_t at = log.rfind(FirstFrame);
    if (at == std::string::npos) return {};
    const size_t from = at + FirstFrame.size();
    return log.substr(from, log.find('.', from) - from);
}

// Starts the game again on the same folders without a sample map, so that the skirmish opens the
// hero roster, and waits for the roster to show the stored hero.
::testing::AssertionResult OpenRoster(BattleRun& run) {
    std::filesystem::remove(run.folders.StartupLog());
    if (auto started = run.StartUp(); !started) return started;
    // The videos play at the first two starts only.
    if (WaitForLogLine(run.folders, *run.game, "   Play video first", 2)) {
        if (!WaitForLogLine(run.folders, *run.game, "   Playing has started successfully", 30))
            return ::testing::AssertionFailure() << "the logo did not start\n" << run.Diagnostics();
        if (auto menu = run.SkipVideosToMenu(); !menu) return menu;
    } else if (!run.WaitForPixels(MenuBackdropArea, IsMenuBackdrop, 1000, 15)) {
        return ::testing::AssertionFailure() << "no menu\n" << run.Diagnostics();
    }
    run.MoveTo(400, 300);
    if (run.Click(SkirmishButton.x + SkirmishButton.width / 2,
                  SkirmishButton.y + SkirmishButton.height / 2, 1) != 0)
        return ::testing::AssertionFailure() << "xdotool";
    run.CloseFirstVisitHelp();
    run.MoveTo(770, 20);
    if (!run.WaitForPixels(
            RosterPortrait, [](int r, int g, int b) { return r + g + b > 60; }, 1000, 30))
        return ::testing::AssertionFailure() << "no roster\n" << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    return ::testing::AssertionSuccess();
}

// The battle that the roster loaded runs with the saved view, not a new battle's, and answers the
// pointer: scrolled left it shows the keep that the saved view had left.
void ExpectSavedBattle(BattleRun& run, const std::string& savedView, const std::string& shot) {
    EXPECT_TRUE(WaitForLogLine(run.folders, *run.game, FirstFrame, 40))
        << "the loaded battle did not start\n"
        << run.Diagnostics();
    EXPECT_EQ(FirstFrameView(run), savedView);
    run.MoveTo(RestX, RestY);
    // The ground, not the blue of the black-out picture that covers the load. How much of the
    // view is ground depends on how far it had scrolled when it was saved: the rest of the
    // view is the unexplored black right of the start.
    const auto ground = [](int r, int g, int b) {
        return IsFieldDrawn(r, g, b) && !(b > r + 20 && b > g + 20);
    };
    const Area field{0, 0, 800, 440};
    EXPECT_TRUE(run.WaitForPixels(field, ground, 50000, 60)) << "no battlefield\n"
                                                             << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.Screenshot(shot);
    // The pointer at the left edge scrolls the view to the map's edge, where the keep stands.
    const Area view{0, 0, 800, 440};
    const uint64_t before = run.Hash(view);
    Xdotool(run.server.Name(), "mousemove --window " + run.Id() + " 0 300");
    EXPECT_TRUE(run.WaitForChange(view, before, 10)) << "the view does not scroll";
    std::this_thread::sleep_for(std::chrono::seconds(3));
    run.MoveTo(RestX, RestY);
    EXPECT_GT(run.Count(view, IsStoneGrey), 1000) << "no keep at the map's left edge";
    run.Screenshot(shot + "_left");
}

// A battle saved in the sample battle is loaded from the hero roster, once with its Load button
// and once with Start and the question's Continue: each time the preview's Load enters the saved
// battle.
TEST(ProgramSavedGames, TheRostersLoadAndContinueEnterTheSavedBattle) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(StorePreselectedHero(run.folders, "Ann"));
    ASSERT_TRUE(StartBattle(run));
    run.MoveTo(RestX, RestY);
    // The saved view lies right of the start's, the keep out of it.
    XWindowAttributes attributes{};
    XGetWindowAttributes(run.x, run.window, &attributes);
    Xdotool(run.server.Name(),
            "mousemove --window " + run.Id() + " " + std::to_string(attributes.width - 1) + " 300");
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(KeepArea, IsStoneGrey) == 0; }, 10))
        << "the view did not scroll";
    run.MoveTo(RestX, RestY);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.Key("alt+s");
    const fs::path saved = SavedGames(run) / "Ann.ZV2";
    ASSERT_TRUE(run.WaitFor([&] { return fs::exists(saved) && fs::file_size(saved) > 84040; }, 15))
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.CloseAndExpectCleanExit();

    // The roster's Load opens the preview; its Load enters the battle.
    ASSERT_TRUE(OpenRoster(run));
    ASSERT_EQ(run.Click(RosterLoadX, RosterLoadY, 1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    run.Screenshot("roster_preview");
    ASSERT_EQ(run.Click(PreviewLoadX, PreviewLoadY, 1), 0);
    ASSERT_TRUE(WaitForLogLine(run.folders, *run.game, FirstFrame, 40)) << run.Diagnostics();
    const std::string loadedView = FirstFrameView(run);
    EXPECT_NE(loadedView, "4, 7") << "a new battle's view, not the saved one";
    ExpectSavedBattle(run, loadedView, "roster_loaded_battle");
    run.CloseAndExpectCleanExit();

    // Start asks whether to continue; Continue opens the same preview.
    ASSERT_TRUE(OpenRoster(run));
    ASSERT_EQ(run.Click(RosterStartX, RosterStartY, 1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(run.Click(ContinueX, ContinueY, 1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    ASSERT_EQ(run.Click(PreviewLoadX, PreviewLoadY, 1), 0);
    ExpectSavedBattle(run, loadedView, "roster_continued_battle");
    run.CloseAndExpectCleanExit();
}

}  // namespace
