// The conversion abilities of units and buildings: holding the hostile buildings in reach, the
// timed action and its end, the queued ability, orders on held buildings, and a building's
// conversion stopped by damage.

#include "world/conversion/hold_abilities.h"

#include <gtest/gtest.h>

#include <vector>

#include "frame/clock/game_clock.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "tests/world/screen_message_recorder.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/conversion/conversion.h"
#include "world/conversion/group_effects.h"
#include "world/orders/order_execution.h"
#include "world/orders/orders.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/units/experience.h"
#include "world/units/unit.h"

namespace {

// Payloads of the unit lists sent during a test. A list names the side that receives objects, so
// an empty vector means that nothing was converted.
std::vector<std::vector<uint8_t>> g_unitLists;
int g_conversionStarts = 0;

// Gives each test fresh side records, an empty group-effect table and a fixed clock, and catches
// the two messages a conversion sends. The handlers only record, so the tests judge a conversion
// by its message rather than by a changed owner.
class WorldHoldAbilities : public ::testing::Test {
protected:
    world_test::WorldBuilder world{64};
    SidesState sides;
    SidesState* previous = nullptr;

    void SetUp() override {
        previous = SetCurrentSidesState(&sides);
        ResetGroupEffects();
        // A known start time lets the tests state when an action ends as a plain sum.
        SetGameClock(100000);
        world.AddBuildingType("BKD1", 2, 2);
        g_unitLists.clear();
        g_conversionStarts = 0;
        SetNetCodeHandler(NetCodeUnitList, [](const NetMessageHeader&, const uint8_t* p, size_t n) {
            g_unitLists.emplace_back(p, p + n);
        });
        SetNetCodeHandler(NetCodeBuildingConversion, [](const NetMessageHeader&, const uint8_t*,
                                                        size_t) { ++g_conversionStarts; });
    }
    // The handlers and the sides pointer are global while the side records belong to the fixture,
    // so both must be undone before the fixture is destroyed.
    void TearDown() override {
        SetNetCodeHandler(NetCodeUnitList, nullptr);
        SetNetCodeHandler(NetCodeBuildingConversion, nullptr);
        ResetGroupEffects();
        SetCurrentSidesState(previous);
    }
    // Adds a unit of the local side with the ability switched on; without it HoldEnemiesAround
    // refuses. The result may be null, so callers check it.
    Unit* AddCaster(int x, int y) {
        Unit* unit = world.AddUnit("AHSW", LocalSide(), x, y);
        if (unit != nullptr) unit->holdAbility = 1;
        return unit;
    }
    // Adds up the inUse flags, which are 0 for a free slot and 1 for a taken one.
    static int UsedSlots() {
        int used = 0;
        for (const GroupEffectRecord& slot : GetGroupEffectTable().slots) used += slot.inUse;
        return used;
    }
};

// The hold becomes a timed order whose x and y carry the radius and the seconds instead of a
// place. The near keep is 3 cells away, within the radius of 4. From clock 100000 the 45 seconds
// end at 145000, so 120000 is too early and 145001 is just past it.
TEST_F(WorldHoldAbilities, AUnitHoldsTheKeepInReachAndTakesItWhenItsTimeRunsOut) {
    Unit* caster = AddCaster(10, 10);
    Building* keep = world.AddBuilding("BKD1", 1, 13, 10);
    Building* farKeep = world.AddBuilding("BKD1", 1, 40, 40);
    ASSERT_TRUE(caster && keep && farKeep);

    // A second argument of 0 starts the hold at once; 1 puts it at the end of the order queue.
    ASSERT_TRUE(HoldEnemiesAround(caster, 0));
    ASSERT_NE(caster->orders.head, nullptr);
    EXPECT_EQ(caster->orders.head->type, OrderTimedAction);
    EXPECT_EQ(caster->orders.head->x, 4);   // the radius
    EXPECT_EQ(caster->orders.head->y, 45);  // the seconds
    EXPECT_EQ(caster->actionEnd, 100000u + 45000u);
    EXPECT_EQ(keep->held, 1);
    EXPECT_EQ(farKeep->held, 0);
    EXPECT_EQ(UsedSlots(), 1);
    // Asked again while it runs: a success that changes nothing.
    EXPECT_TRUE(HoldEnemiesAround(caster, 0));
    EXPECT_EQ(UsedSlots(), 1);

    // Half way nothing ends.
    SetGameClock(100000 + 20000);
    ExecuteCurrentOrder(caster, 0);
    EXPECT_TRUE(g_unitLists.empty());

    // The time runs out: the slot is released and the keep still in reach goes to the side.
    SetGameClock(100000 + 45001);
    ExecuteCurrentOrder(caster, 0);
    ASSERT_EQ(g_unitLists.size(), 1u);
    // Byte 0 is the side that gains the objects, byte 1 their number, and the first id starts at
    // byte 3.
    EXPECT_EQ(g_unitLists[0][0], LocalSide());
    EXPECT_EQ(g_unitLists[0][1], 1);
    EXPECT_EQ(tess::bytes::LoadU16(g_unitLists[0].data() + 3), keep->id);
    EXPECT_EQ(keep->held, 0);
    EXPECT_EQ(UsedSlots(), 0);
    EXPECT_EQ(caster->actionRunning, 0);
}

TEST_F(WorldHoldAbilities, NothingToHoldOrNoAbilityRefusesAndACancelledHoldTakesNothing) {
    Unit* caster = AddCaster(10, 10);
    Unit* plain = world.AddUnit("AHSW", LocalSide(), 12, 12);
    ASSERT_TRUE(caster && plain);
    plain->holdAbility = 0;
    EXPECT_FALSE(HoldEnemiesAround(caster, 0));  // nothing hostile in reach
    EXPECT_EQ(caster->orders.head, nullptr);

    // Added after the first refusal, so that one came from a lack of targets. The plain unit has
    // this keep in reach and is refused for its missing ability.
    Building* keep = world.AddBuilding("BKD1", 1, 13, 10);
    ASSERT_NE(keep, nullptr);
    EXPECT_FALSE(HoldEnemiesAround(plain, 0));
    ASSERT_TRUE(HoldEnemiesAround(caster, 0));
    // Cut short (as damage does): its order ends without a conversion, the slot goes at the next
    // per-second check.
    CancelTimedAction(caster);
    // 160000 is well past the planned end at 145000, so time alone would allow the conversion and
    // the cancel must be what prevents it.
    SetGameClock(100000 + 60000);
    // FinishOrder is handed a timed order built here, since what matters is how it treats a caster
    // whose action was cancelled.
    OrderNode ended;
    ended.type = OrderTimedAction;
    FinishOrder(caster, &ended);
    EXPECT_TRUE(g_unitLists.empty());
    UpdateGroupEffects(GetGameClock());
    EXPECT_EQ(UsedSlots(), 0);
    EXPECT_EQ(keep->held, 0);
}

// Queuing adds an OrderHoldAbility entry and holds nothing yet. When the queue reaches it, the
// entry gives way to the running OrderTimedAction, and only then is the keep marked as held.
TEST_F(WorldHoldAbilities, AQueuedHoldStartsWhenTheOrdersBeforeItAreDone) {
    Unit* caster = AddCaster(10, 10);
    Building* keep = world.AddBuilding("BKD1", 1, 13, 10);
    ASSERT_TRUE(caster && keep);
    // A stop is done at once; the hold queued behind it comes up next.
    OrderNode stop;
    stop.type = OrderStop;
    ASSERT_TRUE(OrderList_Append(caster->orders, stop));
    ASSERT_TRUE(HoldEnemiesAround(caster, 1));
    ASSERT_NE(caster->orders.head, nullptr);
    ASSERT_NE(caster->orders.head->next, nullptr);
    EXPECT_EQ(caster->orders.head->next->type, OrderHoldAbility);
    EXPECT_EQ(keep->held, 0);

    // One run both finishes the stop and starts the hold behind it.
    RunOrderQueue(caster);
    ASSERT_NE(caster->orders.head, nullptr);
    EXPECT_EQ(caster->orders.head->type, OrderTimedAction);
    EXPECT_EQ(caster->actionRunning, 1);
    EXPECT_EQ(keep->held, 1);
}

TEST_F(WorldHoldAbilities, TheLocalPlayersOrdersOnAHeldBuildingEnd) {
    Unit* unit = world.AddUnit("AHSW", LocalSide(), 5, 5);
    Unit* foreign = world.AddUnit("AHSW", 2, 6, 5);
    Building* keep = world.AddBuilding("BKD1", 1, 13, 10);
    ASSERT_TRUE(unit && foreign && keep);
    OrderNode order;
    order.type = OrderActOnTarget;
    order.targetId = keep->id;
    order.targetOwner = keep->owner;
    // The order is unfinished before the keep is held, so the held flag is what completes it for
    // the local unit. The same order given to side 2's unit goes on.
    EXPECT_FALSE(IsOrderComplete(unit, &order));
    keep->held = 1;
    EXPECT_TRUE(IsOrderComplete(unit, &order));
    EXPECT_FALSE(IsOrderComplete(foreign, &order));
}

TEST_F(WorldHoldAbilities, ABuildingConvertsFartherForAComputerSideAndDamageStopsIt) {
    struct Case {
        bool computer;
        bool started;
        uint32_t seconds;
    };
    // The enemy keep stands 29 cells away: beyond a human keep's 28, within a computer's 32.
    for (const Case& c : {Case{false, false, 0}, Case{true, true, 120}}) {
        ResetGroupEffects();
        g_unitLists.clear();
        SetSideComputerControlled(LocalSide(), c.computer);
        // The second case is placed 20 rows lower, because the buildings of the first one are
        // still standing.
        Building* caster = world.AddBuilding("BKD1", LocalSide(), 2, 10 + (c.computer ? 20 : 0));
        Building* enemy = world.AddBuilding("BKD1", 1, 32, 10 + (c.computer ? 20 : 0));
        ASSERT_TRUE(caster && enemy);
        // The counter runs on across the cases, so the difference is what belongs to this call.
        const int starts = g_conversionStarts;
        EXPECT_EQ(HoldUnitsAroundBuilding(caster), c.started) << c.computer;
        EXPECT_EQ(g_conversionStarts - starts, c.started ? 1 : 0);
        if (!c.started) {
            EXPECT_EQ(caster->converting, 0);
            continue;
        }
        EXPECT_EQ(caster->conversionEnd - caster->conversionStart, c.seconds * 1000);
        EXPECT_EQ(enemy->held, 1);
        SetGameClock(GetGameClock() + 60000);
        // 60 of the 120 seconds have passed. Once the conversion has stopped, the percentage reads
        // 0 again.
        EXPECT_EQ(GetConversionPercent(caster), 50);

        // A hit stops it; the slot and the held flag go at the next check, nothing changes sides.
        caster->ApplyBuildingDamage(nullptr, 5);
        EXPECT_EQ(caster->converting, 0);
        EXPECT_EQ(GetConversionPercent(caster), 0);
        UpdateGroupEffects(GetGameClock());
        EXPECT_EQ(enemy->held, 0);
        EXPECT_EQ(UsedSlots(), 0);
        // Goes past the time at which the stopped conversion would have ended, so an update that
        // still acted on it would send a list.
        SetGameClock(GetGameClock() + 120000);
        caster->BuildingUpdate(GetGameClock());
        EXPECT_TRUE(g_unitLists.empty());

        // Started again and left to run, it takes the keep at its end.
        ASSERT_TRUE(HoldUnitsAroundBuilding(caster));
        SetGameClock(caster->conversionEnd + 1);
        caster->BuildingUpdate(GetGameClock());
        EXPECT_EQ(caster->converting, 0);
        ASSERT_EQ(g_unitLists.size(), 1u);
        EXPECT_EQ(tess::bytes::LoadU16(g_unitLists[0].data() + 3), enemy->id);
    }
    SetSideComputerControlled(LocalSide(), false);
}

// With nothing hostile in reach, a unit's or a building's owner sees text 65 as the main message
// for 2 s; another side's refusal shows nothing here.
TEST_F(WorldHoldAbilities, NothingHostileInReachIsShownToItsOwner) {
    Unit* unit = AddCaster(10, 10);
    Building* building = world.AddBuilding("BKD1", LocalSide(), 20, 20);
    Unit* other = world.AddUnit("AHSW", 1, 40, 40);
    ASSERT_TRUE(unit && building && other);
    // Gives the other side's unit the ability too, so its refusal also comes from finding nothing
    // in reach and the missing message depends on the owner.
    other->holdAbility = 1;
    struct Case {
        const char* what;
        bool (*hold)(WorldObject*);
        WorldObject* caster;
        bool shown;
    };
    // Wraps both hold calls in one signature so that the table can store them. Each cast is valid
    // because a case pairs its function with a caster of the matching type.
    const auto unitHold = [](WorldObject* o) {
        return HoldEnemiesAround(static_cast<Unit*>(o), 0);
    };
    const auto buildingHold = [](WorldObject* o) {
        return HoldUnitsAroundBuilding(static_cast<Building*>(o));
    };
    const Case cases[] = {{"a unit", unitHold, unit, true},
                          {"a building", buildingHold, building, true},
                          {"another side's unit", unitHold, other, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, since the check for exactly one call would fail if the previous
        // case's message were still counted.
        world_test::ScreenMessageRecorder recorder;
        EXPECT_FALSE(c.hold(c.caster));
        EXPECT_EQ(world_test::ScreenMessageRecorder::Shown(-1), c.shown);
        if (c.shown) {
            const auto& calls = world_test::ScreenMessageRecorder::Calls();
            ASSERT_EQ(calls.size(), 1u);
            // The recorded text is compared with the text's number written out as digits.
            EXPECT_EQ(calls[0].text, std::to_string(NoHostileBuildingsText));
            EXPECT_EQ(calls[0].duration, 2);
        }
    }
}

// The enemy keep is 4 cells away, well within a building's reach, so the refusals come from the
// caster's own state.
TEST_F(WorldHoldAbilities, ABuildingAtWorkOrProducingRefuses) {
    Building* caster = world.AddBuilding("BKD1", LocalSide(), 10, 10);
    Building* enemy = world.AddBuilding("BKD1", 1, 14, 10);
    ASSERT_TRUE(caster && enemy);
    caster->working = 1;
    EXPECT_FALSE(HoldUnitsAroundBuilding(caster));
    // Cleared before a production code is set, so the second refusal is due to the production
    // alone.
    caster->working = 0;
    caster->SetProductionCode(tess::bytes::FourCC("AHSW"));
    EXPECT_FALSE(HoldUnitsAroundBuilding(caster));
    EXPECT_EQ(enemy->held, 0);
}

}  // namespace
