#include "ai/targets/targets.h"

#include <gtest/gtest.h>

#include "ai/groups/army_groups.h"
#include "frame/clock/game_clock.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "records/options_record.h"
#include "tests/ai/ai_fixture.h"
#include "world/conversion/conversion.h"
#include "world/objects/alliance_table.h"
#include "world/objects/object_registry.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"
#include "worldmessages/world_handlers.h"

namespace {

class AiTargets : public ai_test::AiFixture {};

TEST_F(AiTargets, EnemyChoiceByBasesDamageAndDistance) {
    MakeSide(0, 6, 0, 10, 10);
    MakeSide(1, -1, 0, 50, 50);  // human: base 250 for a level-6 player
    MakeSide(2, 6, 0, 12, 12);   // computer at level 6: base -125, but near
    MakeSide(3, -1, 0, 11, 11);  // owns nothing: never chosen
    CreateAIManager();
    world->AddUnit("AHSX", 1, 50, 50);
    world->AddUnit("AHSX", 2, 12, 12);
    AIPlayer& p = *Player(0);
    p.ChooseEnemyPlayer();
    EXPECT_EQ(p.targetSide, 1);
    // Damage from the computer side counts shifted by 8 at level 6; the tallies decay, the
    // current target's by two.
    p.damageTally[1] = 10;
    p.damageTally[2] = 100000;
    p.ChooseEnemyPlayer();
    EXPECT_EQ(p.targetSide, 2);
    EXPECT_EQ(p.damageTally[1], 8);  // side 1 was the target
    EXPECT_EQ(p.damageTally[2], 99999);
    p.ChooseEnemyPlayer();
    EXPECT_EQ(p.damageTally[1], 7);
    EXPECT_EQ(p.damageTally[2], 99997);
    // Allies are no candidates; with none left the target is -1.
    SetSideOut(1, true);
    SetSideOut(2, true);
    p.ChooseEnemyPlayer();
    EXPECT_EQ(p.targetSide, -1);
}

// The neutral side takes part in every battle and owns the mines and towers nobody holds, but it
// is nobody's opponent: a computer player near its start cell still fights the person.
TEST_F(AiTargets, TheNeutralSideIsNeverTheEnemy) {
    MakeSide(0, -1, 0, 60, 60);  // the person, far away
    MakeSide(1, 2, 0, 10, 10);   // a Normal computer
    MakeSide(NeutralSide, -1, 0, 0, 0);
    CreateAIManager();
    world->AddUnit("AHSX", 0, 60, 60);
    world->AddUnit("AHSX", NeutralSide, 12, 12);
    AIPlayer& p = *Player(1);
    p.ChooseEnemyPlayer();
    EXPECT_EQ(p.targetSide, 0);
    // With the person out, the neutral side is still no candidate.
    SetSideOut(0, true);
    p.ChooseEnemyPlayer();
    EXPECT_EQ(p.targetSide, -1);
}

TEST_F(AiTargets, PriorityOfBuildingsAndUnits) {
    MakeSide(0, 3, 0, 10, 10);
    MakeSide(1, -1, 0, 60, 60);
    CreateAIManager();
    AIPlayer& p = *Player(0);
    p.homeX = p.homeY = 10;
    Unit* u = world->AddUnit("AHSX", 1, 20, 10);
    Building* keep = world->AddBuilding("BKH0", 1, 30, 10);
    // A unit of a side with buildings is no target.
    EXPECT_EQ(TargetPriority(p, u, true), 0);
    EXPECT_GT(TargetPriority(p, u, false), 30);
    // A keep of level 0: 40, plus 500 - 2 x its distance from home.
    const int d = std::max(std::abs(keep->sprite->cellX - 10), std::abs(keep->sprite->cellY - 10));
    EXPECT_EQ(TargetPriority(p, keep, true), 40 + 500 - 2 * d);
    EXPECT_EQ(TargetPriority(p, nullptr, true), 0);
}

// A building that changed hands is no target for a minute of game time: the computer lets the
// new owner hold it for a while before turning on it again.
TEST_F(AiTargets, ACapturedBuildingIsLeftAloneForAWhile) {
    MakeSide(0, 3, 0, 10, 10);
    MakeSide(1, -1, 0, 60, 60);
    MakeSide(2, -1, 0, 40, 40);
    CreateAIManager();
    AIPlayer& p = *Player(0);
    p.homeX = p.homeY = 10;
    Building* keep = world->AddBuilding("BKH0", 2, 30, 10);
    SetGameClock(5000);
    const int before = TargetPriority(p, keep, true);
    ASSERT_GT(before, 0);
    EXPECT_FALSE(IsRecentlyCaptured(keep));
    ChangeBuildingOwner(keep, 1);
    ASSERT_EQ(keep->owner, 1);
    for (const uint32_t later : {0u, RecentCaptureProtection - 1}) {
        SetGameClock(5000 + later);
        EXPECT_TRUE(IsRecentlyCaptured(keep)) << later;
        EXPECT_EQ(TargetPriority(p, keep, true), 0) << later;
    }
    SetGameClock(5000 + RecentCaptureProtection);
    EXPECT_FALSE(IsRecentlyCaptured(keep));
    EXPECT_EQ(TargetPriority(p, keep, true), before);
    // Only a building is ever captured.
    EXPECT_FALSE(IsRecentlyCaptured(world->AddUnit("AHSX", 1, 20, 10)));
    EXPECT_FALSE(IsRecentlyCaptured(nullptr));
}

TEST_F(AiTargets, NoSurrenderBesideAHumanAllyInANetworkGame) {
    MakeSide(0, 3);
    MakeSide(1, -1);
    MakeSide(2, -1);
    GetSideRecord(0)->team = 1;
    GetSideRecord(1)->team = 1;
    BuildAllianceTable();
    CreateAIManager();
    GetRegistryHooks().unitPopulationCost = [](const WorldObject*, int& group, bool& hero) {
        group = 0;
        hero = false;
        return 1;
    };
    for (int i = 0; i < 8; ++i) world->AddUnit("AHSX", 2, 5 + i, 30);
    world->Registry().UpdatePlayerCounts(2);
    world->Registry().UpdatePlayerCounts(0);
    AIPlayer& p = *Player(0);
    EXPECT_FALSE(p.ShouldSurrender(true));
    EXPECT_TRUE(p.ShouldSurrender(false));
    GetRegistryHooks().unitPopulationCost = nullptr;
}

}  // namespace

namespace {

class AiSurrender : public ai_test::AiFixture {};

std::vector<std::pair<int16_t, std::vector<uint8_t>>> g_sent;

// A computer side far outnumbered gives up in its think: a removal per unit, its buildings to
// the neutral side, then the message that tells every machine, and the side is out.
TEST_F(AiSurrender, AnOutnumberedSideGivesUp) {
    MakeSide(1, 3);
    MakeSide(2, -1);
    CreateAIManager();
    GetProgramOptions().advanced.computerMayGiveUp = 1;
    GetRegistryHooks().unitPopulationCost = [](const WorldObject*, int& group, bool& hero) {
        group = 0;
        hero = false;
        return 1;
    };
    Unit* own = world->AddUnit("AHSX", 1, 5, 5);
    Building* keep = world->AddBuilding("BKH0", 1, 10, 5);
    for (int i = 0; i < 12; ++i) world->AddUnit("AHSX", 2, 20 + i, 30);
    world->Registry().UpdatePlayerCounts(1);
    world->Registry().UpdatePlayerCounts(2);
    ASSERT_NE(LocalSide(), 1);
    g_sent.clear();
    for (int16_t code : {NetCodeRemoveUnit, NetCodeUnitList, NetCodeSideSurrendered}) {
        SetNetCodeHandler(code, [](const NetMessageHeader& h, const uint8_t* p, size_t n) {
            g_sent.emplace_back(h.code, std::vector<uint8_t>(p, p + n));
        });
    }
    Player(1)->Think();
    EXPECT_TRUE(IsSideOut(1));
    ASSERT_EQ(g_sent.size(), 3u);
    EXPECT_EQ(g_sent[0].first, NetCodeRemoveUnit);
    EXPECT_EQ(tess::bytes::LoadU16(g_sent[0].second.data()), own->id);
    EXPECT_EQ(g_sent[1].first, NetCodeUnitList);
    EXPECT_EQ(tess::bytes::LoadU16(g_sent[1].second.data() + 3), keep->id);
    EXPECT_EQ(g_sent[2].first, NetCodeSideSurrendered);
    EXPECT_EQ(g_sent[2].second, (std::vector<uint8_t>{1, 0}));
    for (int16_t code : {NetCodeRemoveUnit, NetCodeUnitList, NetCodeSideSurrendered})
        SetNetCodeHandler(code, nullptr);
    GetProgramOptions().advanced.computerMayGiveUp = 0;
    GetRegistryHooks().unitPopulationCost = nullptr;
}

}  // namespace

namespace {

class AiLevelSeven : public ai_test::AiFixture {};

TEST_F(AiLevelSeven, NoWishesNoGroupsAndThreeTargets) {
    MakeSide(1, 7, 0, 10, 10);
    MakeSide(2, -1, 0, 50, 50);
    GetSideRecord(1)->stocks = {500, 500, 500, 500};
    CreateAIManager();
    Unit* soldier = world->AddUnit("AHSX", 1, 12, 12);
    Building* keep = world->AddBuilding("BKH0", 2, 50, 50);
    Unit* enemy = world->AddUnit("AHSX", 2, 45, 45);
    AIPlayer& p = *Player(1);
    p.Think();
    EXPECT_EQ(p.targetSide, 2);
    EXPECT_EQ(p.WishCount(), 0);
    EXPECT_EQ(p.groups->GroupCount(), 0);
    // Target 0 is the best building or ground unit (a unit counts double); no unit flies or
    // swims, so targets 1 and 2 are the keep.
    EXPECT_EQ(p.level7Targets[0], static_cast<int32_t>(enemy->id));
    EXPECT_EQ(p.level7Targets[1], static_cast<int32_t>(keep->id));
    EXPECT_EQ(p.level7Targets[2], static_cast<int32_t>(keep->id));
    EXPECT_EQ(soldier->owner, 1);
}

}  // namespace
