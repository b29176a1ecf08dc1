// The campaign as a person plays it: the real game on a copy of the sample content with an empty
// user folder, under X, driven with xdotool. The menu's campaign choice leads into hero creation;
// the new hero comes to the campaign map with the campaign options over it; their OK zooms onto
// the hero's land. The standings show the races; the main menu button leaves, and the hero
// comes back through the roster to the land its profile kept. A click on a province next to the
// hero's land selects it, the fight button opens the battle window, and its fight button starts
// the province's battle, the sample's Trial, which Alt+S saves and Alt+L loads with the campaign's
// owners, and whose countdown ends in the hero's victory; the results and the retinue page lead
// back to the map with the province the hero's, where the end of the campaign is offered with its
// reward, and taking the victory gives the hero every province and ends the campaign in the main
// menu. The profile keeps the conquests through the roster.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/programs/hero_creation_steps.h"

namespace {

using namespace tess_test;
namespace fs = std::filesystem;

// The campaign map's top band (dark brown) beside the emblems and the options button.
constexpr Area MapTopBand{300, 50, 200, 8};
bool IsMapBand(int r, int g, int b) {
    return std::abs(r - 0x20) <= 10 && std::abs(g - 0x18) <= 10 && std::abs(b - 0x10) <= 10;
}
// The credits' backdrop beside their text panel.
constexpr Area CreditsBackdrop{20, 480, 100, 40};
bool IsCreditsBackdrop(int r, int g, int b) {
    return std::abs(r - 0x10) <= 10 && std::abs(g - 0x18) <= 10 && std::abs(b - 0x38) <= 10;
}
// The campaign windows' backdrop (a brown gradient) at their shared place (107, 136).
constexpr Area WindowBackdrop{117, 146, 40, 20};
bool IsWindowBrown(int r, int g, int b) {
    return r > 40 && r < 120 && g > 30 && g < 100 && b < 60 && r > b + 20;
}
// The windows' OK / fight button (299 at (40, 280) in the options window, (120, 280) in the
// battle window).
constexpr int OptionsOkX = 107 + 40 + 60, OptionsOkY = 136 + 280 + 12;
// Harrowfen, the province east of the hero's land (the sample campaign's Westmarch, given to a
// race without land of its own), its marker point at (400, 180); the selection arrow stands
// above it.
constexpr int ProvinceX = 420, ProvinceY = 200;
constexpr Area SelectionArrow{388, 128, 25, 60};
bool IsArrowYellow(int r, int g, int b) {
    return r > 230 && g > 200 && b < 60;
}
// The standings button (296 at (150, 552)); the standings window (10 at (61, 48)): the bar of its
// first two rows, where the hero's race (navy, with the Orcs holding as many provinces) stands,
// and its close button (299 at (280, 466)).
constexpr int StandingsX = 150 + 78, StandingsY = 552 + 20;
constexpr Area HeroRaceBar{61 + 382, 48 + 52, 100, 46};
bool IsNavy(int r, int g, int b) {
    return r < 40 && g < 40 && b > 90 && b < 170;
}
constexpr int CloseStandingsX = 61 + 280 + 60, CloseStandingsY = 48 + 466 + 12;
// The main menu button (294 at (10, 552)); the roster's portrait and its start button.
constexpr int MainMenuX = 10 + 66, MainMenuY = 552 + 20;
constexpr Area RosterPortrait{280, 125, 240, 300};
constexpr int RosterStartX = 608 + 66, RosterStartY = 540 + 20;
// The large banner of the hero's citadel over Westmarch's point (160, 180).
constexpr Area HeroLandBanner{142, 127, 32, 40};
// The fight button (295 at (658, 552)).
constexpr int FightX = 658 + 66, FightY = 552 + 20;
// Where the zoom onto the hero's land (Westmarch, its point at (160, 180)) runs and ends.
constexpr Area ZoomArea{100, 100, 120, 140};
bool IsZoomYellow(int r, int g, int b) {
    return r > 200 && g > 200 && b > 30 && b < 90;
}
// Attack markers in Harrowfen.
constexpr Area MarkerPatch{290, 90, 220, 190};
bool IsMarkerRed(int r, int g, int b) {
    return r > 200 && g < 60 && b < 60;
}
constexpr int BattleFightX = 107 + 120 + 60, BattleFightY = 136 + 280 + 12;

// The battle's victory conditions' title.
constexpr Area VictoryBoxTitle{330, 88, 140, 30};
bool IsGolden(int r, int g, int b) {
    return r > 190 && g > 140 && b < 120;
}
// The results' accept button (686, 520) and the retinue page's next button (674, 560).
constexpr int ContinueX = 686, ContinueY = 520;
constexpr int HeroDoneX = 674, HeroDoneY = 560;
constexpr Area ResultsArea{0, 0, 800, 600};
// The end dialog's "take the victory now" choice and its OK button.
constexpr int TakeVictoryX = 177, TakeVictoryY = 330;
constexpr int EndOkX = 400, EndOkY = 432;
// The orcs' citadel Korrath (its point at (640, 420)) and Stonereach (its point at (640, 180)).
constexpr Area KorrathBanner{624, 368, 28, 38};
constexpr Area StonereachBanner{632, 160, 18, 16};
// The load dialog's text (Alt+L in the battle), and a band of the dialog's red beside its preview.
constexpr int LoadTextX = 574, LoadTextY = 335;
constexpr Area LoadDialogBand{500, 60, 60, 30};
bool IsDialogRed(int r, int g, int b) {
    return r > 140 && g < 60 && b < 60;
}
// The battle's outcome box.
constexpr Area OutcomeTextArea{300, 325, 200, 50};

TEST(ProgramCampaign, ANewHeroReachesTheMapAndAttacksAProvinceNextToItsLand) {
    if (!XdotoolReady()) GTEST_SKIP() << "no X display or no xdotool";
    XServer server;
    ASSERT_FALSE(server.Name().empty());
    GameFolders folders;
    GameRun run{server, folders};
    ASSERT_TRUE(run.StartToMenu(true));
    ASSERT_TRUE(CreateHeroFromSkirmish(run, "Bree", nullptr, CampaignButton));
    ASSERT_TRUE(run.WaitForPixels(MapTopBand, IsMapBand, 1000, 30)) << "no campaign map\n"
                                                                    << run.Diagnostics();
    ASSERT_TRUE(run.WaitForPixels(WindowBackdrop, IsWindowBrown, 400, 10))
        << "no campaign options\n"
        << run.Diagnostics();
    run.Screenshot("campaign_options");
    run.Click(OptionsOkX, OptionsOkY);
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(WindowBackdrop, IsWindowBrown) < 100; }, 10))
        << "the options stayed\n"
        << run.Diagnostics();
    // The options' OK zooms onto the hero's land; the map answers once the zoom has ended.
    int quiet = 0;
    ASSERT_TRUE(run.WaitFor(
        [&] {
            quiet = run.Count(ZoomArea, IsZoomYellow) == 0 ? quiet + 1 : 0;
            return quiet >= 6;
        },
        30))
        << "the zoom did not end";
    // The attack markers animate: a patch of them changes from frame to frame.
    ASSERT_TRUE(run.WaitForPixels(MarkerPatch, IsMarkerRed, 20, 10)) << run.Diagnostics();
    const uint64_t markers = run.Hash(MarkerPatch);
    ASSERT_TRUE(run.WaitFor([&] { return run.Hash(MarkerPatch) != markers; }, 5))
        << "the markers stand still";
    run.Park();
    run.Screenshot("campaign_map");

    // The standings button shows the races by provinces held, each with its bar; its button
    // closes the window.
    run.Click(StandingsX, StandingsY);
    ASSERT_TRUE(run.WaitForPixels(HeroRaceBar, IsNavy, 100, 10))
        << "no standings with the hero's bar\n"
        << run.Diagnostics();
    run.Park();
    run.Screenshot("campaign_standings");
    run.Click(CloseStandingsX, CloseStandingsY);
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(HeroRaceBar, IsNavy) < 20; }, 10))
        << "the standings stayed";

    // The main menu button leaves the campaign; the menu's campaign choice then lists the hero,
    // and its start button brings the map back with the hero's land as the profile kept it.
    run.Click(MainMenuX, MainMenuY);
    ASSERT_TRUE(run.WaitForPixels(MenuBackdropArea, IsMenuBackdrop, 1000, 20)) << "no main menu\n"
                                                                               << run.Diagnostics();
    run.Click(CampaignButton.x + 78, CampaignButton.y + 30);
    run.CloseFirstVisitHelp();
    ASSERT_NE(run.WaitForPicture(RosterPortrait, 0, 30), 0u) << "no roster\n" << run.Diagnostics();
    run.Click(RosterStartX, RosterStartY);
    ASSERT_TRUE(run.WaitForPixels(MapTopBand, IsMapBand, 1000, 30)) << "no campaign map again\n"
                                                                    << run.Diagnostics();
    ASSERT_TRUE(run.WaitForPixels(HeroLandBanner, IsNavy, 100, 10))
        << "the hero's land has no banner of its race\n"
        << run.Diagnostics();

    // A click on the province next to the citadel selects it (its arrow shows over its point);
    // the fight button opens the battle window.
    run.Click(ProvinceX, ProvinceY);
    ASSERT_TRUE(run.WaitForPixels(SelectionArrow, IsArrowYellow, 30, 10)) << "no selection\n"
                                                                          << run.Diagnostics();
    run.Click(FightX, FightY);
    ASSERT_TRUE(run.WaitForPixels(WindowBackdrop, IsWindowBrown, 400, 10)) << "no battle window\n"
                                                                           << run.Diagnostics();
    run.Park();
    run.Screenshot("campaign_battle_window");

    // Its fight button starts the province's battle, the sample's Trial, on this machine.
    run.Click(BattleFightX, BattleFightY);
    ASSERT_TRUE(WaitForLogLine(folders, *run.game, "Battle prepared: Trial", 60))
        << run.Diagnostics();
    ASSERT_TRUE(run.WaitForPixels(VictoryBoxTitle, IsGolden, 20, 60)) << "no battle\n"
                                                                      << run.Diagnostics();
    run.Screenshot("campaign_battle");

    // Enter closes the victory conditions; the troops stand on the field, and the Trial's
    // one-minute countdown ends in the hero's victory: the outcome box.
    run.MoveTo(400, 440);
    run.Key("Return");
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(VictoryBoxTitle, IsGolden) < 5; }, 10))
        << "Enter did not close the victory conditions";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    run.Screenshot("campaign_battle_field");
    // The Trial's countdown stands under the resource counters in light digits on its box.
    const Area countdown{800 - 70, 60, 60, 20};
    EXPECT_GT(run.Count(countdown, [](int r, int g, int b) { return r + g + b > 600; }), 20)
        << "the countdown cannot be read: "
        << run.Describe(countdown, "light", [](int r, int g, int b) { return r + g + b > 600; });
    // Alt+S saves the campaign's battle under the hero's name.
    const fs::path saved =
        folders.Home() / "Documents" / "Vornhalt Tessarund II" / "Saved Games" / "Bree.ZV2";
    ASSERT_TRUE(run.KeyUntil(
        "alt+s", [&] { return fs::exists(saved) && fs::file_size(saved) > 84040; }, 20))
        << "no saved game\n"
        << run.Diagnostics();
    // Alt+L and the load dialog's text load it again: a campaign battle whose provinces have the
    // owners the hero's profile keeps (the hero's land only), and which goes on to its end.
    run.Key("alt+l");
    ASSERT_TRUE(run.WaitForPixels(LoadDialogBand, IsDialogRed, 900, 20)) << "no load dialog\n"
                                                                         << run.Diagnostics();
    run.Click(LoadTextX, LoadTextY);
    run.MoveTo(400, 440);
    ASSERT_TRUE(
        WaitForLogLine(folders, *run.game,
                       "Campaign of the saved game: the hero's race holds 1 of 6 provinces.", 60))
        << run.Diagnostics();
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(LoadDialogBand, IsDialogRed) < 50; }, 20))
        << "the load dialog stayed\n"
        << run.Diagnostics();
    run.Screenshot("campaign_battle_loaded");
    ASSERT_TRUE(run.WaitForPixels(OutcomeTextArea, IsGolden, 20, 150)) << "no outcome box\n"
                                                                       << run.Diagnostics();
    run.Screenshot("campaign_battle_outcome");

    // A click on the outcome opens the battle's results; their accept button leads to the hero
    // screen's retinue page, whose next button goes back to the campaign map, where Harrowfen
    // now flies the hero's banner.
    run.Click(400, 348);
    run.MoveTo(400, 40);
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(OutcomeTextArea, IsGolden) < 20; }, 20))
        << "the outcome stayed\n"
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    run.Screenshot("campaign_results");
    const uint64_t results = run.Hash(ResultsArea);
    run.Click(ContinueX, ContinueY);
    run.MoveTo(400, 40);
    ASSERT_TRUE(run.WaitForChange(ResultsArea, results, 20)) << "no hero screen\n"
                                                             << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    run.Screenshot("campaign_hero_screen");
    run.Click(HeroDoneX, HeroDoneY);
    ASSERT_TRUE(run.WaitForPixels(MapTopBand, IsMapBand, 1000, 30)) << "no campaign map after\n"
                                                                    << run.Diagnostics();
    // The end dialog below may already cover Harrowfen's banner: the map's log line counts the
    // hero's provinces, the start one and Harrowfen.
    EXPECT_TRUE(WaitForLogLine(folders, *run.game,
                               "Campaign map: the hero's race holds 2 of 6 provinces.", 20))
        << "Harrowfen is not the hero's\n"
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    run.Park();
    run.Screenshot("campaign_map_conquered");

    // With fewer provinces left than the campaign's end needs, the map offers the end with its
    // reward; taking the victory now gives the hero's race every province that remained and ends
    // the campaign (the sample has no victory video): the credits, and after a click on them the
    // main menu.
    ASSERT_TRUE(run.WaitForPixels(WindowBackdrop, IsWindowBrown, 400, 20)) << "no end dialog\n"
                                                                           << run.Diagnostics();
    run.Park();
    run.Screenshot("campaign_end_dialog");
    run.Click(TakeVictoryX, TakeVictoryY);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    run.Click(EndOkX, EndOkY);
    run.Park();
    ASSERT_TRUE(run.WaitForPixels(CreditsBackdrop, IsCreditsBackdrop, 3000, 20))
        << "no credits at the end\n"
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    run.Screenshot("campaign_end_credits");
    // A click beside the text panel, on the credits' frame, closes them.
    run.Click(60, 560);
    ASSERT_TRUE(run.WaitForPixels(MenuBackdropArea, IsMenuBackdrop, 1000, 20))
        << "no main menu after the end\n"
        << run.Diagnostics();
    run.Click(CampaignButton.x + 78, CampaignButton.y + 30);
    run.CloseFirstVisitHelp();
    ASSERT_NE(run.WaitForPicture(RosterPortrait, 0, 30), 0u) << "no roster\n" << run.Diagnostics();
    run.Click(RosterStartX, RosterStartY);
    ASSERT_TRUE(run.WaitForPixels(MapTopBand, IsMapBand, 1000, 30)) << "no campaign map again\n"
                                                                    << run.Diagnostics();
    ASSERT_TRUE(run.WaitForPixels(KorrathBanner, IsNavy, 100, 10))
        << "the profile lost the conquests\n"
        << run.Diagnostics();
    EXPECT_GE(run.Count(StonereachBanner, IsNavy), 30) << "Stonereach is not the hero's";
    run.Park();
    run.Screenshot("campaign_map_kept");

    run.Close();
}

}  // namespace
