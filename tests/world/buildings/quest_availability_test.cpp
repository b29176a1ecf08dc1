// Whether a building's quest can be offered to a visiting side: enough of what it asks for among
// the other sides, never the visitor's own objects, and no reward code the side already owns.

#include "world/buildings/quest_availability.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/bytes/bytes.h"
#include "tests/world/buildings/building_fixture.h"
#include "world/buildings/quest_record.h"
#include "world/technology/tech_records.h"
#include "world/units/experience.h"

using building_test::BuildingWorld;
using tess::bytes::FourCC;

namespace {

std::vector<uint8_t> Quest(int kind, int amount, const char* target) {
    std::vector<uint8_t> q(QuestRecordSize, 0);
    tess::bytes::StoreU16(q.data() + quest_record::Kind, static_cast<uint16_t>(kind));
    tess::bytes::StoreU16(q.data() + quest_record::Amount, static_cast<uint16_t>(amount));
    tess::bytes::StoreU32(q.data() + quest_record::Target, FourCC(target));
    return q;
}

class WorldQuestAvailability : public BuildingWorld {};

TEST_F(WorldQuestAvailability, QuestsNeedEnoughOfTheirTargetsAmongTheOtherSides) {
    AddType("BHBA", 2, 2);
    // The visitor (side 0) has plenty of its own; side 1 has three soldiers and one barracks.
    for (int k = 0; k < 10; ++k) ASSERT_NE(world->AddUnit("AOGR", 0, 2 + k, 2), nullptr);
    ASSERT_NE(Make("BHBA", 0, 4, 20), nullptr);
    for (int k = 0; k < 3; ++k) ASSERT_NE(world->AddUnit("AOGR", 1, 2 + k, 10), nullptr);
    ASSERT_NE(Make("BHBA", 1, 20, 20), nullptr);
    struct Case {
        int kind, amount;
        const char* target;
        bool available;
    };
    const Case cases[] = {
        {0, 500, "G", true},  // paying asks nothing of the map
        {1, 4, "", true},     // 8/10 of 4 is 3
        {1, 5, "", false},    // 4 needed
        {2, 1, "", true},      {2, 2, "", false},     {6, 3, "AOGR", true},  // 9/10 of 3 is 2
        {6, 1, "AHXX", false},                                               // none of that type
        {7, 1, "BHBA", true},  {7, 0, "BKXX", false},                        // at least one
        {8, 1, "BTDR", false},                                               // never asked for
        {8, 1, "BHBA", false},  // no upgrade record lets the race build it
        {9, 1, "BHBA", true},   // an enemy stands one
        {9, 2, "BHBA", false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> q = Quest(c.kind, c.amount, c.target);
        EXPECT_EQ(PrepareQuest(0, q.data(), 0), c.available)
            << "kind " << c.kind << " amount " << c.amount << " " << c.target;
    }
    // An ally's barracks is no target for an own-a-building quest.
    SetSidesAllied(0, 1, true);
    SetSidesAllied(1, 0, true);
    const std::vector<uint8_t> own = Quest(9, 1, "BHBA");
    EXPECT_FALSE(PrepareQuest(0, own.data(), 0));
    SetSidesAllied(0, 1, false);
    SetSidesAllied(1, 0, false);
}

TEST_F(WorldQuestAvailability, ARewardCodeTheSideOwnsMakesTheQuestUnavailable) {
    std::vector<uint8_t> q = Quest(0, 100, "G");
    q[1985] = 1;  // the reward is a code
    tess::bytes::StoreU32(q.data() + 2016, FourCC("PMO1"));
    EXPECT_TRUE(PrepareQuest(0, q.data(), 0));
    ASSERT_TRUE(AppendOwnedCode(0, FourCC("PMO1")));
    EXPECT_FALSE(PrepareQuest(0, q.data(), 0));
    EXPECT_TRUE(PrepareQuest(1, q.data(), 0));
    ClearOwnedCodes();
}

}  // namespace

namespace {

// A hero's quest names its giver until its time is up or the giver is gone.
TEST_F(WorldQuestAvailability, AHeroQuestEndsAtItsTimeLimitOrWithItsGiver) {
    AddType("BMSH", 2, 2);
    for (const bool removeGiver : {false, true}) {
        SCOPED_TRACE(removeGiver);
        Building* shrine = Make("BMSH", 6, 20, 20);
        Unit* hero = world->AddUnit("AHHX", 0, 4, 4);
        ASSERT_TRUE(shrine && hero);
        hero->record.SetU8(unit_record::HeroFlag, 1);
        std::vector<uint8_t> q = Quest(1, 1, "");
        tess::bytes::StoreU16(q.data() + quest_record::TimeLimit, 100);
        EXPECT_EQ(GetQuestTimeLimit(q.data()), 100);
        const uint32_t start = GetGameClock();
        ASSERT_TRUE(StartHeroQuest(hero, q.data(), shrine));
        EXPECT_TRUE(IsQuestTargeted(shrine));
        hero->UnitUpdate(start + 50000);
        EXPECT_TRUE(IsQuestTargeted(shrine));
        if (removeGiver) {
            world->Registry().RemoveObject(shrine);
            hero->UnitUpdate(start + 51000);
        } else {
            hero->UnitUpdate(start + 100001);
            EXPECT_FALSE(IsQuestTargeted(shrine));
        }
        EXPECT_EQ(GetWorldObjectsState().heroQuests[0].running, 0);
    }
}

}  // namespace
