// The game clock: milliseconds of game time, advanced from real time and scaled by the game speed.
//
// Every timed rule of the game compares against GameClock. It is advanced by the tick, the idle
// step and the background pump from the real-time clock (tess::clock::TimeGetTime), so a test
// that installs a manual clock runs game time as fast as it likes.
//
// The scaled increment keeps its fraction from one call to the next: the loop advances the clock
// every millisecond or so, and dropping each call's fraction would make half speed stand still
// (one real millisecond is half a game millisecond, which rounds to nothing every time).
#pragma once

#include <cstdint>

struct GameClockState {
    uint32_t gameClock = 1;  // GameClock
    uint32_t base = 0;       // the real time at the last change of GameClock
    // The fraction of a game millisecond carried to the next advance, in quarters.
    uint32_t quarters = 0;
    // GameSpeed: 0 paused, 1 half, 2 three quarters, 3 normal, 4 one and a half, 5 double.
    int16_t gameSpeed = 3;
};

// The increment for `elapsed` real milliseconds at `speed`, in quarter milliseconds (0 for a
// paused or unknown speed; negative for a negative elapsed time).
int64_t GameClockQuarters(int16_t speed, int32_t elapsed);

uint32_t GetGameClock();
int16_t GetGameSpeed();
// Sets the speed as it stands; callers that change it advance the clock right before and right
// after, so that the time before the change counts at the old speed.
void SetGameSpeed(int16_t speed);

// Adds the real time since the last call, scaled by GameSpeed, to GameClock (modulo 2^32).
void AdvanceGameClock();
// GameClock = value, and the real-time base restarts now.
void SetGameClock(uint32_t value);
// GameClock = 1, and the real-time base restarts now.
void ResetGameClock();

// A fresh clock, as at program start (the spine calls it with its own reset).
void ResetGameClockState();
