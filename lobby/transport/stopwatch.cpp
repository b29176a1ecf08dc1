#include "lobby/transport/stopwatch.h"

#include <chrono>
#include <ctime>

namespace {

bool SystemCounter(std::uint64_t& count, std::uint64_t& frequency) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    count = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    frequency = 1000000000u;
    return true;
}

std::int64_t SystemSeconds() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

StopwatchCounterSource g_counter = SystemCounter;
CalendarSecondsSource g_seconds = SystemSeconds;

// The one stopwatch of the library, used from the polling thread only.
struct Stopwatch {
    std::uint64_t startCount = 0;
    std::uint64_t frequency = 0;
    bool neverStarted = true;
};
Stopwatch g_stopwatch;

}  // namespace

bool StartStopwatch() {
    std::uint64_t count = 0;
    std::uint64_t frequency = 0;
    if (!g_counter(count, frequency) || frequency == 0) return false;
    g_stopwatch.startCount = count;
    g_stopwatch.frequency = frequency;
    g_stopwatch.neverStarted = false;
    return true;
}

std::uint32_t ElapsedMs() {
    if (g_stopwatch.neverStarted) StartStopwatch();
    std::uint64_t count = 0;
    std::uint64_t frequency = 0;
    if (g_stopwatch.neverStarted || !g_counter(count, frequency)) return 0;
    // A counter that went backwards (a replaced source) counts as no time passed.
    const std::uint64_t ticks =
        count >= g_stopwatch.startCount ? count - g_stopwatch.startCount : 0;
    const std::uint64_t perSecond = g_stopwatch.frequency;
    // Whole seconds and the remainder apart, so that the product never overflows 64 bits.
    const std::uint64_t ms = ticks / perSecond * 1000u + ticks % perSecond * 1000u / perSecond;
    return static_cast<std::uint32_t>(ms);
}

std::int64_t LobbyCalendarSeconds() {
    return g_seconds();
}

void SetStopwatchCounterSource(StopwatchCounterSource source) {
    g_counter = source != nullptr ? source : SystemCounter;
    g_stopwatch = Stopwatch{};
}

void SetCalendarSecondsSource(CalendarSecondsSource source) {
    g_seconds = source != nullptr ? source : SystemSeconds;
}
