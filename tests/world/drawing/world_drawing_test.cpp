// Buildings, effects, particles and missiles drawn into the screen: the building's ring and health
// bar, the blended cross-fade, a site's construction pictures, faded particle frames, lightning
// bolts, what a missile's playback record gives off, the falling building's staggered explosions
// and what a saved child effect carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/clock/game_clock.h"
#include "frame/frame_state.h"
#include "graphics/sprites/pixel_ops.h"
#include "platform/bytes/bytes.h"
#include "sample/animation/animation_writer.h"
#include "sample/gamedata/sample_gamedata.h"
#include "tests/graphics/sprites/sprite_test_support.h"
#include "tests/world/drawing/drawing_fixture.h"
#include "world/buildings/building.h"
#include "world/buildings/building_sprite.h"
#include "world/buildings/records_from_types.h"
#include "world/effects/emission.h"
#include "world/objects/object_pools.h"
#include "world/particles/trajectory_tables.h"
#include "world/types/building_types.h"
#include "world/types/playback_tables.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace {

using drawtest::DrawingTest;
using tess::bytes::FourCC;

// Puts one building of known state at a fixed place, so that the tests can name exact screen
// pixels. DrawingTest supplies the world, the animation slots and the pixel readers; this class
// adds the building and the corners where its ring and bar must appear.
class BuildingDrawing : public DrawingTest {
protected:
    // A building at cell (8, 8): pixel (272, 204); ring class 1 (65 x 49) anchored at (32, 24).
    Building* AddBuilding(int side) {
        // EXPECT is used here because the ASSERT macros return without a value and so cannot stand
        // in a function that returns a pointer.
        Building* b = world_->AddBuilding("BTST", side, 8, 8);
        EXPECT_NE(b, nullptr);
        // With a maximum of 100, the hit points a test sets read directly as percentages.
        b->SetRecI16(building_record::MaxHitPoints, 100);
        b->SetRecI16(building_record::OwnerCopy, static_cast<int16_t>(side));
        // The slot is chosen before UpdateDrawRect runs, so the rectangle is worked out with the
        // building's animation already in place.
        b->sprite->animationSlot = slots_.building;
        b->sprite->UpdateDrawRect();
        return b;
    }
    // The ring's top-left corner is (240, 180): the building's pixel less the ring's anchor.
    static constexpr int RingX = 272 - 32, RingY = 204 - 24;
    // The 76 x 7 bar: 38 pixels left of the ring's middle, one under it.
    static constexpr int BarX = RingX + 65 / 2 - 38, BarY = RingY + 49 + 1;
};

TEST_F(BuildingDrawing, SelectedBuildingShowsRingAndTheBarRowOfItsHitPoints) {
    struct Case {
        int16_t hitPoints;
        int row;
    };
    for (const Case c : {Case{100, 0}, Case{50, 8}, Case{0, 15}}) {
        SCOPED_TRACE(c.hitPoints);
        // The passes share one screen and put their buildings at the same cell, so what the last
        // pass drew must be wiped before the next pixels are read.
        ClearScreen();
        Building* b = AddBuilding(LocalSide());
        b->SetHitPoints(c.hitPoints);
        b->selected = 1;
        b->sprite->DrawSprite(nullptr);
        EXPECT_EQ(Px(RingX, RingY), RingSource(0, 33));
        // Two opposite corners of the bar are compared, offsets (0, 0) and (75, 6). A bar that is
        // shifted, cut short or taken from a neighbouring row fails at one of them. BarX is 240 +
        // 32 - 38 = 234, the halved ring width rounding down to 32, and BarY is 180 + 49 + 1 =
        // 230.
        EXPECT_EQ(Px(BarX, BarY), RingSource(142, c.row * 7));
        EXPECT_EQ(Px(BarX + 75, BarY + 6), RingSource(142 + 75, c.row * 7 + 6));
    }
}

TEST_F(BuildingDrawing, HeldBuildingShowsItsRingWithoutABar) {
    // Any side but the local one will do. The remainder keeps the result within 0 to 5, so a local
    // side of 5 gives side 0.
    Building* b = AddBuilding((LocalSide() + 1) % 6);
    b->held = 1;
    b->sprite->DrawSprite(nullptr);
    // The held ring comes from source column 218, directly right of the bars, which cover columns
    // 142 to 217. The selected ring comes from column 0, so this pixel also tells the two rings
    // apart.
    EXPECT_EQ(Px(RingX, RingY), RingSource(218, 33));
    // The pixel where the bar would start still has the background colour, which shows that being
    // held does not bring up the bar.
    EXPECT_EQ(Px(BarX, BarY), background_);
}

TEST_F(BuildingDrawing, CrossfadeBlendsTheNewLayerByItsLevel) {
    Building* b = AddBuilding(LocalSide());
    BuildingSprite* s = static_cast<BuildingSprite*>(b->sprite);
    s->StartBuildingCrossfade(0, 0, 5, 0, 0, 1, 0);
    // The levels below have a meaning only while a fade runs, so the test stops here if none was
    // started.
    ASSERT_TRUE(s->fadeRunning);
    const uint16_t old = IndexColour(drawtest::BodyIndex);
    const uint16_t fresh = IndexColour(drawtest::NewLayerIndex);
    struct Case {
        int level;
        int weight;  // sixteenths of the new layer
    };
    // Level 0 shows the new layer fully, each level one sixteenth less.
    for (const Case c : {Case{0, 16}, Case{1, 15}, Case{7, 9}, Case{14, 2}}) {
        SCOPED_TRACE(c.level);
        ClearScreen();
        // The level is written straight into the sprite instead of being reached by stepping the
        // clock, so each blend is checked apart from the fade's timing.
        s->fadeLevel = static_cast<int16_t>(c.level);
        s->DrawSprite(nullptr);
        uint16_t expected = old;
        // BlendPixel changes its first argument in place, which is why expected starts out as the
        // old layer's colour. At weight 16 nothing of the old layer is left, so the plain new
        // colour is compared without going through the blend.
        if (c.weight < 16) BlendPixel(expected, fresh, c.weight, false);
        EXPECT_EQ(Px(272, 200), c.weight == 16 ? fresh : expected);
    }
    // Below level 0 the new layer is drawn plainly.
    s->fadeLevel = -20;
    s->DrawSprite(nullptr);
    EXPECT_EQ(Px(272, 200), fresh);
}

TEST_F(BuildingDrawing, FallingBuildingsExplosionsStart0And300And600MsApart) {
    Building* b = AddBuilding(LocalSide());
    SetGameClock(5000);
    // The delay sequence is shared by all explosion effects and carries on from call to call.
    // Without this reset, an earlier test could leave it part way, and the first explosion would
    // start at 300 or 600 ms.
    ResetExplosionDelays();
    b->sprite->StartDying();
    std::vector<uint32_t> delays;
    for (MapSprite* s = world_->Sprites().activeHead; s != nullptr; s = s->activeNext) {
        // The class is checked before the cast, since other kinds of sprite are in the same active
        // list. With the clock at 5000, the next frame time less 5000 is the delay that explosion
        // was given.
        if (s->spriteClass == SpriteClassEffect && s->code == FourCC("EX02")) {
            delays.push_back(static_cast<EffectSprite*>(s)->nextFrameTime - 5000);
        }
    }
    // Sorting makes the comparison independent of the order in which the active list holds the
    // explosions.
    std::sort(delays.begin(), delays.end());
    EXPECT_EQ(delays, (std::vector<uint32_t>{0, 300, 600}));
}

TEST_F(BuildingDrawing, SmokeTakesItsPlaybackRecordAndNeedsTheFirstSmokePoint) {
    struct Case {
        int16_t firstX, secondX;
        int systems;  // in 20 steps
    };
    // The table's record for an ordinary building smokes every 10 steps.
    for (const Case c : {Case{5, 0, 2}, Case{5, 9, 4}, Case{0, 9, 0}}) {
        SCOPED_TRACE(c.secondX);
        world_test::WorldBuilder fresh(20);
        fresh.AddBuildingType("BTST", 1, 1);
        // The type just added is the last in the table. Its smoke points are set before the
        // building is created from it; the second point's x lies four bytes after the first's.
        BuildingTypeRecord& type = GetTypeTablesState().buildings.types.back();
        type.SetI16(BuildingField::SmokePoints, c.firstX);
        type.SetI16(BuildingField::SmokePoints + 4, c.secondX);
        Building* b = fresh.AddBuilding("BTST", LocalSide(), 8, 8);
        ASSERT_NE(b, nullptr);
        // The particle pool is shared, so only the growth since this count is compared, not the
        // total.
        const uint16_t before = GetObjectPools()->LiveCount(PoolParticles);
        // The clock moves just 1 ms a call, 20 ms in all, so the smoke's interval is plainly
        // counted in calls of StepSprite and not in milliseconds.
        for (uint32_t step = 1; step <= 20; ++step) b->sprite->StepSprite(10000 + step);
        EXPECT_EQ(GetObjectPools()->LiveCount(PoolParticles) - before, c.systems);
    }
}

// The idle animation waits its sequence's own frame time, not a fixed tenth of a second: armed
// by the sequence shown, stepped at the pace of the standing sequence 0.
TEST_F(BuildingDrawing, IdleAnimationKeepsTheFrameTimeOfItsSequence) {
    Building* b = AddBuilding(LocalSide());
    BuildingSprite* s = static_cast<BuildingSprite*>(b->sprite);
    s->animationSlot = slots_.animatedBuilding;
    SetGameClock(1000);
    s->SetSpriteIdle();
    ASSERT_EQ(s->idleRunning, 1);
    EXPECT_EQ(s->idleFrameCount, 3);
    // Armed at 1000 with the sequence's 250 ms frame time, the first change falls due at 1250.
    EXPECT_EQ(s->idleNextTime, 1250u);
    struct Step {
        uint32_t now;
        int frame;
    };
    // A frame changes only once the time has passed the due moment, not on it: 1250 still shows
    // frame 0 and 1251 shows frame 1. The next due time counts from the step that made the change,
    // so it becomes 1251 + 250 = 1501, then 1502 + 250 = 1752. At 1753 the third frame wraps round
    // to frame 0.
    for (const Step st : {Step{1200, 0}, Step{1250, 0}, Step{1251, 1}, Step{1400, 1}, Step{1501, 1},
                          Step{1502, 2}, Step{1753, 0}}) {
        SCOPED_TRACE(st.now);
        s->StepSprite(st.now);
        EXPECT_EQ(s->frame, st.frame);
    }
    // Sequence 5 arms by its own 40 ms; the loop then keeps sequence 0's 250 ms.
    SetGameClock(2000);
    // Hiding the quest sign arms the idle animation anew, this time from sequence 5, which has two
    // frames: 2000 + 40 = 2040.
    s->HideQuestSign();
    EXPECT_EQ(s->idleFrameCount, 2);
    EXPECT_EQ(s->idleNextTime, 2040u);
    s->StepSprite(2041);
    EXPECT_EQ(s->frame, 1);
    // The change made at 2041 sets the following one by sequence 0's frame time, 2041 + 250 =
    // 2291, rather than by another 40 ms.
    EXPECT_EQ(s->idleNextTime, 2291u);
}

using EffectDrawing = DrawingTest;

TEST_F(EffectDrawing, FramedParticlesDrawTranslucentByTheirFade) {
    // The trajectory tables must be built before the search below reads points from them.
    BuildTrajectoryTables();
    ParticleSprite* p = SpawnVisualEffect(300, 200, 1, 1, 1, 1, 0, 0, 6, 1, 0, 0, -1);
    ASSERT_NE(p, nullptr);
    p->animationSlot = slots_.particle;
    // Walk the particle to a point whose fade-out is between 1 and 14.
    const TrajectoryPoint* point = nullptr;
    for (int age = 1; age < TrajectoryLength; ++age) {
        const TrajectoryPoint& q = GetTrajectoryPoint(p->tier, p->particles[0].trajectory, age);
        // An age past the trajectory's end holds the TrajectoryEnd mark in x instead of a
        // position. The limits on fadeOut keep the particle partly see-through, so that the blend
        // can be told from both a plain copy and an undrawn pixel.
        if (q.x != TrajectoryEnd && q.fadeOut > 0 && q.fadeOut < 15) {
            p->ages[0] = age;
            point = &q;
            break;
        }
    }
    ASSERT_NE(point, nullptr);
    // The second argument decides whether the fade-in counts: with 1 only the fade-out is
    // returned, with 4 the two are added.
    EXPECT_EQ(ParticleFade(*point, 1), point->fadeOut);
    EXPECT_EQ(ParticleFade(*point, 4), point->fadeOut + point->fadeIn);
    p->DrawSprite(nullptr);
    uint16_t expected = background_;
    // The particle's weight is 16 less its fade: a fade-out of 5 gives 11 sixteenths of the
    // particle's colour over the background.
    BlendPixel(expected, IndexColour(drawtest::ParticleIndex), 16 - point->fadeOut, false);
    EXPECT_EQ(Px(300 + point->x, 200 + point->y), expected);
}

TEST_F(EffectDrawing, LightningDrawsFiveBoltsTheFirstTwoThreePixelsWide) {
    MissileSprite* m =
        AllocMissileEx(FourCC("EMM1"), nullptr, 12, 8, 0, 0, FourCC("EMM1"), -1, 1, 8, 8, 0);
    if (m == nullptr) GTEST_SKIP() << "no missile";
    m->flags |= MissileLightning;
    m->boltPoints = 2;
    // Each bolt is a level line from x 100 to x 140, 20 pixels below the one before, so the bolts
    // lie at y 100, 120, 140, 160 and 180. The points are indexed by bolt first, the colours by
    // channel first. Bolt 2, for example, gets the channels 80, 88 and 96.
    for (int b = 0; b < LightningBolts; ++b) {
        m->bolts[b][0][0] = static_cast<int16_t>(100);
        m->bolts[b][0][1] = static_cast<int16_t>(100 + 20 * b);
        m->bolts[b][1][0] = static_cast<int16_t>(140);
        m->bolts[b][1][1] = static_cast<int16_t>(100 + 20 * b);
        for (int c = 0; c < 3; ++c) m->boltColours[c][b] = static_cast<uint8_t>(40 * b + 8 * c);
    }
    m->UpdateDrawRect();
    m->DrawSprite(nullptr);
    auto colour = [&](int b) {
        return fixture_.Colour(static_cast<uint8_t>(40 * b), static_cast<uint8_t>(40 * b + 8),
                               static_cast<uint8_t>(40 * b + 16));
    };
    for (int b = 0; b < LightningBolts; ++b) EXPECT_EQ(Px(120, 100 + 20 * b), colour(b)) << b;
    // Bolts 0 and 1 are edged above and below in the colours of bolts 2 and 3.
    EXPECT_EQ(Px(120, 99), colour(2));
    EXPECT_EQ(Px(120, 121), colour(3));
    // Bolt 2 lies at y 140. The pixel above it is untouched, so from the third bolt on no edge is
    // drawn.
    EXPECT_EQ(Px(120, 139), background_);
}

TEST_F(EffectDrawing, MissilePlaybackEmitsParticlesAndALightEachInterval) {
    MissileSprite* m =
        AllocMissileEx(FourCC("EMA1"), nullptr, 12, 8, 0, 0, FourCC("EMA1"), -1, 1, 8, 8, 0);
    if (m == nullptr) GTEST_SKIP() << "no missile";
    PlaybackRecord record;
    record.count = 4;
    record.colourBits = 2;
    record.spread = 1;
    record.kind = 1;
    record.row = -1;  // pixel particles
    record.interval = 3;
    record.light = 1;
    record.lightColour = 2;
    // The missile holds its playback record as bytes, so the record is written out in its stored
    // form and copied in.
    tess::bytes::ByteWriter w;
    record.Write(w);
    std::copy(w.Buffer().begin(), w.Buffer().end(), m->playback);
    m->hasPlayback = 1;
    m->visible = 1;
    // Starting the counter at 0 fixes where in the interval the six steps begin. At an interval of
    // 3 they then hold exactly two emissions.
    m->emitterCounter = 0;
    m->pathLength = 40;
    m->cellX = 8;
    m->cellY = 8;
    const ObjectPools& pools = *GetObjectPools();
    const uint16_t particlesBefore = pools.LiveCount(PoolParticles);
    const uint16_t lightsBefore = pools.LiveCount(PoolLights);
    for (int step = 0; step < 6; ++step) m->EmitFromPlayback();
    // Each emission adds one object to the particle pool although the record asks for a count of
    // 4, because one system holds all its particles. The light is a separate object in a pool of
    // its own.
    EXPECT_EQ(pools.LiveCount(PoolParticles), particlesBefore + 2);
    EXPECT_EQ(pools.LiveCount(PoolLights), lightsBefore + 2);
}

TEST_F(EffectDrawing, EffectWithTheBasePaletteIgnoresTheMapsShadeBank) {
    GetAnimationManager()->CurrentShadeBank = 3;
    // Gives the colour the test's palette has for an index in a given shade bank, so the same
    // index is told apart between bank 0 and bank 3.
    auto bankColour = [](int index, int bank) {
        return static_cast<uint16_t>((index * 97 + bank * 4099) & 0xF7DE);
    };
    for (const uint8_t base : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(base);
        ClearScreen();
        EffectSprite* e = AllocEffectSprite(FourCC("AFIG"), 0, 0, 0, 0, -1);
        ASSERT_NE(e, nullptr);
        e->PlaceSprite(300, 200, nullptr);
        e->basePalette = base;
        e->DrawSprite(nullptr);
        // With the base palette flag set the pixel comes from bank 0; without it, from the bank
        // the manager currently has, which is 3.
        EXPECT_EQ(Px(300, 196), bankColour(drawtest::BodyIndex, base ? 0 : 3));
    }
}

TEST_F(EffectDrawing, FireMeteorEndsInABurstAndAStrongLightAtItsTarget) {
    SetGameClock(1000);
    MissileSprite* m =
        AllocMissileEx(FourCC("EMF0"), nullptr, 12, 8, 0, 0, FourCC("EMTF"), -1, 1, 8, 8, 0);
    ASSERT_NE(m, nullptr);
    m->LaunchMissile();
    // Counted after the launch, so particles made by launching do not help the comparison below.
    const uint16_t particlesBefore = GetObjectPools()->LiveCount(PoolParticles);
    uint32_t now = 1000;
    // StepMissile returns false once the flight is over. The limit of 200 steps, 10 seconds of
    // game time, keeps a missile that never arrives from hanging the test.
    for (int step = 0; step < 200; ++step) {
        now += 50;
        if (!m->StepMissile(now)) break;
    }
    EXPECT_GT(GetObjectPools()->LiveCount(PoolParticles), particlesBefore);
    // Colour 2 (drawn as 3), intensity 2, duration 1, two rows below the target cell.
    const LightSprite* light = nullptr;
    // The target is cell (12, 8), so the light is looked for in row 8 + 2 = 10 at column 12.
    for (MapSprite* s = world_->Sprites().GetRowSprites(10); s != nullptr; s = s->rowNext) {
        if (s->spriteClass == SpriteClassLight && s->cellX == 12) {
            light = static_cast<const LightSprite*>(s);
        }
    }
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->colour, 3);
    EXPECT_EQ(light->intensity, 2);
    EXPECT_EQ(light->duration, 1);
}

TEST_F(EffectDrawing, SavedChildEffectCarriesItsFlagAndPlaybackBytes) {
    EffectSprite* e = AllocEffectSprite(FourCC("EF01"), 0, 0, 0, 0, -1);
    ASSERT_NE(e, nullptr);
    uint8_t bytes[PlaybackRecordSize] = {};
    EXPECT_EQ(GetEffectBasePaletteFlag(e), 0);
    // The playback is handed out only when hasEmitter is set; a new effect has none, and the call
    // reports false.
    EXPECT_FALSE(GetEffectEmitterPlayback(e, bytes));
    e->basePalette = 1;
    e->hasEmitter = 1;
    e->playback.count = 7;
    e->playback.interval = 20;
    e->playback.lightDuration = 2;
    EXPECT_EQ(GetEffectBasePaletteFlag(e), 1);
    ASSERT_TRUE(GetEffectEmitterPlayback(e, bytes));
    // These offsets belong to the record's stored form: the count is the first byte, the interval
    // is at 20 and the light's duration is the last of the 34.
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[20], 20);
    EXPECT_EQ(bytes[33], 2);
    // A sprite that is no effect carries nothing.
    Unit* unit = world_->AddUnit("AFIG", 0, 3, 3);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(GetEffectBasePaletteFlag(unit->sprite), 0);
    EXPECT_FALSE(GetEffectEmitterPlayback(unit->sprite, bytes));
}

// The Orc gold pit of the sample, placed as the construction message places a site and built by
// a worker: at every moment it shows the construction picture its progress has reached (the
// first, the second from 34 %, the third from 67 %), through the fades between them and with
// sprite animations on, rather than running through the three as an idle loop. Its animation
// record is the sample's in shape: three construction pictures of 400 ms.
TEST_F(DrawingTest, ASiteShowsTheConstructionPictureItsProgressReached) {
    AnimationRecord pit;
    // Action 0 is the standing picture and action 5 holds the construction pictures.
    pit.actions[0] = sampleanim::MakeAction(96, 96, 48, 80, 1, 1, 12, 100);
    pit.actions[5] = sampleanim::MakeAction(96, 96, 48, 80, 3, 1, 0, 400);
    ASSERT_TRUE(spritetest::OpenSetArchives(*GetFrameState().archiveManager, fixture_.Folder(),
                                            {{"BROG.ANI", WriteAnimationRecord(pit)}}, {}));
    // The manager is replaced after the archives are opened, so that the new one loads BROG from
    // the set written above.
    DeleteAnimationManager();
    AnimationManager* m = CreateAnimationManager(256, 10000000);
    ReserveAnimationSlots(m, AnimationCategoryBuilding, 1);
    LoadAnimation(m, AnimationCategoryBuilding, 0, FourCC("BROG"));
    BuildingTables& types = GetTypeTablesState().buildings;
    for (const samplegamedata::BuildingSample& b : samplegamedata::Buildings())
        if (b.code == "BROG") types.types.push_back(samplegamedata::MakeBuildingRecord(b));
    // The record was pushed straight into the list, so the separate count has to be brought into
    // line by hand.
    types.typeCount = static_cast<int16_t>(types.types.size());
    world_->AddArmyType("AOPX", 0);

    const uint32_t start = 10000;
    SetGameClock(start);
    BuildingRecord record{};
    InitBuildingStats(LocalSide(), FourCC("BROG"), record);
    BuildingSprite* site = AllocBuildingSprite(FourCC("BROG"), 5, 0, 0, -1);
    ASSERT_NE(site, nullptr);
    const int32_t id = world_->Registry().AllocObjectId(LocalSide());
    Building* b =
        AllocBuilding(record, static_cast<int16_t>(LocalSide()), site, static_cast<uint32_t>(id));
    ASSERT_NE(b, nullptr);
    world_->Registry().RegisterObject(b);
    site->PlaceSpriteAtTile(6, 8, b);
    // Without a loaded animation the frame checks below would say nothing about the pictures, so
    // the test ends here if the slot is missing.
    ASSERT_NE(site->animationSlot, NoAnimationSlot);
    site->StartBuildingCrossfade(-1, 0, 5, 0, 15, -1, 1);
    Unit* worker = world_->AddUnit("AOPX", LocalSide(), 1, 1);
    ASSERT_NE(worker, nullptr);
    worker->TakeOffMap();
    b->working = 1;
    b->worker = worker;
    b->workStart = start;
    b->workEnd = start + 20000;  // one percent in 200 ms
    // The 20 seconds are walked in 500 passes of 40 ms, with a building update on every fifth. The
    // last pass is at 19960 ms and the last update at 19800 ms, which is 99 percent, so the work
    // is never finished inside the loop.
    for (uint32_t now = start; now < start + 20000; now += 40) {
        SetGameClock(now);
        // The building is updated before the sprites, so a picture must follow the new percentage
        // within the same pass.
        if ((now - start) % 200 == 0) b->BuildingUpdate(now);
        world_->Sprites().UpdateAllSprites();
        // 33 percent still gives the first picture and 66 the second. An idle loop of 400 ms a
        // picture would leave the first one after only about 2 percent.
        const int stage = b->workPercent >= 67 ? 2 : b->workPercent >= 34 ? 1 : 0;
        ASSERT_EQ(site->frame, stage) << b->workPercent << " % at " << now;
    }
    EXPECT_GE(b->workPercent, 99);
}

}  // namespace
