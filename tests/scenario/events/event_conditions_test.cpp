// The condition kinds of the scenario events, tested for one player against statistics and world
// facts that each case sets.

#include <gtest/gtest.h>

#include <functional>

#include "fake_event_world.h"

namespace {

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

// Drives CheckEventConditions by hand, one player and one event at a time, and reads the verdict
// from the event's fire count, the posted messages and the local outcome fields. A test builds
// records with AddEvent, calls Start, and then sets the tallies or world facts that the condition
// looks at. Those tallies live in the global sides state that this accessor returns, so a test
// that runs several cases has to reset them between cases. Checks can also change state: they
// clear tallies, raise the fire count and settle the outcome, so the order of calls within a test
// matters.
SideStatisticsState& Stats() {
    return GetSidesState().statistics;
}

class EventConditions : public ::testing::Test, protected EventsTestBase {};

struct ConditionCase {
    const char* name;
    int kind;
    int amount;
    // What it holds depends on the kind: a four-character type code, a side or a resource index.
    // In the cases for a count or a stock, -1 stands for any type or all resources. For kind 6 it
    // picks the row of the kill matrix, so code 1 reads killMatrix[1][0].
    int32_t code;
    std::function<void(FakeEventWorld&)> setUp;
    bool fires;
};

// Amounts are compared in different ways. Kind 3 wants equality, so 5 standing meets 5 but 6 does
// not, while kind 27 accepts 3 against 2.
TEST_F(EventConditions, KindsFireOnlyWhenTheirTestHolds) {
    const uint32_t Knight = tess::bytes::FourCC("AKNI");
    const uint32_t Tower = tess::bytes::FourCC("BTOW");
    const ConditionCase cases[] = {
        {"buildings of a type at exactly the amount", 3, 5, static_cast<int32_t>(Tower),
         [](FakeEventWorld&) { Stats().buildings[0].standingByType[7] = 5; }, true},
        {"buildings past the amount never equal it", 3, 5, static_cast<int32_t>(Tower),
         [](FakeEventWorld&) { Stats().buildings[0].standingByType[7] = 6; }, false},
        {"all buildings summed when the code is any", 3, 3, -1,
         [](FakeEventWorld&) {
             // The two entries lie far apart in the table, and neither is 3 by itself. Only their
             // sum, 1 + 2, equals the amount.
             Stats().buildings[0].standingByType[1] = 1;
             Stats().buildings[0].standingByType[199] = 2;
         },
         true},
        {"units of a type", 4, 2, static_cast<int32_t>(Knight),
         [](FakeEventWorld&) { Stats().units[0].aliveByType[3] = 2; }, true},
        {"enemy units of a type killed", 5, 4, static_cast<int32_t>(Knight),
         [](FakeEventWorld&) { Stats().units[0].killsByType[3] = 4; }, true},
        {"a type that is not in the table", 5, 0, 12345, [](FakeEventWorld&) {}, false},
        {"kills of a side", 6, 3, 1, [](FakeEventWorld&) { Stats().units[0].killMatrix[1][0] = 3; },
         true},
        {"kills of a side out of range", 6, 0, 9, [](FakeEventWorld&) {}, false},
        {"buildings of a side destroyed", 9, 2, 6,
         [](FakeEventWorld&) { Stats().buildings[0].destructionMatrix[6][0] = 2; }, true},
        {"event counter 9 at least the amount", 27, 2, 0,
         [](FakeEventWorld&) { Stats().events[9][0] = 3; }, true},
        {"owned codes", 28, 2, 0, [](FakeEventWorld& w) { w.ownedCodes[0] = 2; }, true},
        {"one resource", 29, 100, 2, [](FakeEventWorld& w) { w.resources[0][2] = 100; }, true},
        {"all resources, one short", 29, 100, -1,
         [](FakeEventWorld& w) {
             // The stocks add up to 399, far above 100, yet the case must not fire: with code -1
             // the single 99 is enough to fail it.
             w.resources[0] = {100, 100, 99, 100};
         },
         false},
        {"a resource index out of range", 29, 0, 4, [](FakeEventWorld&) {}, false},
        {"one unit selected, one asked", 24, 1, -1,
         [](FakeEventWorld& w) {
             w.selection = {0, 1, 1, false};
         },
         true},
        {"two units selected, one asked", 24, 1, -1,
         [](FakeEventWorld& w) {
             // The third value is the number selected. Two fail against an amount of 1, so asking
             // for one unit means exactly one.
             w.selection = {0, 1, 2, false};
         },
         false},
        {"three selected, at least three asked", 24, 3, -1,
         [](FakeEventWorld& w) {
             w.selection = {0, 1, 3, false};
         },
         true},
        {"a building selected", 25, 0, -1,
         [](FakeEventWorld& w) {
             // The first value tells a building (1) from the units (0) of the cases above.
             w.selection = {1, 5, 1, false};
         },
         true},
        {"another side eliminated", 33, 0, 1, [](FakeEventWorld& w) { w.eliminated[1] = true; },
         true},
        {"the player's own side does not count", 33, 0, 0,
         [](FakeEventWorld& w) { w.eliminated[0] = true; }, false},
        {"a side's hero gone", 35, 0, 1, [](FakeEventWorld& w) { w.heroHitPoints[1] = 0; }, true},
        {"a side's hero alive", 35, 0, 1, [](FakeEventWorld& w) { w.heroHitPoints[1] = 10; },
         false},
        {"a kind that is never met", 7, 0, 0, [](FakeEventWorld&) {}, false},
        {"an unknown kind", 400, 0, 0, [](FakeEventWorld&) {}, false},
    };
    for (const ConditionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning into the same object drops the last case's facts and posted messages while the
        // address given to SetEventWorld stays good.
        world = FakeEventWorld{};
        // The type indices must follow the fresh world, which has empty type maps. They match the
        // tally entries that the cases fill: Knight at 3, Tower at 7.
        world.armyTypes[Knight] = 3;
        world.buildingTypes[Tower] = 7;
        ResetSidesState();
        ResetEventTable();
        AddEvent(1, c.kind, c.amount, c.code);
        Start();
        // The facts go in after Start, so the check below is the first step that can see them.
        c.setUp(world);
        CheckEventConditions(0, 1, nullptr);
        EXPECT_EQ(Fired(1), c.fires ? 1 : 0);
        // A firing is also announced once by message, and a refused condition must post nothing.
        EXPECT_EQ(world.CountPosted(NetCodeEventFired), c.fires ? 1 : 0);
    }
}

// A check is not read-only. Under mode 3 the building tally of 5 drops to 0 once used, while the
// unit tally keeps its 2.
TEST_F(EventConditions, CurrentCountsAreResetExceptUnitsInATutorial) {
    AddEvent(1, 3, 5, -1);
    AddEvent(2, 4, 2, -1);
    Start();
    Stats().buildings[0].standingByType[4] = 5;
    Stats().units[0].aliveByType[9] = 2;
    world.mode = 3;
    CheckEventConditions(0, 1, nullptr);
    CheckEventConditions(0, 2, nullptr);
    EXPECT_EQ(Stats().buildings[0].standingByType[4], 0);
    EXPECT_EQ(Stats().units[0].aliveByType[9], 2);
}

TEST_F(EventConditions, ARecordFiredByItsConditionIsNotDoneAtLimitOne) {
    // Amount 0 of resource 0 is met by the fake's empty stock, so this record's condition holds at
    // every check.
    AddEvent(1, 29, 0, 0);
    Start();
    CheckEventConditions(0, 1, nullptr);
    EXPECT_FALSE(Done(1));
    CheckEventConditions(0, 1, nullptr);
    EXPECT_EQ(Fired(1), 2);
    const auto& last = world.posted.back();
    EXPECT_EQ(last.code, NetCodeEventFired);
    // Little-endian layout: event 1 in four bytes, the done mark 0, then the raw fire count 3. The
    // raw count starts at 1, which is why Fired gives 2 here.
    EXPECT_EQ(last.payload, (std::vector<uint8_t>{1, 0, 0, 0, 0, 3, 0}));
}

TEST_F(EventConditions, GatesBeforeTheKind) {
    ScenarioEvent& e = AddEvent(1, 29, 0, 0);
    e.SetI16(event_field::Player, 1);
    Start();
    CheckEventConditions(0, 1, nullptr);  // another side's event
    // Player 6 does not tie the event to side 6: the check for side 0 gets past this gate and
    // fires further down.
    e.SetI16(event_field::Player, 6);
    // Mask 0x0005 needs flags 0 and 2 together. With flag 0 alone the word is 1, and the event
    // stays shut.
    e.SetI16(event_field::FlagMask, 0x0005);
    SetEventFlag(0, 1);
    CheckEventConditions(0, 1, nullptr);  // flag 2 missing
    EXPECT_EQ(Fired(1), 0);
    SetEventFlag(2, 1);
    // The fake describes whatever sprite it is handed with these values, so the pointer passed
    // below only has to be non-null.
    world.sprite = {true, true, 0, ""};
    CheckEventConditions(0, 1, reinterpret_cast<MapSprite*>(&world));  // a critter entered
    EXPECT_EQ(Fired(1), 0);
    // Player, flags and stock are as in the check before. Only the sprite is gone, so it was the
    // critter that held the event back.
    CheckEventConditions(0, 1, nullptr);
    EXPECT_EQ(Fired(1), 1);
    // Indices on either side of the table's 0 to 127. The calls just have to return; nothing is
    // asserted after them.
    CheckEventConditions(0, 128, nullptr);
    CheckEventConditions(0, -1, nullptr);
}

TEST_F(EventConditions, AreaEntryKinds) {
    AddEvent(1, 1, 0, static_cast<int32_t>(tess::bytes::FourCC("AKNI")));
    AddEvent(2, 2);
    ScenarioEvent& named = AddEvent(3, 31);
    const char name[] = "Aldric";
    // sizeof counts the terminating zero, so seven bytes go into the text of slot 3, which starts
    // at offset 16 of the slot.
    std::copy(name, name + sizeof name, named.bytes.begin() + ScenarioEvent::Slot(3, 16));
    Start();
    auto* sprite = reinterpret_cast<MapSprite*>(&world);
    world.sprite = {true, false, tess::bytes::FourCC("AKNI"), ""};
    for (int e = 1; e <= 3; ++e) CheckEventConditions(0, e, sprite);
    // The type code and the name both change, so the knight's record no longer matches and the
    // named one does. Over the two rounds each record must fire once.
    world.sprite = {true, false, tess::bytes::FourCC("AAHX"), "Aldric"};
    for (int e = 1; e <= 3; ++e) CheckEventConditions(0, e, sprite);
    EXPECT_EQ(Fired(1), 1);
    EXPECT_EQ(Fired(2), 1);
    EXPECT_EQ(Fired(3), 1);
}

TEST_F(EventConditions, MostKillsDecidesAndATieWithTheNeutralSideStartsTheCountdown) {
    AddEvent(0, 16);
    Start();
    Stats().units[0].kills = 4;
    Stats().units[1].kills = 2;
    // Side 6 draws level with side 0 at 4 kills. That tie starts a countdown even though the side
    // being checked, 1, has only 2.
    Stats().units[6].kills = 4;
    CheckEventConditions(1, 0, nullptr);
    ASSERT_EQ(world.CountPosted(NetCodeTieCountdown), 1);
    EXPECT_EQ(LoadU32(world.posted[0].payload.data()), 300u);
    // The payload is the length in seconds as 32 bits, followed by the index of the event that
    // tied, here 0.
    EXPECT_EQ(LoadU16(world.posted[0].payload.data() + 4), 0);
    Stats().units[6].kills = 3;
    world.posted.clear();
    CheckEventConditions(1, 0, nullptr);  // side 0 leads: side 1 has lost
    ASSERT_EQ(world.CountPosted(NetCodeBattleOutcome), 1);
    EXPECT_EQ(world.posted[0].payload, (std::vector<uint8_t>{1, 0, 0}));
    // Side 0 is the fake's local player, so its win is read from the events state, whereas side
    // 1's loss went out as a message.
    CheckEventConditions(0, 0, nullptr);
    EXPECT_EQ(GetEventsState().localVictory, 1);
    // The kinds that wait do nothing before their time or while the map countdown runs.
    GetEventsState().localVictory = 0;
    world.timerRunning = true;
    CheckEventConditions(0, 0, nullptr);
    EXPECT_EQ(GetEventsState().localVictory, 0);
}

TEST_F(EventConditions, DefaultVictoryAndDefeat) {
    AddEvent(0, 10);
    Start();
    world.counts[1] = true;
    CheckEventConditions(0, 0, nullptr);  // side 1 stands, not an ally
    EXPECT_EQ(GetEventsState().localVictory, 0);
    // Side 6 is present too and is no ally, yet the win comes as soon as side 1 is allied, so the
    // neutral side does not stand in the way.
    world.allies.insert({0, 1});
    CheckEventConditions(0, 0, nullptr);
    EXPECT_EQ(GetEventsState().localVictory, 1);
    world.counts[0] = false;
    CheckEventConditions(0, 0, nullptr);
    EXPECT_EQ(GetEventsState().localDefeat, 1);
    EXPECT_EQ(GetEventsState().localOutcomeDecided, 1);
    // Decided in single play: nothing more is tested.
    AddEvent(1, 29, 0, 0);
    CheckEventConditions(0, 1, nullptr);
    EXPECT_EQ(Fired(1), 0);
    // The decided outcome is still set. Under mode 1 it no longer stops the check, and the same
    // event fires.
    world.mode = 1;
    CheckEventConditions(0, 1, nullptr);
    EXPECT_EQ(Fired(1), 1);
}

TEST_F(EventConditions, ANamedUnitLostReportsDefeatOnce) {
    ScenarioEvent& e = AddEvent(1, 23);
    const char name[] = "Mira";
    std::copy(name, name + sizeof name, e.bytes.begin() + ScenarioEvent::Slot(0, 16));
    Start();
    // Side 0 must not be the local player here, because the test looks for its loss among the
    // posted messages.
    world.local = 3;
    world.named[{0, "Mira"}] = NamedObject::LivingUnit;
    CheckEventConditions(0, 1, nullptr);
    EXPECT_EQ(world.CountPosted(NetCodeBattleOutcome), 0);
    world.named[{0, "Mira"}] = NamedObject::DeadUnit;
    CheckEventConditions(0, 1, nullptr);
    // The unit is still dead at this second check, and the defeat must not be posted again.
    CheckEventConditions(0, 1, nullptr);
    EXPECT_EQ(world.CountPosted(NetCodeBattleOutcome), 1);
}

TEST_F(EventConditions, HoldingsKindsWinWhenNoEnemyStands) {
    AddEvent(0, 13);
    Start();
    world.holdings[{0, EventHolding::LivingUnit}] = true;
    // The two sides are asked different questions: side 0 needs a living unit to stay in, while a
    // unit of any sort keeps the enemy standing. Pairs that are not set count as false.
    world.holdings[{1, EventHolding::AnyUnit}] = true;
    CheckEventConditions(0, 0, nullptr);
    EXPECT_EQ(GetEventsState().localVictory, 0);
    world.holdings[{1, EventHolding::AnyUnit}] = false;
    CheckEventConditions(0, 0, nullptr);
    EXPECT_EQ(GetEventsState().localVictory, 1);
    world.holdings[{0, EventHolding::LivingUnit}] = false;
    CheckEventConditions(0, 0, nullptr);
    EXPECT_EQ(GetEventsState().localDefeat, 1);
}

}  // namespace
