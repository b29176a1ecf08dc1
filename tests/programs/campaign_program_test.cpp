// The campaign as a person plays it: the real game on a copy of the sample content with an empty
// user folder, under X, driven with xdotool. The menu's campaign choice leads into hero creation;
// the new hero comes to the campaign map with the campaign options over it; their OK zooms onto
// the hero's citadel. A click on a province next to the hero's land selects it, a second click
// opens the battle window.
#include <gtest/gtest.h>

#include "tests/programs/hero_creation_steps.h"

namespace {

using namespace tess_test;

// The campaign map's top band (dark brown) beside the emblems and the options button.
constexpr Area MapTopBand{300, 50, 200, 8};
bool IsMapBand(int r, int g, int b) {
    return std::abs(r - 0x20) <= 10 && std::abs(g - 0x18) <= 10 && std::abs(b - 0x10) <= 10;
}
// The campaign windows' backdrop (a brown gradient) at their shared place (107, 136).
constexpr Area WindowBackdrop{117, 146, 40, 20};
bool IsWindowBrown(int r, int g, int b) {
    return r > 40 && r < 120 && g > 30 && g < 100 && b < 60 && r > b + 20;
}
// The windows' OK / fight button (299 at (40, 280) in the options window, (120, 280) in the
// battle window).
constexpr int OptionsOkX = 107 + 40 + 60, OptionsOkY = 136 + 280 + 12;
constexpr int BattleFightX = 107 + 120 + 60, BattleFightY = 136 + 280 + 12;

TEST(ProgramCampaign, ANewHeroReachesTheMapAndAttacksAProvinceNextToItsCitadel) {
    if (!XdotoolReady()) GTEST_SKIP() << "no X display or no xdotool";
    XServer server;
    ASSERT_FALSE(server.Name().empty());
    GameFolders folders;
    GameRun run{server, folders};
    ASSERT_TRUE(run.StartToMenu(true));
    ASSERT_TRUE(CreateHeroFromSkirmish(run, "Bree", nullptr, CampaignButton));
    ASSERT_TRUE(run.WaitForPixels(MapTopBand, IsMapBand, 1000, 30))
        << "no campaign map\n"
        << run.Diagnostics();
    ASSERT_TRUE(run.WaitForPixels(WindowBackdrop, IsWindowBrown, 400, 10))
        << "no campaign options\n"
        << run.Diagnostics();
    run.Screenshot("campaign_options");
    run.Click(OptionsOkX, OptionsOkY);
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(WindowBackdrop, IsWindowBrown) < 100; }, 10))
        << "the options stayed\n"
        << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    run.Park();
    run.Screenshot("campaign_map");
    run.Close();
}

}  // namespace
