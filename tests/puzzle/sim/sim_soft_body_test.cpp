/*
 * Drives the soft-body simulation through its free functions and checks what they leave in the
 * shared state that Sim() returns. The fixture calls FreshWorld() before each test, so the first
 * particle, spring and body made get index 0, and the tests rely on that. Some tests run whole
 * steps with StepSoftBodyWorld(), while others call a single stage such as IntegrateParticles(),
 * BreakSprings() or SolveSprings() so that nothing else can affect the result. Pools are packed,
 * so an index is only good until the next removal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "puzzle/sim/soft_body.h"
#include "tests/puzzle/sim/sim_support.h"

namespace {

// Absolute, not relative: near 20 neighbouring floats lie about 2e-6 apart, so this leaves room
// for only a few roundings.
constexpr float Tolerance = 1e-5f;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = Tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The well spans x 4 to 16 and y 0 to 22, borders included; z is ignored. A NaN coordinate fails
// the comparisons, so it counts as outside.
bool InsideWell(Vec3 p, float margin) {
    return p.x >= 4.0f - margin && p.x <= 16.0f + margin && p.y >= -margin && p.y <= 22.0f + margin;
}

class PuzzleSimSoftBody : public ::testing::Test {
protected:
    void SetUp() override { FreshWorld(); }
};

TEST_F(PuzzleSimSoftBody, SmallBlockIsBuiltFromTemplate) {
    int body = SmallBlockAt(10.0f, 18.99f, 3);
    ASSERT_EQ(body, 0);
    const SimState& sim = Sim();
    const Body& block = sim.bodies[0];
    EXPECT_EQ(sim.bodyCount, 1);
    EXPECT_EQ(sim.particleCount, 8);
    EXPECT_EQ(sim.springCount, BlockSpringCount);
    EXPECT_EQ(block.colour, 3);
    EXPECT_EQ(block.litCounter, 0);
    EXPECT_EQ(block.joinedBody, -1);
    // Particle 0 sits 0.75 to the left of the centre and 0.99 above it: 10 - 0.75 = 9.25 and 18.99
    // + 0.99 = 19.98.
    ExpectNear(sim.particles[block.particles[0]].position, {9.25f, 19.98f, 0.0f});
    ExpectNear(block.upAxis, {0.0f, 1.0f, 0.0f});
    ExpectNear(block.sideAxis, {-1.0f, 0.0f, 0.0f});
    ExpectNear(block.centre, {10.0f, 18.99f, 0.0f});
    for (int k = 0; k < 8; ++k) {
        const Particle& particle = sim.particles[block.particles[k]];
        // Eight particles of 0.125 give the block a total mass of 1.
        EXPECT_FLOAT_EQ(particle.mass, 0.125f);
        EXPECT_EQ(particle.body, 0);
        EXPECT_EQ(particle.life, PermanentLife);
    }
    // The big block comes lit, so it never lights by contact.
    int big = CreateBody(BigBlockTemplate, {10.0f, 8.0f, 0.0f}, Orientation{}, 1);
    EXPECT_EQ(big, 1);
    EXPECT_EQ(sim.bodies[big].litCounter, 30);
}

TEST_F(PuzzleSimSoftBody, RotateOrientationTurnsClockwise) {
    const float pi = std::numbers::pi_v<float>;
    struct Case {
        float angle;
        Vec3 first;
        Vec3 second;
    };
    // A positive angle about z takes the first axis from +x to -y. Turns of 3*pi/2 and -pi/2 must
    // therefore end in the same place.
    const Case cases[] = {
        {0.002f, {1, 0, 0}, {0, 1, 0}},  // too small to act on
        {-0.002f, {1, 0, 0}, {0, 1, 0}},  {pi / 2, {0, -1, 0}, {1, 0, 0}},
        {pi, {-1, 0, 0}, {0, -1, 0}},     {3 * pi / 2, {0, 1, 0}, {-1, 0, 0}},
        {-pi / 2, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // A new orientation for each case, since RotateOrientation changes it in place and the
        // turns would otherwise add up.
        Orientation orientation;
        RotateOrientation(orientation, ZAxis, c.angle);
        ExpectNear(orientation.first, c.first);
        ExpectNear(orientation.second, c.second);
        ExpectNear(orientation.third, {0, 0, 1});
    }
    Orientation orientation;
    RotateOrientation(orientation, Vec3{}, 1.0f);  // a zero axis must not produce NaNs
    EXPECT_FALSE(std::isnan(orientation.first.x));
}

TEST_F(PuzzleSimSoftBody, SegmentCrossesEdgeCases) {
    const Vec3 a{0, 0, 0};
    const Vec3 b{0, 2, 0};
    EdgeHit crossing = SegmentCrossesEdge({-1, 1, 0}, {1, 1, 0}, a, b);
    // Stops here on a miss, because the point, normal and t are only checked for a real crossing.
    ASSERT_TRUE(crossing.hit);
    ExpectNear(crossing.point, {0, 1, 0});
    ExpectNear(crossing.normal, {-1, 0, 0});  // faces the start
    EXPECT_NEAR(crossing.t, 0.5f, Tolerance);
    // t is the fraction of the segment travelled: from x = 1 to x = -3 is 4 units, and the edge at
    // x = 0 is met after 1, so t = 0.25.
    EdgeHit fromOtherSide = SegmentCrossesEdge({1, 1, 0}, {-3, 1, 0}, a, b);
    ASSERT_TRUE(fromOtherSide.hit);
    ExpectNear(fromOtherSide.normal, {1, 0, 0});
    EXPECT_NEAR(fromOtherSide.t, 0.25f, Tolerance);

    EXPECT_FALSE(SegmentCrossesEdge({-1, 3, 0}, {1, 3, 0}, a, b).hit);      // past the edge's end
    EXPECT_FALSE(SegmentCrossesEdge({-1, 1, 0}, {-0.5f, 1, 0}, a, b).hit);  // short of it
    EXPECT_FALSE(SegmentCrossesEdge({0, -1, 0}, {0, 3, 0}, a, b).hit);      // along its line
    EXPECT_FALSE(SegmentCrossesEdge({-1, 1, 0}, {1, 1, 0}, a, a).hit);      // a point-sized edge
}

TEST_F(PuzzleSimSoftBody, BodyFallsIntoTheWellAndRests) {
    int body = SmallBlockAt(10.0f, 18.99f, 0);
    ASSERT_EQ(body, 0);
    SimState& sim = Sim();
    float lastY = sim.bodies[0].centre.y;
    for (int step = 0; step < 1500; ++step) {
        StepSoftBodyWorld();
        const Body& block = sim.bodies[0];
        // Only the first 100 steps must each lower the centre; later the block may land and
        // bounce.
        if (step < 100) {
            EXPECT_LT(block.centre.y, lastY) << "still falling at step " << step;
        }
        lastY = block.centre.y;
        for (int k = 0; k < sim.particleCount; ++k) {
            // Asserts rather than expects, so one escaped particle ends the test instead of
            // repeating the failure for the remaining steps.
            ASSERT_TRUE(InsideWell(sim.particles[k].position, 0.0f)) << "step " << step;
        }
    }
    const Body& block = sim.bodies[0];
    EXPECT_EQ(sim.springCount, BlockSpringCount);  // nothing broke on landing
    EXPECT_NEAR(block.centre.x, 10.0f, 0.05f);
    // 0.99 is the half height of the block, so its lowest points are at about y = 0.
    EXPECT_NEAR(block.centre.y, 0.99f, 0.05f);  // resting on the floor
    ExpectNear(block.upAxis, {0, 1, 0}, 0.01f);
    for (int k = 0; k < 8; ++k) {
        EXPECT_LT(Length(sim.particles[block.particles[k]].velocity), 0.002f);
    }
}

TEST_F(PuzzleSimSoftBody, ParticleInTheCornerIsPushedBackInside) {
    const Vec3 fast{40.0f, -55.0f, 0.0f};
    // Starts half a unit from both the right wall and the floor and heads into both, so the two
    // corrections have to work together. Body -1 means it has no owner.
    int index =
        CreateParticle(BlockMaterial, {15.5f, 0.5f, 0.0f}, &fast, 0.125f, -1, PermanentLife);
    ASSERT_EQ(index, 0);
    for (int step = 0; step < 5; ++step) {
        IntegrateParticles();
        const Particle& particle = Sim().particles[0];
        EXPECT_TRUE(InsideWell(particle.position, 0.0f)) << "step " << step;
        EXPECT_FALSE(std::isnan(particle.velocity.x));
    }
    EXPECT_LT(Sim().particles[0].velocity.x, 40.0f);
}

TEST_F(PuzzleSimSoftBody, ParticleCountIsCappedAt10001) {
    SimState& sim = Sim();
    // Runs one time more than the limit, because a particle is still granted when the count equals
    // ParticleCreationLimit.
    for (int i = 0; i <= ParticleCreationLimit; ++i) {
        ASSERT_EQ(CreateParticle(0, {10.0f, 10.0f, 0.0f}, nullptr, 1.0f, -1, 5), i);
    }
    EXPECT_EQ(sim.particleCount, 10001);
    EXPECT_EQ(CreateParticle(0, {10.0f, 10.0f, 0.0f}, nullptr, 1.0f, -1, 5), -1);
    EXPECT_EQ(sim.particleCount, 10001);
    // A block that cannot get all its points is not made at all.
    EXPECT_EQ(SmallBlockAt(10.0f, 10.0f, 0), -1);
    // The failed block must leave neither a body nor springs behind.
    EXPECT_EQ(sim.bodyCount, 0);
    EXPECT_EQ(sim.springCount, 0);
}

TEST_F(PuzzleSimSoftBody, BodyPoolRefusesTheBlockBeyond256) {
    SimState& sim = Sim();
    // The blocks are all made at one spot, which works because creation does not refuse overlaps.
    for (int i = 0; i < MaxBodies; ++i) ASSERT_EQ(SmallBlockAt(10.0f, 10.0f, 0), i);
    EXPECT_EQ(SmallBlockAt(10.0f, 10.0f, 0), -1);
    EXPECT_EQ(sim.bodyCount, MaxBodies);
    // Eight for each accepted block, so the refused one left no stray particles.
    EXPECT_EQ(sim.particleCount, MaxBodies * 8);
}

TEST_F(PuzzleSimSoftBody, SpringBreaksWhenItWouldStrayMoreThanHalfAUnit) {
    struct Case {
        float velocityOfB;  // along the spring; the rest length is 1
        bool breaks;
    };
    // The length after the coming move decides, not the present one, which is exactly 1 in each
    // case. At 0.6 it would be 1.6 and at -0.6 it would be 0.4, both 0.6 off, so the spring
    // breaks; at 0.4 or -0.4 it is only 0.4 off and holds.
    const Case cases[] = {{0.6f, true}, {0.4f, false}, {-0.6f, true}, {-0.4f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.velocityOfB);
        // SetUp runs once per test, not per case, so the world is cleared here to make the indices
        // start at 0 again.
        FreshWorld();
        const Vec3 velocity{c.velocityOfB, 0.0f, 0.0f};
        CreateParticle(BlockMaterial, {8.0f, 10.0f, 0.0f}, nullptr, 0.125f, -1, PermanentLife);
        CreateParticle(BlockMaterial, {9.0f, 10.0f, 0.0f}, &velocity, 0.125f, -1, PermanentLife);
        ASSERT_EQ(CreateSpring(0, 1, JointSpringKind), 0);
        EXPECT_EQ(CreateSpring(1, 0, JointSpringKind), -1);  // a duplicate in either order
        BreakSprings();
        EXPECT_EQ(Sim().springCount, c.breaks ? 0 : 1);
    }
}

TEST_F(PuzzleSimSoftBody, SolverSurvivesEndsThatMeet) {
    // B is about to land exactly on A: the spring has no direction for one iteration.
    const Vec3 towardsA{-1.0f, 0.0f, 0.0f};
    CreateParticle(BlockMaterial, {8.0f, 10.0f, 0.0f}, nullptr, 0.125f, -1, PermanentLife);
    // Moving from x = 9 by -1 puts B at 8, right on A, so the predicted length is zero and
    // dividing by it would give NaNs.
    CreateParticle(BlockMaterial, {9.0f, 10.0f, 0.0f}, &towardsA, 0.125f, -1, PermanentLife);
    ASSERT_EQ(CreateSpring(0, 1, JointSpringKind), 0);
    SolveSprings();
    for (int i = 0; i < 2; ++i) {
        const Vec3 v = Sim().particles[i].velocity;
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    }
    // The spring still pushes the ends apart along the line they lie on.
    EXPECT_GT(Sim().particles[1].velocity.x, -1.0f);
    // A was at rest, so a negative x velocity means it was pushed away from B.
    EXPECT_LT(Sim().particles[0].velocity.x, 0.0f);
}

TEST_F(PuzzleSimSoftBody, PackedRemovalRewritesIndices) {
    SimState& sim = Sim();
    for (int i = 0; i < 4; ++i) {
        // The x position, 5 + i, tells the particles apart after they change slots.
        CreateParticle(BlockMaterial, {5.0f + i, 10.0f, 0.0f}, nullptr, 0.1f, -1, PermanentLife);
    }
    CreateSpring(0, 1, 1);
    CreateSpring(1, 3, 1);
    CreateSpring(3, 2, 1);
    CreateSpring(0, 3, 1);
    RemoveParticle(0);  // its two springs go, particle 3 moves into slot 0
    ASSERT_EQ(sim.particleCount, 3);
    EXPECT_FLOAT_EQ(sim.particles[0].position.x, 8.0f);
    ASSERT_EQ(sim.springCount, 2);
    // Springs 0-1 and 0-3 are gone; 1-3 has become 1-0 and 3-2 has become 0-2. Either may come
    // first, as the order of the springs is not part of the check.
    for (int s = 0; s < sim.springCount; ++s) {
        const Spring& spring = sim.springs[s];
        EXPECT_TRUE((spring.a == 1 && spring.b == 0) || (spring.a == 0 && spring.b == 2))
            << spring.a << "-" << spring.b;
    }
    RemoveParticle(7);  // out of range: ignored
    EXPECT_EQ(sim.particleCount, 3);
}

TEST_F(PuzzleSimSoftBody, RemovedBodyLingersTwoStepsAndTheLastBodyMovesIn) {
    SimState& sim = Sim();
    SetUpPhysics();
    // The lowest points start at 1.2 - 0.99 = 0.21 above the floor, close enough to hit it during
    // the steps below.
    int doomed = SmallBlockAt(10.0f, 1.2f, 0);
    int kept = SmallBlockAt(6.0f, 12.0f, 1);
    int third = SmallBlockAt(14.0f, 12.0f, 2);
    ASSERT_EQ(doomed, 0);
    // Links the body that will move to one that stays, so the link must survive the move
    // unchanged.
    sim.bodies[third].joinedBody = kept;
    sim.pieceList[0] = third;
    sim.pieceList[1] = doomed;
    sim.pieceCount = 2;
    // Slam the doomed block into the floor: its unowned points must flash no body.
    for (int k = 0; k < 8; ++k) sim.particles[sim.bodies[doomed].particles[k]].velocity.y = -1.0f;

    RemoveBody(doomed);
    ASSERT_EQ(sim.bodyCount, 2);
    EXPECT_EQ(sim.bodies[0].colour, 2);  // the last body took the freed slot
    EXPECT_EQ(sim.pieceCount, 1);
    // The list held 2, 0. The entry for the removed body 0 is dropped, and the 2 is rewritten to 0
    // to follow the moved body.
    EXPECT_EQ(sim.pieceList[0], 0);
    EXPECT_EQ(sim.bodies[0].joinedBody, kept);
    // The moved block's particles named body 2 as their owner and must now name 0.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(sim.particles[sim.bodies[0].particles[k]].body, 0);

    StepSoftBodyWorld();
    // All three blocks' particles are still there after one step; the eight without an owner go in
    // the second.
    EXPECT_EQ(sim.particleCount, 24);
    StepSoftBodyWorld();
    EXPECT_EQ(sim.particleCount, 16);
    EXPECT_EQ(sim.springCount, 2 * BlockSpringCount);
    for (int b = 0; b < sim.bodyCount; ++b) {
        // Slot 0 now belongs to another block, so an orphan point that kept its old owner would
        // flash the wrong body here.
        EXPECT_EQ(sim.bodies[b].flash, FlashNone);
        for (int k = 0; k < 8; ++k) {
            // Removing the orphans moves other particles into their slots, so the body's list and
            // the particle's owner must still point at each other.
            int index = sim.bodies[b].particles[k];
            ASSERT_LT(index, sim.particleCount);
            EXPECT_EQ(sim.particles[index].body, b);
        }
    }
}

}  // namespace
