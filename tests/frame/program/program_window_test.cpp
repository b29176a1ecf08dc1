// The main window procedure on a started program: activation, redraw countdowns, system
// commands and the cursor.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "audio/video/video_player.h"
#include "frame/frame_state.h"
#include "graphics/display/display.h"
#include "program/entry.h"
#include "program/entry_state.h"
#include "program/main_loop.h"
#include "program/window_procedure.h"
#include "tests/frame/program/program_test_fixture.h"

namespace {

namespace w = tess::window;
using programtest::ProgramEnvironment;

// Each test starts from a program that has passed both start-up stages, then sends messages either
// through the queue or straight to MainWindowProc. The display and window are only borrowed: the
// environment's destructor deletes the display, so a test must not.
class FrameProgramWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(env_.Start(), 0);
        display_ = GetDisplay();
        ASSERT_NE(display_, nullptr);
        window_ = display_->GetMainWindow();
        // Start-up may leave messages waiting; handling them here keeps them from mixing with the
        // ones a test pushes.
        Drain();
    }

    // Handles what waits in the queue (no tick is raised: the test's timers do not run).
    void Drain() {
        int code = 0;
        // Stops at the first turn that handles no message. The limit of 100 turns keeps a handler
        // that goes on posting messages from hanging the test.
        for (int i = 0; i < 100 && RunLoopTurn(code) == LoopTurn::Message; ++i) {
        }
    }
    bool Suspended() const { return display_->IsSuspended(); }

    ProgramEnvironment env_;
    Display* display_ = nullptr;
    w::WindowHandle window_ = 0;
};

TEST_F(FrameProgramWindow, LosingTheWindowSuspendsTheDisplayAndRegainingItResumes) {
    env_.Windows().PushFocus(true);
    Drain();
    EXPECT_FALSE(Suspended());

    env_.Windows().PushFocus(false);
    Drain();
    EXPECT_TRUE(Suspended());
    // Called by hand in place of the timer. The suspended display must make it return without
    // raising a tick; the same call after the focus returns must raise one.
    TimerCallback(0, nullptr);
    EXPECT_FALSE(GetProgramState().loop.tickPending.IsRaised()) << "no tick while suspended";

    env_.Windows().PushFocus(true);
    Drain();
    EXPECT_FALSE(Suspended());
    EXPECT_TRUE(GetProgramState().loop.countdownA.running);
    TimerCallback(0, nullptr);
    EXPECT_TRUE(GetProgramState().loop.tickPending.IsRaised());
}

TEST_F(FrameProgramWindow, AVideoThatEndsTheMusicRaisesTheSoundStatusUntilTheNextFrame) {
    std::unique_ptr<VideoPlayer> player(VideoInit("VIDEO\\missing.bik", VideoStopsMusic, nullptr));
    ASSERT_NE(player, nullptr);
    // The status goes up even though playing fails, so it has to come down again without a film
    // ever running.
    EXPECT_FALSE(VideoPlay(player.get(), 0, 0, 0, -1, 0)) << "there is no such video";
    EXPECT_EQ(GetSoundStatusFlag(), 1) << "raised as the player starts";
    // The render thread's next frame reads it and clears it.
    for (int i = 0; i < 300 && GetSoundStatusFlag() != 0; ++i) {
        // The manual clock moves on 40 ms for the render thread's timing, while the sleep gives
        // that thread real time to run. The wait ends after about three seconds at 300 rounds of
        // 10 ms.
        env_.Clock().Advance(40);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(GetSoundStatusFlag(), 0);

    SetSoundStatusFlag(1);
    player.reset();
    EXPECT_EQ(GetSoundStatusFlag(), 0) << "lowered as the player is destroyed";
}

TEST_F(FrameProgramWindow, AfterReactivationTheScreenIsRedrawnOnTheTenthTimerMessage) {
    // The render thread would clear the redraw request as it presents; this test watches it.
    display_->StopRenderThread();
    MainWindowProc(window_, w::WM_ACTIVATEAPP, 0, 0);
    ASSERT_TRUE(Suspended());
    env_.Windows().PushFocus(true);  // the window is the foreground window again
    Drain();
    ASSERT_FALSE(Suspended());

    // Cleared after the reactivation, so that a request seen later can only come from the
    // countdown.
    display_->DirtyRects().fullRedraw = 0;
    const MainLoopState& loop = GetProgramState().loop;
    // Messages 1 to 9 leave the request at 0. The tenth sets it and stops countdown A, countdown B
    // is still running through the eighteenth, and the nineteenth stops it.
    for (int i = 1; i <= 19; ++i) {
        MainWindowProc(window_, w::WM_TIMER, 1, 0);
        if (i < 10) {
            EXPECT_EQ(display_->DirtyRects().fullRedraw, 0) << i;
        }
        if (i == 10) {
            EXPECT_EQ(display_->DirtyRects().fullRedraw, 1);
            EXPECT_FALSE(loop.countdownA.running);
            EXPECT_TRUE(loop.countdownB.running);
        }
        if (i > 10 && i < 19) {
            EXPECT_TRUE(loop.countdownB.running) << i;
        }
    }
    EXPECT_FALSE(loop.countdownB.running) << "the battle view's redraw comes on the nineteenth";
}

TEST_F(FrameProgramWindow, PaintingInvalidatesTheScreen) {
    display_->StopRenderThread();
    display_->DirtyRects().fullRedraw = 0;
    EXPECT_EQ(MainWindowProc(window_, w::WM_PAINT, 0, 0), 0);
    EXPECT_EQ(display_->DirtyRects().fullRedraw, 1);
}

TEST_F(FrameProgramWindow, CloseCommandEndsTheProgramAndKeepsTheDisplayAwake) {
    // The display has to be active first, or the check after the close could not tell an ignored
    // deactivation from an earlier state.
    env_.Windows().PushFocus(true);
    Drain();
    MainWindowProc(window_, w::WM_SYSCOMMAND, w::SC_CLOSE, 0);
    EXPECT_TRUE(IsQuitRequested());
    EXPECT_FALSE(env_.Windows().IsWindow(window_));
    // Losing the activation while closing does not suspend the display.
    MainWindowProc(window_, w::WM_ACTIVATEAPP, 0, 0);
    EXPECT_FALSE(Suspended());
    // The quit is already requested, so the loop returns with code 0 instead of waiting for
    // messages.
    EXPECT_EQ(RunMessageLoop(), 0);
}

TEST_F(FrameProgramWindow, ScreenSaverMonitorPowerAndTaskListAreRefused) {
    for (uint32_t command : {w::SC_SCREENSAVE, w::SC_MONITORPOWER, w::SC_TASKLIST}) {
        // Windows uses the low four bits of this parameter itself, so 0x2 is added to try the
        // refusal with a value that is not the bare command.
        EXPECT_EQ(MainWindowProc(window_, w::WM_SYSCOMMAND, command | 0x2, 0), 0);
        EXPECT_TRUE(env_.Windows().IsWindow(window_));
    }
    EXPECT_FALSE(IsQuitRequested());
}

TEST_F(FrameProgramWindow, TheProgramDrawsItsOwnCursor) {
    // The low word of the last parameter holds the hit-test code, here the client area. The result
    // 1 tells Windows that the cursor is dealt with, so it sets none of its own.
    EXPECT_EQ(MainWindowProc(window_, w::WM_SETCURSOR, window_, w::MakeLParam(w::HTCLIENT, 0)), 1);
    EXPECT_FALSE(env_.Windows().CursorVisible());
}

}  // namespace
