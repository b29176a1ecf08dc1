// Playback tables, effect frame timing and light frames.

#include "world/types/playback_tables.h"

#include <gtest/gtest.h>

#include "frame/clock/game_clock.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "tests/world/world_builder.h"
#include "world/effects/emission.h"
#include "world/objects/object_pools.h"
#include "world/objects/world_object.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"

using tess::bytes::FourCC;

namespace {

TEST(WorldEffects, ThreeExplosionsStartAtZero300And600Ms) {
    ResetExplosionDelays();
    EXPECT_EQ(NextExplosionDelay(), 0u);
    EXPECT_EQ(NextExplosionDelay(), 300u);
    EXPECT_EQ(NextExplosionDelay(), 600u);
    // The sequence has three delays and then starts again, so a fourth explosion gets no delay.
    EXPECT_EQ(NextExplosionDelay(), 0u);
    EXPECT_EQ(EffectFrameTime(FourCC("EX02"), 0), 120u);
    EXPECT_EQ(EffectFrameTime(FourCC("EDTH"), 0), 10000u);
    EXPECT_EQ(EffectFrameTime(FourCC("EZ11"), 17), 57u);
    EXPECT_EQ(EffectFrameTime(FourCC("EQQQ"), 0), 50u);
}

TEST(WorldEffects, LightFramesFollowTheirTables) {
    EXPECT_EQ(LightStepCount(0), 6);
    EXPECT_EQ(LightStepCount(2), 26);
    // A duration outside the table has as many steps as duration 0.
    EXPECT_EQ(LightStepCount(7), 6);
    const int shortDim[6] = {1, 1, 1, 1, 0, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(LightFrame(0, 0, k), shortDim[k]) << k;
    // The long light holds frame 7 up to step 18 and starts to dim at step 19. At intensity 1 a
    // drop from 4 to 3 comes at step 22 of the same 26.
    EXPECT_EQ(LightFrame(2, 2, 18), 7);
    EXPECT_EQ(LightFrame(2, 2, 19), 6);
    EXPECT_EQ(LightFrame(2, 1, 21), 4);
    EXPECT_EQ(LightFrame(2, 1, 22), 3);
    EXPECT_EQ(LightFrame(1, 9, 2), LightFrame(1, 0, 2));  // an unknown intensity: the first table
    EXPECT_EQ(LightFrame(0, 0, 6), 0);                    // past the steps
}

TEST(WorldEffects, PlaybackTablesGiveRecordsAndReplacementCodes) {
    uint32_t animation = 0, style = 0;
    PlaybackRecord record;
    ASSERT_TRUE(GetMissilePlayback(FourCC("EMM0"), animation, record, style));
    EXPECT_EQ(record.count, 0);  // no particles
    EXPECT_EQ(record.interval, 2);
    EXPECT_EQ(record.light, 1);  // a light on every second step
    EXPECT_EQ(record.lightColour, 4);
    EXPECT_EQ(animation, FourCC("EMM0"));

    // The count of 77 is a mark: if the failing lookup wrote anything into the record's count, it
    // would be lost.
    PlaybackRecord untouched;
    untouched.count = 77;
    EXPECT_FALSE(GetMissilePlayback(FourCC("EMA0"), animation, untouched, style));
    EXPECT_EQ(untouched.count, 77);
    // The style is filled in even when no playback record is found, and is then the missile's own
    // code.
    EXPECT_EQ(style, FourCC("EMA0"));

    ASSERT_TRUE(GetEffectPlayback(FourCC("EBLS"), animation, record));
    // The animation to show differs from the code asked for, so a caller has to use the returned
    // code.
    EXPECT_EQ(animation, FourCC("EZ21"));
    EXPECT_EQ(record.pixelDy, -40);

    GetBuildingEffectPlayback(FourCC("BKA2"), record, 1);
    EXPECT_EQ(record.count, 5);
    EXPECT_EQ(record.cellDy, 5);
    // A building code without an entry of its own still gets a usable record, here with a count of
    // 3.
    GetBuildingEffectPlayback(FourCC("BZZZ"), record, 1);
    EXPECT_EQ(record.count, 3);
    EXPECT_EQ(record.cellDy, 2);
}

TEST(WorldEffects, PlaybackRecordRoundTripsIn34Bytes) {
    uint32_t animation = 0, style = 0;
    PlaybackRecord record;
    ASSERT_TRUE(GetMissilePlayback(FourCC("EMM1"), animation, record, style));
    tess::bytes::ByteWriter w;
    record.Write(w);
    ASSERT_EQ(w.Size(), PlaybackRecordSize);
    tess::bytes::ByteReader r(w.Buffer().data(), w.Size(), "SEMC");
    PlaybackRecord back;
    ASSERT_TRUE(back.Read(r));
    // A negative offset must keep its sign through the stored bytes.
    EXPECT_EQ(back.cellDy, -2);
    EXPECT_EQ(back.lightIntensity, 1);
    // One byte less than the full 34 makes the read fail, and the record's interval keeps its
    // initial 0.
    tess::bytes::ByteReader shortReader(w.Buffer().data(), 33, "SEMC");
    PlaybackRecord unchanged;
    EXPECT_FALSE(unchanged.Read(shortReader));
    EXPECT_EQ(unchanged.interval, 0);
}

}  // namespace

namespace {

TEST(WorldEffects, ExplosionEffectsMadeTogetherStartTheirAnimations300MsApart) {
    // The pools outlive a single test, so they are emptied before and after; otherwise sprites
    // would carry over into later tests.
    EmptyObjectPools();
    ResetExplosionDelays();
    SetGameClock(5000);
    EffectSprite* e[3] = {};
    for (auto& effect : e) {
        effect = AllocEffectSprite(FourCC("EX02"), 0, 0, 0, 0, -1);
        ASSERT_NE(effect, nullptr);
    }
    EXPECT_EQ(e[0]->nextFrameTime, 5000u);
    EXPECT_EQ(e[1]->nextFrameTime, 5300u);
    EXPECT_EQ(e[2]->nextFrameTime, 5600u);
    // Without animation frames an effect is not animated: it never ends by itself.
    EXPECT_EQ(e[0]->animated, 0);
    // Even at a time far past its due frame the effect reports that it is still alive.
    EXPECT_TRUE(e[0]->StepSprite(999999));
    // The invisible carrier runs 16 frames of 50 ms and ends after one pass when detached.
    EffectSprite* carrier = AllocEffectSprite(FourCC("EDUM"), 0, 0, 0, 1, -1);
    ASSERT_NE(carrier, nullptr);
    int steps = 0;
    // Every call moves the time on by 51 ms, just over the 50 ms frame time, and so advances one
    // frame. The first 15 calls return true and are counted; the 16th ends the pass and returns
    // false, which leaves steps at 15.
    for (uint32_t t = 5000; carrier->StepSprite(t += 51); ++steps) {
    }
    EXPECT_EQ(steps, 15);
    EmptyObjectPools();
}

TEST(WorldEffects, AnEffectAtACellStandsAtItsCentreInTheRowOfItsOffset) {
    world_test::WorldBuilder world;
    auto effectInRow = [&](int row) -> EffectSprite* {
        for (MapSprite* s = world.Sprites().GetRowSprites(row); s != nullptr; s = s->rowNext) {
            if (s->spriteClass == SpriteClassEffect) return static_cast<EffectSprite*>(s);
        }
        return nullptr;
    };
    // A code of the effect table plays its replacement animation with the table's emitter.
    SpawnEffectAtCell(5, 6, FourCC("EBLS"), 1, 2, nullptr);
    EffectSprite* blessing = effectInRow(8);
    ASSERT_NE(blessing, nullptr);
    EXPECT_EQ(blessing->code, FourCC("EZ21"));
    EXPECT_EQ(blessing->cellX, 5);
    EXPECT_EQ(blessing->pixelX, CellCenterPixelX(5));
    EXPECT_EQ(blessing->pixelY, CellCenterPixelY(6));
    EXPECT_EQ(blessing->hasEmitter, 1);
    EXPECT_EQ(effectInRow(6), nullptr);
    // Any other code is its own animation, without emitter, in its own cell's row.
    SpawnEffectAtCell(9, 12, FourCC("EZ43"), 1, 0, nullptr);
    EffectSprite* plain = effectInRow(12);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->code, FourCC("EZ43"));
    EXPECT_EQ(plain->cellX, 9);
    EXPECT_EQ(plain->hasEmitter, 0);
}

TEST(WorldEffects, AShortLightShowsItsTableAndEndsAtStepSix) {
    EmptyObjectPools();
    SetGameClock(1000);
    ProgramOptions& options = GetProgramOptions();
    // The light option is program-wide, so its value is kept here and put back at the end of the
    // test.
    const uint8_t lights = options.options.lightEffects;
    options.options.lightEffects = 1;
    GetWorldObjectsState().frameSlowness = 0;
    LightSprite* light = AllocLightSprite(3, 1, 0, -1);
    ASSERT_NE(light, nullptr);
    // The colour is stored one higher than the number asked for, so 3 becomes 4.
    EXPECT_EQ(light->colour, 4);
    EXPECT_EQ(light->endTime, 1000u + 900u);
    std::vector<int> frames;
    uint32_t t = 1000;
    bool alive = true;
    // The frame is recorded after the last step too, the one that returns false, so the list has
    // six entries. That step comes at 1000 + 6 * 51 = 1306, well before the end time of 1900: the
    // light ends by its step count.
    while (alive) {
        t += 51;
        alive = light->StepSprite(t);
        frames.push_back(light->frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{3, 3, 2, 1, 0, 0}));
    options.options.lightEffects = lights;
    EmptyObjectPools();
}

}  // namespace
