/*
 * Checks the list of AI scripts shown in battle, from the order of its entries to the pixels it
 * draws. The built-in scripts are loaded before each dialog test, and the dialog takes its rows
 * from them. Pointer positions are turned into rows, and the hovered row decides both the outline
 * and the script in the info box. Dialogs are either built directly, to test geometry, or
 * installed, to test how events close them.
 */
#include "dialogs/battle/ai_script_dialog.h"

#include <gtest/gtest.h>

#include "ai/scripts/unit_ai_scripts.h"
#include "tests/interface/dialogs/order_dialog_fixture.h"

namespace {

using orderdialogtest::OrderDialogTest;

// The built-in scripts, listed as the battle lists them.
class AIScriptDialogs : public OrderDialogTest {
protected:
    // The base fixture is set up first, then the scripts are loaded, since a dialog counts its
    // rows when it is built.
    void SetUp() override {
        OrderDialogTest::SetUp();
        LoadAIScriptList();
    }
};

TEST(AIScriptList, SortsByBytesKeepingTheOrderOfEqualNames) {
    // The second field is each entry's place before sorting, so it tells equal names apart
    // afterwards.
    AIScriptEntry entries[5] = {
        {"guard", 0, 0}, {"Attack", 1, 0}, {"guard", 2, 0}, {"attack", 3, 0}, {"Attack", 4, 0}};
    SortAIScriptEntries(entries, 5);
    const int16_t order[5] = {1, 4, 3, 0, 2};  // capitals first: byte order
    for (int i = 0; i < 5; ++i) EXPECT_EQ(entries[i].script, order[i]) << i;
}

TEST_F(AIScriptDialogs, RowsCountFromTheTopWithTheMarginAsRowZero) {
    const int count = GetAIScriptCount();
    ASSERT_GT(count, 1);
    ASSERT_LE(count, AIScriptListLimit);
    AIScriptDialog d(300, 200);
    EXPECT_EQ(d.kind, AIScriptDialogKind);
    EXPECT_EQ(d.scriptCount, count);
    // Rows of 18 pixels plus 20, rounded up to strips of 16 and never fewer than 4: five scripts
    // give (90 + 35) / 16 = 7 strips, 112 pixels.
    EXPECT_EQ(d.stripCount, std::max((count * 18 + 35) / 16, 4));
    EXPECT_EQ(d.height, d.stripCount * 16);
    EXPECT_EQ(d.x, 200);
    EXPECT_EQ(d.y, 190);
    struct Case {
        int dx, dy, row;
    };
    // Columns 10 to 189 count as inside. Row 1 starts at 10 + 18 = 28, and a point below the last
    // row gives -1.
    const Case cases[] = {
        {10, 5, 0},
        {100, 0, 0},
        {10, 27, 0},
        {10, 28, 1},
        {189, 28, 1},
        {9, 28, -1},
        {190, 28, -1},
        {50, 10 + 18 * (count - 1), count - 1},
        {50, 10 + 18 * count, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(d.RowAtPoint(d.x + c.dx, d.y + c.dy), c.row) << c.dx << "," << c.dy;
    }
    // The rows are sorted by name.
    for (int i = 1; i < count; ++i) {
        EXPECT_LE(d.entries[static_cast<size_t>(i - 1)].name,
                  d.entries[static_cast<size_t>(i)].name);
    }
}

TEST_F(AIScriptDialogs, AnyReleaseEndsTheListAndKeysAreSwallowed) {
    auto* d = Install<AIScriptDialog>(-1, -1);
    // Placed by the view and kept 8 pixels inside it.
    EXPECT_GE(d->x, 8);
    EXPECT_GE(d->y, 8);
    InterfaceEvent letter = At(ev::Key, 0, 0, 'a');
    EXPECT_TRUE(d->OnKey(&letter));
    EXPECT_EQ(Installed(), d);
    // Pointing at a row shows the info box beside the pointer.
    InterfaceEvent move = At(ev::Move, d->x + 50, d->y + 5);
    d->OnPointerMove(&move);
    EXPECT_EQ(d->hoverRow, 0);
    EXPECT_EQ(d->infoShown, 1);
    EXPECT_EQ(d->info.script, d->entries[0].script);
    EXPECT_EQ(d->info.left, d->x + 50 + 32);
    EXPECT_EQ(AIScriptInfoRedrawPending(), 1);
    // A press outside is left to the battle screen; its release closes the list.
    InterfaceEvent down = At(ev::Press, d->x - 20, d->y);
    EXPECT_FALSE(d->OnButtonDown(&down));
    InterfaceEvent up = At(ev::Click, d->x - 20, d->y);
    EXPECT_TRUE(d->OnButtonUp(&up));
    EXPECT_EQ(Installed(), nullptr);

    // A new dialog is needed, as the release above has closed the first one.
    d = Install<AIScriptDialog>(300, 200);
    InterfaceEvent esc = At(ev::Key, 0, 0, key::Escape);
    EXPECT_TRUE(d->OnKey(&esc));
    EXPECT_EQ(Installed(), nullptr);
}

TEST_F(AIScriptDialogs, TheHoveredRowIsOutlined) {
    auto* d = Install<AIScriptDialog>(300, 200);
    // 32 pixels below the top is (32 - 10) / 18 = 1, the second row.
    InterfaceEvent move = At(ev::Move, d->x + 50, d->y + 10 + 18 + 4);
    d->OnPointerMove(&move);
    d->Draw(-1, -1, -1, -1);
    // The outline runs one pixel outside the row, whose corner is at (10, 28). The same corner of
    // row 0 must not have its colour.
    EXPECT_EQ(Pixel(d->x + 9, d->y + 10 + 18 - 1), Rgb(64, 0, 0));
    EXPECT_NE(Pixel(d->x + 9, d->y + 10 - 1), Rgb(64, 0, 0));
    // The info box: black inside a gold outline.
    const AIScriptInfoBox& box = d->info;
    EXPECT_EQ(Pixel(box.left + 1, box.top + box.height / 2), Rgb(210, 180, 100));
    EXPECT_EQ(Pixel(box.left + 3, box.top + box.height - 4), 0);
}

}  // namespace
