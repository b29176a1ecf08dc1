/*
 * Checks what happens when one body takes its turn against the others: blocks of matching colour
 * light up, and overlapping blocks push each other apart. Each test places blocks in a fresh
 * world, sets lit counters or velocities by hand, calls CollideBody and then reads the shared
 * simulation state and the sounds playing. CollideBody is called directly rather than through a
 * full game step, so the outcome comes from the contact alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/sim/contacts.h"
#include "tests/puzzle/sim/sim_support.h"

namespace {

class PuzzleSimContacts : public ::testing::Test {
protected:
    void SetUp() override {
        FreshWorld();
        ListenToSounds();
    }
};

struct Block {
    float x;
    float y;
    int colour;
    int lit;  // starting lit counter
};

// litAfter and coloursAfter run parallel to blocks, one entry for each block in the order of
// creation.
struct LightingCase {
    std::string name;
    std::vector<Block> blocks;
    int collide;                // the body that takes its turn
    std::vector<int> litAfter;  // lit counters afterwards
    std::vector<int> coloursAfter;
    bool lightningSound;
};

TEST_F(PuzzleSimContacts, ColourRuleLightsBlocks) {
    const int W = WildcardColour;
    const int X = BonusColour;
    // An unlit pair stays dark and three unlit matches light together, while a single lit match is
    // enough at a distance of 2.1 but not at 2.3. A wildcard next to an unlit coloured block takes
    // that colour and both light.
    const std::vector<LightingCase> cases = {
        {"L of three lights all at once",
         {{10, 10, 1, 0}, {12, 10, 1, 0}, {10, 12, 1, 0}},
         0,
         {1, 1, 1},
         {1, 1, 1},
         true},
        {"two alone stay unlit", {{10, 10, 1, 0}, {12, 10, 1, 0}}, 0, {0, 0}, {1, 1}, false},
        {"lit neighbour at 2.1 lights",
         {{10, 10, 1, 0}, {12.1f, 10, 1, 5}},
         0,
         {1, 5},
         {1, 1},
         true},
        {"lit neighbour at 2.3 does not",
         {{10, 10, 1, 0}, {12.3f, 10, 1, 5}},
         0,
         {0, 5},
         {1, 1},
         false},
        {"lit neighbour of another colour",
         {{10, 10, 1, 0}, {12, 10, 2, 5}},
         0,
         {0, 5},
         {1, 2},
         false},
        {"wildcard takes an unlit block's colour",
         {{10, 10, W, 0}, {12, 10, 2, 0}},
         0,
         {1, 1},
         {2, 2},
         true},
        {"wildcard against a lit block",
         {{10, 10, W, 0}, {12, 10, 2, 5}},
         0,
         {0, 5},
         {W, 2},
         false},
        {"two wildcards", {{10, 10, W, 0}, {12, 10, W, 0}}, 0, {0, 0}, {W, W}, false},
        {"a block does not light from a wildcard",
         {{10, 10, 2, 0}, {12, 10, W, 0}, {10, 12, W, 0}},
         0,
         {0, 0, 0},
         {2, W, W},
         false},
        {"bonus matches only bonus",
         {{10, 10, X, 0}, {12, 10, 1, 0}, {10, 12, 1, 0}},
         0,
         {0, 0, 0},
         {X, 1, 1},
         false},
        {"three bonus blocks",
         {{10, 10, X, 0}, {12, 10, X, 0}, {10, 12, X, 0}},
         0,
         {1, 1, 1},
         {X, X, X},
         true},
    };
    for (const LightingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so each case needs its own reset; the checks below
        // use the position in the case as the body index, which holds only when numbering starts
        // again at 0.
        FreshWorld();
        ListenToSounds();
        SimState& sim = Sim();
        for (const Block& block : c.blocks) {
            int index = SmallBlockAt(block.x, block.y, block.colour);
            ASSERT_GE(index, 0);
            sim.bodies[index].litCounter = block.lit;
        }
        CollideBody(c.collide);
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            const Body& body = sim.bodies[i];
            EXPECT_EQ(body.litCounter, c.litAfter[i]) << "block " << i;
            EXPECT_EQ(body.colour, c.coloursAfter[i]) << "block " << i;
            // The flash is checked just for the body that took its turn, and only when it went
            // from unlit to lit.
            if (c.blocks[i].lit == 0 && c.litAfter[i] != 0 && static_cast<int>(i) == c.collide) {
                EXPECT_EQ(body.flash, FlashLit);
            }
        }
        // One sound is expected even when three blocks light in the same call.
        EXPECT_EQ(ChannelsPlaying(SoundLightning), c.lightningSound ? 1 : 0);
    }
}

TEST_F(PuzzleSimContacts, LightingSpreadsAlongAChainInOneStep) {
    SimState& sim = Sim();
    // A lit block at one end; the others come later in index order.
    SmallBlockAt(6, 5, 3);
    SmallBlockAt(8, 5, 3);
    SmallBlockAt(10, 5, 3);
    SmallBlockAt(12, 5, 3);
    sim.bodies[0].litCounter = 10;
    // A single pass in index order has to carry the light from x = 6 to x = 12, because each block
    // finds its left neighbour already lit when its own turn comes.
    for (int b = 0; b < sim.bodyCount; ++b) CollideBody(b);
    for (int b = 0; b < sim.bodyCount; ++b) EXPECT_NE(sim.bodies[b].litCounter, 0) << b;
}

TEST_F(PuzzleSimContacts, OverlapPushesPointsApart) {
    SimState& sim = Sim();
    // B overlaps A's right side: A's points 2 and 3 lie inside B's left edge.
    int a = SmallBlockAt(10.0f, 10.0f, 1);
    // Centres 1.7 apart are closer than the 2.0 of blocks that merely touch, and the different
    // colours keep lighting out of the result.
    int b = SmallBlockAt(11.7f, 10.0f, 2);
    for (int k = 0; k < 8; ++k) sim.particles[sim.bodies[a].particles[k]].velocity.x = 0.3f;
    CollideBody(a);
    // B starts at rest, so a positive sum can come only from A's push.
    float pushOnB = 0.0f;
    for (int k = 0; k < 8; ++k) pushOnB += sim.particles[sim.bodies[b].particles[k]].velocity.x;
    EXPECT_GT(pushOnB, 0.0f);
    // A's points inside B lost speed towards B.
    EXPECT_LT(sim.particles[sim.bodies[a].particles[2]].velocity.x, 0.3f);
    EXPECT_EQ(sim.bodies[b].flash, FlashBumped);
    EXPECT_GE(ChannelsPlaying(SoundCollide), 1);
    EXPECT_EQ(sim.bodies[a].litCounter, 0);
}

TEST_F(PuzzleSimContacts, PointsMovingAwayGetNoImpulse) {
    SimState& sim = Sim();
    int a = SmallBlockAt(10.0f, 10.0f, 1);
    int b = SmallBlockAt(11.7f, 10.0f, 2);
    // The overlap is the same as in the test above and only the direction of travel differs, so
    // overlap alone must cause neither impulse, flash nor sound.
    for (int k = 0; k < 8; ++k) sim.particles[sim.bodies[a].particles[k]].velocity.x = -0.3f;
    CollideBody(a);
    for (int k = 0; k < 8; ++k) {
        EXPECT_FLOAT_EQ(sim.particles[sim.bodies[a].particles[k]].velocity.x, -0.3f);
        EXPECT_FLOAT_EQ(sim.particles[sim.bodies[b].particles[k]].velocity.x, 0.0f);
    }
    EXPECT_EQ(sim.bodies[b].flash, FlashNone);
    EXPECT_EQ(ChannelsPlaying(SoundCollide), 0);
}

TEST_F(PuzzleSimContacts, DistantBigBlockIsTestedButNotTouched) {
    SimState& sim = Sim();
    int small = SmallBlockAt(5.0f, 5.0f, 1);
    int big = CreateBody(BigBlockTemplate, {15.0f, 5.0f, 0.0f}, Orientation{}, 1);
    CollideBody(small);
    CollideBody(big);
    for (int i = 0; i < sim.particleCount; ++i) {
        EXPECT_FLOAT_EQ(Length(sim.particles[i].velocity), 0.0f);
    }
    // Both blocks have colour 1, but their centres are 10 apart, so the small one stays unlit.
    EXPECT_EQ(sim.bodies[small].litCounter, 0);
    EXPECT_EQ(sim.bodies[big].litCounter, 30);
}

}  // namespace
