// A sample battle as a person starts it: the real game on a copy of the sample content with a
// sample map named as "make run MAP=..." names it, the start-up videos skipped with Escape, the
// menu's skirmish choice clicked, the battle world prepared from the scenario and drawn with the
// view on side 0's start, and the window's close button ending the program. The scripted "Trial"
// is played through its victory box, its event pages and its outcome.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

// The battle view on the sample maps (64 x 64, side 0 at (16, 16)): the view's origin is (4, 7)
// and cells are 32 x 24 pixels, so cell (x, y) is drawn centred at (32 (x - 4) + 16,
// 24 (y - 7) + 12).
constexpr Area FieldArea{40, 40, 720, 380};
constexpr Area KeepArea{368, 170, 64, 50};
// Cells (8, 9) to (9, 10): animated grass, nothing placed on it.
constexpr Area GrassArea{128, 48, 64, 48};
// The title of the victory conditions box.
constexpr Area VictoryTitleArea{330, 88, 140, 30};

// The golden title font of the boxes.
bool IsGolden(int r, int g, int b) {
    return r > 190 && g > 140 && b < 120;
}

// Greenfield (64 x 64): side 0 starts at cell (16, 16); the 800 x 456 view is 25 x 19 cells, so
// centred on the start its origin is (16 - 12, 16 - 9).
TEST(ProgramScenario, TheSkirmishChoiceStartsTheNamedSampleBattleCentredOnSideZero) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartToMenu("Greenfield"));
    ASSERT_TRUE(run.ChooseSkirmish("Starting the sample battle Greenfield."));
    EXPECT_TRUE(WaitForLogLine(run.folders, *run.game,
                               "Battle prepared: Greenfield, 64 x 64 cells, view at 4, 7.", 30))
        << run.Diagnostics();
    ASSERT_TRUE(WaitForLogLine(run.folders, *run.game, "The battle's first frame", 30))
        << run.Diagnostics();
    ASSERT_TRUE(run.WaitForPixels(VictoryTitleArea, IsGolden, 20, 20)) << "no victory box";
    run.MoveTo(400, 440);
    run.Key("Return");
    ASSERT_TRUE(run.WaitForNoPixels(VictoryTitleArea, IsGolden, 2, 10));

    // Side 0's keep marks the start at the view's centre, (16, 16) drawn at (384, 216).
    EXPECT_TRUE(run.WaitForPixels(KeepArea, IsStoneGrey, KeepArea.width * KeepArea.height / 4, 10))
        << "no keep at the centre";
    EXPECT_GE(run.Count(FieldArea, IsFieldDrawn), FieldArea.width * FieldArea.height * 9 / 10)
        << "the battlefield is not drawn";
    // The grass around the starts is animated: a patch with nothing on it changes by itself.
    const uint64_t before = run.Hash(GrassArea);
    EXPECT_TRUE(run.WaitForChange(GrassArea, before, 10)) << "the animated grass stands still";
    run.CloseAndExpectCleanExit();
}

TEST(ProgramScenario, RandomSixtyFourGeneratesAMapAndPreparesItsBattle) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartToMenu("Random64"));
    ASSERT_TRUE(run.ChooseSkirmish("Battle prepared: Random, 64 x 64 cells"));
    EXPECT_TRUE(
        WaitForLogLine(run.folders, *run.game, "Battle prepared: Random, 64 x 64 cells", 30))
        << run.Diagnostics();
    // The generated map is drawn over the whole field.
    EXPECT_TRUE(
        run.WaitForPixels(FieldArea, IsFieldDrawn, FieldArea.width * FieldArea.height * 9 / 10, 30))
        << "no generated map on the screen";
    run.CloseAndExpectCleanExit();
}

TEST(ProgramScenario, ABadSampleNameGoesBackToTheMenuWithTheReason) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartToMenu("..\\Data\\x"));
    ASSERT_TRUE(run.ChooseSkirmish("Starting the sample battle"));
    EXPECT_TRUE(WaitForLogLine(run.folders, *run.game, "not a plain scenario name", 30))
        << run.Diagnostics();
    run.CloseAndExpectCleanExit();
}

// The Trial is laid out as Greenfield.
// The left edge of an event page's text, beside its picture (the page stands at the view's
// right).
constexpr Area PageTextArea{583, 112, 45, 110};
constexpr Area OutcomeTextArea{300, 325, 200, 50};
// The panel's top at 800 x 600; the outcome box's small white lines.
constexpr int PanelTop = 456;
bool IsWhiteText(int r, int g, int b) {
    return r > 180 && g > 180 && b > 180;
}

// Light page text: the grass around it is red-brown, with little green.
bool IsPageText(int r, int g, int b) {
    return r > 150 && g > 150 && b > 120;
}

TEST(ProgramScenario, TheTrialShowsItsVictoryBoxItsEventMessagesAndItsOutcome) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(run.StartToMenu("Trial"));
    ASSERT_TRUE(run.ChooseSkirmish("Starting the sample battle Trial."));
    ASSERT_TRUE(
        WaitForLogLine(run.folders, *run.game, "The battle's first frame: view at 4, 7.", 30))
        << run.Diagnostics();

    // The victory conditions box holds the battle until Enter closes it.
    ASSERT_TRUE(run.WaitForPixels(VictoryTitleArea, IsGolden, 20, 20))
        << "no victory conditions box\n"
        << run.Diagnostics();
    run.MoveTo(400, 440);  // the pointer away from the boxes
    run.Key("Return");
    EXPECT_TRUE(run.WaitForNoPixels(VictoryTitleArea, IsGolden, 2, 10))
        << "Enter did not close the victory conditions box";
    EXPECT_EQ(run.Count(PageTextArea, IsPageText), 0) << "an event page before its time";

    // Ten seconds into the battle the timer event's page opens; Escape closes it.
    ASSERT_TRUE(run.WaitForPixels(PageTextArea, IsPageText, 30, 30))
        << "no page from the timer event\n"
        << run.Diagnostics();
    run.Key("Escape");
    ASSERT_TRUE(run.WaitForNoPixels(PageTextArea, IsPageText, 0, 10)) << "the page stayed";

    // A troop of side 0 at (13, 21), sent to cell (10, 19) in the crossing (9-11, 18-20), brings
    // the area event's page.
    ASSERT_EQ(run.Click(304, 348, 1), 0);
    ASSERT_EQ(run.Click(208, 300, 3), 0);
    run.MoveTo(400, 440);
    EXPECT_TRUE(run.WaitForPixels(PageTextArea, IsPageText, 30, 30))
        << "no page from the crossing\n"
        << run.Diagnostics();
    run.Key("Escape");

    // The one-minute countdown ends in side 0's victory: the outcome box.
    EXPECT_TRUE(run.WaitForPixels(OutcomeTextArea, IsGolden, 20, 150)) << "no outcome box\n"
                                                                       << run.Diagnostics();
    // Under the title, "Click to continue" and "or press Esc" stand whole above the panel's top
    // (the box and its frame stay above it, the layout's check), two lines of white text.
    const Area belowTitle{OutcomeTextArea.x, 395, OutcomeTextArea.width, PanelTop - 395};
    int span = 0;
    EXPECT_TRUE(run.WaitFor(
        [&] {
            span = 0;
            int first = -1;
            for (int y = 0; y < belowTitle.height; ++y) {
                if (run.Count(Area{belowTitle.x, belowTitle.y + y, belowTitle.width, 1},
                              IsWhiteText) < 2)
                    continue;
                if (first < 0) first = y;
                span = y - first + 1;
            }
            return span >= 20;
        },
        5))
        << "the lines under the outcome's title reach " << span << " rows above the panel\n"
        << run.Describe(belowTitle, "white", IsWhiteText);
    // The box keeps a margin under its last line: no text in its lowest rows (at 800 x 600 the
    // 410-row box stands from row 23).
    const Area boxFoot{OutcomeTextArea.x, 23 + 410 - 4, OutcomeTextArea.width, 4};
    EXPECT_EQ(run.Count(boxFoot, IsWhiteText), 0) << run.Describe(boxFoot, "white", IsWhiteText);
    run.CheckScreen("trial_outcome", {"dialog12"});
    // The units moving beneath redraw parts of the box: its text stays.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_GE(run.Count(OutcomeTextArea, IsGolden), 20) << "the outcome text was painted over";
    run.CloseAndExpectCleanExit();
}

}  // namespace
