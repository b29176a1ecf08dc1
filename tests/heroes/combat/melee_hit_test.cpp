#include "heroes/combat/melee_hit.h"

#include <gtest/gtest.h>

#include "frame/frame_state.h"
#include "frame/system/random_numbers.h"
#include "map/fog/fog_of_war.h"
#include "platform/bytes/bytes.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "tests/world/world_builder.h"
#include "world/combat/damage_resistance.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "world/upgrades/upgrade_effects.h"

using tess::bytes::FourCC;

namespace {

// Sets the generator so that its next 1d100 is `r`; the generator's next word depends on the seed
// and on the word before it, so each try starts from a fresh state.
void NextRollIs(int r) {
    for (uint32_t k = 0; k < 0x10000; ++k) {
        const uint32_t seed = (k << 16) | 0x1234;
        ResetFrameState();
        SeedGameRandom(seed);
        if (RollDice(1, 100, 0) != r) continue;
        ResetFrameState();
        SeedGameRandom(seed);
        return;
    }
    ADD_FAILURE() << "no seed rolls " << r;
}

MeleeFighter Fighter(const char* code, int16_t combat, int16_t damage, int cellX = 10) {
    MeleeFighter f;
    f.code = FourCC(code);
    f.combatValue = combat;
    f.weapon.values[0] = damage;
    f.cellX = cellX;
    f.cellY = 10;
    for (int16_t& level : f.armour.values) level = 2;  // 100 percent
    return f;
}

struct Case {
    const char* what;
    MeleeFighter attacker, defender;
    MeleeContext context;
    int roll;
    int outcome;
    int damage;  // -1: the resisted damage of the raw weapon damage at the outcome
};

TEST(HeroMeleeHit, OutcomesAndDamageFollowTheTableAndTheRules) {
    MeleeContext none;
    MeleeContext tutorial;
    tutorial.tutorial = true;
    MeleeFighter ranged = Fighter("AHSW", 40, 10);
    ranged.weapon.values[2] = 1;
    MeleeFighter killer = Fighter("AHSW", 10, 10);
    killer.killingBlowChance = 50;
    MeleeFighter immune = Fighter("AHSW", 10, 10);
    for (int16_t& level : immune.armour.values) level = 9;
    MeleeFighter fire = Fighter("AHSW", 10, 10);
    fire.weapon.values[1] = 6;
    MeleeFighter lowFire = Fighter("AHSW", 10, 10);
    lowFire.armour.values[3] = 2;
    // A hero whose side holds a fire speciality (row 1) strikes fire with any weapon.
    MeleeContext fireRow;
    fireRow.attackerRows[1] = 1;
    MeleeFighter fireHero = Fighter("AHHX", 10, 10);
    fireHero.hero = true;
    MeleeFighter noFire = Fighter("AHSW", 10, 10);
    noFire.armour.values[3] = 0;
    MeleeFighter tower = Fighter("ACKP", 10, 0);
    tower.isUnit = false;
    const Case cases[] = {
        {"index 20, r 2: four times", Fighter("AHSW", 10, 10), Fighter("AHSW", 10, 10), none, 2, 0,
         40},
        {"index 20, r 51: one point", Fighter("AHSW", 10, 10), Fighter("AHSW", 10, 10), none, 51, 4,
         1},
        {"attack far above: row 40", Fighter("AHSW", 90, 10), Fighter("AHSW", 10, 10), none, 99, 3,
         -1},
        {"attack far below: row 0", Fighter("AHSW", 0, 10), Fighter("AHSW", 90, 10), none, 31, 4,
         1},
        {"a ranged attacker is quartered", ranged, Fighter("AHSW", 10, 10), none, 5, 1, 20},
        {"more than 5 cells away", Fighter("AHSW", 10, 10), Fighter("AHSW", 10, 10, 16), none, 2, 4,
         1},
        {"killing blow through immunity", killer, immune, none, 2, 4, 1000},
        {"AMGX deals its plain damage", Fighter("AMGX", 10, 7), Fighter("AHSW", 10, 10), none, 51,
         4, 7},
        {"damage kind 6 on a low kind-3 level", fire, lowFire, none, 51, 1, -1},
        {"not in the tutorial", fire, lowFire, tutorial, 51, 4, -1},
        {"a fire hero without a fire weapon", fireHero, noFire, fireRow, 51, 1, 1},
        {"a hero without the fire row", fireHero, noFire, none, 51, 4, 1},
        {"ASBA against a building: four times", Fighter("ASBA", 10, 5), tower, none, 25, 2, 20},
    };
    for (const Case& c : cases) {
        NextRollIs(c.roll);
        const HitResult hit = RollMeleeHitOn(c.attacker, c.defender, c.context, nullptr);
        EXPECT_EQ(hit.outcome, c.outcome) << c.what;
        const int expected =
            c.damage >= 0 ? c.damage
                          : ApplyDamageResistance(c.attacker.weapon.values[0], c.outcome,
                                                  c.attacker.weapon.values[1], c.defender.armour);
        if (c.damage != -1 || c.attacker.weapon.values[1] != 6) {
            EXPECT_EQ(hit.damage, expected) << c.what;
        }
        EXPECT_EQ(hit.spare, 0) << c.what;
    }
}

TEST(HeroMeleeHit, ProductsHoldAtTheLargest16BitValue) {
    MeleeFighter attacker = Fighter("ADIX", 10, 20000);
    MeleeFighter defender = Fighter("AHSW", 10, 10);
    defender.flags = 1u << 3;
    NextRollIs(25);  // outcome 2: the damage as it is
    HitResult hit = RollMeleeHitOn(attacker, defender, MeleeContext{}, nullptr);
    EXPECT_EQ(hit.outcome, 2);
    EXPECT_EQ(hit.damage, ApplyDamageResistance(32767, 2, 0, defender.armour));
    EXPECT_GT(hit.damage, 0);

    // A1 with row 6 and flag bit 2 triples; row 5 alone doubles.
    MeleeContext rows;
    rows.attackerRows[5] = 1;
    MeleeFighter ahdx = Fighter("AHDX", 10, 10);
    NextRollIs(25);
    EXPECT_EQ(RollMeleeHitOn(ahdx, Fighter("AHSW", 10, 10), rows, nullptr).damage, 20);
    rows.attackerRows[6] = 1;
    MeleeFighter flagged = Fighter("AHSW", 10, 10);
    flagged.flags = 1u << 2;
    NextRollIs(25);
    EXPECT_EQ(RollMeleeHitOn(ahdx, flagged, rows, nullptr).damage, 30);
}

// A critical blow (outcome 0) is heard when the attacker's figure is shown, or else when the cell
// at the centre of the view is uncovered, whatever the figure.
TEST(HeroMeleeHit, TheCriticalSoundFollowsTheFigureOrTheViewsCentre) {
    world_test::WorldBuilder world;
    FogOfWar* fog = MakeFogOfWar(1, 0, false);
    ASSERT_NE(fog, nullptr);
    const TerrainView* view = GetTerrainView();
    const int cx = GetViewCenterX(view), cy = GetViewCenterY(view);
    fog->Display(cx + 1, cy).seen = 1;  // a neighbour of the centre counts for nothing
    struct Case {
        const char* what;
        bool figureShown, centreSeen;
        int roll;
        bool sound;
    };
    const Case cases[] = {
        {"hidden figure, covered centre", false, false, 2, false},
        {"hidden figure, only the centre uncovered", false, true, 2, true},
        {"shown figure, covered centre", true, false, 2, true},
        {"no critical blow, no sound", true, true, 51, false},
    };
    for (const Case& c : cases) {
        MeleeFighter attacker = Fighter("AHSW", 10, 10);
        attacker.visible = c.figureShown;
        const MeleeFighter defender = Fighter("AHSW", 10, 10);
        fog->Display(cx, cy).seen = c.centreSeen ? 1 : 0;
        const MeleeContext context = GatherMeleeContext(attacker, defender);
        NextRollIs(c.roll);
        bool sound = false;
        RollMeleeHitOn(attacker, defender, context, &sound);
        EXPECT_EQ(sound, c.sound) << c.what;
    }
    FreeFogOfWar();
}

}  // namespace

namespace {

// The roll between two units of a test world reads their own values.
TEST(HeroMeleeHit, TheRollBetweenWorldUnitsNamesThemAndLandsInRange) {
    world_test::WorldBuilder world;
    Unit* attacker = world.AddUnit("AHSW", 0, 5, 5);
    Unit* near = world.AddUnit("AHSW", 1, 6, 5);
    Unit* far = world.AddUnit("AHSW", 1, 12, 5);
    ASSERT_TRUE(attacker && near && far);
    for (int run = 0; run < 50; ++run) {
        HitResult hit;
        RollMeleeHit(attacker, near, hit);
        EXPECT_EQ(hit.attackerId, attacker->id);
        EXPECT_EQ(hit.attackerSide, 0);
        EXPECT_EQ(hit.defenderId, near->id);
        EXPECT_EQ(hit.defenderSide, 1);
        EXPECT_LE(hit.outcome, 4);
        EXPECT_GE(hit.damage, 0);
        RollMeleeHit(attacker, far, hit);
        EXPECT_EQ(hit.outcome, 4);  // more than five cells away
    }
}

// The killing-blow chance comes from the attacker's type and its side's upgrades: an AKJX strikes
// one with 1d100 up to 4, and up to 10 once its side owns PDAO and PBLP; other troops never.
TEST(HeroMeleeHit, AGuardsKillingBlowChanceFollowsItsSidesUpgrades) {
    world_test::WorldBuilder world;
    ResetTechRecords();
    for (const char* code : {"PDAO", "PBLP"}) RegisterTechCode(FourCC(code));
    Unit* guard = world.AddUnit("AKJX", 0, 5, 5);
    Unit* swordsman = world.AddUnit("AHSW", 0, 5, 6);
    Unit* victim = world.AddUnit("AHSW", 1, 6, 5);
    ASSERT_TRUE(guard && swordsman && victim);
    const auto killed = [&](Unit* attacker, int roll) {
        NextRollIs(roll);
        HitResult hit;
        RollMeleeHit(attacker, victim, hit);
        return hit.damage == 1000;
    };
    EXPECT_TRUE(killed(guard, 4));
    EXPECT_FALSE(killed(guard, 5));
    EXPECT_FALSE(killed(swordsman, 1));
    AcquireCode(0, FourCC("PDAO"));
    AcquireCode(0, FourCC("PBLP"));
    EXPECT_TRUE(killed(guard, 10));
    EXPECT_FALSE(killed(guard, 11));
    ResetTechRecords();
}

}  // namespace
