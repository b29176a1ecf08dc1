// Quests: the completion test by kind, the payment and the end of the other sides' quests from
// the same giver, the progress counters and the riddle's answer.

#include "scenario/quests/quests.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "../events/fake_event_world.h"
#include "platform/bytes/bytes.h"
#include "records/item_record.h"
#include "scenario/events/event_state.h"
#include "world/buildings/quest_record.h"
#include "world/objects/panel_notices.h"
#include "world/objects/world_object.h"
#include "worldmessages/world_handlers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks quests by writing raw quest records field by field and handing them to the quest code.
// Set fills the condition, Run gives the record to a side as its running quest, and
// CompleteSideQuest then posts payments, rewards and unit requests to the fake event world, where
// the tests read them back. The quest slots are global, so the fixture clears them before and
// after each test. QuestRewards builds on it with known unit types and a recorder for panel
// notices.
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
    // Copies the target without its terminator and relies on the zeroed record to end it. A
    // shorter target over a longer one keeps the old tail: "x" written after "answer" leaves
    // "xnswer", and an empty target changes nothing.
    void Set(int kind, int amount, const char* target) {
        tess::bytes::StoreU16(record.data() + quest_record::Kind, static_cast<uint16_t>(kind));
        tess::bytes::StoreU16(record.data() + quest_record::Amount, static_cast<uint16_t>(amount));
        std::memcpy(record.data() + quest_record::Target, target, std::strlen(target));
    }
    // Takes the record as it stands, so the fields must be set before this call. The progress in
    // word is not reset: it stays 0 from the constructor unless a test changes it. Side 6 as the
    // giver's side turns up again in the expected notices.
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
    // Crystal is at index 2 here and one short of the 50 asked, while the other resources have
    // plenty, so only a check of the right one can fail.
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
    // For kind 1 the amount is compared with the progress in word: 2 of 3 is not enough, 3 is.
    HeroQuestState& q = Run(0, 12000);
    q.word = 2;
    EXPECT_FALSE(CheckQuestCondition(0, record.data()));
    q.word = 3;
    EXPECT_TRUE(CheckQuestCondition(0, record.data()));
    // The count still reaches the amount, but a quest that isn't running is never complete.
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
    // Side 2 has a different giver, so its quest must survive while side 1 loses the one it shares
    // with side 0.
    Run(2, 12001);
    CompleteSideQuest(0, 0, 0);
    EXPECT_FALSE(GetWorldObjectsState().heroQuests[1].running);
    EXPECT_TRUE(GetWorldObjectsState().heroQuests[2].running);
    ASSERT_EQ(world.CountPosted(509), 1);
    // The first amount, 200, follows the leading word as bytes 2 and 3, in the same layout as the
    // payment.
    EXPECT_EQ(world.posted[0].payload, (Bytes{0, 0, 200, 0, 0, 0, 0, 0, 0, 0}));
}

// The control panel's notices of changed objects: kind, side, id.
std::vector<std::array<uint32_t, 3>> noticed;
// A plain function that appends to a list at namespace scope, since it is installed as a global
// notice hook and has no fixture to reach.
void RecordNotice(int kind, int side, uint32_t id) {
    noticed.push_back({static_cast<uint32_t>(kind), static_cast<uint32_t>(side), id});
}

class QuestRewards : public Quests {
protected:
    QuestRewards() {
        noticed.clear();
        GetPanelNotices().objectChanged = RecordNotice;
        // Only these two codes are known to the fake world; a code left out, such as "ZZZZ",
        // serves as the unknown type.
        world.armyTypes[tess::bytes::FourCC("AKCX")] = 5;
        world.armyTypes[tess::bytes::FourCC("AAAR")] = 6;
    }
    // The hook is global, so it is removed here; otherwise later tests would go on adding to the
    // list.
    ~QuestRewards() override { GetPanelNotices().objectChanged = nullptr; }
    void Code(size_t at, const char* code) {
        tess::bytes::StoreU32(record.data() + at, tess::bytes::FourCC(code));
    }
    void Word(size_t at, int value) {
        tess::bytes::StoreU16(record.data() + at, static_cast<uint16_t>(value));
    }
    // Decodes each message to the host as a spawn request and checks its code on the way. A
    // message that can't be read fails the test but still adds an entry, so the size always equals
    // the number of messages.
    std::vector<SpawnRecord> Requests() const {
        std::vector<SpawnRecord> out;
        for (const PostedMessage& m : world.toHost) {
            SpawnRecord s;
            EXPECT_EQ(m.code, 250);
            EXPECT_TRUE(ReadSpawnRecord(m.payload.data(), m.payload.size(), s));
            out.push_back(s);
        }
        return out;
    }
};

// The units are the host's to make on every machine: the request carries the record's level and
// the names chosen here, so that every machine makes the same units.
TEST_F(QuestRewards, UnitsComeWithTheRecordsLevelAndNamesAndTheGiverIsNoticed) {
    Set(1, 1, "");
    record[quest_reward::Units] = 1;
    Word(quest_reward::UnitCount, 3);
    Code(quest_reward::UnitType, "AKCX");
    Word(quest_reward::UnitLevel, 12);
    record[quest_reward::RandomNames] = 1;
    record[quest_reward::NamingSet] = 2;
    record[quest_reward::NamedUnit] = 1;
    Code(quest_reward::NamedType, "AAAR");
    Word(quest_reward::NamedLevel, 40);
    std::memcpy(record.data() + quest_reward::NamedNameAt, "Grimbold", 8);
    Run(0, 12000);
    CompleteSideQuest(0, 3, 4);

    const std::vector<SpawnRecord> asked = Requests();
    // Three troops from UnitCount and then the single named unit, in that order, which is why the
    // loop splits at index 3.
    ASSERT_EQ(asked.size(), 4u);
    for (size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(i);
        const SpawnRecord& s = asked[i];
        EXPECT_EQ(s.id, -1) << "the host gives the id";
        EXPECT_EQ(s.owner, 0);
        EXPECT_EQ(s.x, 3);
        EXPECT_EQ(s.y, 4);
        EXPECT_EQ(s.lifetime, 0u);
        EXPECT_EQ(s.aiScript, -1);
        if (i < 3) {
            EXPECT_EQ(s.code, tess::bytes::FourCC("AKCX"));
            EXPECT_EQ(s.experience, 12);
            EXPECT_FALSE(s.name.empty()) << "a name from the naming set";
        } else {
            EXPECT_EQ(s.code, tess::bytes::FourCC("AAAR"));
            EXPECT_EQ(s.experience, 40);
            EXPECT_EQ(s.name, "Grimbold");
        }
    }
    // One notice only: kind 1 for the giver, with side 6 and id 12000 as Run stored them.
    EXPECT_EQ(noticed, (std::vector<std::array<uint32_t, 3>>{{1, 6, 12000}}));
}

// Without random names the troops come unnamed; an unknown type asks for nothing. Another side's
// completion tells the panel of the giver only when it ends the local side's quest.
TEST_F(QuestRewards, UnnamedTroopsAndTheNoticeForALostQuest) {
    Set(1, 1, "");
    record[quest_reward::Units] = 1;
    Word(quest_reward::UnitCount, 2);
    Code(quest_reward::UnitType, "AKCX");
    Run(1, 12000);
    Run(2, 12001);
    CompleteSideQuest(1, 5, 5);
    ASSERT_EQ(Requests().size(), 2u);
    EXPECT_TRUE(Requests()[0].name.empty());
    // UnitLevel was never written, so the zeroed record gives 0.
    EXPECT_EQ(Requests()[0].experience, 0);
    EXPECT_TRUE(noticed.empty()) << "the local side had nothing from this giver";

    // The two earlier requests have to go, or the check for an empty list below would see them.
    world.toHost.clear();
    Code(quest_reward::UnitType, "ZZZZ");
    Run(0, 12000);
    // Replaces side 2's quest from 12001, so that sides 0 and 2 now share giver 12000 and side 2's
    // completion ends side 0's quest.
    Run(2, 12000);
    CompleteSideQuest(2, 5, 5);
    EXPECT_TRUE(world.toHost.empty());
    EXPECT_FALSE(GetWorldObjectsState().heroQuests[0].running);
    EXPECT_EQ(noticed, (std::vector<std::array<uint32_t, 3>>{{1, 6, 12000}}));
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
    // The same enemy object is passed, and only the first argument differs, so that argument alone
    // keeps the count at 1.
    UpdateQuestCounters(1, 0, &enemy);  // a destroyed building is not a kill
    EXPECT_EQ(q.word, 1);
    q.running = 0;
    UpdateQuestCounters(0, 0, &enemy);
    EXPECT_EQ(q.word, 1);
}

TEST_F(Quests, RiddleAnswersCompareWithoutCase) {
    // The two spellings start with bytes C4 and E4, the capital and small form of one umlaut in
    // Latin-1, so case folding must reach beyond ASCII. A plain "a" is still a different letter.
    Set(4, 0, "\xC4pfel");
    EXPECT_TRUE(QuestAnswerMatches(record.data(), "\xE4PFEL"));
    EXPECT_FALSE(QuestAnswerMatches(record.data(), "apfel"));
    EXPECT_FALSE(QuestAnswerMatches(record.data(), "\xE4pfel!"));
    // All 16 bytes are filled, yet 15 letters match: the comparison takes at most 15 characters
    // and doesn't run on into the next field.
    std::memset(record.data() + quest_record::Target, 'a', 16);  // unterminated
    EXPECT_TRUE(QuestAnswerMatches(record.data(), std::string(15, 'A')));
}

}  // namespace

namespace {

// The item fields a..c pick parts through a table of 13, k the kind through a table of 11; a
// field outside its table gives no part (kind 0), the bonuses stay within -5..5.
TEST_F(Quests, RewardItemFieldsMapThroughTheirTables) {
    struct Case {
        int16_t a[3], d[3], k;
        int32_t parts[3], bonuses[3], kind;
    };
    // In the second row 12 is the table's last index and gives no part, and 13 lies outside it.
    // Both yield -1, and their bonus of 4 becomes 0, while the 7 beside a real part is cut to 5.
    // In the third row -9 is cut to -5, and k 11 is just past its table, so the kind is 0.
    const Case cases[] = {
        {{1, 9, 11}, {2, -3, 5}, 8, {1, 10, 9}, {2, -3, 5}, 9},
        {{10, 12, 13}, {7, 4, 4}, 10, {11, -1, -1}, {5, 0, 0}, 10},
        {{0, -1, 3}, {1, 1, -9}, 11, {-1, -1, 3}, {0, 0, -5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "k " << c.k);
        // Each field is a 16-bit word, hence the step of 2 bytes. Negative values are stored as
        // their unsigned pattern, -3 as 65533, and must be read back as signed for the expected
        // bonuses to hold.
        for (int i = 0; i < 3; ++i) {
            tess::bytes::StoreU16(record.data() + quest_reward::ItemParts + 2 * i,
                                  static_cast<uint16_t>(c.a[i]));
            tess::bytes::StoreU16(record.data() + quest_reward::ItemBonuses + 2 * i,
                                  static_cast<uint16_t>(c.d[i]));
        }
        tess::bytes::StoreU16(record.data() + quest_reward::ItemKind, static_cast<uint16_t>(c.k));
        const ItemRecord item = QuestRewardItem(record.data(), 7, 9);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(item.partType[i], c.parts[i]);
            EXPECT_EQ(item.bonus[i], c.bonuses[i]);
        }
        EXPECT_EQ(item.kind, c.kind);
        // The picture variant is not fixed by the record's fields set here, so only its range of 0
        // to 4 is checked.
        EXPECT_GE(item.pictureVariant, 0);
        EXPECT_LE(item.pictureVariant, 4);
        EXPECT_EQ(item.cellX, 7);
        EXPECT_EQ(item.cellY, 9);
        // This holds for the third row too, where the kind is 0 and only one part is left.
        EXPECT_FALSE(item.IsEmpty());
    }
}

}  // namespace
