#include "ai/groups/army_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "ai/manager/ai_manager.h"
#include "ai/personalities/ai_settings.h"
#include "ai/sectors/sector_graph.h"
#include "ai/targets/targets.h"
#include "tests/ai/ai_fixture.h"
#include "world/orders/order_list.h"
#include "world/orders/orders.h"
#include "world/units/unit.h"

namespace {

class AiGroups : public ai_test::AiFixture {
protected:
    AIPlayer& Make(int level) {
        MakeSide(1, level);
        CreateAIManager();
        GetAISettings(1, nullptr);
        return *Player(1);
    }
    int GroupOf(ArmyGroupManager& m, std::initializer_list<const Unit*> units) {
        const int index = m.NewArmyGroup();
        for (const Unit* u : units) m.AddGroupMember(*m.Group(index), static_cast<int16_t>(u->id));
        return index;
    }
};

TEST_F(AiGroups, AtMostOneHundredGroups) {
    ArmyGroupManager& m = *Make(3).groups;
    for (int i = 0; i < MaxArmyGroups; ++i) ASSERT_EQ(m.NewArmyGroup(), i);
    EXPECT_EQ(m.NewArmyGroup(), -1);
    EXPECT_EQ(m.GroupCount(), 100);
}

// At levels 1 and 2 no chance enters the typing, so the types follow from the members alone.
TEST_F(AiGroups, TypesFollowTheMembers) {
    ArmyGroupManager& m = *Make(1).groups;
    Unit* a = world->AddUnit("AHSX", 1, 5, 5);
    Unit* b = world->AddUnit("AHSX", 1, 6, 5);
    Unit* c = world->AddUnit("AHSX", 1, 7, 5);
    Unit* archer = world->AddUnit("AHAX", 1, 8, 5);
    Unit* weak = world->AddUnit("AHWX", 1, 9, 5);
    Unit* holder = world->AddUnit("AHSX", 1, 10, 5);
    holder->holdAbility = 1;
    const int normal = GroupOf(m, {a, b, c});
    const int ranged = GroupOf(m, {archer});
    const int single = GroupOf(m, {weak});
    const int conversion = GroupOf(m, {holder});
    m.AssignGroupTypes();
    EXPECT_EQ(m.Group(normal)->type, GroupNormal);
    EXPECT_EQ(m.Group(ranged)->type, GroupLongRange);
    EXPECT_EQ(m.Group(single)->type, GroupWeak);
    EXPECT_EQ(m.Group(conversion)->type, GroupConversion);
    // A Long Range group that lost its ranged member is untyped again.
    m.RemoveMember(ranged, static_cast<int16_t>(archer->id), false);
    m.AddGroupMember(*m.Group(ranged), static_cast<int16_t>(weak->id));
    m.AssignGroupTypes();
    EXPECT_NE(m.Group(ranged)->type, GroupLongRange);
}

TEST_F(AiGroups, ReadinessScalesWithTheLevel) {
    struct Case {
        int level, needed;
    } cases[] = {{1, 4}, {3, 8}, {6, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        FreeAIManager();
        ArmyGroupManager& m = *Make(c.level).groups;
        const int index = m.NewArmyGroup();
        ArmyGroup& g = *m.Group(index);
        g.type = GroupNormal;
        for (int i = 0; i < c.needed; ++i) {
            m.CheckGroupReady(g);
            EXPECT_EQ(g.active, 0) << i;
            EXPECT_EQ(g.mission, MissionRecruit);
            Unit* u = world->AddUnit("AHSX", 1, 2 + i, 20 + c.level);
            m.AddGroupMember(g, static_cast<int16_t>(u->id));
        }
        m.CheckGroupReady(g);
        EXPECT_EQ(g.active, 1);
    }
}

TEST_F(AiGroups, TypesWithoutSizesGatherLikeOrdinaryGroups) {
    ArmyGroupManager& m = *Make(4).groups;
    uint32_t lo6, hi6, lo0, hi0, lo9, hi9;
    m.TypeSizes(GroupWeak, lo6, hi6);
    m.TypeSizes(GroupNormal, lo0, hi0);
    m.TypeSizes(GroupNone, lo9, hi9);
    EXPECT_EQ(lo6, lo0);
    EXPECT_EQ(hi6, hi0);
    EXPECT_EQ(lo9, lo0);
    EXPECT_EQ(lo0, 10u);
}

TEST_F(AiGroups, IdleUnitsJoinGroupsAndLeaveThemWithATask) {
    AIPlayer& p = Make(3);
    for (int i = 0; i < 5; ++i) world->AddUnit("AHSX", 1, 10 + i, 10);
    p.RefreshOwnUnitList();
    p.groups->AssignIdleUnits();
    int grouped = 0;
    for (auto* n = p.ownObjects; n != nullptr; n = n->next) grouped += n->group >= 0;
    EXPECT_EQ(grouped, 5);
    EXPECT_EQ(p.groups->GroupCount(), 1);
    const int index = p.ownObjects->group;
    p.groups->RemoveMember(index, p.ownObjects->id, true);
    EXPECT_EQ(p.ownObjects->group, -1);
    EXPECT_EQ(p.groups->Group(index)->memberCount, 4);
}

// A group drops a target that has left the side it was chosen from (a mine knocked out to the
// neutral side, a building another side took); a Conversion group's targets belong to no one
// side and stay.
TEST_F(AiGroups, ATargetThatChangedSidesIsDropped) {
    struct Case {
        const char* name;
        int type, targetSide, ownerAfter;
        bool kept;
    } cases[] = {
        {"still the enemy's", GroupNormal, 2, 2, true},
        {"gone to the neutral side", GroupNormal, 2, 6, false},
        {"taken by a third side", GroupMineKiller, 2, 3, false},
        {"conversion target", GroupConversion, ConversionSide, 6, true},
    };
    ArmyGroupManager& m = *Make(3).groups;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Building* target = world->AddBuilding("BKH0", 2, 40, 40);
        ArmyGroup& g = *m.Group(m.NewArmyGroup());
        g.type = static_cast<int16_t>(c.type);
        g.targetSide = static_cast<int16_t>(c.targetSide);
        g.mission = MissionAttack;
        g.targetId = static_cast<int16_t>(target->id);
        g.x = g.y = 10;
        target->owner = static_cast<int16_t>(c.ownerAfter);
        m.AdvanceGroupStage(g);
        EXPECT_EQ(g.mission, c.kept ? MissionAttack : MissionNone);
        EXPECT_EQ(g.targetId, c.kept ? target->id : -1);
    }
}

// A member takes the nearest enemy for its threat; of two as near, the one it already had, else
// the one of the lower side (the first a walk over the sides' lists meets), wherever they stand.
TEST_F(AiGroups, AMemberTakesTheNearestThreatAndTheFirstOfEquals) {
    MakeSide(2, -1, 0, 60, 60);
    MakeSide(3, -1, 0, 60, 2);
    ArmyGroupManager& m = *Make(3).groups;
    struct Case {
        const char* name;
        int x, y;            // the member's cell
        int lowDx, highDx;   // the enemies of sides 2 and 3, beside it on its row
        bool remembersHigh;  // the member had side 3's enemy before
        int expectedSide;
    } cases[] = {
        {"as near, side 3's in the lower bucket", 12, 12, 5, -5, false, 2},
        {"side 3's nearer", 40, 12, 5, -2, false, 3},
        {"as near, side 3's remembered", 12, 40, 5, -5, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* own = world->AddUnit("AHSX", 1, c.x, c.y);
        Unit* low = world->AddUnit("AHSX", 2, c.x + c.lowDx, c.y);
        Unit* high = world->AddUnit("AHSX", 3, c.x + c.highDx, c.y);
        ArmyGroup& g = *m.Group(GroupOf(m, {own}));
        g.members[0].threatId = c.remembersHigh ? static_cast<int16_t>(high->id) : -1;
        m.FightThreats(g);
        EXPECT_EQ(g.members[0].threatLevel, 1);
        EXPECT_EQ(g.members[0].threatId,
                  static_cast<int16_t>(c.expectedSide == 2 ? low->id : high->id));
    }
}

// A converting leader holds from a cell at its radius less one from the target, the one that
// takes in the most hostile buildings, and only a cell it can walk to.
TEST_F(AiGroups, TheHoldCellTakesInTheMostBuildingsWithinReach) {
    constexpr uint8_t Rock = 12;
    // A wall of rock six cells round (50, 50).
    world->SetTerrain([](int x, int y) -> uint8_t {
        return std::max(std::abs(x - 50), std::abs(y - 50)) == 6 ? Rock : 0;
    });
    AIPlayer& p = Make(3);
    Building* open = world->AddBuilding("BKH0", 2, 20, 30);
    world->AddBuilding("BBHX", 2, 25, 30);  // beside it, east
    Building* walled = world->AddBuilding("BKH0", 2, 50, 50);
    Unit* leader = world->AddUnit("AHSX", 1, 10, 10);
    BuildSectorGraph();
    int x = -5, y = -5;
    ASSERT_TRUE(ChooseHoldCell(p, static_cast<int32_t>(open->id), 4,
                               static_cast<int32_t>(leader->id), x, y));
    EXPECT_EQ(TableDistance(x - 20, y - 30), 3) << x << "," << y;
    EXPECT_LE(TableDistance(x - 25, y - 30), 3) << x << "," << y;
    EXPECT_FALSE(ChooseHoldCell(p, static_cast<int32_t>(walled->id), 4,
                                static_cast<int32_t>(leader->id), x, y));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    FreeSectorGraph();
}

// At its target a Conversion group's leader walks to the hold cell and there holds the tower,
// where any other group attacks it.
TEST_F(AiGroups, AConversionLeaderHoldsATowerFromItsHoldCell) {
    world->AddBuildingType("BTHX", 2, 2);
    AIPlayer& p = Make(3);
    MakeSide(2, -1, 0, 60, 60);
    Building* tower = world->AddBuilding("BTHX", 2, 40, 40);
    Unit* leader = world->AddUnit("AHSX", 1, 40, 30);
    leader->holdAbility = 1;
    Unit* other = world->AddUnit("AHSX", 1, 45, 25);
    BuildSectorGraph();
    ArmyGroupManager& m = *p.groups;
    ArmyGroup& g = *m.Group(GroupOf(m, {leader, other}));
    g.type = GroupConversion;
    g.targetSide = ConversionSide;
    g.mission = MissionAttack;
    g.stage = StageMainAction;
    g.targetId = static_cast<int16_t>(tower->id);
    m.FightThreats(g);
    ASSERT_GE(g.holdX, 0);
    EXPECT_EQ(g.leaderId, static_cast<int16_t>(leader->id));
    ASSERT_NE(leader->orders.head, nullptr);
    EXPECT_EQ(leader->orders.head->type, OrderMove);
    EXPECT_EQ(leader->orders.head->x, g.holdX);
    EXPECT_EQ(leader->orders.head->y, g.holdY);
    // The other member follows the leader instead of attacking.
    ASSERT_NE(other->orders.head, nullptr);
    EXPECT_EQ(other->orders.head->type, OrderMove);
    // At the hold cell the leader holds the buildings around it.
    leader->TakeOffMap();
    leader->PlaceOnMap(g.holdX, g.holdY);
    m.RecomputeFigures(g);
    m.FightThreats(g);
    ASSERT_NE(leader->orders.head, nullptr);
    EXPECT_EQ(leader->orders.head->type, OrderTimedAction);
    FreeSectorGraph();
}

// A group that gathers or regroups stands round its leader: the leader stops where it is and the
// others come to it.
TEST_F(AiGroups, TheLeaderOfAGatheringOrRegroupingGroupStops) {
    struct Case {
        const char* name;
        uint8_t mission, stage;
    } cases[] = {{"recruiting", MissionRecruit, StageInitialising},
                 {"regrouping", MissionAttack, StageRegrouping}};
    AIPlayer& p = Make(3);
    MakeSide(2, -1, 0, 60, 60);
    Building* target = world->AddBuilding("BKH0", 2, 50, 50);
    int row = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* leader = world->AddUnit("AHSX", 1, 10, row);
        Unit* other = world->AddUnit("AHSX", 1, 18, row);
        row += 10;
        ArmyGroupManager& m = *p.groups;
        ArmyGroup& g = *m.Group(GroupOf(m, {leader, other}));
        g.mission = c.mission;
        g.stage = c.stage;
        g.targetId = static_cast<int16_t>(target->id);
        ASSERT_EQ(g.leaderId, static_cast<int16_t>(leader->id));
        OrderMoveTo(leader, 30, 30, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false,
                    nullptr);
        ASSERT_NE(leader->orders.head, nullptr);
        m.FightThreats(g);
        EXPECT_EQ(leader->orders.head, nullptr);
        ASSERT_NE(other->orders.head, nullptr);
        EXPECT_EQ(other->orders.head->type, OrderMove);
        EXPECT_EQ(other->orders.head->x, 10);
    }
}

// A weak unit joins only the groups of weak units (or a Conversion group): beside an untyped
// group of soldiers it starts a group of its own, and a soldier joins that untyped group.
TEST_F(AiGroups, AWeakUnitKeepsOutOfTheOtherGroups) {
    ArmyGroupManager& m = *Make(3).groups;
    Unit* soldier = world->AddUnit("AHSX", 1, 20, 20);
    const int untyped = GroupOf(m, {soldier});
    ASSERT_EQ(m.Group(untyped)->type, GroupNone);
    Unit* weak = world->AddUnit("AHWX", 1, 22, 20);
    const int chosen = m.ChooseGroupFor(weak);
    EXPECT_NE(chosen, untyped);
    EXPECT_GE(chosen, 0);
    EXPECT_EQ(m.ChooseGroupFor(world->AddUnit("AHSX", 1, 21, 21)), untyped);
}

}  // namespace

namespace {

class AiTargetTables : public ai_test::AiFixture {};

TEST_F(AiTargetTables, RebuiltAtMostEveryFifteenSecondsOfRealTime) {
    MakeSide(1, 3, 0, 10, 10);
    MakeSide(2, -1, 0, 50, 50);
    CreateAIManager();
    ArmyGroupManager& m = *Player(1)->groups;
    world->AddBuilding("BKH0", 2, 50, 50);
    m.RefreshTargetTable(2);
    EXPECT_EQ(m.tables[2].count, 1);
    world->AddBuilding("BBHX", 2, 40, 50);
    clock.Advance(TargetTableAge);
    m.RefreshTargetTable(2);
    EXPECT_EQ(m.tables[2].count, 1);
    clock.Advance(1);
    m.RefreshTargetTable(2);
    EXPECT_EQ(m.tables[2].count, 2);
    // An ally's table stays empty; the own side is its own ally.
    m.RefreshTargetTable(1);
    EXPECT_EQ(m.tables[1].count, 0);
}

// Each entry's danger is the strength of the enemies within the target's reach, the cells on the
// reach's edge included, as a walk over the whole map measures it.
TEST_F(AiTargetTables, AnEntrysDangerCountsTheEnemiesWithinReach) {
    MakeSide(1, 3, 0, 10, 10);
    MakeSide(2, -1, 0, 50, 50);
    MakeSide(3, -1, 0, 5, 60);
    CreateAIManager();
    AIPlayer& p = *Player(1);
    Building* keep = world->AddBuilding("BKH0", 2, 40, 40);
    world->AddBuilding("BBHX", 2, 12, 50);
    // A 3-cell keep reaches 15 cells: three enemies stand on or within its reach (one of its own
    // side), two just beyond it, one is the player's own.
    int within = 0;
    for (auto [side, x, y, in] : {std::tuple{2, 55, 40, true},
                                  {3, 56, 40, false},
                                  {3, 40, 25, true},
                                  {2, 25, 25, true},
                                  {3, 24, 40, false},
                                  {1, 41, 41, false},
                                  {3, 12, 56, false},
                                  {2, 63, 63, false}}) {
        const Unit* u = world->AddUnit("AHSX", side, x, y);
        if (in) within += GetArmyValue(u->armyTypeIndex);
    }
    ArmyGroupManager& m = *p.groups;
    m.RefreshTargetTable(2);
    ASSERT_EQ(m.tables[2].count, 2);
    for (int i = 0; i < m.tables[2].count; ++i) {
        const TargetEntry& e = m.tables[2].entries[static_cast<size_t>(i)];
        WorldObject* o = world->Registry().GetObjectById(e.id, -1);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(e.danger, MeasureDanger(p, o, 0)) << "entry " << i;
        if (o == keep) EXPECT_EQ(e.danger, within);
    }
}

}  // namespace
