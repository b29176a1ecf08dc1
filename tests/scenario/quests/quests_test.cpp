// Quests: the completion test by kind, the payment and the end of the other sides' quests from
// the same giver, the progress counters and the riddle's answer.

#include "scenario/quests/quests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../events/fake_event_world.h"
#include "world/buildings/quest_record.h"
#include "world/objects/world_object.h"

namespace {

using Bytes = std::vector<uint8_t>;

class Quests : public ::testing::Test, protected EventsTestBase {
protected:
    std::array<uint8_t, QuestRecordSize> record{};
    Quests() {
        for (HeroQuestState& q : GetWorldObjectsState().heroQuests) q = HeroQuestState{};
        ClearQuestsCompleted();
    }
    ~Quests() override {
        for (HeroQuestState& q : GetWorldObjectsState().heroQuests) q = HeroQuestState{};
    }
    void Set(int kind, int amount, const char* target) {
        tess::bytes::StoreU16(record.data() + quest_record::Kind, static_cast<uint16_t>(kind));
        tess::bytes::StoreU16(record.data() + quest_record::Amount, static_cast<uint16_t>(amount));
        std::memcpy(record.data() + quest_record::Target, target, std::strlen(target));
    }
    HeroQuestState& Run(int side, uint32_t giver) {
        HeroQuestState& q = GetWorldObjectsState().heroQuests[side];
        q.running = 1;
        q.buildingId = giver;
        q.buildingSide = 6;
        q.quest = record;
        return q;
    }
};

TEST_F(Quests, PayingInLowerCaseCrystalChecksAndTakesCrystal) {
    Set(0, 50, "c");
    world.resources[0] = {100, 100, 49, 100};
    EXPECT_FALSE(CheckQuestCondition(0, record.data()));
    world.resources[0][2] = 50;
    EXPECT_TRUE(CheckQuestCondition(0, record.data()));
    Run(0, 12000);
    CompleteSideQuest(0, 3, 4);
    ASSERT_EQ(world.posted.size(), 1u);
    EXPECT_EQ(world.posted[0].code, 510);
    // Message order: gold, metal, stone, crystal.
    EXPECT_EQ(world.posted[0].payload, (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 50, 0}));
    EXPECT_FALSE(GetWorldObjectsState().heroQuests[0].running);
    EXPECT_EQ(GetQuestsCompleted(0), 1);
}

TEST_F(Quests, CompletionTestByKind) {
    Set(4, 0, "answer");
    Run(0, 12000);
    EXPECT_FALSE(CheckQuestCondition(0, record.data()));  // a riddle: only its dialog
    Set(1, 3, "");
    HeroQuestState& q = Run(0, 12000);
    q.word = 2;
    EXPECT_FALSE(CheckQuestCondition(0, record.data()));
    q.word = 3;
    EXPECT_TRUE(CheckQuestCondition(0, record.data()));
    q.running = 0;
    EXPECT_FALSE(CheckQuestCondition(0, record.data()));
    Set(0, 1, "x");
    world.resources[0] = {9, 9, 9, 9};
    EXPECT_FALSE(CheckQuestCondition(0, record.data()));
}

TEST_F(Quests, CompletingEndsTheOtherSidesQuestsFromTheSameGiver) {
    Set(1, 1, "");
    tess::bytes::StoreU16(record.data() + quest_reward::Amounts, 200);
    record[quest_reward::Resources] = 1;
    Run(0, 12000);
    Run(1, 12000);
    Run(2, 12001);
    CompleteSideQuest(0, 0, 0);
    EXPECT_FALSE(GetWorldObjectsState().heroQuests[1].running);
    EXPECT_TRUE(GetWorldObjectsState().heroQuests[2].running);
    ASSERT_EQ(world.CountPosted(509), 1);
    EXPECT_EQ(world.posted[0].payload, (Bytes{0, 0, 200, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Quests, KillsCountOnlyEnemies) {
    Set(1, 5, "");
    HeroQuestState& q = Run(0, 12000);
    WorldObject enemy, own;
    enemy.owner = 1;
    enemy.kind = ObjectKindUnitValue;
    own.owner = 0;
    own.kind = ObjectKindUnitValue;
    UpdateQuestCounters(0, 0, &enemy);
    UpdateQuestCounters(0, 0, &own);
    UpdateQuestCounters(1, 0, &enemy);  // a destroyed building is not a kill
    EXPECT_EQ(q.word, 1);
    q.running = 0;
    UpdateQuestCounters(0, 0, &enemy);
    EXPECT_EQ(q.word, 1);
}

TEST_F(Quests, RiddleAnswersCompareWithoutCase) {
    Set(4, 0, "\xC4pfel");
    EXPECT_TRUE(QuestAnswerMatches(record.data(), "\xE4PFEL"));
    EXPECT_FALSE(QuestAnswerMatches(record.data(), "apfel"));
    EXPECT_FALSE(QuestAnswerMatches(record.data(), "\xE4pfel!"));
    std::memset(record.data() + quest_record::Target, 'a', 16);  // unterminated
    EXPECT_TRUE(QuestAnswerMatches(record.data(), std::string(15, 'A')));
}

}  // namespace
