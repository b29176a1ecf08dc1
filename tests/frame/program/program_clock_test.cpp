// The game clock at every speed.
#include <gtest/gtest.h>

#include <cstdint>

#include "frame/clock/game_clock.h"
#include "platform/clock/clock.h"
#include "program/entry_state.h"

namespace {

class FrameProgramClock : public ::testing::Test {
protected:
    void SetUp() override {
        tess::clock::InstallClock(&clock_);
        ResetProgramState();
    }
    void TearDown() override {
        tess::clock::InstallClock(nullptr);
        ResetProgramState();
    }
    tess::clock::ManualClock clock_{5000};
};

TEST_F(FrameProgramClock, OneAdvanceAtEverySpeed) {
    struct Case {
        int16_t speed;
        uint32_t elapsed;
        uint32_t added;
    };
    const Case cases[] = {
        {1, 1, 0},  {1, 3, 1},   {1, 10, 5},                // half
        {2, 3, 2},  {2, 4, 3},   {2, 10, 7},                // three quarters
        {3, 1, 1},  {3, 3, 3},   {3, 25, 25},               // normal
        {4, 3, 4},  {4, 10, 15}, {4, 1, 1},                 // one and a half
        {5, 3, 6},  {5, 25, 50},                            // double
        {0, 50, 0}, {6, 50, 0},  {-1, 50, 0}, {100, 9, 0},  // paused or unknown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", " << c.elapsed << " ms");
        ResetProgramState();
        SetGameSpeed(c.speed);
        SetGameClock(1000);
        clock_.Advance(c.elapsed);
        AdvanceGameClock();
        EXPECT_EQ(GetGameClock(), 1000u + c.added);
    }
}

// The loop advances the clock about every millisecond; the fractions add up instead of being
// lost, so the slow speeds do not stall.
TEST_F(FrameProgramClock, AdvancesEveryMillisecondKeepTheirFractions) {
    struct Case {
        int16_t speed;
        uint32_t afterHundred;
    };
    for (const Case c : {Case{1, 50}, Case{2, 75}, Case{3, 100}, Case{4, 150}, Case{5, 200}}) {
        SCOPED_TRACE(c.speed);
        ResetProgramState();
        SetGameSpeed(c.speed);
        SetGameClock(0);
        for (int i = 0; i < 100; ++i) {
            clock_.Advance(1);
            AdvanceGameClock();
        }
        EXPECT_EQ(GetGameClock(), c.afterHundred);
    }
}

TEST_F(FrameProgramClock, PausedClockStandsStillAndResumingAddsNothingForThePause) {
    SetGameSpeed(3);
    SetGameClock(10);
    clock_.Advance(5);
    AdvanceGameClock();
    EXPECT_EQ(GetGameClock(), 15u);

    // Pausing as the battle screen does: advance, change, advance.
    AdvanceGameClock();
    SetGameSpeed(0);
    AdvanceGameClock();
    clock_.Advance(60000);
    AdvanceGameClock();
    EXPECT_EQ(GetGameClock(), 15u);

    AdvanceGameClock();
    SetGameSpeed(3);
    AdvanceGameClock();
    clock_.Advance(4);
    AdvanceGameClock();
    EXPECT_EQ(GetGameClock(), 19u);
}

TEST_F(FrameProgramClock, SpeedChangeCountsTheTimeBeforeItAtTheOldSpeed) {
    SetGameSpeed(5);
    SetGameClock(0);
    clock_.Advance(10);
    AdvanceGameClock();  // 20 at double speed
    SetGameSpeed(1);
    clock_.Advance(10);
    AdvanceGameClock();  // 5 at half speed
    EXPECT_EQ(GetGameClock(), 25u);
}

TEST_F(FrameProgramClock, BothClocksWrapAroundModulo32Bits) {
    clock_.Set(0xFFFFFFF6u);  // the real clock is 10 ms before its wrap
    SetGameSpeed(3);
    SetGameClock(0xFFFFFFF0u);
    clock_.Advance(30);
    AdvanceGameClock();
    EXPECT_EQ(GetGameClock(), 14u);
}

TEST_F(FrameProgramClock, ResetStartsAtOneAndDropsTheCarriedFraction) {
    SetGameSpeed(1);
    SetGameClock(0);
    clock_.Advance(1);
    AdvanceGameClock();  // half a millisecond carried
    ResetGameClock();
    EXPECT_EQ(GetGameClock(), 1u);
    clock_.Advance(1);
    AdvanceGameClock();
    EXPECT_EQ(GetGameClock(), 1u) << "the fraction from before the reset is gone";
    clock_.Advance(1);
    AdvanceGameClock();
    EXPECT_EQ(GetGameClock(), 2u);
}

}  // namespace
