// The library's clocks: the millisecond stopwatch that bounds the work of each pump, and the
// whole seconds of the calendar clock that the transport's keep-alive and time-outs count in.
// Both read the system by default; tests put clocks of their own in place.
#pragma once

#include <cstdint>

// Restarts the library's one stopwatch. False when the counter cannot be read (the old start then
// stays).
bool StartStopwatch();
// Milliseconds since the last start, low 32 bits. Starts the stopwatch when it never ran.
std::uint32_t ElapsedMs();

// Seconds of the calendar clock, as the C library's time() gives them.
std::int64_t LobbyCalendarSeconds();

// Sources of the two clocks. A counter source gives a count and its frequency per second and
// answers false when it cannot be read. Null puts the system clock back.
using StopwatchCounterSource = bool (*)(std::uint64_t& count, std::uint64_t& frequency);
using CalendarSecondsSource = std::int64_t (*)();
void SetStopwatchCounterSource(StopwatchCounterSource source);
void SetCalendarSecondsSource(CalendarSecondsSource source);
