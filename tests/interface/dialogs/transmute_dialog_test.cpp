/*
 * Tests the dialog that changes one resource into another at a percentage. Clicks choose what is
 * given, what is received and an amount; the dialog limits that amount by the side's holding and
 * by the room under the receiver's cap, and a conversion sends message 510 for what is taken, then
 * 509 for what is given. The choice lives in global state and carries over to the next dialog, so
 * SetUp clears it. A spell's dialog closes after converting, while the market's stays until the
 * pointer leaves it after a click on the convert button.
 */
#include "dialogs/battle/transmute_dialog.h"

#include <gtest/gtest.h>

#include "platform/bytes/bytes.h"
#include "tests/interface/dialogs/dialog_fixture.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/units/unit.h"

namespace {

using dialogtest::DialogTest;
using dialogtest::Sent;

// Resource kinds of the dialog: 0 gold, 1 metal, 2 stone, 3 crystal.
class Transmute : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        side = LocalSide();
        // Caps and the remembered choice are global; left as they were, they would change the
        // starting state of the next test.
        ResetResourceCaps();
        GetTransmuteChoice() = TransmuteChoice{};
        SetHolding(0, 0);
        SetHolding(1, 0);
        SetHolding(2, 0);
        SetHolding(3, 0);
    }
    void TearDown() override {
        ClearMapCursorObject(view_);
        ResetResourceCaps();
        DialogTest::TearDown();
    }
    // The stocks keep gold, metal, crystal, stone.
    void SetHolding(int kind, int16_t value) {
        // Kinds 2 and 3 swap places in the stocks: stone is kind 2 but stock 3, crystal kind 3 but
        // stock 2. SetCap needs the same mapping.
        static constexpr int StockOf[4] = {0, 1, 3, 2};
        GetSideRecord(side)->stocks[static_cast<size_t>(StockOf[kind])] = value;
    }
    void SetCap(int kind, int16_t value) {
        static constexpr int StockOf[4] = {0, 1, 3, 2};
        GetSidesState()
            .resources.caps[static_cast<size_t>(side)][static_cast<size_t>(StockOf[kind])] = value;
    }
    void Click(TransmuteDialog* d, int dx, int dy) {
        InterfaceEvent down = At(ev::Press, d->x + dx, d->y + dy);
        // Both events are built before either is sent, because the release may close the dialog
        // and leave d dangling.
        InterfaceEvent up = At(ev::Click, d->x + dx, d->y + dy);
        d->OnButtonDown(&down);
        d->OnButtonUp(&up);
    }
    // Giving column x 150, receiving 250, amount column x 60; rows by kind and amount row.
    void Choose(TransmuteDialog* d, int from, int to, int amountRow) {
        // Resource rows are 46 pixels apart, so kind 2 is clicked at y 121 + 92 = 213.
        Click(d, 150, 121 + 46 * from);
        Click(d, 250, 121 + 46 * to);
        // The amount rows are not evenly spaced, hence a table. Row 1 stands for 100, row 2 for
        // 200 and row 5 for 500.
        static constexpr int RowTop[6] = {130, 158, 185, 212, 239, 266};
        Click(d, 60, RowTop[amountRow]);
    }
    // The amounts of a sent 509 or 510 by kind.
    static std::array<int16_t, 4> Amounts(const std::vector<uint8_t>& m) {
        std::array<int16_t, 4> a{};
        // The four amounts are the last 8 bytes whatever the header's length. They follow the
        // order of the kinds, not that of the stocks, so index k needs no mapping.
        const uint8_t* p = m.data() + m.size() - 8;
        for (int k = 0; k < 4; ++k) a[k] = static_cast<int16_t>(tess::bytes::LoadU16(p + 2 * k));
        return a;
    }
    int side = 0;
};

TEST_F(Transmute, OptionsAtTheirEdges) {
    TransmuteDialog d("Transmute", 50, true);
    struct Case {
        int dx, dy, option;
    };
    // Options 0 to 3 are the giving column, 4 to 7 the receiving one and 8 to 13 the amounts. Each
    // pair of points straddles an edge: y 165 is the last line of option 0 and 166 the first of
    // option 1, while x 213 is inside the giving column and 214 outside.
    const Case cases[] = {
        {143, 120, 0}, {213, 165, 0}, {143, 166, 1},  {213, 303, 3}, {214, 200, -1},
        {244, 120, 4}, {325, 258, 7}, {244, 304, -1}, {48, 130, 8},  {119, 157, 8},
        {119, 158, 9}, {48, 292, 13}, {48, 293, -1},  {47, 200, -1}, {120, 200, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.TransmuteOptionAtPoint(d.x + c.dx, d.y + c.dy), c.option)
            << c.dx << "," << c.dy;
    }
}

TEST_F(Transmute, TheAmountTakenIsWhatTheSideHoldsAndWhatTheCapLeavesRoom) {
    struct Case {
        int16_t percent;
        int from, to, row;
        int16_t fromHolding, toHolding, toCap;
        int16_t taken;
    };
    // The cap limits what arrives, so the room is converted back through the percentage: 970 of
    // 1000 leaves 30, and at 50 percent 60 may be taken to yield them. In the last row the room of
    // 500 would allow 1000, so the chosen 200 stands.
    const Case cases[] = {
        {50, 0, 1, 5, 120, 0, 1000, 120},    // less held than chosen: what is held
        {50, 0, 1, 5, 900, 970, 1000, 60},   // 30 below the cap: 60 at most
        {50, 0, 1, 2, 900, 1000, 1000, 0},   // at the cap
        {50, 0, 1, 2, 900, 1010, 1000, 0},   // above the cap: nothing, never negative
        {70, 3, 2, 1, 500, 0, 1000, 100},    //
        {50, 1, 1, 2, 500, 500, 1000, 200},  // the same resource both ways
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << "->" << c.to << " row " << c.row);
        SetHolding(0, 0);
        SetHolding(1, 0);
        SetHolding(2, 0);
        SetHolding(3, 0);
        SetHolding(c.from, c.fromHolding);
        // When both kinds are the same there is only one stock, and a second write would overwrite
        // the holding just set.
        if (c.to != c.from) SetHolding(c.to, c.toHolding);
        ResetResourceCaps();
        SetCap(c.to, c.toCap);
        TransmuteDialog d("Transmute", c.percent, true);
        Choose(&d, c.from, c.to, c.row);
        // Stays 1 even in the rows where nothing can be taken: it tells that a choice is complete,
        // not that the amount is above zero.
        EXPECT_EQ(d.canConvert, 1);
        EXPECT_EQ(d.ComputeTransmuteAmount(), c.taken);
    }
}

TEST_F(Transmute, AConversionSendsTakeThenGiveAndASpellsDialogCloses) {
    SetHolding(0, 120);
    auto* d = Install<TransmuteDialog>("Transmute", 50, true);
    EXPECT_EQ(d->kind, TransmuteDialogKind);
    // A new dialog starts with the amount 200 chosen and no resource.
    EXPECT_EQ(d->amountChoice, 2);
    EXPECT_EQ(d->amount, 200);
    EXPECT_EQ(d->fromKind, -1);
    InterfaceEvent enter = At(ev::Key, 0, 0, key::Enter);
    // An amount is preset but no resource is, so Enter is not handled.
    EXPECT_FALSE(d->OnKey(&enter)) << "nothing to convert yet";
    // Row 5 asks for 500 while only 120 is held, so the conversion below takes 120.
    Choose(d, 0, 1, 5);
    EXPECT_NE(d->SummaryLine().find(" -> "), std::string::npos);
    Click(d, 130, 330);  // the convert button
    EXPECT_EQ(Installed(), nullptr);
    ASSERT_EQ(Sent().size(), 2u);
    // The taking message comes first: 120 gold leaves, then 120 * 50 / 100 = 60 metal arrives.
    EXPECT_EQ(Amounts(Sent()[0]), (std::array<int16_t, 4>{120, 0, 0, 0}));
    EXPECT_EQ(Amounts(Sent()[1]), (std::array<int16_t, 4>{0, 60, 0, 0}));
    // The next dialog starts from this choice.
    TransmuteDialog next("Transmute", 50, true);
    EXPECT_EQ(next.fromKind, 0);
    EXPECT_EQ(next.toKind, 1);
    EXPECT_EQ(next.amount, 500);

    // Enter converts too.
    Sent().clear();
    SetHolding(0, 100);
    d = Install<TransmuteDialog>("Transmute", 50, true);
    // A new dialog has canConvert 0 even with a remembered choice. Refreshing by hand replaces the
    // wait for a tick; without it Enter would be refused.
    d->UpdateTransmuteState();
    EXPECT_TRUE(d->OnKey(&enter));
    EXPECT_EQ(Installed(), nullptr);
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(Transmute, AMarketDialogStaysOpenUntilThePointerLeavesAfterAClick) {
    SetHolding(0, 1000);
    auto* d = Install<TransmuteDialog>("Market", 50, false);
    Choose(d, 0, 1, 0);
    InterfaceEvent enter = At(ev::Key, 0, 0, key::Enter);
    EXPECT_TRUE(d->OnKey(&enter));
    InterfaceEvent out = At(ev::Move, d->x - 10, d->y);
    // Neither the clicks that made the choice nor the conversion by Enter lets the dialog close on
    // leaving; only the click on the convert button further down does.
    d->OnPointerMove(&out);
    EXPECT_EQ(Installed(), d) << "Enter does not make leaving close it";
    Click(d, 130, 330);
    EXPECT_EQ(Installed(), d);
    // Two conversions, one by Enter and one by the button, with two messages each.
    EXPECT_EQ(Sent().size(), 4u);
    d->OnPointerMove(&out);
    EXPECT_EQ(Installed(), nullptr);
}

TEST_F(Transmute, NothingIsSentForMoreThanTheSideHolds) {
    SetHolding(3, 40);
    // Here an amount above the holding is refused outright instead of being cut; the cutting
    // happens earlier, in ComputeTransmuteAmount.
    EXPECT_FALSE(TransmuteResources(side, 3, 0, 50, 50));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(TransmuteResources(side, 3, 0, 40, 50));
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Amounts(Sent()[0]), (std::array<int16_t, 4>{0, 0, 0, 40}));
    // 40 crystal at 50 percent gives 20 gold.
    EXPECT_EQ(Amounts(Sent()[1]), (std::array<int16_t, 4>{20, 0, 0, 0}));
    EXPECT_TRUE(OpenTransmuteDialog(70));
    ASSERT_NE(Installed(), nullptr);
    EXPECT_EQ(Installed()->kind, TransmuteDialogKind);
    EXPECT_EQ(static_cast<TransmuteDialog*>(Installed())->percent, 70);
    EXPECT_EQ(static_cast<TransmuteDialog*>(Installed())->closeAfterConvert, 1);
    // The market's dialog takes the place of the spell's and stays open after a conversion.
    EXPECT_TRUE(OpenMarketTransmuteDialog(66));
    ASSERT_NE(Installed(), nullptr);
    EXPECT_EQ(static_cast<TransmuteDialog*>(Installed())->percent, 66);
    EXPECT_EQ(static_cast<TransmuteDialog*>(Installed())->closeAfterConvert, 0);
}

TEST_F(Transmute, TheMessagesCarryTheSideAndGoldMetalStoneCrystalByteForByte) {
    SetHolding(2, 300);  // stone
    EXPECT_TRUE(TransmuteResources(side, 2, 3, 200, 70));
    ASSERT_EQ(Sent().size(), 2u);
    // Header first, then the payload: side, gold, metal, stone, crystal.
    const std::vector<uint8_t> take(Sent()[0].end() - 10, Sent()[0].end());
    const std::vector<uint8_t> give(Sent()[1].end() - 10, Sent()[1].end());
    EXPECT_EQ(tess::bytes::LoadU16(Sent()[0].data()), 510);
    EXPECT_EQ(tess::bytes::LoadU16(Sent()[1].data()), 509);
    const uint8_t s = static_cast<uint8_t>(side);
    EXPECT_EQ(take, (std::vector<uint8_t>{s, 0, 0, 0, 0, 0, 200, 0, 0, 0}));
    // 200 * 70 / 100 = 140, in the crystal field at bytes 8 and 9; the 200 taken stands in the
    // stone field at bytes 6 and 7.
    EXPECT_EQ(give, (std::vector<uint8_t>{s, 0, 0, 0, 0, 0, 0, 0, 140, 0}));
}

TEST_F(Transmute, NoPercentageConvertsNothingAndALongTitleIsCut) {
    SetHolding(0, 500);
    TransmuteDialog none("Transmute", 0, true);
    Choose(&none, 0, 1, 5);
    EXPECT_EQ(none.canConvert, 1);
    // With a rate of 0 nothing may be taken, although the choice is complete and 500 is held;
    // otherwise the side would pay and receive nothing.
    EXPECT_EQ(none.ComputeTransmuteAmount(), 0);
    const std::string title(60, 'x');
    TransmuteDialog cut(title, 50, false);
    // Of the 60 characters the first 39 are kept.
    EXPECT_EQ(cut.title, title.substr(0, 39));
}

TEST_F(Transmute, AStoredChoiceConvertsFromTheFirstRefreshOn) {
    // The fields are the kind given, the kind received, the amount row and the amount: 100 gold
    // into metal.
    GetTransmuteChoice() = TransmuteChoice{0, 1, 1, 100};
    SetHolding(0, 100);
    auto* d = Install<TransmuteDialog>("Transmute", 50, false);
    EXPECT_EQ(d->canConvert, 0);
    InterfaceEvent tick = At(ev::Tick, 0, 0);
    // The comparison is strict: a tick exactly at nextRefresh does nothing, one unit later it
    // refreshes.
    tick.time = d->nextRefresh;
    d->OnTick(&tick);
    EXPECT_EQ(d->canConvert, 0) << "not before the refresh time has passed";
    tick.time = d->nextRefresh + 1;
    d->OnTick(&tick);
    EXPECT_EQ(d->canConvert, 1);
    // The next refresh is counted from the tick that did the work, not from the time that was due,
    // so a late tick shifts the ones after it.
    EXPECT_EQ(d->nextRefresh, tick.time + 1000);
}

}  // namespace
