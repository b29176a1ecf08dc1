// The hero items dialog in the sample battle as a person uses it: a stored hero leads side 0, is
// selected with its key and sent beside the item pile that lies a few steps from the start; the
// dialog offers the pile's items, one is swapped into the hero's carried slot with two clicks, and
// "i" closes the dialog. Pointer and keys through xdotool, the dialog read from the window.
#include <gtest/gtest.h>

#include <memory>

#include "tests/programs/battle_run.h"
#include "tests/programs/program_heroes.h"

namespace {

using namespace tess_test;
namespace fs = std::filesystem;

// The battle view (origin at cell (4, 7), cells 32 x 24 pixels): cell (x, y) is drawn centred at
// (32 (x - 4) + 16, 24 (y - 7) + 12). The pile lies at (11, 13); the hero goes to (11, 14).
constexpr int BesideThePileX = 32 * (11 - 4) + 16, BesideThePileY = 24 * (14 - 7) + 12;
// The dialog at 800 pixels wide stands at (380, 12); the middles of its slots.
constexpr int DialogX = 380, DialogY = 12;
constexpr Area SlotMiddle(int dx, int dy) {
    return Area{DialogX + dx + 10, DialogY + dy + 10, 30, 30};
}
constexpr Area CarriedSlot = SlotMiddle(233, 64);  // hero slot 7
constexpr Area FirstOffer = SlotMiddle(233, 258);  // offer slot 11

// An empty slot shows its well: one colour all over its middle. An item's icon breaks it.
bool Uniform(BattleRun& run, Area area) {
    int first = -1, total = 0;
    const int same = run.Count(area, [&](int r, int g, int b) {
        const int colour = r << 16 | g << 8 | b;
        if (first < 0) first = colour;
        ++total;
        return colour == first;
    });
    return total > 0 && same == total;
}

TEST(ProgramHeroItems, AnOfferedItemIsSwappedIntoTheHerosSlotWithClicks) {
    if (!Usable()) GTEST_SKIP() << "no X display or no xdotool";
    BattleRun run;
    ASSERT_TRUE(StorePreselectedCreationHero(run.folders, "Ida"));
    ASSERT_TRUE(run.StartBattle());

    // The hero, selected by its key, walks beside the pile; standing there it is offered the
    // pile's items (or "i" opens the dialog, which finds the pile around the hero).
    // The scenario's title box holds the battle until Enter closes it; on a loaded machine it
    // comes up a while after the first frame, so the test waits for it rather than for a time.
    ASSERT_TRUE(run.CloseVictoryConditions()) << "no victory conditions box\n" << run.Diagnostics();
    const auto dialogShown = [&] { return Uniform(run, CarriedSlot) && !Uniform(run, FirstOffer); };
    // A key or click that reaches a busy game is never lost, but one sent while the box was
    // still going may be; the order is given again once if nothing came of it.
    bool shown = false;
    for (int attempt = 0; attempt < 2 && !shown; ++attempt) {
        run.Key("ctrl+h");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(run.Click(BesideThePileX, BesideThePileY, 3), 0);
        run.MoveTo(100, 560);
        shown = run.WaitFor(dialogShown, 20);
    }
    if (!shown) {
        run.Key("i");
        ASSERT_TRUE(run.WaitFor(dialogShown, 10)) << "no items dialog with the pile's items\n"
                                                  << run.Diagnostics();
    }

    // Pick the offered ring, then click the empty carried slot: the two swap.
    ASSERT_EQ(run.Click(FirstOffer.x + 5, FirstOffer.y + 5, 1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_EQ(run.Click(CarriedSlot.x + 5, CarriedSlot.y + 5, 1), 0);
    run.MoveTo(100, 560);
    EXPECT_TRUE(
        run.WaitFor([&] { return !Uniform(run, CarriedSlot) && Uniform(run, FirstOffer); }, 10))
        << "the ring did not move into the carried slot\n"
        << run.Diagnostics();

    // "i" sends the changes and closes the dialog.
    run.Key("i");
    EXPECT_TRUE(run.WaitFor([&] { return !Uniform(run, FirstOffer); }, 10)) << "the dialog stayed";
    run.CloseAndExpectCleanExit();
}

}  // namespace
