// One step of a unit's AI script on a small battle: which rule acts, the busy flag against a
// player's order, the escort that loses its target, patrols, the guard square at the map's edge
// and the queue of recent hits.

#include <gtest/gtest.h>

#include "ai/scripts/unit_ai_scripts.h"
#include "tests/ai/ai_fixture.h"
#include "world/orders/orders.h"
#include "world/units/unit.h"
#include "world/units/unit_ai_control.h"

namespace {

using ai_test::AiFixture;

UnitAICondition Holds() {
    // Distance to the unit itself: holds at once, whatever the sense.
    return UnitAICondition{8, SubjectSelf, 0, 0, 1, 0};
}

UnitAIAction Do(int16_t kind, int16_t subject = SubjectSelf) {
    return UnitAIAction{1, kind, 0, subject};
}

class UnitAIStep : public AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        MakeSide(0, -1, 0, 5, 5);
        MakeSide(1, -1, 0, 60, 60);
        scripts = GetUnitAIScripts();
        ASSERT_NE(scripts, nullptr);
        unit = world->AddUnit("AHSX", 0, 30, 30, 100);
        ASSERT_NE(unit, nullptr);
        unit->record.SetI16(unit_record::Damage, 20);  // a unit without attack drops its targets
    }
    // A new script in the library's next slot, attached to the unit.
    int Attach(const UnitAIScriptBody& body, int32_t target = -1) {
        const int n = scripts->count++;
        scripts->bodies[static_cast<size_t>(n)] = body;
        SetUnitAIScript(unit, n, target);
        return n;
    }
    static UnitAIRule Rule(int16_t priority, const UnitAIAction& action, uint8_t busy = 0) {
        UnitAIRule r;
        r.enabled = 1;
        r.priority = priority;
        r.action = action;
        r.busy = busy;
        r.conditions[2] = Holds();
        return r;
    }
    void ExpectMoveTo(int x, int y, uint8_t mark = 1) {
        const OrderNode* head = unit->orders.head;
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->type, OrderMove);
        EXPECT_EQ(head->x, x);
        EXPECT_EQ(head->y, y);
        EXPECT_EQ(head->subOrder, mark);
    }
    void SetGuardCell(int x, int y) {
        unit->aiState.guardCell = static_cast<uint32_t>(x) | (static_cast<uint32_t>(y) << 16);
    }
    UnitAIScripts* scripts = nullptr;
    Unit* unit = nullptr;
};

TEST_F(UnitAIStep, TheHighestPriorityActsAndTiesGoToTheLowerIndex) {
    UnitAIScriptBody body;
    body.rules[2] = Rule(100, Do(0));  // to the side's start, 5,5
    body.rules[5] = Rule(100, Do(9));  // back to the guard cell
    Attach(body);
    SetGuardCell(40, 41);
    RunUnitAI(unit);
    ExpectMoveTo(5, 5);
    EXPECT_EQ(unit->aiState.lastAction, 0);

    body.rules[5].priority = 101;
    Attach(body);
    SetGuardCell(40, 41);
    RunUnitAI(unit);
    ExpectMoveTo(40, 41);
    EXPECT_EQ(unit->aiState.lastAction, 9);
}

TEST_F(UnitAIStep, ANewUnitDoesNotGuardTheMapCorner) {
    // The script a unit takes when it is created is set before the figure is placed.
    EXPECT_EQ(unit->aiState.guardCell, 0xFFFFFFFFu);
    UnitAIScriptBody body;
    body.rules[0] = Rule(100, Do(9));  // back to the guard cell, when one is set
    unit->aiScript = static_cast<int16_t>(scripts->count++);
    scripts->bodies[static_cast<size_t>(unit->aiScript)] = body;
    RunUnitAI(unit);
    EXPECT_EQ(unit->orders.head, nullptr);
}

TEST_F(UnitAIStep, ARuleWithoutUsedConditionsNeverFires) {
    UnitAIScriptBody body;
    body.rules[0] = Rule(1000, Do(0));
    body.rules[0].conditions = {};
    body.defaultAction = Do(9, -1);
    Attach(body);
    SetGuardCell(40, 41);
    RunUnitAI(unit);
    ExpectMoveTo(40, 41);

    // Without a default action the unit-AI orders are dropped.
    body.defaultAction = UnitAIAction{};
    Attach(body);
    ASSERT_TRUE(OrderMoveTo(unit, 44, 44, NoSpeedOverride, 2, 1, QueueReplace, false, nullptr));
    RunUnitAI(unit);
    EXPECT_EQ(unit->orders.head, nullptr);
}

TEST_F(UnitAIStep, ConditionsAndTheirSense) {
    // The unit at 30,30 (100 of 120 hit points: 83 %), a friend 10 cells away as the kept
    // target, an enemy next to the friend; the guard square is 20 cells round 30,30.
    Unit* friendUnit = world->AddUnit("AHSX", 0, 40, 30, 100);
    Unit* enemy = world->AddUnit("AHSX", 1, 41, 30, 100);
    ASSERT_TRUE(friendUnit && enemy);
    struct Case {
        const char* what;
        UnitAICondition condition;
        bool fires;
    };
    const Case cases[] = {
        {"alive", {2, SubjectSelf, 0, 0, 1, 1}, true},
        {"not alive", {2, SubjectSelf, 0, 0, 1, 0}, false},
        {"83 % below 90", {5, SubjectSelf, 0, 90, 1, 1}, true},
        {"83 % below 83", {5, SubjectSelf, 0, 83, 1, 1}, false},
        {"target nearer than 20", {8, SubjectKeptTarget, 0, 20, 1, 1}, true},
        {"target not nearer than 20", {8, SubjectKeptTarget, 0, 20, 1, 0}, false},
        {"target nearer than 10", {8, SubjectKeptTarget, 0, 10, 1, 1}, false},
        {"no hero on the map", {2, SubjectHero, 0, 0, 1, 1}, false},
        {"no hero, negated", {2, SubjectHero, 0, 0, 1, 0}, false},
        {"unknown subject", {2, 7, 0, 0, 1, 1}, false},
        {"an enemy touches the target", {7, SubjectKeptTarget, 0, 0, 1, 1}, true},
        {"no enemy touches the unit", {7, SubjectSelf, 0, 0, 1, 1}, false},
        {"kind outside the table holds", {9, SubjectSelf, 0, 0, 1, 0}, true},
        {"guard area: inside", {2, SubjectKeptTarget, 1, 0, 1, 1}, true},
    };
    for (const Case& c : cases) {
        UnitAIScriptBody body;
        body.rules[0] = Rule(100, Do(0));
        body.rules[0].conditions[2] = c.condition;
        Attach(body);
        unit->aiState.keptTarget = static_cast<int32_t>(friendUnit->id);
        OrderList_Clear(unit->orders);
        RunUnitAI(unit);
        EXPECT_EQ(unit->orders.head != nullptr, c.fires) << c.what;
    }
    // Outside the guard square a guard-area condition fails whatever its sense.
    for (uint8_t sense : {0, 1}) {
        UnitAIScriptBody body;
        body.rules[0] = Rule(100, Do(0));
        body.rules[0].conditions[2] = UnitAICondition{2, SubjectKeptTarget, 1, 0, 1, sense};
        Attach(body);
        SetGuardCell(5, 5);
        unit->aiState.keptTarget = static_cast<int32_t>(friendUnit->id);
        OrderList_Clear(unit->orders);
        RunUnitAI(unit);
        EXPECT_EQ(unit->orders.head, nullptr) << int{sense};
    }
}

TEST_F(UnitAIStep, OnlyBusyRulesOverrideAPlayersOrder) {
    UnitAIScriptBody body;
    body.rules[0] = Rule(100, Do(0));
    body.defaultAction = Do(9, -1);
    Attach(body);
    ASSERT_TRUE(OrderMoveTo(unit, 50, 50, NoSpeedOverride, 0, 0, QueueReplace, false, nullptr));
    SetGuardCell(40, 41);
    RunUnitAI(unit);
    ExpectMoveTo(50, 50, 0);  // neither the rule nor the default action touched it

    body.rules[0].busy = 1;
    Attach(body);
    ASSERT_TRUE(OrderMoveTo(unit, 50, 50, NoSpeedOverride, 0, 0, QueueReplace, false, nullptr));
    RunUnitAI(unit);
    ExpectMoveTo(5, 5, 0);  // a busy rule's order is given like a player's
}

TEST_F(UnitAIStep, AnEscortFollowsItsTargetEvenUnderAPlayersOrder) {
    Unit* leader = world->AddUnit("AHSX", 0, 30, 55, 100);
    ASSERT_NE(leader, nullptr);
    SetUnitAIScript(unit, 7, static_cast<int32_t>(leader->id));
    ASSERT_TRUE(OrderMoveTo(unit, 2, 30, NoSpeedOverride, 0, 0, QueueReplace, false, nullptr));
    RunUnitAI(unit);
    ExpectMoveTo(30, 55, 0);
}

TEST_F(UnitAIStep, AnEscortWhoseTargetDiesGuardsWhereItStands) {
    Unit* leader = world->AddUnit("AHSX", 0, 34, 30, 100);
    ASSERT_NE(leader, nullptr);
    SetUnitAIScript(unit, 8, static_cast<int32_t>(leader->id));
    SetGuardCell(1, 1);
    leader->state = ObjectStateDead;
    RunUnitAI(unit);
    EXPECT_EQ(unit->aiScript, GuardHereUnitAIScript);
    EXPECT_EQ(unit->aiState.guardCell, 30u | (30u << 16));
    EXPECT_EQ(unit->aiState.keptTarget, -1);
    EXPECT_EQ(unit->orders.head, nullptr);
}

TEST_F(UnitAIStep, PatrolsGoRoundTheGuardSquare) {
    UnitAIScriptBody body;
    body.rules[0] = Rule(100, Do(8));
    Attach(body);
    // Guard square around 30,40 with leash 20: x 10..50, y 20..60. Near corner 0, on to 1.
    unit->sprite->cellX = 10;
    unit->sprite->cellY = 22;
    SetGuardCell(30, 40);
    RunUnitAI(unit);
    EXPECT_EQ(unit->aiState.patrolCorner, 1);
    ExpectMoveTo(10, 60);
    unit->aiState.patrolCorner = 9;  // out of range: back to corner 0, far away
    unit->sprite->cellX = 30;
    unit->sprite->cellY = 50;
    RunUnitAI(unit);
    EXPECT_EQ(unit->aiState.patrolCorner, 0);
    ExpectMoveTo(10, 20);
}

TEST_F(UnitAIStep, TheGuardSquareIsCutAtTheMapsEdges) {
    // Around 60,61 with leash 20: x 40..63, y 41..63 on the 64-cell map.
    SetUnitAIScript(unit, 2, -1);
    SetGuardCell(60, 61);
    struct Case {
        int x, y;
        bool inside;
    };
    for (const Case& c :
         {Case{63, 63, true}, Case{40, 41, true}, Case{39, 50, false}, Case{50, 40, false}}) {
        Unit* other = world->AddUnit("AHSX", 1, c.x, c.y, 100);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(IsInGuardArea(unit, other), c.inside) << c.x << "," << c.y;
    }
    EXPECT_TRUE(IsInGuardArea(unit, unit));
    SetUnitAIScript(unit, -1, -1);
    EXPECT_FALSE(IsInGuardArea(unit, world->AddUnit("AHSX", 1, 60, 61, 100))) << "no script";
}

TEST_F(UnitAIStep, HitsAreRememberedForFourSecondsOncePruned) {
    Unit* raider = world->AddUnit("AHSX", 1, 33, 30, 100);
    ASSERT_NE(raider, nullptr);
    UnitAIScriptBody body;
    body.rules[0] = Rule(100, Do(2));
    body.rules[0].conditions[2] = UnitAICondition{6, SubjectSelf, 0, 0, 1, 1};
    Attach(body);
    QueueUnitAttacked(unit, raider);
    const auto struck = [&] {
        OrderList_Clear(unit->orders);
        RunUnitAI(unit);
        const OrderNode* head = unit->orders.head;
        return head != nullptr && head->type == OrderActOnTarget && head->targetId == raider->id;
    };
    EXPECT_TRUE(struck());
    EXPECT_EQ(unit->aiState.aiTarget, static_cast<int32_t>(raider->id));
    clock.Advance(3500);
    EXPECT_TRUE(struck());  // pruned, still young
    clock.Advance(600);
    EXPECT_TRUE(struck()) << "4.1 s old, but the last pruning was 0.6 s ago";
    clock.Advance(500);
    EXPECT_FALSE(struck());

    // The queue ends with the battle.
    QueueUnitAttacked(unit, raider);
    FreeAIManager();
    EXPECT_TRUE(scripts->attacked.empty());
}

TEST_F(UnitAIStep, AScriptNumberOutsideTheLibraryDoesNothing) {
    unit->aiScript = static_cast<int16_t>(scripts->count);
    RunUnitAI(unit);
    unit->aiScript = 99;
    RunUnitAI(unit);
    EXPECT_EQ(unit->orders.head, nullptr);
}

}  // namespace
