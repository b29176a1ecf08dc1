/*
 * Checks unit behaviour outside combat together with the free functions around it: who may command
 * a unit, selection and following, names, yields, critter walks, resuming after a load, quests and
 * hero texts. Each test builds its own world where it needs one and drives the unit's fields
 * directly, then looks at the fields and lists that result. Game mode, run state and side presence
 * are set through global functions, so the tests that change them set them back at their end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battlescreen/screen/battle_screen.h"
#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "frontend/menu/main_menu.h"
#include "platform/bytes/bytes.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/orders/order_list.h"
#include "world/orders/orders.h"
#include "world/selection/selection.h"
#include "world/sides/side_records.h"
#include "world/types/army_types.h"
#include "world/units/build_options.h"
#include "world/units/experience.h"
#include "world/units/hero_texts.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"

namespace {

using world_test::WorldBuilder;

// Each refused row differs from the accepted first row in a single respect, so a failure names the
// condition that broke. The hero row breaks two of them at once, an enemy owner and no hit points,
// and is still accepted.
TEST(UnitHelpers, AcceptsAlliedLivingUnitsOnTheMapAndHeroesAlways) {
    WorldBuilder world;
    // Side 0 is entered as its own ally besides side 1. Nothing is entered for sides 2 and 6,
    // whose ordinary units must be refused.
    SetSidesAllied(0, 0, true);
    SetSidesAllied(0, 1, true);
    struct Case {
        const char* what;
        int side;  // the asking side
        int owner;
        int16_t hitPoints;
        bool hero, inside, flag24;
        bool accepted;
    };
    const Case cases[] = {
        {"own unit", 0, 0, 10, false, false, false, true},
        {"ally's unit", 0, 1, 10, false, false, false, true},
        {"enemy's unit", 0, 2, 10, false, false, false, false},
        {"no hit points", 0, 0, 0, false, false, false, false},
        {"inside a building", 0, 0, 10, false, true, false, false},
        {"flag bit 24", 0, 0, 10, false, false, true, false},
        {"neutral", 0, 6, 10, false, false, false, false},
        {"enemy hero", 0, 2, 0, true, false, false, true},
    };
    int x = 1;
    for (const Case& c : cases) {
        // Every unit gets a column of its own, since the units of earlier cases stay on the map.
        Unit* u = world.AddUnit("AHSW", c.owner, x++, 5, c.hitPoints);
        ASSERT_NE(u, nullptr) << c.what;
        u->record.SetU8(unit_record::HeroFlag, c.hero ? 1 : 0);
        u->inside = c.inside ? 1 : 0;
        if (c.flag24) u->flags |= 1u << 24;
        EXPECT_EQ(u->AcceptsPlayer(c.side), c.accepted) << c.what;
    }
}

// The link needs the follower's flag as well as its pointer, and the follower must belong to the
// local player. The selection is changed only through the leader.
TEST(UnitHelpers, DroppingTheSelectionAndFollowingASelectedObject) {
    WorldBuilder world;
    Unit* leader = world.AddUnit("AHSW", 0, 5, 5);
    Unit* follower = world.AddUnit("AHSW", 0, 6, 5);
    Unit* foreign = world.AddUnit("AHSW", 1, 7, 5);
    follower->following = 1;
    follower->followed = leader;
    foreign->following = 1;
    foreign->followed = leader;
    EXPECT_FALSE(follower->IsLinkedObjectSelected());
    ASSERT_TRUE(leader->SelectObject(0));
    EXPECT_TRUE(follower->IsLinkedObjectSelected());
    EXPECT_FALSE(foreign->IsLinkedObjectSelected());  // not the local player's
    // The followed pointer still names the selected leader here; clearing the flag alone must end
    // the link.
    follower->following = 0;
    EXPECT_FALSE(follower->IsLinkedObjectSelected());

    EXPECT_TRUE(leader->DropSelection());
    EXPECT_FALSE(leader->IsSelected());
    // The flag and the selection list are separate state, so both are checked: a dropped unit must
    // not stay in the list.
    EXPECT_EQ(GetSelectionHead(), nullptr);
    EXPECT_TRUE(leader->DropSelection());  // true also when it was not selected
}

TEST(UnitHelpers, NameYieldFacingAndBuildOptions) {
    WorldBuilder world;
    Unit* u = world.AddUnit("AHSW", 0, 5, 5);
    u->record.SetName("Brannoc");
    // Without custom values the type's name counts (none in this world's tables).
    EXPECT_EQ(u->GetObjectName(), "");
    u->record.SetU8(unit_record::CustomValues, 1);
    EXPECT_EQ(u->GetObjectName(), "Brannoc");
    const uint16_t modeWas = GetGameMode();
    SetGameMode(3);  // the tutorial shows the type's name, except for heroes
    EXPECT_EQ(u->GetObjectName(), "");
    // Still in game mode 3 with custom values set, so the hero flag is the only thing that brings
    // the unit's own name back.
    u->record.SetU8(unit_record::HeroFlag, 1);
    EXPECT_EQ(u->GetObjectName(), "Brannoc");
    SetGameMode(modeWas);

    int16_t amounts[4] = {1, 2, 3, 4};
    // An ordinary unit leaves the third amount at 3. The AEAX unit below adds 4 to it, giving 7,
    // and leaves the first amount at 1.
    u->AddYield(amounts, nullptr, 0, 1, 0);
    EXPECT_EQ(amounts[2], 3);
    Unit* eater = world.AddUnit("AEAX", 0, 6, 5);
    eater->AddYield(amounts, nullptr, 0, 1, 0);
    EXPECT_EQ(amounts[2], 7);
    EXPECT_EQ(amounts[0], 1);

    // Facings run from 0 to 7 and wrap both ways: 7 steps on to 0, and 0 steps back to 7.
    u->facing = 7;
    u->TurnFacingNext();
    EXPECT_EQ(u->facing, 0);
    u->TurnFacingPrev();
    EXPECT_EQ(u->facing, 7);

    // A unit without the work ability lists nothing.
    ProductEntry entries[BuildOptionsCapacity];
    EXPECT_EQ(u->ListBuildOptions(2 | 8, entries, 0), 0);
}

// The unit is alone with no enemy to find, so both calls return null. They differ in what they
// leave behind: outside run state 2 the remembered target stays, while a real search that finds
// nothing resets it to -1.
TEST(UnitHelpers, AutoTargetOnlyWhileTheBattleRunsAndForgetsWhenNothingIsFound) {
    WorldBuilder world;
    Unit* u = world.AddUnit("AHSW", 0, 5, 5);
    const int16_t runWas = GetGameRunState();
    SetGameRunState(1);
    // The request flag is used up even by a call that does not search, so it cannot fire later
    // when the battle runs again.
    u->retarget = 1;
    u->autoTargetId = 2001;
    u->autoTargetOwner = 1;
    EXPECT_EQ(u->AcquireAutoTarget(0, 10, 0, 10, false, false), nullptr);
    EXPECT_EQ(u->retarget, 0u);        // read and cleared
    EXPECT_EQ(u->autoTargetId, 2001);  // nothing searched
    SetGameRunState(2);
    EXPECT_EQ(u->AcquireAutoTarget(0, 10, 0, 10, false, false), nullptr);
    EXPECT_EQ(u->autoTargetId, -1);
    EXPECT_EQ(u->autoTargetOwner, -1);
    EXPECT_EQ(u->autoTargetSearch, 0);
    SetGameRunState(runWas);
}

// An idle sheep does something in 20 % of the calls and then walks in 75 % of them; a busy one
// that does something drops its orders in 1 % of them.
TEST(UnitHelpers, CrittersWanderNowAndThen) {
    WorldBuilder world;
    world.AddArmyType("ACSH", 0);
    Unit* sheep = world.AddUnit("ACSH", NeutralSide, 16, 16);
    ASSERT_NE(sheep, nullptr);
    // A fixed seed makes the count of walks the same in every run.
    SeedGameRandom(12345);
    constexpr int Calls = 4000;
    int walks = 0;
    for (int i = 0; i < Calls; ++i) {
        // Each round starts from an idle sheep without orders; otherwise a walk begun in one round
        // would be counted again in the next.
        OrderList_Clear(sheep->orders);
        sheep->state = ObjectStateIdle;
        sheep->CritterIdle();
        // A walk shows either as a queued order or as the busy state, so either one counts.
        if (sheep->orders.head != nullptr || sheep->state == ObjectStateBusy) ++walks;
    }
    OrderList_Clear(sheep->orders);
    sheep->state = ObjectStateIdle;
    // About 15 %; successive rolls of the game's generator are not independent, so the bounds
    // are wide, but a threshold read the wrong way round (60 %) or a walk never taken fails.
    EXPECT_GT(walks, Calls * 8 / 100);
    EXPECT_LT(walks, Calls * 25 / 100);

    // A sheep following something never walks off on its own; now and then it stops following.
    sheep->following = 1;
    // The loop ends as soon as the sheep stops following, so the count can reach 1 at most. Ending
    // at 1 means that it did stop within the 4000 calls.
    int stopped = 0;
    for (int i = 0; i < Calls && sheep->following; ++i) {
        sheep->CritterIdle();
        EXPECT_EQ(sheep->orders.head, nullptr);
        if (!sheep->following) ++stopped;
    }
    EXPECT_EQ(stopped, 1);
}

// Resuming has to do two things: start the first order of idle units on sides that are present,
// and turn stored target ids back into pointers, also for orders further down the queue.
TEST(UnitHelpers, AfterLoadingUnitsFindTheirTargetsAndGoOn) {
    WorldBuilder world;
    world.AddArmyType("AHSW", 0);
    FindArmyType(tess::bytes::FourCC("AHSW"))->SetU16(ArmyField::TargetClass, 3);
    SetSidePresent(0, true);
    SetSidePresent(1, true);
    Unit* walker = world.AddUnit("AHSW", 0, 5, 5);
    Unit* hunter = world.AddUnit("AHSW", 0, 6, 5);
    Unit* prey = world.AddUnit("AHSW", 1, 20, 20);
    Unit* absent = world.AddUnit("AHSW", 2, 25, 25);  // side 2 is not present
    // As loaded: queued orders without target pointers, the units idle.
    for (Unit* u : {walker, hunter, absent}) u->state = ObjectStateBusy;
    // The units are marked busy before the orders are queued and idle only afterwards, so the
    // resume finds idle units with waiting orders.
    OrderMoveTo(walker, 12, 5, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
    OrderMoveTo(absent, 12, 25, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
    // The hunter walks first, then goes for its prey.
    OrderMoveTo(hunter, 6, 9, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
    // Only the id and owner name the target here, as in a loaded order; the pointer must be found
    // from these two.
    OrderNode order;
    order.type = OrderActOnTarget;
    order.targetId = prey->id;
    order.targetOwner = prey->owner;
    ASSERT_TRUE(OrderList_Append(hunter->orders, order));
    for (Unit* u : {walker, hunter, absent}) u->state = ObjectStateIdle;
    // A different stamp is set on each unit, so that the reset can be checked stamp by stamp: the
    // first two go to 0 and the third keeps its 77.
    walker->syncStamp = hunter->syncStamp2 = absent->syncStamp3 = 77;

    ResumeOrdersAfterLoad();
    EXPECT_EQ(walker->state, ObjectStateBusy);  // walking again
    ASSERT_TRUE(hunter->orders.head != nullptr && hunter->orders.head->next != nullptr);
    EXPECT_EQ(hunter->orders.head->next->target, prey);
    // It has an order just like the walker, so only its absent side can keep it idle.
    EXPECT_EQ(absent->state, ObjectStateIdle);

    // A new host clears the buildings' stamp pair too.
    Building* keep = world.AddBuilding("BKH1", 1, 15, 15);
    ASSERT_NE(keep, nullptr);
    keep->netStamp = keep->netValue = 88;

    ResetSyncStamps();
    EXPECT_EQ(walker->syncStamp, 0u);
    EXPECT_EQ(hunter->syncStamp2, 0u);
    EXPECT_EQ(absent->syncStamp3, 77u);
    EXPECT_EQ(keep->netStamp, 0u);
    EXPECT_EQ(keep->netValue, 0u);
    SetSidePresent(0, false);
    SetSidePresent(1, false);
}

// The first byte of the quest record serves as a marker that tells which quest the hero holds.
TEST(UnitHelpers, AHeroTakesOneQuestAtATime) {
    WorldBuilder world;
    SetGameClock(5000);
    Unit* hero = world.AddUnit("AHHX", 0, 5, 5);
    Building* giver = world.AddBuilding("BQST", NeutralSide, 10, 10);
    ASSERT_TRUE(hero && giver);
    std::vector<uint8_t> quest(QuestRecordSize, 0);
    quest[0] = 0x5A;
    ASSERT_TRUE(StartHeroQuest(hero, quest.data(), giver));
    // A reference to the live state, not a copy, so the checks after the second StartHeroQuest see
    // what that call did.
    const HeroQuestState& state = GetWorldObjectsState().heroQuests[0];
    EXPECT_EQ(state.running, 1);
    EXPECT_EQ(state.buildingId, giver->id);
    EXPECT_EQ(state.buildingSide, NeutralSide);
    EXPECT_EQ(state.quest[0], 0x5A);
    EXPECT_GE(state.endTime, 5000u);
    // The caller's buffer changes while the quest runs. The marker must stay 0x5A, which shows
    // both that the state holds its own copy and that the refused call wrote nothing over it.
    quest[0] = 0x11;
    EXPECT_FALSE(StartHeroQuest(hero, quest.data(), giver));
    EXPECT_EQ(state.quest[0], 0x5A);
}

TEST(UnitHelpers, HeroTextsAreEmptyOutsideTheirTables) {
    HeroRecordBytes hero{};
    // Stores a signed 16-bit value low byte first, as the record keeps it: 300 becomes 2C 01 and
    // -1 becomes FF FF.
    auto set = [&](size_t offset, int16_t v) {
        hero[offset] = static_cast<uint8_t>(v);
        hero[offset + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
    };
    for (int16_t race : {-1, 12, 300}) {
        set(36, race);
        EXPECT_EQ(GetRaceText(hero), "") << race;
    }
    set(46, 1);  // below level 2 no title
    set(44, 3);
    EXPECT_EQ(GetRankName(hero, true), "");
}

}  // namespace
