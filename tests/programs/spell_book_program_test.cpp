// The spell book in the sample battle as a person opens it: a stored hero with a casting skill and
// one known spell leads side 0; with the scenario's title box closed and the hero selected, the
// spell-book key shows the book over the battle view and Escape takes it away. Keys through
// xdotool, the book read from the window's pixels.
#include <gtest/gtest.h>

#include "tests/programs/battle_run.h"
#include "tests/programs/program_heroes.h"

namespace {

using namespace tess_test;

// At 800 pixels wide the book (600 x 434) stands at (100, 16); a stretch of its page above the
// school tabs, clear of every text it draws.
constexpr Area PageStretch{112, 30, 170, 40};
// The sample book's page: the green of its picture's field.
bool IsBookPage(int r, int g, int b) {
    return g > 180 && r > 90 && r < 130 && b > 60 && b < 100;
}
// The share (0 to 100) of the stretch's window pixels (the window may be scaled) that show the
// page.
int PageShare(const BattleRun& run) {
    const int all = run.Count(PageStretch, [](int, int, int) { return true; });
    return all > 0 ? 100 * run.Count(PageStretch, IsBookPage) / all : 0;
}

TEST(ProgramSpellBook, TheSpellBookKeyOpensTheBookAndEscapeClosesIt) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    // Spell 3, of the first school, which the hero's casting skill covers.
    ASSERT_TRUE(StorePreselectedCasterHero(run.folders, "Ilse", 3));
    ASSERT_TRUE(run.StartBattle());

    // The scenario's title box holds the battle until Enter closes it.
    ASSERT_TRUE(run.CloseVictoryConditions()) << "no victory conditions box\n" << run.Diagnostics();
    run.MoveTo(100, 560);
    ASSERT_LT(PageShare(run), 10) << "the page's colour before the book opened: "
                                  << run.Describe(PageStretch, "page", IsBookPage);

    // The hero's own key selects it (the book's key needs no selection, but a person opens the
    // book with the hero chosen).
    run.Key("ctrl+h");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Key("s");
    EXPECT_TRUE(run.WaitFor([&] { return PageShare(run) > 90; }, 10))
        << "no spell book: " << run.Describe(PageStretch, "page", IsBookPage) << "\n"
        << run.Diagnostics();

    run.Key("Escape");
    EXPECT_TRUE(run.WaitFor([&] { return PageShare(run) < 10; }, 10))
        << "the book stayed: " << run.Describe(PageStretch, "page", IsBookPage);
    run.CloseAndExpectCleanExit();
}

}  // namespace
