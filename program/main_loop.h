// The main loop: window messages first, then the 25 ms tick, otherwise the idle step.
//
// A periodic timer only raises TickPending every 25 ms (not while the display is suspended); the
// loop turns a raised flag into one GameTick, however often it was raised meanwhile, so a missed
// period is lost, not made up. When neither a message nor a tick waits, the loop runs the
// IdleStep and sleeps 1 ms. The interface's own 50 ms window timer runs BackgroundPump, which
// also receives the network's game messages.
//
// Between its steps the loop shows the newest frame that the render thread presented: the
// window system is used only from the main thread.
#pragma once

#include <cstdint>

#include "program/entry_state.h"

// TimerCallback: the periodic timer's callback; raises TickPending unless the display is
// suspended.
void TimerCallback(uint32_t timerId, void* user);

// What one turn of the message loop did.
enum class LoopTurn : uint8_t {
    Message,  // read and dispatched one window message
    Tick,     // ran GameTick
    Idle,     // ran IdleStep and slept 1 ms
    Quit,     // the quit message (or an error) ended the loop
};
// One turn; `exitCode` receives the quit message's code when the turn is Quit.
LoopTurn RunLoopTurn(int& exitCode);
// Runs turns until the quit message; its code (0 when the message read failed).
int RunMessageLoop();

// Always 0.
int GameTick(uint32_t now);
int IdleStep();
void BackgroundPump();
// The display's per-frame hook (on the render thread): takes the sound status byte and clears it.
void FrameCallback();

void SetHoverCursorEnabled(uint8_t enabled);
bool HoverCursorsEnabled();
// The sound system's sample-finished callback: hands the sample to the installed hook.
void ForwardSoundDone(int32_t sample);

// Set once the program is to end (the close command, or the main window was destroyed); the
// render thread presents nothing after that.
bool IsQuitRequested();
void RequestQuit();
