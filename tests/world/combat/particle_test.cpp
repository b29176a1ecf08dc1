/*
 * Checks how trajectories are cut into points and end marks, and how particle systems are spawned,
 * stepped, drawn and reused. The fixture seeds the random numbers and builds the trajectory tables
 * before a test spawns anything. SpawnVisualEffect then provides a system, StepSprite moves it on,
 * and a false result means it has ended. The last test mixes many systems with missiles in the
 * world's sprite rows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "tests/world/combat/combat_fixture.h"
#include "world/objects/object_pools.h"
#include "world/particles/trajectory_tables.h"
#include "world/sprites/particle_sprite.h"

namespace {

using combat_test::CombatWorld;

TEST(WorldCombatTrajectories, APathLeavingTheBoxEndsThereAndLaterPointsAreEndMarks) {
    TrajectoryPoint points[TrajectoryLength];
    // Straight down at 7 pixels a step: point 35 is 245 pixels down.
    BuildTrajectory(1, 41, 41, 100, 12, 7, points, false);
    EXPECT_EQ(points[0].x, 0);
    // 6 + 7 * 33 = 237 pixels down, the last point still inside the box. The fade-out is worked
    // out for this cut end.
    EXPECT_EQ(points[34].y, 6 + 7 * 33);  // the first step moves 6, later ones 7
    EXPECT_EQ(points[34].fadeOut, 12);    // the new last point
    for (int i = 35; i < TrajectoryLength; ++i) EXPECT_EQ(points[i].x, TrajectoryEnd) << i;

    // Before the first point the particle waits at the origin; the bytes run over the rest.
    BuildTrajectory(3, 20, 18, 100, 6, 1, points, false);
    // The path proper starts at point 3, so the fade-in counts down from there, and its 18 points
    // run to 20 with the end mark at 21.
    EXPECT_EQ(points[2].x, 0);
    EXPECT_EQ(points[3].fadeIn, 12);
    EXPECT_EQ(points[4].fadeIn, 10);
    EXPECT_EQ(points[21].x, TrajectoryEnd);
    // Four frames played forwards and back make a cycle of six, 0 1 2 3 2 1, before 0 comes round
    // again.
    const uint8_t pingPong[] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(points[3 + k].pingPong, pingPong[k]) << k;
    // Ages beyond the table are end marks, whatever the trajectory.
    EXPECT_EQ(GetTrajectoryPoint(2, TrajectoriesPerTier - 1, TrajectoryLength).x, TrajectoryEnd);
}

class WorldCombatParticles : public CombatWorld {
protected:
    // The seed comes before the tables and any spawn, so random choices repeat from run to run.
    // The base SetUp goes first because it creates the world and sets the clock that StepsUntilEnd
    // reads.
    void SetUp() override {
        CombatWorld::SetUp();
        SeedGameRandom(7);
        GetProgramOptions().options.visualEffects = 3;  // full detail
        GetWorldObjectsState().frameSlowness = 0;
        BuildTrajectoryTables();
    }
    // Counts the step that ends the system too, and gives up at 1000. Time starts 50 past the game
    // clock and advances by 25 without changing the clock itself.
    int StepsUntilEnd(ParticleSprite* p, bool draw) {
        int steps = 0;
        for (uint32_t t = GetGameClock() + 50; steps < 1000; t += 25) {
            if (draw) p->DrawSprite(nullptr);
            ++steps;
            if (!p->StepSprite(t)) break;
        }
        return steps;
    }
};

TEST_F(WorldCombatParticles, AnEmptySystemEndsAtOnceAndPixelParticlesLiveTwentyOneSteps) {
    ParticleSprite* empty =
        SpawnVisualEffect(100, 100, 0, 1, 1, 1, PixelParticles, 0, 0, 0, 0, 0, -1);
    // A count below 1 is refused before a slot is taken.
    EXPECT_EQ(empty, nullptr);
    ParticleSprite* sparks =
        SpawnVisualEffect(100, 100, 8, 2 | 64, 1, 1, PixelParticles, 0, 0, 0, 0, 0, -1);
    ASSERT_NE(sparks, nullptr);
    // The bits of the colour mask are dealt out in turn, lowest first.
    EXPECT_EQ(sparks->particles[0].colourBit, 2);
    EXPECT_EQ(sparks->particles[1].colourBit, 64);
    EXPECT_EQ(StepsUntilEnd(sparks, false), 21);
    sparks->liveCount = 0;
    // With this at 0 the step is already due, so the missing live particles are what ends the
    // system.
    sparks->nextStepTime = 0;
    EXPECT_FALSE(sparks->StepSprite(GetGameClock() + 1000));
}

TEST_F(WorldCombatParticles, FramedParticlesRestartUntilTheRespawnsAreUsedUp) {
    ParticleSprite* smoke = SpawnVisualEffect(200, 200, 4, 1, 1, 4, 0, 0, 1, 0, 6, 1, -1);
    ASSERT_NE(smoke, nullptr);
    // Living longer than this shows that particles started again, and no respawns left shows that
    // they were used up.
    const int without = 42;
    const int with = StepsUntilEnd(smoke, true);
    EXPECT_GT(with, without);
    EXPECT_EQ(smoke->respawns, 0);
}

TEST_F(WorldCombatParticles, PixelTrailsBlendIntoBothPixelFormats) {
    ParticleSprite* sparks =
        SpawnVisualEffect(400, 300, 1, 1, 1, 1, PixelParticles, 2, 0, 0, 0, 0, -1);
    ASSERT_NE(sparks, nullptr);
    sparks->particles[0].pixel = 0xFFFF;
    // An age of 10 leaves earlier points of the path for the trail.
    sparks->ages[0] = 10;
    const SpriteRect clip{0, 0, 800, 600};
    for (bool is555 : {false, true}) {
        // A black screen for each format, so a non-zero pixel was drawn in this pass.
        std::vector<uint16_t> screen(800 * 600, 0);
        sparks->DrawParticlePixels(screen.data(), 800, clip, is555);
        std::vector<uint16_t> seen;
        for (uint16_t v : screen) {
            if (v != 0) seen.push_back(v);
        }
        ASSERT_FALSE(seen.empty());
        // White at full strength, trail points at 13, 11, 9 and 7 sixteenths of it.
        const uint16_t full = 0xFFFF;
        EXPECT_NE(std::find(seen.begin(), seen.end(), full), seen.end());
        // 7/16 of 31 is 13.56, cut to 13. Green has six bits in 565, where 7/16 of 63 gives 27.
        const uint16_t seven = is555 ? static_cast<uint16_t>(13 << 10 | 13 << 5 | 13)
                                     : static_cast<uint16_t>(13 << 11 | 27 << 5 | 13);
        EXPECT_NE(std::find(seen.begin(), seen.end(), seven), seen.end()) << is555;
    }
}

}  // namespace

namespace {

// Missiles and particle systems that end are taken out of their rows and made again in the
// same slots, frame after frame, as a long battle does.
TEST_F(WorldCombatParticles, SlotsReusedFrameAfterFrameKeepTheRowsSound) {
    std::vector<MissileSprite*> missiles;
    for (int i = 0; i < 300; ++i) {
        MissileSprite* m = AllocMissileEx(tess::bytes::FourCC("EMA0"), nullptr, 2 + i % 5,
                                          1 + i % 3, 0, 0, 0, -1, 1, i % 20, i % 20, 0);
        ASSERT_NE(m, nullptr);
        m->LaunchMissile();
        missiles.push_back(m);
    }
    std::vector<ParticleSprite*> systems;
    for (int i = 0; i < 400; ++i) {
        // The multipliers scatter the systems over x 40 to 739 and y 40 to 539, within the 800 by
        // 600 surface.
        ParticleSprite* p = SpawnVisualEffect(40 + (i * 37) % 700, 40 + (i * 53) % 500, 32, 0x7F, 1,
                                              1, PixelParticles, i % 3, 0, 0, 0, 1, -1);
        ASSERT_NE(p, nullptr);
        systems.push_back(p);
    }
    std::vector<uint16_t> surface(800 * 600, 0);
    const SpriteRect clip{0, 0, 800, 600};
    uint32_t now = GetGameClock();
    for (int frame = 0; frame < 200; ++frame) {
        now += 25;
        for (MissileSprite* m : missiles) m->DrawSprite(&clip);
        for (ParticleSprite* p : systems) {
            p->DrawParticlePixels(surface.data(), 800, clip, false);
            p->DrawSprite(&clip);
        }
        for (size_t i = 0; i < systems.size(); ++i) {
            if (systems[i]->StepSprite(now)) continue;
            // The same object is set up again without going back to the pool, so it has to leave
            // its row first or it would be linked twice.
            systems[i]->RemoveSprite();
            // Restarted systems share y 40 and crowd together, while x reaches 40 + 30 * 399 =
            // 12010, far right of the surface; the clip rectangle has to keep the drawing inside.
            systems[i]->InitParticleSprite(40 + 30 * static_cast<int>(i), 40, 32, 0x7F, 1, 1,
                                           PixelParticles, 0, 0, 0, 0, 1, -1);
        }
        for (size_t i = 0; i < missiles.size(); ++i) {
            if (missiles[i]->StepMissile(now)) continue;
            missiles[i]->RemoveSprite();
            missiles[i]->InitMissileAtCell(tess::bytes::FourCC("EMA0"), nullptr, 20, 20, 0, 0, 0,
                                           -1, 1, static_cast<int>(i), 3, 0);
            missiles[i]->LaunchMissile();
        }
    }
    int linked = 0;
    for (int r = 0; r < world->Sprites().rowCount; ++r) {
        // The bound ends the walk if a broken link turns a row into a loop.
        for (MapSprite* s = world->Sprites().GetRowSprites(r); s != nullptr && linked < 1000;
             s = s->rowNext) {
            ++linked;
        }
    }
    // 300 missiles and 400 systems, each linked once: a lost sprite gives fewer, a double link
    // more.
    EXPECT_EQ(linked, 700);
}

}  // namespace
