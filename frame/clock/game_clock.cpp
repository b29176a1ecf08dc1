/*
 * Turns real elapsed time into game time, counting in quarter milliseconds so that every speed is
 * a whole factor. AdvanceGameClock measures from the stored base, adds the whole milliseconds and
 * carries the rest; setting the clock drops that rest.
 */
#include "frame/clock/game_clock.h"

#include "platform/clock/clock.h"

namespace {

GameClockState g_clock;

GameClockState& Clock() {
    return g_clock;
}

// Game milliseconds per real millisecond of each speed, in quarters: 1/2, 3/4, 1, 3/2, 2.
int64_t QuartersPerMs(int16_t speed) {
    switch (speed) {
        case 1:
            return 2;
        case 2:
            return 3;
        case 3:
            return 4;
        case 4:
            return 6;
        case 5:
            return 8;
        default:
            return 0;
    }
}

// Division rounding towards minus infinity, as the arithmetic shifts of the speed table do.
int64_t FloorDiv4(int64_t v) {
    // -1 gives -1, not 0, so the caller's rest is -1 + 4 = 3 and stays within 0..3.
    return v >= 0 ? v / 4 : -((-v + 3) / 4);
}

}  // namespace

int64_t GameClockQuarters(int16_t speed, int32_t elapsed) {
    return QuartersPerMs(speed) * elapsed;
}

uint32_t GetGameClock() {
    return Clock().gameClock;
}

int16_t GetGameSpeed() {
    return Clock().gameSpeed;
}

void SetGameSpeed(int16_t speed) {
    Clock().gameSpeed = speed;
}

void AdvanceGameClock() {
    GameClockState& c = Clock();
    const uint32_t now = tess::clock::TimeGetTime();
    const int32_t elapsed = tess::clock::TimeDiff(now, c.base);
    const int64_t quarters = GameClockQuarters(c.gameSpeed, elapsed);
    if (quarters != 0) {
        // At speed 1 the first real millisecond gives 2 quarters and moves nothing; the second
        // makes 4, one whole millisecond with 0 carried.
        const int64_t total = quarters + static_cast<int64_t>(c.quarters);
        const int64_t whole = FloorDiv4(total);
        c.quarters = static_cast<uint32_t>(total - whole * 4);
        c.gameClock += static_cast<uint32_t>(whole);  // modulo 2^32
    }
    // Moved even while paused, or the paused time would count once the speed is raised again.
    c.base = now;
}

void SetGameClock(uint32_t value) {
    GameClockState& c = Clock();
    c.gameClock = value;
    c.quarters = 0;
    c.base = tess::clock::TimeGetTime();
}

void ResetGameClock() {
    SetGameClock(1);
}

void ResetGameClockState() {
    g_clock = GameClockState{};
}
