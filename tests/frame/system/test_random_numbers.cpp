#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "frame/frame_state.h"
#include "frame/system/random_numbers.h"

namespace {

class FrameRandom : public ::testing::Test {
protected:
    void SetUp() override { ResetFrameState(); }
    RandomState& R() { return GetFrameState().random; }
    // Makes the next NextGameRandom return r (no carry: s0 + 0 never wraps).
    void NextDrawIs(uint16_t r) {
        R().gameReseedPending = false;
        R().s0 = static_cast<uint32_t>(r) << 16;
        R().s1 = 0;
    }
};

TEST_F(FrameRandom, GeneratorAStartsFromItsFixedWords) {
    // 0x5324879F + 0xB78D0945 = 0x1_0AB1_90E4: the carry goes round to 0x0AB190E5.
    EXPECT_EQ(NextGameRandom(), 0x0AB1);
    EXPECT_EQ(R().s0, 0x0AB190E5u);
    EXPECT_EQ(R().s1, 0x5324879Fu);
}

TEST_F(FrameRandom, EndAroundCarry) {
    R().s0 = 0xFFFFFFFF;
    R().s1 = 1;
    EXPECT_EQ(NextGameRandom(), 0);
    EXPECT_EQ(R().s0, 1u);
    EXPECT_EQ(R().s1, 0xFFFFFFFFu);
}

TEST_F(FrameRandom, DieFacesAndTheCapAtSides) {
    struct Case {
        uint16_t r;
        int16_t sides;
        int32_t face;
    } cases[] = {{0, 6, 1},         {65534, 6, 6}, {65535, 6, 6}, {32768, 6, 4},
                 {65535, 100, 100}, {10922, 6, 1}, {10923, 6, 2}};
    for (const Case& c : cases) {
        NextDrawIs(c.r);
        EXPECT_EQ(RollDice(1, c.sides, 0), c.face) << "r=" << c.r << " sides=" << c.sides;
    }
    NextDrawIs(40000);
    EXPECT_EQ(RollDice(3, 1, 0), 3);
    NextDrawIs(123);
    EXPECT_EQ(RollDice(1, 1, INT32_MAX), INT32_MIN);  // the sum wraps, it does not overflow
}

TEST_F(FrameRandom, FirstRollReseedsFromTheClockEvenWithoutDice) {
    const uint32_t s1 = R().s1;
    uint32_t before = GetClockSeed();
    EXPECT_EQ(RollDice(0, 6, 5), 5);
    uint32_t after = GetClockSeed();
    EXPECT_FALSE(R().gameReseedPending);
    // s0 took a clock seed (seconds plus milliseconds) and no number was drawn.
    EXPECT_GE(R().s0 + 1000u, before);
    EXPECT_LE(R().s0, after + 1000u);
    EXPECT_EQ(R().s1, s1);
    R().s0 = 77;
    EXPECT_EQ(RollDice(-3, 6, 5), 5);
    EXPECT_EQ(R().s0, 77u);  // once per run only
}

TEST_F(FrameRandom, SetupGeneratorSequence) {
    SeedSetupRandom(1);
    EXPECT_EQ(NextSetupRandom(), 39022);
    uint16_t second = NextSetupRandom();
    EXPECT_EQ(second, (39022u * 25173u + 13849u) & 0xFFFFu);
    SeedSetupRandom(0x70001);  // only the low 16 bits count
    EXPECT_EQ(NextSetupRandom(), 39022);
    EXPECT_EQ(NextSetupRandom(), second);
}

TEST_F(FrameRandom, SetupDiceAndTheirReseedOfGeneratorA) {
    SeedSetupRandom(0);
    uint32_t before = GetTimeSeed();
    EXPECT_EQ(RollSetupDice(1, 6, 0), 2);  // 13849 * 6 / 65535 = 1, plus 1
    // The first set-up roll reseeded GeneratorA's s0 from the time, not the set-up generator.
    EXPECT_FALSE(R().setupReseedPending);
    EXPECT_GE(R().s0, before);
    EXPECT_LE(R().s0, GetTimeSeed());
    EXPECT_EQ(RollSetupDice(0, 6, 9), 9);
    EXPECT_EQ(RollSetupDice(2, 1, 10), 12);
    SeedSetupRandom(0xFFFF);  // next state 0xFFFF * 25173 + 13849 -> 54212 -> 54212*6/65535 = 4
    EXPECT_EQ(RollSetupDice(1, 6, 0), 5);
}

// A seed shared by the host stays in force: no later one-time reseed replaces it on one machine.
TEST_F(FrameRandom, SharedSeedIsNotReplacedByAOneTimeReseed) {
    SeedGameRandom(1234);
    SeedSetupRandom(5);
    RollSetupDice(1, 6, 0);
    EXPECT_EQ(R().s0, 1234u);
    RollDice(0, 6, 0);
    EXPECT_EQ(R().s0, 1234u);
    // Two machines given the same seed draw the same dice, whatever each drew before it: the
    // host rolled the random races, the other machine had played a battle.
    int32_t first = RollDice(10, 20, 0);
    ResetFrameState();
    for (int i = 0; i < 8; ++i) RollDice(1, 12, -1);
    SeedGameRandom(1234);
    EXPECT_EQ(RollDice(10, 20, 0), first);
}

// Seeds taken from the clock a few seconds apart differ only in their low bits: their first dice
// still differ.
TEST_F(FrameRandom, NearbySeedsDrawDifferentDice) {
    std::set<int32_t> first;
    for (uint32_t seed = 1797000000; seed < 1797000010; ++seed) {
        SeedGameRandom(seed);
        first.insert(RollDice(1, 100, 0));
    }
    EXPECT_GE(first.size(), 6u);
}

}  // namespace
