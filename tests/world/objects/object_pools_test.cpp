/*
 * Checks that the fixed-size object pools hand out, refuse, reset and take back their slots, and
 * that sprites keep their cell, pixels, children and counters in step. Cases that touch pooled
 * objects build a WorldBuilder first, then allocate through free functions and read the result
 * back from the global pools. The program options and the frame slowness are global too, so the
 * particle case sets them, calls the spawners and resets the options when done.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "tests/world/world_builder.h"
#include "world/units/unit.h"

using world_test::WorldBuilder;

TEST(WorldObjectsPools, FullPoolRefusesAndLowestFreeSlotIsReusedFirst) {
    WorldBuilder world;
    std::vector<Unit*> units;
    // Slots come out in ascending order from 0, so units[i] holds slot i and the indices 300 and
    // 700 below name slots.
    for (int i = 0; i < PoolCapacities[PoolUnits]; ++i) {
        Unit* u = AllocUnit(UnitRecord{}, 0, nullptr, -2, 0, 0);
        ASSERT_NE(u, nullptr) << i;
        EXPECT_EQ(u->poolSlot, i);
        units.push_back(u);
    }
    // With all 1000 slots live the next request gets null and the count stays where it was.
    EXPECT_EQ(AllocUnit(UnitRecord{}, 0, nullptr, -2, 0, 0), nullptr);
    EXPECT_EQ(GetObjectPools()->LiveCount(PoolUnits), 1000);

    // Slot 700 goes back selected and dead, so the last checks can tell a fresh start from
    // leftovers.
    units[700]->selected = 1;
    units[700]->state = ObjectStateDead;
    // 700 is given back before 300, yet 300 must come out first: the order of release does not put
    // 700 ahead.
    ReleaseObject(units[700]);
    ReleaseObject(units[300]);
    EXPECT_EQ(GetObjectPools()->LiveCount(PoolUnits), 998);
    // Owner 2 differs from the 0 used to fill the pool, so the owner check below cannot pass on an
    // old value.
    Unit* again = AllocUnit(UnitRecord{}, 2, nullptr, -2, 0, 0);
    ASSERT_EQ(again, units[300]);
    Unit* next = AllocUnit(UnitRecord{}, 2, nullptr, -2, 0, 0);
    ASSERT_EQ(next, units[700]);
    // The slot keeps its class and is initialised afresh.
    EXPECT_EQ(next->GetKind(), ObjectKindUnitValue);
    EXPECT_EQ(next->state, ObjectStateIdle);
    EXPECT_EQ(next->selected, 0);
    EXPECT_EQ(next->owner, 2);
}

TEST(WorldObjectsPools, SpritesGoBackToThePoolOfTheirClass) {
    WorldBuilder world;
    FeatureSprite* f = AllocFeatureSprite(tess::bytes::FourCC("FPBA"), 0, 0, 0, -1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(GetObjectPools()->LiveCount(PoolFeatureSprites), 1);
    f->spriteClass = SpriteClassUnassigned;  // class 7 gives nothing back
    ReleasePooledObject(f);
    EXPECT_EQ(GetObjectPools()->LiveCount(PoolFeatureSprites), 1);
    // The class is read at the time of release, so putting it back lets the same sprite return its
    // slot.
    f->spriteClass = SpriteClassFeature;
    ReleasePooledObject(f);
    EXPECT_EQ(GetObjectPools()->LiveCount(PoolFeatureSprites), 0);

    // An object not taken from a pool changes nothing when released.
    Feature loose;
    // This object lives on the stack and resembles a pooled feature only by its kind. The real
    // feature allocated next holds the count at 1, so a release wrongly charged to the pool would
    // show as 0.
    loose.kind = ObjectKindFeature;
    AllocFeature(NeutralSide, nullptr);
    ReleaseObject(&loose);
    EXPECT_EQ(GetObjectPools()->LiveCount(PoolFeatures), 1);
}

TEST(WorldObjectsPools, ParticleCountsFollowDetailAndSlowness) {
    struct Case {
        int detail;
        int32_t slowness;
        int16_t count, second;
        bool made;
        int16_t wantCount, wantSecond;
    } cases[] = {
        {0, 0, 16, 4, false, 0, 0}, {1, 9, 16, 4, true, 2, 0},   {2, 0, 16, 4, true, 12, 2},
        {3, 0, 16, 4, true, 16, 4}, {3, 12, 16, 4, false, 0, 0}, {3, 5, 16, 4, true, 8, 0},
        {1, 0, 1, 4, false, 0, 0},  {2, 3, 3, 3, true, 3, 1},
    };
    // Without slowness, detail 3 keeps 16 and 4, and detail 2 gives 12 and 2. At detail 3,
    // slowness 5 halves 16 to 8 and drops the second count, while 12 refuses the effect. A single
    // particle at detail 1 is refused as well.
    for (const Case& c : cases) {
        // The call writes its results into these two, so each row works on copies.
        int16_t count = c.count, second = c.second;
        const bool made = ScaleParticleCounts(c.detail, c.slowness, count, second);
        EXPECT_EQ(made, c.made) << c.detail << " " << c.slowness;
        if (made) {
            EXPECT_EQ(count, c.wantCount) << c.detail << " " << c.slowness;
            EXPECT_EQ(second, c.wantSecond) << c.detail << " " << c.slowness;
        }
    }
    WorldBuilder world;
    ResetProgramOptions();
    GetProgramOptions().options.visualEffects = 0;
    // With visual effects off the spawner must give null without using up a particle slot.
    EXPECT_EQ(SpawnVisualEffect(0, 0, 16, 1, 1, 1, PixelParticles, 0, 0, 0, 4, 0, -1), nullptr);
    EXPECT_EQ(GetObjectPools()->LiveCount(PoolParticles), 0);
    GetProgramOptions().options.lightEffects = 0;
    EXPECT_EQ(AllocLightSprite(1, 1, 0, -1), nullptr);
    GetProgramOptions().options.lightEffects = 1;
    // A light needs both the option and a quick frame: slowness 4 refuses it although the option
    // is on, and 0 lets it through.
    GetWorldObjectsState().frameSlowness = 4;
    EXPECT_EQ(AllocLightSprite(1, 1, 0, -1), nullptr);
    GetWorldObjectsState().frameSlowness = 0;
    EXPECT_NE(AllocLightSprite(1, 1, 0, -1), nullptr);
    // The options outlive the WorldBuilder; left as they are, they would switch visual effects off
    // for later tests.
    ResetProgramOptions();
}

TEST(WorldObjectsPools, FeatureClassAndUnknownTypeIndex) {
    const struct {
        const char* code;
        uint16_t featureClass;
    } cases[] = {{"FPBA", 6}, {"FPWA", 6}, {"FPMA", 5}, {"FPPA", 5}, {"FRBA", 4},
                 {"FSHA", 5}, {"FSAA", 5}, {"FRAA", 0}, {"FSBA", 0}, {"XXXX", 0}};
    // FRAA and FSBA are one letter away from FRBA and FSAA but still get 0, just like the wholly
    // unknown XXXX.
    for (const auto& c : cases) {
        EXPECT_EQ(FeatureClassOfCode(tess::bytes::FourCC(c.code)), c.featureClass) << c.code;
    }
    WorldBuilder world;
    Feature* f = world.AddFeature("FQQQ", 3, 3);
    ASSERT_NE(f, nullptr);
    // An unknown code still yields a feature, with type index 0 instead of a failure.
    EXPECT_EQ(f->featureType, 0);
    EXPECT_EQ(f->GetKind(), ObjectKindFeature);
    Feature* g = world.AddFeature("FQQQ", 4, 3);
    EXPECT_EQ(g->id, f->id + 1);  // running numbers for objects without an id
}

TEST(WorldObjectsSprites, PlacingMovingAndTheirGuards) {
    {
        // No battle world: nothing is placed.
        ResetWorldObjectsState();
        FeatureSprite loose;
        loose.InitSprite(0, 0, 0, 0, -1);
        EXPECT_EQ(loose.PlaceSpriteAtTile(2, 2, nullptr), 0);
        EXPECT_EQ(loose.inRow, 0);
    }
    WorldBuilder world;
    Feature* f = world.AddFeature("FQQQ", 5, 6);
    MapSprite* s = f->sprite;
    // Placing by cell puts the sprite in the cell's middle. Cells are 32 by 24 pixels, so cell (5,
    // 6) gives pixel (176, 156).
    EXPECT_EQ(s->pixelX, 5 * 32 + 16);
    EXPECT_EQ(s->pixelY, 6 * 24 + 12);
    EXPECT_EQ(s->owner, f);
    EXPECT_EQ(world.Sprites().GetSpriteAtCell(5, 6), s);

    s->MoveSpriteToTile(40, -7);  // clamped onto the map's edge; the pixels stay
    EXPECT_EQ(s->cellX, 31);
    EXPECT_EQ(s->cellY, 0);
    EXPECT_EQ(s->pixelX, 5 * 32 + 16);
    EXPECT_EQ(world.Sprites().GetSpriteAtCell(31, 0), s);

    const SpriteRect before = s->hitRect;
    s->cellX = 9;  // a moved cell alone must survive a move to the same pixels
    s->MoveSpriteToPixel(s->pixelX, s->pixelY);
    EXPECT_EQ(s->cellX, 9);
    EXPECT_EQ(s->hitRect.x, before.x);

    // Moving by pixel derives the cell by whole division: 100 / 32 = 3 and 50 / 24 = 2. The cell
    // lookup must follow, leaving (31, 0) empty.
    s->MoveSpriteToPixel(100, 50);
    EXPECT_EQ(s->cellX, 3);
    EXPECT_EQ(s->cellY, 2);
    EXPECT_EQ(world.Sprites().GetSpriteAtCell(3, 2), s);
    EXPECT_EQ(world.Sprites().GetSpriteAtCell(31, 0), nullptr);

    EffectSprite* child = AllocEffectSprite(0, 0, 0, 0, 0, -1);
    child->PlaceSprite(100, 50, nullptr);
    // The answer tells whether the sprite really was a child: false before attaching, true once,
    // then false again.
    EXPECT_FALSE(s->DetachChildSprite(child));
    s->AttachChildSprite(child);
    s->MoveSpriteToPixel(164, 98);  // two cells right and down: the child follows
    EXPECT_EQ(child->pixelX, 164);
    EXPECT_EQ(child->cellX, 5);
    EXPECT_EQ(child->cellY, 4);
    EXPECT_TRUE(s->DetachChildSprite(child));
    EXPECT_FALSE(s->DetachChildSprite(child));
}

TEST(WorldObjectsSprites, CellTimesShotSerialsAndWakeMarks) {
    const struct {
        int speed;
        int32_t ms;
    } times[] = {{-5, 1200}, {0, 1200}, {1, 900},  {23, 270}, {24, 265}, {33, 220},
                 {34, 218},  {40, 206}, {41, 205}, {99, 147}, {500, 147}};
    // Speeds of 0 and below share 1200 ms, and 99 and above share 147. The rows between fit steps
    // of 5 ms from 24 to 33 (265 - 9 * 5 = 220), 2 ms from 34 to 40 and 1 ms from 41 to 99.
    for (const auto& t : times) EXPECT_EQ(GetCellTimeForSpeed(t.speed), t.ms) << t.speed;

    WorldBuilder world;
    FeatureSprite* s = AllocFeatureSprite(0, 0, 0, 0, -1);
    // The serial handed out is the value before counting on, and the counter wraps from 255 to 0.
    s->shotCounter = 255;
    EXPECT_EQ(s->NextShotSerial(), 255);
    EXPECT_EQ(s->NextShotSerial(), 0);

    // Three marks more than fit: the count must stop at the capacity.
    for (int i = 0; i < WakeMarkCapacity + 3; ++i) s->AddWakeMark();
    EXPECT_EQ(s->wakeCount, WakeMarkCapacity);
    for (int i = 0; i < WakeMarkCapacity; ++i) {
        EXPECT_GE(s->wakeLife[i], 31);
        EXPECT_LE(s->wakeLife[i], 49);
    }
    // No mark starts with more than 49 to live, so 49 agings must clear them all.
    for (int i = 0; i < 49; ++i) s->AgeWakeMarks();
    EXPECT_EQ(s->wakeCount, 0);
}

TEST(WorldObjectsSprites, IdleLeavesADeadFiguresAnimationAlone) {
    WorldBuilder world;
    Unit* u = world.AddUnit("AHXX", 0, 4, 4);
    ASSERT_NE(u, nullptr);
    MapSprite* s = u->sprite;
    // Neither value is 0, so a reset to idle would be visible. The same call runs twice and only
    // the unit's state differs.
    s->sequence = 3;
    s->frame = 5;
    u->state = ObjectStateDead;
    s->SetSpriteIdle();
    EXPECT_EQ(s->sequence, 3);
    EXPECT_EQ(s->frame, 5);
    u->state = ObjectStateIdle;
    s->SetSpriteIdle();
    EXPECT_EQ(s->sequence, 0);
    EXPECT_EQ(s->frame, 0);
}
