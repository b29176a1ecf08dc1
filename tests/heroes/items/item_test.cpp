#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/frame_state.h"
#include "frame/system/naming_sets.h"
#include "frame/system/random_numbers.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/heroes_state.h"
#include "heroes/items/item_generation.h"
#include "heroes/items/item_tables.h"
#include "tests/heroes/hero_test_util.h"
#include "tests/world/world_builder.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"
#include "world/types/item_tables.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace {

ItemRecord Item(int kind, std::array<int32_t, 3> types, std::array<int32_t, 3> bonuses) {
    ItemRecord r;
    r.kind = kind;
    r.kindCopy = kind;
    r.partType = types;
    r.bonus = bonuses;
    r.slotInUse = 1;
    return r;
}

TEST(HeroItems, ValuesFollowTheSignsOfTheBonuses) {
    ResetHeroesState();
    struct Case {
        int kind;
        std::array<int32_t, 3> types, bonuses;
        int16_t value;
    };
    const Case cases[] = {
        // favoured part 1 at 3 (16) and unfavoured part 5 at 2 (8, doubled): 16 + 1.5 x 16
        {0, {1, 5, -1}, {3, 2, 0}, 40},
        // a cursed piece counts once, the favoured positive piece one and a half times:
        // -2 + trunc(1.5 x 30)
        {0, {4, 7, -1}, {-2, 4, 0}, 43},
        // kind 5 favours nothing: every part counts double
        {5, {1, -1, -1}, {3, 0, 0}, 32},
        // three parts: D0 + 1.5 D1 + 2 D2 = 4 + trunc(1.5 x 4) + 2 x 12
        {0, {1, 2, 6}, {1, 1, 2}, 34},
        // b0 < 0, b1 > 0, b2 > 0: P0 + 2 D1 + 2 D2 = -8 + 2 x 4 + 2 x 10
        {0, {2, 1, 3}, {-5, 1, 1}, 20},
        // b0 > 0, b1 < 0, b2 <= 0: trunc(1.5 x 2) - 1
        {6, {4, 5, -1}, {1, -1, 0}, 2},
        // a part at bonus 0 counts as level 4 (-1): 4 + trunc(1.5 x -1) truncates toward zero
        {0, {2, 1, -1}, {1, 0, 0}, 3},
        {0, {100, -1, -1}, {7, 0, 0}, 500},  // a treasure
        {10, {1, -1, -1}, {5, 0, 0}, 500},   // kind 10
    };
    for (const Case& c : cases) {
        SelectItemKind(c.kind);
        EXPECT_EQ(ComputeItemValue(Item(c.kind, c.types, c.bonuses)), c.value)
            << "kind " << c.kind << " types " << c.types[0] << "," << c.types[1] << ","
            << c.types[2];
    }
    // Three parts at 5 of the dearest type: the 16-bit result wraps as the format stores it.
    SelectItemKind(5);
    EXPECT_EQ(ComputeItemValue(Item(5, {3, 8, 1}, {5, 5, 5})), 160 + 240 + 256);
    EXPECT_EQ(SumItemBonuses(Item(0, {1, 2, 3}, {5, -3, 4})), 6);
}

TEST(HeroItems, EnglishNamesAreComposedFromCp1252Pieces) {
    ResetFrameState();
    ResetHeroesState();
    ItemRecord one = Item(0, {1, -1, -1}, {2, 0, 0});
    // No string table in the test: the noun of kind 0 is empty.
    EXPECT_EQ(ComposeItemName(one), " Ocel. ");
    ItemRecord two = Item(0, {1, 6, -1}, {2, 1, 0});
    EXPECT_EQ(ComposeItemName(two),
              " Ocel.  Hl\xED"
              "daj.");
    ItemRecord cursed = Item(12, {1, 2, -1}, {-1, 3, 0});
    EXPECT_EQ(ComposeItemName(cursed), " Prokl. Klam. Medv.");
    // A single part without an adjective takes the noun with a generated name.
    ItemRecord plain = Item(12, {11, -1, -1}, {5, 0, 0});
    const std::string name = ComposeItemName(plain);
    EXPECT_EQ(name.rfind("Klam. ", 0), 0u) << name;
    EXPECT_GT(name.size(), 6u);
}

// Over many seeded runs the generator keeps its promises.
TEST(HeroItems, GeneratedItemsKeepTheirInvariants) {
    ResetFrameState();
    ResetHeroesState();
    SeedGameRandom(12345);
    for (int run = 0; run < 3000; ++run) {
        const bool superior = run % 3 == 0;
        const bool curses = run % 2 == 0;
        ItemRecord item;
        GenerateItem(item, superior, false, curses);
        ASSERT_GE(item.kind, 0);
        ASSERT_LE(item.kind, 9);
        const ItemKindRow& row = ItemKind(item.kind);
        int parts = 0, negatives = 0, total = 0;
        for (int i = 0; i < 3; ++i) {
            const int32_t t = item.partType[i];
            if (t == -1) {
                EXPECT_EQ(item.bonus[i], 0);
                continue;
            }
            ++parts;
            ASSERT_GE(t, 1);
            ASSERT_LE(t, 11);
            EXPECT_NE(item.bonus[i], 0);
            negatives += item.bonus[i] < 0;
            total += item.bonus[i];
            for (int j = 0; j < i; ++j) EXPECT_NE(item.partType[j], t) << "run " << run;
            if (superior) {
                EXPECT_NE(t, row.favoured[0]);
                EXPECT_NE(t, row.favoured[1]);
                EXPECT_NE(t, row.favoured[2]);
                EXPECT_GE(item.bonus[i], 1);
            }
        }
        if (superior) {
            EXPECT_GE(parts, 2);
            // balanced from 3..5 each to at most 9 in all, part 0 untouched
            EXPECT_GE(item.bonus[0], 3);
        }
        EXPECT_LE(total, 9 + 0) << "run " << run;
        EXPECT_GE(total, 1);
        if (!curses || parts == 1) EXPECT_EQ(negatives, 0) << "run " << run;
        EXPECT_LE(negatives, parts == 2 ? 1 : 2);
        EXPECT_EQ(item.slotInUse, 1);
        EXPECT_GE(item.pictureVariant, 0);
        EXPECT_LE(item.pictureVariant, 4);
        SelectItemKind(item.kind);
        EXPECT_EQ(item.value, ComputeItemValue(item));
        EXPECT_LE(item.name.size(), 91u);
    }
}

}  // namespace

namespace {

// An item of three parts is named with its noun and a name from one of the sample's naming sets.
TEST(HeroItems, ThreePartItemsTakeANameFromTheSampleNamingSets) {
    ResetFrameState();
    ResetHeroesState();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(TESS_SAMPLE_DIR);
    std::string standard;
    EXPECT_TRUE(MakeNameFromSet("NamingSets\\Standard.nam", standard));
    EXPECT_GE(standard.size(), 4u);
    int named = 0;
    SeedGameRandom(77);
    for (int run = 0; run < 200; ++run) {
        const std::string name = ComposeItemName(Item(12, {1, 2, 3}, {1, 1, 1}));
        ASSERT_EQ(name.rfind("Klam. ", 0), 0u) << name;
        named += name != "Klam. Sirian";  // a set the sample does not hold gives the fixed name
    }
    std::filesystem::current_path(previous);
    EXPECT_GT(named, 20);
}

}  // namespace

namespace {

// A hero's bonus stat is its block's stat 3 plus the bonus its equipped items give to stat 3;
// items in the pack and units that are not heroes add nothing.
TEST(HeroItems, AHerosBonusStatCountsItsEquippedItems) {
    ResetHeroBlocks();
    world_test::WorldBuilder world;
    world.AddArmyType("AHSX", 0);
    Unit* hero = world.AddUnit("AHSX", 2, 4, 4);
    Unit* soldier = world.AddUnit("AHSX", 2, 6, 4);
    ASSERT_TRUE(hero != nullptr && soldier != nullptr);
    hero->record.SetU8(unit_record::HeroFlag, 1);
    SetSideHeroUnit(2, hero, 0);
    PlayerHeroBlock& block = *GetPlayerHeroBlock(2);
    block.values[HeroStatBonus - 1] = 6;
    EXPECT_EQ(GetHeroBonus(hero, 1), 6);
    auto item = [](int part, int bonus) {
        ItemRecord r;
        r.partType = {5, part, -1};
        r.bonus = {1, bonus, 0};
        r.slotInUse = 1;
        return r;
    };
    block.items[0] = item(HeroStatBonus, 2);
    block.items[3] = item(HeroStatBonus, -1);
    block.items[8] = item(HeroStatBonus, 4);  // in the pack
    block.items[1] = item(7, 5);
    EXPECT_EQ(GetHeroBonus(hero, 1), 7);
    EXPECT_EQ(GetHeroBonus(soldier, 1), 0);
    EXPECT_EQ(GetHeroBonus(nullptr, 1), 0);
    ResetHeroBlocks();
}

}  // namespace

namespace {

// A treasure for the current hero is never one it holds, and a set it has begun is drawn four
// times more often than it would be; with every treasure held there is none.
TEST(HeroItems, TreasuresForTheCurrentHeroPreferTheSetsItHasBegun) {
    ResetFrameState();
    ResetHeroesState();
    ItemTables& tables = GetTypeTablesState().items;
    const ItemTables kept = tables;
    tables = ItemTables{};
    for (int t = 0; t < 6; ++t) {  // two sets of three
        TreasureRecord r;
        r.name = "T" + std::to_string(t);
        r.setIndex = static_cast<uint16_t>(t / 3);
        tables.treasures.push_back(r);
    }
    HeroRecord hero = herotest::MakeHero("Ann");
    hero.items[2].slotInUse = 1;
    hero.items[2].partType = {TreasurePartBase + 0, 0, 0};  // set 0 begun
    GetCurrentHeroRecord() = herotest::HeroArray(hero);
    int drawn[6] = {};
    SeedGameRandom(99);
    for (int run = 0; run < 1300; ++run) {
        ItemRecord item;
        ASSERT_TRUE(MakeTreasureForCurrentHero(item));
        const int t = item.partType[0] - TreasurePartBase;
        ASSERT_GE(t, 1);
        ASSERT_LE(t, 5);
        EXPECT_EQ(item.value, 500);
        EXPECT_EQ(item.slotInUse, 1);
        ++drawn[t];
    }
    // Entries: treasures 1 and 2 five times each, 3 to 5 once each (10 of 13 for set 0).
    EXPECT_GT(drawn[1] + drawn[2], 850);
    EXPECT_LT(drawn[1] + drawn[2], 1150);
    for (size_t slot = 0; slot < 6; ++slot) {
        hero.items[slot].slotInUse = 1;
        hero.items[slot].partType = {TreasurePartBase + static_cast<int32_t>(slot), 0, 0};
    }
    GetCurrentHeroRecord() = herotest::HeroArray(hero);
    ItemRecord none;
    EXPECT_FALSE(MakeTreasureForCurrentHero(none));
    tables = kept;
}

}  // namespace
