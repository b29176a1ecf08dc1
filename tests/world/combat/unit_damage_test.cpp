/*
 * Puts fighters on a small map, hurts or kills them through strikes, direct hit point changes and
 * delivered network messages, then reads the results back from units, registry, side counters and
 * recorded calls. AddFighter takes a type code, side, x, y, strike damage and optional hit points,
 * which are 10 when left out. A test starts as the host, whose strikes change hit points at once;
 * FreeNetSession turns it into a client, which waits for the host's messages. ChangeHitPoints
 * takes the new total, not a difference, so passing 0 is the death blow. The last test covers
 * running away, which also depends on the game's run state.
 */
#include <gtest/gtest.h>

#include "battlescreen/screen/battle_screen.h"
#include "dialogs/battle/hero_items_dialog.h"
#include "dialogs/battle/popup_dialog.h"
#include "frame/clock/game_clock.h"
#include "frame/settings/program_options.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "map/map_state.h"
#include "map/view/map_view.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "tests/world/combat/combat_fixture.h"
#include "tests/world/memory_stream.h"
#include "world/combat/unit_combat.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sprites/map_sprite.h"
#include "world/units/status_pass.h"
#include "world/units/unit.h"
#include "world/units/unit_save.h"

namespace {

using combat_test::CombatWorld;
using combat_test::GetRecorded;

// Reads the 32-bit field out of the raw unit record. The signed cast lets the checks compare it
// with plain int values.
int Experience(const Unit* unit) {
    return static_cast<int32_t>(
        tess::bytes::LoadU32(unit->record.bytes.data() + unit_record::Experience));
}

class WorldCombatDamage : public CombatWorld {};

// On the host a strike takes effect inside StrikeTarget: 10 hit points less 4 leave 6, and the
// victim's syncStamp takes the current clock. The second strike of 9 against the remaining 6 stops
// at 0 instead of going to -3, and the kill gives the attacker one point of experience.
TEST_F(WorldCombatDamage, AHostsStrikeMovesHitPointsAndAKillIsReportedOnce) {
    Unit* attacker = AddFighter("AHSW", 0, 10, 10, 4);
    Unit* victim = AddFighter("AHSW", 1, 11, 10, 4);
    ASSERT_TRUE(attacker && victim);
    attacker->strikeDamage = 4;
    attacker->StrikeTarget(victim);
    EXPECT_EQ(victim->GetHitPoints(), 6);
    EXPECT_EQ(victim->syncStamp, GetGameClock());
    EXPECT_FALSE(victim->IsDead());

    // Kept from before the kill because the registry is asked about this id afterwards: the live
    // lookup must then find nothing, while the dead-object value must hold the time of death.
    const uint32_t id = victim->id;
    attacker->strikeDamage = 9;
    attacker->StrikeTarget(victim);
    EXPECT_EQ(victim->GetHitPoints(), 0);
    EXPECT_TRUE(victim->IsDead());
    EXPECT_EQ(world->Registry().GetObjectById(id, 1), nullptr);
    EXPECT_EQ(world->Registry().GetDeadObjectValue(id), static_cast<int32_t>(GetGameClock()));
    EXPECT_EQ(Experience(attacker), 1);

    // A repeated death report changes nothing more.
    uint8_t death[ObjectDeathPayloadSize] = {};
    // Payload layout: object id at byte 0, time of death at byte 4, the killer's id as 16 bits at
    // byte 8. It names the real killer, so a report counted twice would show as an experience of
    // 2.
    tess::bytes::StoreU32(death, id);
    tess::bytes::StoreU32(death + 4, GetGameClock());
    tess::bytes::StoreU16(death + 8, static_cast<uint16_t>(attacker->id));
    combat_test::Deliver(-1, NetCodeObjectDeath, death, sizeof death);
    EXPECT_EQ(Experience(attacker), 1);
}

TEST_F(WorldCombatDamage, OnlyTheHostMaySendAHit) {
    Unit* attacker = AddFighter("AHSW", 0, 10, 10, 4);
    Unit* victim = AddFighter("AHSW", 1, 11, 10, 4);
    ASSERT_TRUE(attacker && victim);
    const int host = GetNetSession()->GetHostSlot();
    // Picks a slot that cannot be the host's: 4 when the host sits in 3, otherwise 3.
    const int other = host == 3 ? 4 : 3;
    const uint64_t before = GetMessagesState().drops.notAllowed;
    // The numbers after the two units are the hit points left, the damage and the time. Had this
    // message been taken, the victim would stand at 1; instead it stays at 10 and the notAllowed
    // drop counter rises by one.
    combat_test::Deliver312(other, victim, attacker, 1, 9, GetGameClock());
    EXPECT_EQ(victim->GetHitPoints(), 10);
    EXPECT_EQ(GetMessagesState().drops.notAllowed, before + 1);
}

// A client's hit points come from the host's messages, which carry the total left and a time. A
// message older than the last one taken is dropped, so a late arrival cannot raise hit points
// again, while one with an equal time still counts because two hits may share a moment.
TEST_F(WorldCombatDamage, AClientOnlyShowsItsStrikesAndTakesTheHostsHitsInOrder) {
    Unit* attacker = AddFighter("AHSW", 0, 10, 10, 4);
    Unit* victim = AddFighter("AHSW", 1, 11, 10, 4);
    ASSERT_TRUE(attacker && victim);
    FreeNetSession();  // a client: no longer the host
    ASSERT_FALSE(IsNetHost());
    attacker->strikeDamage = 4;
    attacker->StrikeTarget(victim);
    EXPECT_EQ(victim->GetHitPoints(), 10);

    // From 10, a hit of 3 leaves 7 at time 500. The next message would set 9 but is stamped 400,
    // so 7 stands; the third, again at 500, takes 2 more and leaves 5.
    combat_test::Deliver312(-1, victim, attacker, 7, 3, 500);
    EXPECT_EQ(victim->GetHitPoints(), 7);
    combat_test::Deliver312(-1, victim, attacker, 9, 1, 400);  // older: ignored
    EXPECT_EQ(victim->GetHitPoints(), 7);
    combat_test::Deliver312(-1, victim, attacker, 5, 2, 500);  // the same moment: counts
    EXPECT_EQ(victim->GetHitPoints(), 5);

    const uint32_t id = victim->id;
    // This hit takes the last 5 points, so the unit dies and the attacker is credited here, before
    // any death message arrives.
    combat_test::Deliver312(-1, victim, attacker, 0, 5, 600);
    EXPECT_TRUE(victim->IsDead());
    EXPECT_EQ(Experience(attacker), 1);
    // The client marks the id dead only when the host's 322 arrives, and runs no second death.
    EXPECT_EQ(world->Registry().GetDeadObjectValue(id), -1);
    uint8_t death[ObjectDeathPayloadSize] = {};
    tess::bytes::StoreU32(death, id);
    tess::bytes::StoreU32(death + 4, 600);
    tess::bytes::StoreU16(death + 8, static_cast<uint16_t>(attacker->id));
    combat_test::Deliver(-1, NetCodeObjectDeath, death, sizeof death);
    // The registry holds the host's time of death from the message, 600, not this machine's clock.
    // Experience stays at 1 because the kill was already credited with the hit.
    EXPECT_EQ(world->Registry().GetDeadObjectValue(id), 600);
    EXPECT_EQ(Experience(attacker), 1);
}

// A guest sees the blow land although the hit points wait for the host's word: a burst on a
// unit (none on an animal) and dust on a building, as the host sees them when it takes the hit.
TEST_F(WorldCombatDamage, AGuestShowsTheBurstOfAStrikeOnAUnitAndTheDustOnABuilding) {
    Unit* attacker = AddFighter("AHSW", 0, 10, 10, 4);
    Unit* victim = AddFighter("AHSW", 1, 11, 10, 4);
    Unit* sheep = AddFighter("ACSH", 1, 10, 12, 4);
    world->AddBuildingType("BHTW", 1, 1);
    Building* tower = world->AddBuilding("BHTW", 1, 14, 14);
    ASSERT_TRUE(attacker && victim && sheep && tower);
    FreeNetSession();  // a guest: no longer the host
    ASSERT_FALSE(IsNetHost());
    // Both options are set before the strikes so that effects are switched on whatever the
    // settings were; ResetProgramOptions at the end stops them from reaching later tests.
    GetProgramOptions().options.damageEffects = 1;
    GetProgramOptions().options.visualEffects = 3;
    struct Case {
        const char* what;
        WorldObject* target;
        int16_t damage;
        int bursts;
    } const cases[] = {
        {"a unit", victim, 4, 1},
        {"an animal", sheep, 4, 0},
        {"a building", tower, 4, 1},
        {"a unit, no damage", victim, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted again for each case because particles of the earlier strikes may still be alive;
        // the check is on the difference alone.
        const uint16_t before = GetObjectPools()->LiveCount(PoolParticles);
        attacker->strikeDamage = c.damage;
        attacker->StrikeTarget(c.target);
        EXPECT_EQ(GetObjectPools()->LiveCount(PoolParticles), before + c.bursts);
    }
    EXPECT_EQ(victim->GetHitPoints(), 10);
    EXPECT_EQ(tower->GetHitPoints(), 100);
    ResetProgramOptions();
}

// With effect 62 at strength 1, a change to 0 hit points ends at the full 30. The unit starts from
// 12 so that a refill can be told from a blow that was merely ignored. With the strength back at 0
// the same call kills.
TEST_F(WorldCombatDamage, ARevivingEffectTurnsTheDeathBlowIntoFullHitPoints) {
    Unit* unit = AddFighter("AHSW", 1, 11, 10, 4, 30);
    ASSERT_NE(unit, nullptr);
    unit->record.SetI16(unit_record::HitPoints, 12);
    combat_test::SetEffectStrength(62, 1);
    unit->ChangeHitPoints(0, nullptr, 1);
    EXPECT_EQ(unit->GetHitPoints(), 30);
    EXPECT_FALSE(unit->IsDead());
    combat_test::SetEffectStrength(62, 0);
    unit->ChangeHitPoints(0, nullptr, 1);
    EXPECT_TRUE(unit->IsDead());
}

// The reward is the hero's level plus one, with a floor of five: level 0 gives 1, raised to 5, and
// level 9 gives 10. Both kills must also reach the side's counter and each send a hero death
// message.
TEST_F(WorldCombatDamage, KillingAHeroGivesItsLevelPlusOneAndAtLeastFive) {
    combat_test::SetSideComputer(1, true);  // the host runs the hero and reports its death
    // Hero kills are the side's event 7, its statistics counter 3; a side counts while present.
    SetSidePresent(0, true);
    const uint16_t heroKillsBefore = GetPlayerStatCounter(0, 3);
    for (int level : {0, 9}) {
        combat_test::SetHeroLevel(level);
        // The level is added to y so that the second pair stands on row 19, clear of the first
        // pair on row 10.
        Unit* killer = AddFighter("AHSW", 0, 10, 10 + level, 4);
        Unit* hero = AddFighter("AHSW", 1, 11, 10 + level, 4);
        ASSERT_TRUE(killer && hero);
        hero->record.SetU8(unit_record::HeroFlag, 1);
        hero->ChangeHitPoints(0, killer, 1);
        EXPECT_TRUE(hero->IsDead());
        EXPECT_EQ(Experience(killer), level == 0 ? 5 : 10);
    }
    EXPECT_EQ(GetPlayerStatCounter(0, 3), heroKillsBefore + 2);
    EXPECT_EQ(GetRecorded().heroDeathMessages, 2);
}

// The mode in the current hero record decides what happens to the fallen hero: 2 saves it, 3
// deletes it, 0 does neither.
TEST_F(WorldCombatDamage, AFallenLocalHeroIsSavedOrDeletedOnceByItsMode) {
    struct Case {
        uint32_t mode;
        int saved, deleted;
    };
    for (const Case& c : {Case{2, 1, 0}, Case{3, 0, 1}, Case{0, 0, 0}}) {
        // Cleared for each case, so the counts below belong to this one death and a second save or
        // delete would show.
        GetRecorded() = combat_test::Recorded{};
        tess::bytes::StoreU32(GetCurrentHeroRecord().data() + HeroModeOffset, c.mode);
        Unit* hero = AddFighter("AHSW", 0, 5, 5 + static_cast<int>(c.mode), 4);
        Unit* friendUnit = AddFighter("AHSW", 0, 6, 5 + static_cast<int>(c.mode), 4);
        ASSERT_TRUE(hero && friendUnit);
        hero->record.SetU8(unit_record::HeroFlag, 1);
        // Killed by its own side: no kill is counted and no hero death is sent, but the hero
        // still falls by its mode.
        const uint16_t heroKillsBefore = GetPlayerStatCounter(0, 3);
        hero->ChangeHitPoints(0, friendUnit, 1);
        EXPECT_EQ(GetRecorded().heroesSaved, c.saved) << "mode " << c.mode;
        EXPECT_EQ(GetRecorded().heroesDeleted, c.deleted) << "mode " << c.mode;
        EXPECT_EQ(GetPlayerStatCounter(0, 3), heroKillsBefore);
        EXPECT_EQ(GetRecorded().heroDeathMessages, 0);
    }
}

// SendHeroDeath is called directly, without taking hit points, so one living hero can serve all
// three cases. A dialog whose kind is not on the closing list, here 8, must stay on the cursor.
TEST_F(WorldCombatDamage, AFallenLocalHeroClosesItsItemAndQuestDialogsOnly) {
    Unit* hero = AddFighter("AHSW", LocalSide(), 5, 5, 4);
    ASSERT_NE(hero, nullptr);
    hero->record.SetU8(unit_record::HeroFlag, 1);
    struct Case {
        uint8_t kind;
        bool closed;
    };
    for (const Case& c : {Case{HeroItemsDialogKind, true}, Case{5, true}, Case{8, false}}) {
        auto dialog = std::make_unique<PopupDialog>(100, 100, 0, 0);
        dialog->kind = c.kind;
        // The dialog's ownership moves to the map view. The null result shows that no earlier
        // object was on the cursor, so the check after the hero's death concerns this dialog.
        ASSERT_EQ(SetMapCursorObject(GetMapView(), std::move(dialog)), nullptr);
        SendHeroDeath(hero);
        // The cast prints the kind as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(GetMapCursorObject(GetMapView()) == nullptr, c.closed) << int(c.kind);
        ClearMapCursorObject(GetMapView());
    }
}

// Combat value picks a base chance, 60 for 10 and 99 for 25 or more, and the situation then shifts
// it. Each height level is worth 10 points either way, and the result does not fall below 1.
TEST_F(WorldCombatDamage, HitChanceFollowsTheTableWithHeightNearnessSpeedAndStatuses) {
    Unit* attacker = AddFighter("AHSW", 0, 2, 2, 4);
    Unit* farTarget = AddFighter("AHSW", 1, 5, 5, 4);
    Unit* nearTarget = AddFighter("AHSW", 1, 3, 2, 4);
    ASSERT_TRUE(attacker && farTarget && nearTarget);
    // Speed 0 keeps the far target from lowering the chance, so its cases show height and status
    // alone.
    farTarget->record.SetI16(unit_record::Speed, 0);
    nearTarget->record.SetI16(unit_record::Speed, 12);
    TileCell* cells = GetMapView()->tiles[0].cells.data();
    struct Case {
        int combat, attackerHeight, targetHeight;
        uint16_t status;
        const Unit* target;
        int expected;
    };
    // The last two cases work out from the base of 99: a held attacker loses 20 and gets 79, and a
    // target nine levels higher costs 90 and leaves 9.
    const Case cases[] = {
        {10, 0, 0, 0, nullptr, 60},     // no target: the table alone
        {40, 0, 0, 0, nullptr, 99},     // capped at 25
        {10, 2, 0, 0, farTarget, 80},   // two levels above: +20
        {10, 0, 1, 0, farTarget, 50},   // one below: -10
        {10, 0, 0, 0, nearTarget, 25},  // halved to 5, less speed 12 / 6
        {10, 0, 0, StatusWeakened | StatusHeld | StatusNoRanged, farTarget, 1},
        {25, 0, 0, StatusHeld, farTarget, 79},
        {25, 0, 9, 0, farTarget, 9},
    };
    for (const Case& c : cases) {
        attacker->record.SetI16(unit_record::CombatValue, static_cast<int16_t>(c.combat));
        attacker->record.SetI16(unit_record::Condition, static_cast<int16_t>(c.status));
        // Cells are stored row by row, so the index is y times the side length plus x. These are
        // the attacker's cell (2, 2) and the far target's (5, 5), and both are rewritten in each
        // case so that no height carries over.
        cells[2 * TileCellsPerSide + 2].height = static_cast<uint8_t>(c.attackerHeight);
        cells[5 * TileCellsPerSide + 5].height = static_cast<uint8_t>(c.targetHeight);
        EXPECT_EQ(GetHitChance(attacker, c.target), c.expected)
            << "combat " << c.combat << " heights " << c.attackerHeight << "/" << c.targetHeight
            << " status " << c.status;
    }
}

// The blast deals the centre unit's damage of 20. One cell away, diagonals included, the full
// amount takes 50 to 30; two cells away half of it takes 50 to 40; three cells away nothing
// arrives. The unit at (9, 10) is in the inner ring but shares the centre's side, so it keeps its
// 50.
TEST_F(WorldCombatDamage, ABlastHurtsTwoRingsTheOuterOneHalfAndSparesItsOwnSide) {
    Unit* center = AddFighter("AASX", 0, 10, 10, 20);
    Unit* inner = AddFighter("AHSW", 1, 11, 11, 4, 50);
    Unit* outer = AddFighter("AHSW", 1, 12, 10, 4, 50);
    Unit* own = AddFighter("AHSW", 0, 9, 10, 4, 50);
    Unit* beyond = AddFighter("AHSW", 1, 13, 10, 4, 50);
    ASSERT_TRUE(center && inner && outer && own && beyond);
    // The blast unit's death blows it up with its own damage.
    center->ChangeHitPoints(0, nullptr, 0);
    EXPECT_TRUE(center->IsDead());
    EXPECT_EQ(inner->GetHitPoints(), 30);
    EXPECT_EQ(outer->GetHitPoints(), 40);
    EXPECT_EQ(own->GetHitPoints(), 50);
    EXPECT_EQ(beyond->GetHitPoints(), 50);
}

TEST_F(WorldCombatDamage, ACarrierTakesTheUnitsAboardWithIt) {
    Unit* carrier = AddFighter("AHSW", 0, 10, 10, 4);
    ASSERT_NE(carrier, nullptr);
    // Makes a carrier of an ordinary unit by hand: flag bit 24, the ids in carriedIds and a
    // matching carriedCount. The units aboard stand ten or more cells away, so their deaths can
    // come through the ids but not through nearness.
    carrier->flags |= 1u << 24;
    uint32_t ids[3];
    for (int i = 0; i < 3; ++i) {
        Unit* aboard = AddFighter("AHSW", 0, 20 + i, 20, 4);
        ASSERT_NE(aboard, nullptr);
        ids[i] = aboard->id;
        carrier->carriedIds[i] = static_cast<int16_t>(aboard->id);
    }
    carrier->carriedCount = 3;
    carrier->ChangeHitPoints(0, nullptr, 0);
    for (uint32_t id : ids) {
        EXPECT_EQ(world->Registry().GetDeadObjectValue(id), static_cast<int32_t>(GetGameClock()));
    }
}

// A sheep or cow thrower takes the animals it kills up to its eight places; a full one leaves
// the animal where it fell, so what it carries always saves and loads.
TEST_F(WorldCombatDamage, AnAnimalThrowerTakesNoMoreAnimalsThanItsPlaces) {
    struct Case {
        const char* thrower;
        const char* animal;
        int16_t before, after;
    };
    const Case cases[] = {{"AOMX", "ACSH", 7, 8}, {"AOMX", "ACSH", 8, 8}, {"ASCA", "ACCO", 8, 8}};
    int x = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.thrower << " with " << c.before);
        Unit* thrower = AddFighter(c.thrower, 0, x, 10, 4);
        Unit* animal = AddFighter(c.animal, 6, x + 1, 10, 0);
        Unit* copy = AddFighter(c.thrower, 0, x, 20, 4);
        // Moves the next pair six columns on, away from the units left by this case.
        x += 6;
        ASSERT_TRUE(thrower && animal && copy);
        // The count is set directly, without real animals behind it. From 7 the kill fills the
        // eighth place; from 8 it must change nothing.
        thrower->carriedCount = c.before;
        animal->ChangeHitPoints(0, thrower, 0);
        EXPECT_EQ(thrower->carriedCount, c.after);
        MemoryStream stream;
        ASSERT_TRUE(SaveUnitChunk(*thrower, stream));
        std::string error;
        // The chunk starts with an 8-byte header, and the loader is given the body behind it.
        // Loading into a second thrower of the same type shows that a full count survives the
        // round trip.
        EXPECT_TRUE(LoadUnitChunk(copy, stream.bytes.data() + 8, UnitChunkBodySize, &error))
            << error;
        EXPECT_EQ(copy->carriedCount, c.after);
    }
}

// A thrower's sheep leaves the map for good: its figure never joins a row again (no body shows
// up behind the row it fell in) and ends within a few seconds.
TEST_F(WorldCombatDamage, ATakenAnimalsFigureStaysOffTheMapAndEndsSoon) {
    Unit* thrower = AddFighter("AOMX", 0, 4, 10, 4);
    Unit* sheep = AddFighter("ACSH", 6, 5, 10, 0);
    ASSERT_TRUE(thrower && sheep && sheep->sprite);
    // Fetched before the kill, so the figure can be followed after its sheep has been taken.
    auto* figure = static_cast<UnitSprite*>(sheep->sprite);
    const uint32_t start = GetGameClock();
    sheep->ChangeHitPoints(0, thrower, 0);
    ASSERT_EQ(thrower->carriedCount, 1);
    ASSERT_EQ(figure->inRow, 0);
    bool ended = false;
    // Steps the figure every 50 ms for at most 5 seconds of game time. StepSprite returns false
    // once the figure has ended, and the row check runs after each step, the last one included.
    for (uint32_t t = 0; t <= 5000 && !ended; t += 50) {
        SetGameClock(start + t);
        ended = !figure->StepSprite(start + t);
        ASSERT_EQ(figure->inRow, 0) << "at " << t << " ms";
    }
    EXPECT_TRUE(ended);
}

}  // namespace

namespace {

class WorldCombatFlight : public CombatWorld {};

// The threat stands west of the unit, so away means east, and one step covers four cells: 12 to 16
// to 20. The order holds the end of the second step, not the cell between.
TEST_F(WorldCombatFlight, AUnitRunsTwoStepsAwayAndTurnsAsideFromWhatBlocksIt) {
    SetGameRunState(2);
    Unit* threat = AddFighter("AHSW", 1, 10, 10, 4);
    Unit* unit = AddFighter("AHSW", 0, 12, 10, 4);
    Unit* blocker = AddFighter("AHSW", 0, 20, 10, 4);  // on the second step straight east
    ASSERT_TRUE(threat && unit && blocker);
    ASSERT_TRUE(RunAwayFrom(unit, threat));
    ASSERT_NE(unit->orders.head, nullptr);
    // East to (16, 10); then east is taken, so south-east (d + 1) to (20, 14).
    EXPECT_EQ(unit->orders.head->x, 20);
    EXPECT_EQ(unit->orders.head->y, 14);

    // Not from an ally, and not while the battle is halted.
    Unit* other = AddFighter("AHSW", 0, 2, 2, 4);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(RunAwayFrom(other, unit));
    SetGameRunState(0);
    // Same unit, but now the threat is an enemy, so the halted run state is the reason for the
    // refusal.
    EXPECT_FALSE(RunAwayFrom(other, threat));
    SetGameRunState(2);
}

}  // namespace
