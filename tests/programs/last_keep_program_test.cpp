// The small map "Last Keep" as a person who gives no orders plays it: the person's side has only
// its keep, the computer's side an army and the means to build more. The game is started as
// "make run MAP=LastKeep" starts it, the victory conditions box is closed and the game speed is
// raised to its top with the battle keyboard's key; from then on the computer's units come to the
// keep, take it, and the defeat box opens. Its click leads to the defeat window, whose Done
// leads to the main menu at the first click.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

// The view starts on side 0's keep (cell (16, 16), the view's origin at (4, 7)).
constexpr Area KeepArea{368, 170, 64, 50};
// The keep and the ground in front of it, where its attackers stand.
constexpr Area BeforeTheKeep{300, 130, 200, 240};
// The title of the victory conditions box; the speed message's text; the outcome box's text.
constexpr Area VictoryTitleArea{330, 88, 140, 30};
constexpr Area SpeedMessageText{300, 276, 200, 24};
constexpr Area OutcomeTextArea{300, 325, 200, 50};
// A corner of the defeat window's background.
constexpr Area DefeatCorner{690, 60, 100, 30};
// The defeat window's Done button.
constexpr int DoneX = 686, DoneY = 520;

bool IsStoneGrey(int r, int g, int b) {
    return r > 70 && std::abs(r - g) < 20 && std::abs(g - b) < 20;
}
// The golden title font of the boxes.
bool IsGolden(int r, int g, int b) {
    return r > 190 && g > 140 && b < 120;
}
// The bright green heads of the computer side's Orc troops (nothing else on this map is so green:
// the ground is red and the boxes' green is dark).
bool IsOrcGreen(int r, int g, int b) {
    return g > 170 && g - r > 70 && b < 120;
}
// The outcome box over the field: golden text on a colour that covers half the text's area.
bool OutcomeBoxShown(BattleRun& run) {
    std::map<int, int> counts;
    int total = 0, golden = 0;
    run.Count(OutcomeTextArea, [&](int r, int g, int b) {
        ++counts[r << 16 | g << 8 | b];
        ++total;
        golden += IsGolden(r, g, b) ? 1 : 0;
        return false;
    });
    int most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    return golden >= 20 && 2 * most >= total;
}
bool IsDefeatRed(int r, int g, int b) {
    return std::abs(r - 0x55) <= 14 && g <= 0x20 && b <= 0x24;
}

TEST(ProgramLastKeep, AnIdlePlayerAtTheHighestSpeedLosesTheKeepToTheComputer) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartBattle(30, "LastKeep"));
    EXPECT_NE(ReadFile(run.folders.StartupLog())
                  .find("The sample battle's set-up: Last Keep, side 0 the player, side 1 the "
                        "computer at level "),
              std::string::npos)
        << run.Diagnostics();

    // The victory conditions box holds the battle until Enter closes it.
    ASSERT_TRUE(run.WaitForPixels(VictoryTitleArea, IsGolden, 20, 20))
        << "no victory conditions box\n"
        << run.Diagnostics();
    run.MoveTo(400, 580);  // the pointer away from the field
    run.Key("Return");
    ASSERT_TRUE(run.WaitFor([&] { return run.Count(VictoryTitleArea, IsGolden) <= 2; }, 10))
        << "the victory conditions box stayed";
    ASSERT_TRUE(run.WaitForPixels(KeepArea, IsStoneGrey, KeepArea.width * KeepArea.height / 4, 10))
        << "no keep\n"
        << run.Diagnostics();
    EXPECT_EQ(run.Count(BeforeTheKeep, IsOrcGreen), 0) << "the computer's army starts at the keep";

    // The speed key raises the speed a step at a time and says so ("fast", "fastest"); at the
    // top a further press repeats the same message.
    std::vector<uint64_t> messages;
    for (int press = 0; press < 3; ++press) {
        const uint64_t before = messages.empty() ? run.Hash(SpeedMessageText) : messages.back();
        run.Key("equal");
        if (press < 2) {
            ASSERT_TRUE(run.WaitFor(
                [&] {
                    return run.Count(SpeedMessageText, IsGolden) > 100 &&
                           run.Hash(SpeedMessageText) != before;
                },
                5))
                << "no speed message after press " << press + 1 << "\n"
                << run.Diagnostics();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
        }
        messages.push_back(run.Hash(SpeedMessageText));
    }
    EXPECT_EQ(messages[2], messages[1]) << "the speed rose past the second press";

    // The computer's troops come to the keep (counted once the message, whose frame is as green
    // as their heads, has gone).
    const bool arrived = run.WaitFor(
        [&] {
            return run.Count(SpeedMessageText, IsGolden) < 5 &&
                   run.Count(BeforeTheKeep, IsOrcGreen) >= 40;
        },
        120);
    run.Screenshot("last_keep_attackers");
    ASSERT_TRUE(arrived) << "no attackers at the keep\n" << run.Diagnostics();

    // The keep falls: the defeat box, then on its click the defeat window. The box is its golden
    // text on one flat colour: the sparks of the attackers' missiles, as golden, fly through the
    // same place over the many colours of the ground.
    const bool outcome = run.WaitFor([&] { return OutcomeBoxShown(run); }, 180);
    run.Screenshot("last_keep_outcome");
    ASSERT_TRUE(outcome) << "no outcome box\n" << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(run.Click(400, 350, 1), 0);
    run.MoveTo(400, 40);
    EXPECT_TRUE(run.WaitForPixels(DefeatCorner, IsDefeatRed, 2500, 20))
        << "no defeat window: " << run.Describe(DefeatCorner, "red", IsDefeatRed) << "\n"
        << run.Diagnostics();

    // One click on Done leaves the defeat window for the main menu: the click that closed the
    // box must leave nothing behind that takes the next one.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.Screenshot("last_keep_defeat");
    ASSERT_EQ(run.Click(DoneX, DoneY, 1), 0);
    run.MoveTo(400, 40);
    EXPECT_TRUE(run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 10))
        << "one click on Done did not leave the defeat window\n"
        << run.Diagnostics();
    run.CloseAndExpectCleanExit();
}

}  // namespace
