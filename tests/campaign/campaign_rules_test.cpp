// The campaign screens' rules: the battle offered for a province, the attack base of a province,
// the resign rewards by the provinces that remain, the points exchanges and the race standings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/end/campaign_end.h"
#include "campaign/map/battle_choice.h"
#include "campaign/map/campaign_map_screen.h"
#include "campaign/offers/item_offer.h"
#include "campaign/offers/race_windows.h"
#include "campaign/points/campaign_points.h"
#include "heroes/archive/hero_archive.h"
#include "platform/bytes/bytes.h"
#include "records/hero_record.h"
#include "scenario/campaign/campaign_data.h"

namespace {

TEST(CampaignBattleChoice, TakesTheFirstBattleWhoseRollMeetsItsChance) {
    struct Case {
        std::vector<uint16_t> chances;
        bool neverStarted;
        std::vector<int32_t> rolls;
        int32_t chosen;
        size_t rollsUsed;
    };
    const Case cases[] = {
        {{50, 50}, true, {}, 0, 0},             // a hero's first battle: the first one
        {{}, false, {}, 0, 0},                  // no battle: battle 0, without a roll
        {{0, 0}, false, {}, 0, 0},              // no chance at all: battle 0 at once
        {{0, 100}, false, {1, 1}, 1, 2},        // battle 0 can never be taken
        {{30, 60}, false, {40, 61, 30}, 0, 3},  // the second pass takes battle 0
        {{30, 60}, false, {40, 60}, 1, 2},      // at the chance: taken
    };
    for (const Case& c : cases) {
        size_t used = 0;
        const int32_t chosen = ChooseCampaignBattle(c.chances, c.neverStarted, [&] {
            return used < c.rolls.size() ? c.rolls[used++] : 100;
        });
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(used, c.rollsUsed);
    }
}

TEST(CampaignBattleChoice, GivesUpAfterTenThousandAndTwoEmptyPasses) {
    size_t rolls = 0;
    EXPECT_EQ(ChooseCampaignBattle({1, 2}, false,
                                   [&] {
                                       ++rolls;
                                       return 100;
                                   }),
              0);
    EXPECT_EQ(rolls, 2u * 10002u);
}

// Three provinces in a row; the hero's race holds the middle one only when asked.
void SetUpRow(int heroRace, bool heroHoldsMiddle) {
    ProvinceTable& table = GetProvinceTable();
    table.provinces.assign(3, ProvinceRecord{});
    for (int i = 0; i < 3; ++i) {
        ProvinceRecord& p = table.provinces[static_cast<size_t>(i)];
        if (i > 0) p.neighbours[static_cast<size_t>(p.neighbourCount++)] = uint16_t(i - 1);
        if (i < 2) p.neighbours[static_cast<size_t>(p.neighbourCount++)] = uint16_t(i + 1);
    }
    table.provinces[0].owner = 4;
    if (heroHoldsMiddle) table.provinces[1].owner = static_cast<uint16_t>(heroRace);
    tess::bytes::StoreU16(GetCurrentHeroRecord().data() + hero_offset::Race,
                          static_cast<uint16_t>(heroRace));
}

TEST(CampaignAttackBase, AProvinceIsAttackedFromTheRacesLandNextToIt) {
    SetUpRow(2, true);
    EXPECT_EQ(GetHeroRace(), 2);
    EXPECT_EQ(FindAttackBase(0), 1);   // another race's province next to the hero's land
    EXPECT_EQ(FindAttackBase(2), 1);   // a free province next to it
    EXPECT_EQ(FindAttackBase(1), -1);  // the race's own
    EXPECT_EQ(FindAttackBase(-1), -1);
    EXPECT_EQ(FindAttackBase(3), -1);  // past the table
    SetUpRow(2, false);
    EXPECT_EQ(FindAttackBase(0), -1);  // no land of the race borders it
    GetProvinceTable().provinces.clear();
}

TEST(CampaignResign, EachRemainingCountUpToFifteenHasItsReward) {
    using K = ResignReward::Kind;
    const K kinds[16] = {K::Item,   K::Unit,   K::Unit,   K::Unit,  K::Unit,   K::Unit,
                         K::Item,   K::Item,   K::Item,   K::Item,  K::Points, K::Item,
                         K::Points, K::Points, K::Points, K::Points};
    for (int remaining = 0; remaining < 16; ++remaining)
        EXPECT_EQ(ResignRewardFor(remaining, 0).kind, kinds[remaining]) << remaining;
    EXPECT_EQ(ResignRewardFor(16, 0).kind, K::None);
    EXPECT_EQ(ResignRewardFor(20, 0).kind, K::None);

    EXPECT_EQ(ResignRewardFor(10, 0).points, 600);
    EXPECT_EQ(ResignRewardFor(15, 0).points, 100);
    const ResignReward third = ResignRewardFor(3, 0);
    EXPECT_STREQ(third.unitCode, "AMGX");
    EXPECT_EQ(third.unitLevel, 7);
    const ResignReward all = ResignRewardFor(0, 3);
    EXPECT_EQ(all.kinds[0], 11);
    EXPECT_EQ(all.values[2], 8);
    EXPECT_EQ(all.word28, 10);
    const ResignReward six = ResignRewardFor(6, 0);
    EXPECT_EQ(six.kinds[1], 2);
    EXPECT_EQ(six.values[0], 5);
    EXPECT_EQ(six.kinds[2], 0);
    EXPECT_EQ(six.word28, 7);
}

TEST(CampaignResign, TheFirstRewardsLevelGrowsWithTheHeroModeAndStopsAtFour) {
    struct Case {
        uint8_t byte;
        uint32_t mode;
        int32_t level;
    };
    const Case cases[] = {{0, 0, 0}, {1, 2, 2}, {1, 3, 3}, {3, 3, 4}, {4, 0, 4}};
    HeroRecordBytes hero{};
    for (const Case& c : cases) {
        hero[5265] = c.byte;
        tess::bytes::StoreU32(hero.data() + 5188, c.mode);
        EXPECT_EQ(ResignRewardLevel(hero), c.level);
    }
}

TEST(CampaignPoints, TheTwoExchangesAndNone) {
    EXPECT_EQ(ExchangeFor(0).campaignPoints, 0);
    EXPECT_EQ(ExchangeFor(1).campaignPoints, 10);
    EXPECT_EQ(ExchangeFor(1).armyPoints, 4);
    EXPECT_EQ(ExchangeFor(2).campaignPoints, 30);
    EXPECT_EQ(ExchangeFor(2).armyPoints, 10);
    EXPECT_EQ(ExchangeFor(3).campaignPoints, 0);
}

TEST(CampaignStandings, RacesAreListedByProvincesHeldTiesInRaceOrder) {
    ProvinceTable& table = GetProvinceTable();
    table.provinces.assign(5, ProvinceRecord{});
    const uint16_t owners[5] = {7, 2, 7, 2, 9};
    for (int i = 0; i < 5; ++i) table.provinces[static_cast<size_t>(i)].owner = owners[i];
    const auto rows = RaceStandings();
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0], std::make_pair(2, 2));
    EXPECT_EQ(rows[1], std::make_pair(7, 2));
    EXPECT_EQ(rows[2], std::make_pair(9, 1));
    EXPECT_EQ(rows[3], std::make_pair(0, 0));
    table.provinces.clear();
}

}  // namespace

namespace {

ItemRecord NamedItem(const std::string& name) {
    ItemRecord item;
    item.slotInUse = 1;
    item.name = name;
    return item;
}

TEST(CampaignPackSlot, ACancelledChoiceGivesThePaidPriceBackAndAChoiceReplacesThatSlot) {
    HeroRecord hero;
    hero.campaignPoints = 5;
    for (int k = 7; k <= 10; ++k) hero.items[static_cast<size_t>(k)] = NamedItem("old");
    ApplyPackSlotChoice(hero, NamedItem("new"), 40, -1);
    EXPECT_EQ(hero.campaignPoints, 45u);
    for (int k = 7; k <= 10; ++k) EXPECT_EQ(hero.items[static_cast<size_t>(k)].name, "old");
    ApplyPackSlotChoice(hero, NamedItem("new"), 40, 2);
    EXPECT_EQ(hero.items[9].name, "new");
    EXPECT_EQ(hero.campaignPoints, 45u);
    // A reward was not paid for: nothing to give back.
    ApplyPackSlotChoice(hero, NamedItem("reward"), 0, -1);
    EXPECT_EQ(hero.campaignPoints, 45u);
}

// A hero whose eight retinue entries may all be used.
HeroRecord HeroWithRetinue(bool full, int16_t value) {
    HeroRecord hero;
    hero.name = "Tam";
    hero.race = 1;
    hero.skills[5].current = 30;
    for (RetinueEntry& e : hero.retinue) {
        e.inUse = full ? 1 : 0;
        tess::bytes::StoreU16(e.unit.data() + 82, static_cast<uint16_t>(value));
    }
    return hero;
}

void MakeCurrent(const HeroRecord& hero) {
    const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
    std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
}

HeroRecord Current() {
    HeroRecord hero;
    const HeroRecordBytes& bytes = GetCurrentHeroRecord();
    EXPECT_TRUE(HeroRecordFromBytes(bytes.data(), bytes.size(), hero, nullptr, {}, false));
    return hero;
}

TEST(CampaignResign, ARewardUnitWithoutPlaceIsNotGivenAndSaysSo) {
    struct Case {
        bool full;
        int16_t value;
        bool placed;
    };
    // A free entry takes it; a full retinue gives up its weakest unit below 1,000; a retinue
    // of units worth 1,000 or more has no place, and the reward is not taken.
    for (const Case c : {Case{false, 0, true}, Case{true, 500, true}, Case{true, 1000, false}}) {
        MakeCurrent(HeroWithRetinue(c.full, c.value));
        EXPECT_EQ(GrantResignReward(3), c.placed);
        const HeroRecord after = Current();
        int units = 0;
        for (const RetinueEntry& e : after.retinue)
            units += e.unitCode == tess::bytes::FourCC("AMGX");
        EXPECT_EQ(units, c.placed ? 1 : 0);
    }
}

}  // namespace
