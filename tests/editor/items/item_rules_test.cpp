// The items page's records and piles, alone: the record each category and row makes, the
// treasure amounts, what a pile takes and refuses, and deleting from a pile.
#include "editor/items/item_rules.h"

#include <gtest/gtest.h>

#include <deque>

#include "frame/system/random_numbers.h"

namespace {

// Dice that answer the queued values in turn, and count the rolls.
std::deque<int32_t> g_rolls;
int g_rollCount = 0;
// The dice arguments are ignored; they are there to fit the function type that
// MakeEditorItemRecord takes. An empty queue answers 0 but the roll is still counted, so a roll
// too many shows up in g_rollCount.
int32_t ScriptedDice(int16_t, int16_t, int32_t) {
    ++g_rollCount;
    if (g_rolls.empty()) return 0;
    const int32_t value = g_rolls.front();
    g_rolls.pop_front();
    return value;
}

// Replaces the queue and clears the count on each call, so values left over from one record never
// reach the next. Read g_rollCount before calling this again.
ItemRecord Make(int category, int row, std::deque<int32_t> rolls = {}) {
    g_rolls = std::move(rolls);
    g_rollCount = 0;
    return MakeEditorItemRecord(category, row, ScriptedDice);
}

TEST(EditorItemRecords, EachCategoryAndRowMakesItsRecord) {
    struct Case {
        int category, row;
        int32_t kind, firstBonusKind, state;
        uint8_t treasureFlag;
    };
    const Case cases[] = {
        // A named item places the same random item as the random item's row.
        {item_category::Named, 5, RandomItemClass, -1, -1, 0},
        {item_category::Random, 0, RandomItemClass, -1, -1, 0},
        {item_category::Treasure, 0, 14, 14, 0, 1},
        {item_category::Treasure, 1, 16, 16, 0, 1},
        {item_category::Treasure, 2, 15, 15, 0, 1},
        {item_category::Treasure, 3, 17, 17, 0, 1},
        {item_category::Treasure, 4, NoItemClass, -1, 0, 0},
        {3, 0, NoItemClass, -1, 0, 0},
    };
    for (const Case& c : cases) {
        // For a treasure the base is 150, and as neither 5 nor 10 is the 1 that grants a raise,
        // the amount stays 150. The other records end with -1 in field124 whatever is queued.
        const ItemRecord r = Make(c.category, c.row, {150, 5, 10});
        SCOPED_TRACE(testing::Message() << "category " << c.category << " row " << c.row);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.partType[0], c.firstBonusKind);
        EXPECT_EQ(r.partType[1], -1);
        EXPECT_EQ(r.bonus[0], -1);
        EXPECT_EQ(r.value, -1);
        EXPECT_EQ(r.slotInUse, c.state);
        EXPECT_EQ(r.field128, c.treasureFlag);
        EXPECT_EQ(r.field124, c.treasureFlag != 0 ? 150 : -1);
        EXPECT_TRUE(r.name.empty());
    }
}

TEST(EditorItemRecords, TreasureAmountsAddTheirRareRaises) {
    struct Case {
        std::deque<int32_t> rolls;  // base, one in five, [raise], one in ten, [raise]
        int32_t amount;
    };
    // A raise is rolled only after its chance roll came up 1, so the lists differ in length. In
    // the last one 200 + 200 + 700 = 1100; in the third the 3 skips the first raise and the 1
    // brings the second, 150 + 450 = 600.
    const Case cases[] = {
        {{101, 2, 3}, 101},
        {{150, 1, 120, 2}, 270},
        {{150, 3, 1, 450}, 600},
        {{200, 1, 200, 1, 700}, 1100},
    };
    for (const Case& c : cases) {
        const size_t expectedRolls = c.rolls.size();
        EXPECT_EQ(Make(item_category::Treasure, 0, c.rolls).field124, c.amount);
        // The count must equal the list's length, which proves that no raise is rolled without its
        // chance and that none is left out.
        EXPECT_EQ(static_cast<size_t>(g_rollCount), expectedRolls);
    }
    // With the game's own dice every amount lies in 101..1100, and the raises do happen.
    int32_t lowest = 100000, highest = 0;
    // A fixed seed makes the 5000 amounts the same on each run, so the bounds below cannot fail by
    // chance.
    SeedGameRandom(7919u);
    for (int n = 0; n < 5000; ++n) {
        const int32_t amount = MakeEditorItemRecord(item_category::Treasure, 2, RollDice).field124;
        ASSERT_GE(amount, 101) << "record " << n;
        ASSERT_LE(amount, 1100) << "record " << n;
        lowest = std::min(lowest, amount);
        highest = std::max(highest, amount);
    }
    EXPECT_LT(lowest, 120);
    EXPECT_GT(highest, 600);
}

TEST(EditorItemRecords, SpriteValueAndVariantFollowTheCategory) {
    struct Case {
        int category, row;
        int32_t value, variant;
    };
    // Categories 0 and 1 share variant 4 whatever the row, while category 2 uses its row as the
    // variant. A row of -1 or a category outside these gives -1 from both functions.
    const Case cases[] = {{0, 3, 0, 4},    {1, 0, 0, 4},   {2, 0, 0, 0},   {2, 3, 0, 3},
                          {1, -1, -1, -1}, {3, 0, -1, -1}, {-1, 0, -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ItemSpriteValue(c.category, c.row), c.value) << c.category << "/" << c.row;
        EXPECT_EQ(ItemPictureVariant(c.category, c.row), c.variant) << c.category << "/" << c.row;
    }
}

ItemRecord RandomItem() {
    return Make(item_category::Random, 0);
}
// Neither 2 grants a raise, so this is a treasure of kind 16 with the amount 180.
ItemRecord Treasure() {
    return Make(item_category::Treasure, 1, {180, 2, 2});
}

TEST(EditorItemPiles, FourItemsStackAndTreasuresNeverShareAPile) {
    GroundItemRecord items = NewPileRecord(RandomItem(), 7, 9);
    EXPECT_EQ(PileCount(items), 1);
    EXPECT_EQ(items.bytes[PileTreasureFlagOffset], 0);
    EXPECT_EQ(PileSlot(items, 1).slotInUse, -1);
    for (int n = 2; n <= 4; ++n) {
        ASSERT_EQ(AddToPile(items, RandomItem()), PileAdd::Added);
        EXPECT_EQ(PileCount(items), n);
        // Slots count from 0 and a new item goes behind the others: the one that makes the count 2
        // lands in slot 1.
        EXPECT_EQ(PileSlot(items, n - 1).kind, RandomItemClass);
    }
    const GroundItemRecord full = items;
    EXPECT_EQ(AddToPile(items, RandomItem()), PileAdd::PileFull);
    // Comparing all the bytes shows that a refused item leaves nothing behind, neither in a slot
    // nor in the count.
    EXPECT_EQ(items.bytes, full.bytes);

    GroundItemRecord one = NewPileRecord(RandomItem(), 1, 1);
    const GroundItemRecord before = one;
    EXPECT_EQ(AddToPile(one, Treasure()), PileAdd::TreasureOntoPile);
    EXPECT_EQ(one.bytes, before.bytes);

    GroundItemRecord gold = NewPileRecord(Treasure(), 2, 3);
    EXPECT_EQ(gold.bytes[PileTreasureFlagOffset], 1);
    const GroundItemRecord goldBefore = gold;
    EXPECT_EQ(AddToPile(gold, RandomItem()), PileAdd::PileHoldsTreasure);
    // The pile is judged before the item: a treasure dropped on a treasure reports
    // PileHoldsTreasure, and TreasureOntoPile is kept for a pile of ordinary items.
    EXPECT_EQ(AddToPile(gold, Treasure()), PileAdd::PileHoldsTreasure);
    EXPECT_EQ(gold.bytes, goldBefore.bytes);
}

TEST(EditorItemPiles, DeletingMovesTheLaterItemsDownAndLeavesNoCopy) {
    GroundItemRecord pile = NewPileRecord(RandomItem(), 4, 4);
    ItemRecord second = RandomItem(), third = RandomItem();
    // The values serve as labels to tell otherwise equal items apart. The pile holds -1, 22 and
    // 33; deleting slot 1 leaves -1 and 33, and deleting slot 0 then leaves 33 alone.
    second.value = 22;
    third.value = 33;
    ASSERT_EQ(AddToPile(pile, second), PileAdd::Added);
    ASSERT_EQ(AddToPile(pile, third), PileAdd::Added);

    EXPECT_FALSE(DeletePileSlot(pile, 3));  // beyond the count
    ASSERT_TRUE(DeletePileSlot(pile, 1));
    EXPECT_EQ(PileCount(pile), 2);
    EXPECT_EQ(PileSlot(pile, 1).value, 33);
    // The freed slot is empty, not a second copy of the item that moved down.
    EXPECT_EQ(PileSlot(pile, 2).slotInUse, -1);
    EXPECT_EQ(PileSlot(pile, 2).kind, -1);
    EXPECT_EQ(PileSlot(pile, 2).field124, -1);

    ASSERT_TRUE(DeletePileSlot(pile, 0));
    EXPECT_EQ(PileCount(pile), 1);
    EXPECT_EQ(PileSlot(pile, 0).value, 33);
    // The last item of a pile stays.
    EXPECT_FALSE(DeletePileSlot(pile, 0));
    EXPECT_EQ(PileCount(pile), 1);
}

}  // namespace
