/*
 * Flies missiles through the small combat world and checks their paths, what they hit and what
 * they leave behind. A missile is allocated towards a sprite with AllocMissile or towards a cell
 * with AllocMissileEx, given its damage, launched, and stepped by Fly until it ends; some tests
 * skip the flight and call MissileHitObject themselves. Ending is not releasing: the object stays
 * usable until ReleasePooledObject.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "frame/clock/game_clock.h"
#include "map/effects/map_effects.h"
#include "map/map_links.h"
#include "map/map_operations.h"
#include "map/view/map_view.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "tests/world/combat/combat_fixture.h"
#include "world/objects/object_pools.h"
#include "world/sprites/missile_sprite.h"
#include "world/units/unit.h"

namespace {

using combat_test::CombatWorld;
using tess::bytes::FourCC;

class WorldCombatMissiles : public CombatWorld {
protected:
    // Steps a missile frame by frame until it ends; the number of steps it lived.
    int Fly(MissileSprite* m) {
        // The first step is made at the current clock time and the next ones 50 apart, with the
        // clock set before each step so that both agree. The step that ends the missile is not
        // counted, and the clock is left at that moment.
        int steps = 0;
        for (uint32_t t = GetGameClock();; t += 50) {
            SetGameClock(t);
            if (!m->StepMissile(t)) break;
            // A missile that does not end stops the loop at 201 steps instead of hanging the test.
            if (++steps > 200) break;
        }
        return steps;
    }
};

TEST(WorldCombatDirection16, EachBoundaryBelongsToTheSectorClockwiseOfIt) {
    // Directions just either side of the first boundaries of each quadrant, and the eight
    // compass points.
    constexpr double Pi = 3.14159265358979323846;
    // Codes by sector, clockwise from north: even sectors are the eight compass points, 0 to 7,
    // and odd ones the directions between them, 8 to 15. Sector 2, north-east, has code 1; sector
    // 1, between north and north-east, has code 8.
    const int codes[16] = {0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
    for (int sector = 0; sector < 16; ++sector) {
        // Sector 0 ends at pi / 16, or 11.25 degrees, and each further boundary lies 22.5 degrees
        // on.
        const double boundary = (2 * sector + 1) * Pi / 16;  // clockwise from north
        for (double side : {-0.001, 0.001}) {
            const double a = boundary + side;
            // At this length 0.001 radians is about 100 units sideways, so rounding cannot carry a
            // point across the boundary. The cosine is negated because y grows southwards.
            const int x = static_cast<int>(std::lround(100000 * std::sin(a)));
            const int y = static_cast<int>(std::lround(-100000 * std::cos(a)));
            // Past the last boundary, at 348.75 degrees, the remainder turns sector 16 back into
            // 0, north.
            const int expected = side < 0 ? codes[sector] : codes[(sector + 1) % 16];
            EXPECT_EQ(GetDirection16(0, 0, x, y), expected) << "sector " << sector << side;
        }
    }
    EXPECT_EQ(GetDirection16(10, 10, 10, 0), 0);
    EXPECT_EQ(GetDirection16(10, 10, 20, 10), 2);
    EXPECT_EQ(GetDirection16(10, 10, 10, 20), 4);
    EXPECT_EQ(GetDirection16(10, 10, 0, 10), 6);
}

TEST_F(WorldCombatMissiles, PathsHaveTwoPointsAtLeastAndEightyAtMost) {
    Unit* archer = AddFighter("AHSW", 0, 5, 5, 3);
    ASSERT_NE(archer, nullptr);
    // Aimed at the archer's own cell: the distance is counted as 1 rather than 0, and the path
    // keeps a start and an end.
    MissileSprite* close =
        AllocMissileEx(FourCC("EMA0"), archer->sprite, 5, 5, 0, 0, 0, 0, 0, -1, -1, -1);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->distance, 1);
    EXPECT_EQ(close->pathLength, 2);
    // A slow (15/4) missile over 30 cells would take 112 steps: compressed into 80 points.
    MissileSprite* far =
        AllocMissileEx(FourCC("EMTF"), archer->sprite, 5, 31, 0, 0, 0, 0, 0, -1, -1, -1);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->distance, 26);
    EXPECT_EQ(MissileStepsFor(30, MissileSlow15), 80);
    // 26 cells at 15/4 steps each would be 97, still above 80, so this path is compressed too. It
    // must nevertheless end in the target's row.
    EXPECT_EQ(far->pathLength, 80);
    EXPECT_EQ(far->path[79].cellY, 31);
    // An arc lifts the middle of the flight and comes down at the target.
    EXPECT_LT(far->path[40].pixelY, 5 * 24 + (31 - 5) * 24 / 2);
    ReleasePooledObject(close);
    ReleasePooledObject(far);
}

TEST_F(WorldCombatMissiles, AnArrowStopsAtItsFirstHitAndNeverHitsTheSameObjectTwiceInARow) {
    Unit* archer = AddFighter("AHSW", 0, 5, 10, 3);
    Unit* first = AddFighter("AHSW", 1, 8, 10, 3, 50);
    Unit* second = AddFighter("AHSW", 1, 12, 10, 3, 50);
    ASSERT_TRUE(archer && first && second);
    // Aimed at the second unit, with the first standing on the line between.
    MissileSprite* arrow =
        AllocMissile(FourCC("EMA5"), archer->sprite, second->sprite, 0, 0, 0, 0, 0, -1, -1, -1);
    ASSERT_NE(arrow, nullptr);
    arrow->SetMissileDamage(2, 10);
    arrow->LaunchMissile();
    Fly(arrow);
    EXPECT_EQ(first->GetHitPoints(), 40);
    EXPECT_EQ(second->GetHitPoints(), 50);
    arrow->MissileHitObject(first, true);  // the same object again: nothing
    EXPECT_EQ(first->GetHitPoints(), 40);
    // Striking the second unit in between makes the first one open to a hit again: 40 - 10 = 30.
    arrow->MissileHitObject(second, true);
    arrow->MissileHitObject(first, true);
    EXPECT_EQ(first->GetHitPoints(), 30);
    ReleasePooledObject(arrow);
}

TEST_F(WorldCombatMissiles, APiercingBoltFliesThroughEveryoneInItsWay) {
    Unit* archer = AddFighter("AHSW", 0, 5, 10, 3);
    Unit* first = AddFighter("AHSW", 1, 7, 10, 3, 50);
    Unit* second = AddFighter("AHSW", 1, 9, 10, 3, 50);
    ASSERT_TRUE(archer && first && second);
    // A short shot is lengthened to its minimum steps beyond the target.
    MissileSprite* bolt =
        AllocMissile(FourCC("EMA4"), archer->sprite, first->sprite, 0, 8, 0, 0, 0, -1, -1, -1);
    ASSERT_NE(bolt, nullptr);
    // The unit aimed at is two cells off and the minimum is 8, so the shot ends at 5 + 8 = 13. The
    // second unit, at 9, is reached because of that lengthening.
    EXPECT_EQ(bolt->distance, 8);
    EXPECT_EQ(bolt->targetX, 13);
    bolt->SetMissileDamage(2, 10);
    bolt->LaunchMissile();
    Fly(bolt);
    EXPECT_EQ(first->GetHitPoints(), 40);
    EXPECT_EQ(second->GetHitPoints(), 40);
    ReleasePooledObject(bolt);
}

TEST_F(WorldCombatMissiles, AMissedShotLandsBesideItsTargetTheSameWayOnEveryMachine) {
    Unit* archer = AddFighter("AHSW", 0, 5, 10, 3);
    Unit* target = AddFighter("AHSW", 1, 13, 10, 3, 50);
    ASSERT_TRUE(archer && target);
    archer->record.SetI16(unit_record::CombatValue, 10);  // 60 % away from the target
    struct Case {
        uint8_t roll;
        int x, y;
    };
    // Rolls above 60 miss: odd ones to the right of the line (south), even ones to the left.
    for (const Case& c : {Case{60, 13, 10}, Case{61, 13, 11}, Case{62, 13, 9}, Case{99, 13, 11},
                          Case{100, 13, 9}}) {
        // AllocMissile settles the landing cell, so the roll has to be in place before it, and no
        // launch is needed. Keeping the roll in the unit makes the result repeatable. 61 is a miss
        // and odd, so the shot ends one cell south, at 13, 11.
        archer->shotRoll = c.roll;
        MissileSprite* m =
            AllocMissile(FourCC("EMA5"), archer->sprite, target->sprite, 0, 0, 0, 0, 0, -1, -1, -1);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->targetX, c.x) << "roll " << int(c.roll);
        EXPECT_EQ(m->targetY, c.y) << "roll " << int(c.roll);
        ReleasePooledObject(m);
    }
}

TEST_F(WorldCombatMissiles, ABreathBurnsAtMostEightObjects) {
    Unit* dragon = AddFighter("AHSW", 0, 5, 15, 3);
    ASSERT_NE(dragon, nullptr);
    std::vector<Unit*> victims;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            // Up to 25 units in a block of five by five, well over eight, so the limit is what
            // spares the rest.
            if (Unit* u = AddFighter("AHSW", 1, 15 + dx, 15 + dy, 3, 100)) victims.push_back(u);
        }
    }
    MissileSprite* breath =
        AllocMissileEx(FourCC("EMF1"), dragon->sprite, 15, 15, 0, 0, 0, 0, 0, -1, -1, -1);
    ASSERT_NE(breath, nullptr);
    EXPECT_EQ(breath->breath, 1);
    EXPECT_EQ(breath->pathLength, 8);
    breath->SetMissileDamage(2, 40);
    breath->LaunchMissile();
    Fly(breath);
    int hurt = 0;
    // Counts units that lost anything at all, so the result does not depend on how much the breath
    // takes from each.
    for (Unit* u : victims) hurt += u->GetHitPoints() < 100 ? 1 : 0;
    EXPECT_EQ(hurt, 8);
    ReleasePooledObject(breath);
}

TEST_F(WorldCombatMissiles, ABreathScorchesItsCellsExceptOnWaterAndRockKinds) {
    // The options are shared by the whole program, so they are put back at the end.
    const OptionsRecord saved = GetProgramOptions().options;
    GetProgramOptions().options.mapEffects = 1;
    struct Case {
        uint8_t terrainKind;
        bool scorchDefined;
        bool marked;
    };
    const Case cases[] = {{0, true, true},  {2, true, true},  {3, true, false}, {5, true, false},
                          {6, true, false}, {7, true, false}, {0, false, false}};
    int row = 2;
    for (const Case& c : cases) {
        row += 3;  // each case's dragon on a row of its own
        MapView& view = *GetMapView();
        // A single tile whose cells all have the case's terrain kind, so the breath meets the same
        // kind wherever it passes.
        view.tileCount = 1;
        for (TileCell& cell : view.tiles[0].cells) cell = {0, c.terrainKind, 1, 0};
        // The tables are set up for each case: marks or a scorch type left over from an earlier
        // one would spoil the cases that expect none, above all the last, where no type is
        // registered.
        ASSERT_TRUE(AllocEffectTables(128, 2048));
        MapEffectTables& tables = *GetMapEffectTables();
        if (c.scorchDefined) {
            tables.scorchMarkType =
                static_cast<int16_t>(RegisterEffectType(FourCC("EDSC"), 0, 0, false, true, 4, 40));
        }
        Unit* dragon = AddFighter("AHSW", 0, 5, row, 3);
        ASSERT_NE(dragon, nullptr);
        MissileSprite* breath =
            AllocMissileEx(FourCC("EMF1"), dragon->sprite, 15, row, 0, 0, 0, 0, 0, -1, -1, -1);
        ASSERT_NE(breath, nullptr);
        breath->SetMissileDamage(2, 40);
        breath->LaunchMissile();
        Fly(breath);
        int marks = 0;
        for (const MapEffectInstance& e : tables.instances) {
            if (e.inUse == 0) continue;
            ++marks;
            EXPECT_EQ(e.type, tables.scorchMarkType);
            EXPECT_EQ(e.owner, nullptr) << "a scorch mark outlives the breath";
        }
        if (c.marked) {
            EXPECT_GT(marks, 0) << "kind " << int(c.terrainKind);
        } else {
            EXPECT_EQ(marks, 0) << "kind " << int(c.terrainKind) << " defined " << c.scorchDefined;
        }
        ReleasePooledObject(breath);
    }
    FreeEffectTables();
    GetProgramOptions().options = saved;
}

TEST_F(WorldCombatMissiles, AMeteorHurtsEverySideInItsSquareItsOwnIncluded) {
    Unit* tower = AddFighter("ATAX", 0, 5, 5, 3);
    Unit* own = AddFighter("AHSW", 0, 18, 18, 3, 200);
    // The area is a square: this unit, four cells off both ways, is hit, while the one at 25, 20
    // is spared although it is nearer in a straight line, because it is five columns away.
    Unit* enemy = AddFighter("AHSW", 1, 24, 24, 3, 200);
    Unit* outside = AddFighter("AHSW", 1, 25, 20, 3, 200);
    ASSERT_TRUE(tower && own && enemy && outside);
    MissileSprite* meteor = AllocMissileEx(FourCC("EMTF"), nullptr, 20, 20, 0, 0, 0, 0, 1, 5, 5, 0);
    ASSERT_NE(meteor, nullptr);
    // Zeros are passed here and the blow is still 150, so this missile's damage does not come from
    // this call.
    meteor->SetMissileDamage(0, 0);
    meteor->LaunchMissile();
    Fly(meteor);
    EXPECT_EQ(own->GetHitPoints(), 50);  // 150 at full resistance level 2
    EXPECT_EQ(enemy->GetHitPoints(), 50);
    EXPECT_EQ(outside->GetHitPoints(), 200);
    ReleasePooledObject(meteor);
}

// A heavy shot from high above triples its damage: held at the largest damage, it kills rather
// than wrapping round to a negative value that would heal.
TEST_F(WorldCombatMissiles, AHeavyShotFromAboveIsHeldAtTheLargestDamage) {
    Unit* archer = AddFighter("AHSW", 0, 5, 10, 3);
    Unit* target = AddFighter("AHSW", 1, 8, 10, 3, 30000);
    ASSERT_TRUE(archer && target);
    MissileSprite* arrow =
        AllocMissile(FourCC("EMA5"), archer->sprite, target->sprite, 0, 0, 0, 0, 0, -1, -1, -1);
    ASSERT_NE(arrow, nullptr);
    // 16000 * 3 = 48000 is past 32767 and would wrap to -17536. Held at 32767, it covers the 30000
    // hit points.
    arrow->SetMissileDamage(2, 16000);
    arrow->launchHeight = 7;  // seven levels above the target: 300 %
    arrow->MissileHitObject(target, true);
    EXPECT_LT(target->GetHitPoints(), 1);
    ReleasePooledObject(arrow);
}

TEST_F(WorldCombatMissiles, OnAClientAHitChangesNoHitPoints) {
    Unit* archer = AddFighter("AHSW", 0, 5, 10, 3);
    Unit* target = AddFighter("AHSW", 1, 8, 10, 3, 50);
    ASSERT_TRUE(archer && target);
    // Without a session this machine is not the host. The same blow takes 10 points in the tests
    // that keep theirs. TearDown calls this once more.
    FreeNetSession();
    MissileSprite* arrow =
        AllocMissile(FourCC("EMA5"), archer->sprite, target->sprite, 0, 0, 0, 0, 0, -1, -1, -1);
    ASSERT_NE(arrow, nullptr);
    arrow->SetMissileDamage(2, 10);
    arrow->MissileHitObject(target, true);
    EXPECT_EQ(target->GetHitPoints(), 50);
    ReleasePooledObject(arrow);
}

}  // namespace
