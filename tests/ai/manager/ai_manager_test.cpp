/*
 * Checks how computer players are created, take turns, think, tally damage and pass through a
 * saved game. A test sets up its sides first, since CreateAIManager gives players according to the
 * sides it finds, then drives the manager by ticks or direct calls and reads the outcome from the
 * players and from the shared GetAIState. The save tests write to a memory stream and load into a
 * manager built anew, so what they compare has come through the stream.
 */
#include "ai/manager/ai_manager.h"

#include <gtest/gtest.h>

#include "ai/groups/army_groups.h"
#include "ai/personalities/ai_settings.h"
#include "ai/races/race_players.h"
#include "tests/ai/ai_fixture.h"
#include "tests/world/memory_stream.h"
#include "world/units/unit.h"

namespace {

using ai_test::FourCC;

class AiManager : public ai_test::AiFixture {};

TEST_F(AiManager, PlayersOnlyForPresentComputerSidesOfAKnownRace) {
    MakeSide(0, -1);
    MakeSide(1, 3, 0);
    MakeSide(2, 3, 12);  // no such race
    MakeSide(3, 3, 2);
    MakeSide(4, 3, 8);
    SetSidePresent(5, false);
    SetSideComputerControlled(5, true);
    CreateAIManager();
    EXPECT_EQ(Player(0), nullptr);
    // The cast of a null pointer is null too, so a non-null result proves both that the player
    // exists and that its race picked the right class.
    EXPECT_NE(dynamic_cast<HumanAIPlayer*>(Player(1)), nullptr);
    EXPECT_EQ(Player(2), nullptr);
    EXPECT_NE(dynamic_cast<UndeadAIPlayer*>(Player(3)), nullptr);
    EXPECT_NE(dynamic_cast<WoodElfAIPlayer*>(Player(4)), nullptr);
    // Side 5 is under computer control but absent, which is not enough for a player.
    EXPECT_EQ(Player(5), nullptr);
    EXPECT_EQ(GetAIManager()->Player(6), nullptr);
    // The code list gave the records; the worker is the kind with the work ability.
    EXPECT_EQ(Player(1)->unitKindCount, 3);
    EXPECT_EQ(Player(1)->buildingKindCount, 2);
    EXPECT_EQ(Player(1)->researchCount, 1);
    EXPECT_EQ(Player(1)->workerCode, static_cast<int32_t>(FourCC("AHWX")));
    EXPECT_EQ(Player(1)->keepCodes[0], static_cast<int32_t>(FourCC("BKH0")));

    // A slot that passes to the computer later gets its player.
    SetSideComputerControlled(5, true);
    SetSidePresent(5, true);
    // Fills the one slot without rebuilding the manager, so the other players stay as they are.
    CreateAIPlayerForSlot(5);
    EXPECT_NE(Player(5), nullptr);
}

TEST_F(AiManager, TurnsRotateOverThePlayersAndTheStrengthMapEveryFourthTick) {
    MakeSide(1, 0);
    MakeSide(4, 0);
    CreateAIManager();
    for (int start : {0, 3, 5}) {
        SCOPED_TRACE(start);
        GetAIState().nextThinkSlot = start;
        // After a tick nextThinkSlot holds the slot just served, and the search begins with the
        // one after it. With players in 1 and 4, a start of 3 leads to 4, while 0 leads to 1 and 5
        // wraps round to 1.
        const int first = start >= 1 && start < 4 ? 4 : 1;
        std::vector<int> seen;
        for (int i = 0; i < 4; ++i) {
            AIManagerTick();
            seen.push_back(GetAIState().nextThinkSlot);
        }
        const int second = first == 1 ? 4 : 1;
        EXPECT_EQ(seen, (std::vector<int>{first, second, first, second}));
    }
    // Twelve ticks so far: the counter came round three times.
    EXPECT_EQ(GetAIState().strengthMapCounter, 0);

    // A modal box stops the tick before anything.
    SetGameRunState(1);
    AIManagerTick();
    // A thirteenth counted tick would have moved the counter off 0.
    EXPECT_EQ(GetAIState().strengthMapCounter, 0);
}

TEST_F(AiManager, LevelZeroRunsOnlyUnitAIAndAnEliminatedSideKeepsItsTurn) {
    MakeSide(1, 0);
    MakeSide(2, 3);
    CreateAIManager();
    GetAIState().nextThinkSlot = 0;
    AIManagerTick();  // slot 1, level 0: no planning step
    EXPECT_EQ(GetAIState().nextThinkSlot, 1);
    EXPECT_EQ(Player(1)->now, 0);
    EXPECT_EQ(Player(1)->firstThink, 0);

    SetSideOut(2, true);
    AIManagerTick();
    EXPECT_EQ(GetAIState().nextThinkSlot, 2);
    EXPECT_EQ(Player(2)->firstThink, 1);  // did not think
    SetSideOut(2, false);
    // Two ticks are needed: the turn stands at slot 2, so the first serves slot 1 and the second
    // comes back to 2.
    AIManagerTick();
    AIManagerTick();
    EXPECT_EQ(GetAIState().nextThinkSlot, 2);
    EXPECT_EQ(Player(2)->firstThink, 0);
    EXPECT_NE(Player(2)->now, 0);
}

TEST_F(AiManager, DamageTalliesStopAtTenThousand) {
    MakeSide(1, 3);
    CreateAIManager();
    Player(1)->damageTally[0] = 9990;
    RecordDamageToAI(1, 50, 0);
    // The limit is checked before adding, not applied to the sum: 9990 still takes the 50 and ends
    // at 10040, and the next 50 is refused.
    EXPECT_EQ(Player(1)->damageTally[0], 10040);
    RecordDamageToAI(1, 50, 0);
    EXPECT_EQ(Player(1)->damageTally[0], 10040);
    // No player for the victim, or an attacker outside the sides: nothing.
    RecordDamageToAI(6, 50, 0);
    RecordDamageToAI(0, 50, 1);
    RecordDamageToAI(1, 50, 7);
    EXPECT_EQ(Player(1)->damageTally[6], 0);
}

TEST_F(AiManager, ValueTablesAnswer200OutsideAndDistancesAreTruncated) {
    MakeSide(1, 3);
    CreateAIManager();
    for (int index : {-1, 144, 1000}) EXPECT_EQ(GetArmyValue(index), 200) << index;
    for (int index : {-1, 200, 1000}) EXPECT_EQ(GetBuildingValue(index), 200) << index;
    // AHSX: hit points 120 / 4 + damage 20 / 2.
    EXPECT_EQ(GetArmyValueOfCode(FourCC("AHSX")), 30 + 10);
    EXPECT_EQ(TableDistance(3, 4), 5);
    // The root of 2, about 1.41, is cut to 1. In the last call the sign is dropped and 250 becomes
    // 99, giving the root of 19602, about 140.01, cut to 140.
    EXPECT_EQ(TableDistance(1, 1), 1);
    EXPECT_EQ(TableDistance(-99, 250), 140);  // held to 99, 99
}

// Writes a game of two computer players and reads it into a fresh manager.
TEST_F(AiManager, SavedPlayersComeBackWithTheirListReversedAndGroupsGone) {
    MakeSide(1, 3);
    MakeSide(4, 3);
    CreateAIManager();
    world->AddUnit("AHSX", 1, 5, 5);
    world->AddUnit("AHAX", 1, 6, 5);
    world->AddUnit("AHWX", 1, 7, 5);
    AIPlayer& p = *Player(1);
    p.RefreshOwnUnitList();
    // A group number other than -1, so that the -1 found after loading shows the link was cleared.
    p.ownObjects->group = 3;
    p.unitKinds[1].wait = 123456;
    p.resources.siteValue[2] = 17;
    p.resources.keepBuilding = 1;
    auto* task = new UnitTask;
    task->kind = TaskTransform;
    task->objectId = p.ownObjects->id;
    task->code = FourCC("AHAX");
    task->costs = {1, 2, 3, 4};
    // The task hangs from both its unit's node and the player's task list; a listed task needs a
    // node that owns it.
    p.ownObjects->task = task;
    p.tasks = task;
    std::vector<int16_t> before;
    for (auto* n = p.ownObjects; n != nullptr; n = n->next) before.push_back(n->id);

    MemoryStream stream;
    ASSERT_TRUE(SaveAIPlayers(stream));
    CreateAIManager();
    ASSERT_TRUE(LoadAIPlayers(stream));
    // Loading must consume the stream to its last byte, end marker included.
    EXPECT_EQ(stream.readOffset, stream.bytes.size());
    AIPlayer& q = *Player(1);
    std::vector<int16_t> after;
    for (auto* n = q.ownObjects; n != nullptr; n = n->next) {
        after.push_back(n->id);
        EXPECT_EQ(n->group, -1);
    }
    // Loading turns the list round, so it is reversed back before the comparison.
    std::reverse(after.begin(), after.end());
    EXPECT_EQ(after, before);
    EXPECT_EQ(q.unitKinds[1].wait, 123456);
    EXPECT_EQ(q.resources.siteValue[2], 17);
    EXPECT_EQ(q.resources.keepBuilding, 1);
    ASSERT_NE(q.tasks, nullptr);
    EXPECT_EQ(q.tasks->costs, (std::array<int16_t, 4>{1, 2, 3, 4}));
    // The task was given to the head of the old list, which is now the tail.
    EXPECT_EQ(q.tasks->objectId, before.front());
    EXPECT_EQ(Player(4)->ownObjects, nullptr);
    EXPECT_NE(q.groups, nullptr);
    EXPECT_EQ(q.groups->GroupCount(), 0);
}

TEST_F(AiManager, ChunksThatNameNoPlayerOrHoldAWrongTagFail) {
    MakeSide(1, 3);
    CreateAIManager();
    MemoryStream good;
    ASSERT_TRUE(SaveAIPlayers(good));
    // Overwrites the 16-bit slot number at byte 8 in a copy, leaving the good stream intact for
    // the other cases. 0xFFFF is -1 when read as signed.
    auto slotPatched = [&](uint16_t slot) {
        MemoryStream s = good;
        tess::bytes::StoreU16(s.bytes.data() + 8, slot);
        return s;
    };
    struct Case {
        const char* what;
        MemoryStream stream;
    } cases[] = {
        {"slot 0 has no player", slotPatched(0)},
        {"slot 7", slotPatched(7)},
        {"slot -1", slotPatched(0xFFFF)},
        {"short",
         [&] {
             MemoryStream s = good;
             // Removes more than the 8-byte end marker, so the data runs out inside the player's
             // chunk. The stream must be longer than 300 bytes, or the subtraction wraps round.
             s.bytes.resize(s.bytes.size() - 300);
             return s;
         }()},
        {"wrong first tag",
         [&] {
             MemoryStream s = good;
             s.bytes[0] = 'X';
             return s;
         }()},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(LoadAIPlayers(c.stream));
    }
    // Without players only the end marker is written, and it reads back.
    FreeAIManager();
    // Built directly, because CreateAIManager would give side 1 its player again.
    GetAIState().manager = std::make_unique<AIManager>();
    MemoryStream empty;
    ASSERT_TRUE(SaveAIPlayers(empty));
    EXPECT_EQ(empty.bytes.size(), 8u);
    EXPECT_EQ(tess::bytes::LoadU32(empty.bytes.data()), FourCC("SAIE"));
    EXPECT_TRUE(LoadAIPlayers(empty));
}

TEST_F(AiManager, KindTablesOfAPersonality) {
    MakeSide(1, 3);
    CreateAIManager();
    AIPlayer& p = *Player(1);
    AISettings* s = GetAISettings(1, nullptr);
    // The switch at 0xFFFF: every kind and research 50, whatever the tables say.
    s->body[ai_settings::UnitKindTable + 4] = 0;
    p.ApplyUnitKindProportions();
    p.ApplyResearchProportions();
    // Entry 0's use byte was just set to 0, so 50 shows that the table was passed over.
    EXPECT_EQ(p.unitKinds[0].proportion, 50);
    EXPECT_EQ(p.research[0].proportion, 50);
    // Tables in use: use 0 means not wanted, otherwise the share.
    tess::bytes::StoreU16(&s->body[ai_settings::KindTableSwitch], 0);
    // Entries are 8 bytes long, with the use at byte 4 and the share at byte 5, so this is kind
    // 1's entry; kind 0 keeps its use of 0.
    s->body[ai_settings::UnitKindTable + 8 + 4] = 1;
    s->body[ai_settings::UnitKindTable + 8 + 5] = 77;
    p.ApplyUnitKindProportions();
    // 0xFFFF marks a kind as not wanted and must not be taken for a very large share.
    EXPECT_EQ(p.unitKinds[0].proportion, 0xFFFF);
    EXPECT_EQ(p.unitKinds[1].proportion, 77);
}

}  // namespace
