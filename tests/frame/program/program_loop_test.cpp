// The message loop, the tick flag, the idle step and the background pump.
#include <gtest/gtest.h>

#include <cstdint>

#include "frame/clock/game_clock.h"
#include "frame/frame_state.h"
#include "graphics/display/display.h"
#include "platform/clock/clock.h"
#include "platform/window/null_window_system.h"
#include "program/entry.h"
#include "program/entry_state.h"
#include "program/main_loop.h"

namespace {

namespace w = tess::window;

// Drives the message loop one turn at a time on a manual clock, so every number of milliseconds in
// the expectations is exact. The tests put messages, timer callbacks and time in, then read back
// the kind of turn, the tick flag, the game clock and the pump's counter. The program state is
// global, so each test resets it before and after itself, and the instance is set only after the
// reset.
class FrameProgramLoop : public ::testing::Test {
protected:
    void SetUp() override {
        tess::clock::InstallClock(&clock_);
        ResetProgramState();
        ResetFrameState();
        instance_.windows = &windows_;
        instance_.timers = &timers_;
        SetProgramInstance(&instance_);
    }
    void TearDown() override {
        DeleteDisplay();
        ResetProgramState();
        ResetFrameState();
        tess::clock::InstallClock(nullptr);
    }

    LoopTurn Turn() {
        // The exit code is dropped here; a test that needs it calls RunLoopTurn itself.
        int code = -1;
        return RunLoopTurn(code);
    }

    // Declared before windows_ and timers_, which are built from it: members are constructed in
    // the order of their declaration.
    tess::clock::ManualClock clock_{1000};
    w::NullWindowSystem windows_{clock_};
    tess::clock::ManualTimerService timers_{clock_};
    ProgramInstance instance_;
};

TEST_F(FrameProgramLoop, TwoTimerPeriodsDuringALongMessageGiveOneTick) {
    const uint32_t timer = timers_.StartPeriodic(25, TimerCallback, nullptr);
    ASSERT_NE(timer, 0u);
    // A message waits while two periods pass, as when the previous message took 60 ms.
    ASSERT_TRUE(windows_.PostMessage(0, w::WM_USER, 0, 0));
    clock_.Advance(60);
    // Periods of 25 ms fall due at 25 and 50 within the 60 ms. Both callbacks raise the same flag,
    // so one tick follows.
    EXPECT_EQ(timers_.RunDue(), 2);

    EXPECT_EQ(Turn(), LoopTurn::Message) << "messages go before the tick";
    EXPECT_EQ(Turn(), LoopTurn::Tick);
    EXPECT_EQ(Turn(), LoopTurn::Idle) << "the missed period is not made up";
    timers_.Kill(timer);
}

TEST_F(FrameProgramLoop, TickAndIdleStepAdvanceTheGameClock) {
    SetGameSpeed(3);
    ResetGameClock();
    clock_.Advance(25);
    TimerCallback(0, nullptr);
    EXPECT_EQ(Turn(), LoopTurn::Tick);
    // The reset starts the clock at 1, and 25 ms at normal speed make 26.
    EXPECT_EQ(GetGameClock(), 26u);

    // Each idle turn waits up to 5 ms for the next tick; the next turn counts the wait.
    EXPECT_EQ(Turn(), LoopTurn::Idle);
    EXPECT_EQ(Turn(), LoopTurn::Idle);
    // Only the first wait is in the sum, 26 + 5; the second idle turn's own wait is still
    // uncounted.
    EXPECT_EQ(GetGameClock(), 31u);
}

TEST_F(FrameProgramLoop, NothingRunsWhileTheDisplayIsSuspended) {
    Display* display = CreateDisplay();
    ASSERT_NE(display, nullptr);
    display->SetDisplayState(1, 255, -1, -1, -1);
    SetGameSpeed(3);
    ResetGameClock();

    TimerCallback(0, nullptr);
    EXPECT_FALSE(GetProgramState().loop.tickPending.IsRaised());
    clock_.Advance(100);
    // Called directly, because without a raised flag the loop would not reach the tick.
    GameTick(clock_.NowMs());
    IdleStep();
    BackgroundPump();
    EXPECT_EQ(GetGameClock(), 1u);
    EXPECT_EQ(GetProgramState().loop.backgroundSteps, 0);

    // On resuming, the time that passed meanwhile is counted by the first advance.
    display->SetDisplayState(0, 255, -1, -1, -1);
    TimerCallback(0, nullptr);
    EXPECT_TRUE(GetProgramState().loop.tickPending.IsRaised());
    IdleStep();
    // 1 from the reset plus the 100 ms spent suspended.
    EXPECT_EQ(GetGameClock(), 101u);
}

TEST_F(FrameProgramLoop, QuitMessageEndsTheLoopWithItsCodeAfterTheMessagesBeforeIt) {
    windows_.PostMessage(0, w::WM_USER, 0, 0);
    windows_.PostQuitMessage(7);
    EXPECT_EQ(Turn(), LoopTurn::Message);
    int code = -1;
    EXPECT_EQ(RunLoopTurn(code), LoopTurn::Quit);
    EXPECT_EQ(code, 7);

    windows_.PostQuitMessage(3);
    EXPECT_EQ(RunMessageLoop(), 3);
}

TEST_F(FrameProgramLoop, BackgroundPumpCountsItsRunsOnlyWithSound) {
    for (int i = 0; i < 17; ++i) BackgroundPump();
    EXPECT_EQ(GetProgramState().loop.backgroundSteps, 17);
    BackgroundPump();  // the eighteenth ages the sound catalogue and starts again
    EXPECT_EQ(GetProgramState().loop.backgroundSteps, 0);

    GetFrameState().commandLine.soundEnabled = 0;
    BackgroundPump();
    // The counter stood at 0 already, so a pump that counted without sound would show 1.
    EXPECT_EQ(GetProgramState().loop.backgroundSteps, 0);
}

// The hook captures nothing, so it leaves its result in a variable outside the test.
int32_t g_finishedSample = -1;

TEST_F(FrameProgramLoop, SoundDoneGoesToTheInstalledHook) {
    ForwardSoundDone(4);  // no hook: nothing happens
    SetSoundDoneHook([](int32_t sample) { g_finishedSample = sample; });
    ForwardSoundDone(9);
    EXPECT_EQ(g_finishedSample, 9);
    SetSoundDoneHook(nullptr);
    ForwardSoundDone(11);
    EXPECT_EQ(g_finishedSample, 9);
}

}  // namespace
