// The program-wide values of the entry, the start-up stages, the main loop and the game clock,
// gathered in one ProgramState reached through GetProgramState(). A test calls
// ResetProgramState() for a fresh state, as at program start.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "frame/clock/game_clock.h"
#include "platform/clock/clock.h"
#include "platform/session/session.h"

// The one pending start-up message box.
struct PendingMessageBox {
    bool pending = false;  // StartupErrorPending: set by FatalStartupError, never cleared
    std::string caption;   // at most 79 characters
    std::string body;      // at most MaxBodyChars characters
    static constexpr size_t MaxBodyChars = 511;
};

// A redraw countdown after the window was activated again.
struct RedrawCountdown {
    bool running = false;
    int8_t count = 0;
};

struct MainLoopState {
    // TickPending: raised by the timer thread, taken by the loop.
    tess::clock::TickFlag tickPending;
    uint8_t backgroundSteps = 0;  // BackgroundPump runs with sound on, 0 to 17
    uint8_t pausedByDeactivation = 0;
    // ClosingRequested: set by the close command (and when the window is destroyed), never
    // cleared. The render thread reads it to stop presenting.
    std::atomic<uint8_t> closingRequested{0};
    RedrawCountdown countdownA;
    RedrawCountdown countdownB;
    uint8_t hoverCursorsEnabled = 1;
    // The window's close asked the quit question in a battle, when (real time), and how many
    // such questions had been answered No by then.
    uint8_t closeAsked = 0;
    uint32_t closeAskedAt = 0;
    uint32_t closeAnswersNo = 0;
};

struct ProgramState {
    // Kept by WinMain for both stages (the instance itself: GetProgramInstance()).
    std::string commandLine;  // as given, before it is upper-cased
    int showCommand = 1;

    PendingMessageBox pendingBox;
    MainLoopState loop;

    // Made by stage 2 (the application's session identity and the hero faces' archive slot are
    // kept in records/program_status.h).
    uint16_t introSkipCountAtStart = 0;
    uint32_t timerEventId = 0;  // TimerEventId
};

ProgramState& GetProgramState();
void ResetProgramState();
