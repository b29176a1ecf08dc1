// The main menu's pieces that hold without a screen: the pending input dropped when it opens,
// and the choices that cannot reach their screen yet coming back to the menu state.
#include <gtest/gtest.h>

#include "frontend/menu/main_menu.h"
#include "interface/input/pending_input.h"
#include "platform/clock/clock.h"
#include "platform/window/null_window_system.h"

namespace tw = tess::window;

namespace {

tw::LResult IgnoreAll(tw::WindowHandle, uint32_t, tw::WParam, tw::LParam) {
    return 0;
}

TEST(FrontendMenu, PendingPointerAndKeyMessagesAreDroppedUpToTheLimit) {
    struct Case {
        int pointerMessages;
        bool timerFirst;
        int dropped;
        int left;
    };
    const Case cases[] = {
        {0, false, 0, 0},
        {3, false, 3, 0},
        {501, false, 500, 1},  // the limit leaves the last one
        {4, true, 0, 5},       // a timer in front stops the drop at once
        // A pointer's move comes with the cursor's question in front of it, as the window
        // system queues them: both are dropped.
        {-4, false, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointerMessages);
        tess::clock::ManualClock clock(1000);
        tw::NullWindowSystem windows(clock);
        tw::WindowDesc desc;
        desc.className = "FrontendMenuTest";
        desc.proc = IgnoreAll;
        const tw::WindowHandle window = windows.CreateMainWindow(desc);
        ASSERT_NE(window, 0u);
        // Whatever the window's creation queued goes first.
        tw::Message m;
        while (windows.PeekMessage(m, true)) {
        }
        if (c.timerFirst) windows.PostMessage(window, tw::WM_TIMER, 1, 0);
        for (int i = 0; i < c.pointerMessages; ++i)
            windows.PostMessage(window, i % 2 ? tw::WM_MOUSEMOVE : tw::WM_KEYDOWN, 0, 0);
        for (int i = 0; i < -c.pointerMessages; ++i) {
            if (i % 2) windows.PostMessage(window, tw::WM_SETCURSOR, window, 0);
            windows.PostMessage(window, i % 2 ? tw::WM_MOUSEMOVE : tw::WM_KEYDOWN, 0, 0);
        }
        EXPECT_EQ(DiscardPendingInput(windows), c.dropped);
        int left = 0;
        while (windows.PeekMessage(m, true)) ++left;
        EXPECT_EQ(left, c.left);
    }
}

TEST(FrontendMenu, ChoicesOutsideTheMenuDoNothing) {
    ResetMainMenuState();
    SetGameMode(2);
    RunMainMenuChoice(-1);
    RunMainMenuChoice(7);
    EXPECT_EQ(GetGameMode(), 2);
}

}  // namespace
