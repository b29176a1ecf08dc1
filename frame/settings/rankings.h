// Rankings settings and small system helpers of the settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The rankings settings of the current hero, from "GlobalRankings.txt".
struct RankingsSettings {
    uint8_t flag = 0;        // 1 when the first value is "1"; sent in set-up message 3039
    std::string firstText;   // at most 63 characters
    std::string secondText;  // at most 63 characters
};

// The processor family, its speed in MHz and the MMX flag; always true.
bool GetSystemSpeedInfo(int32_t& family, int32_t& speedMHz, uint8_t& mmx);
// Reads the rankings settings of `heroName` (or the "[System Default]" ones) from
// "GlobalRankings.txt" in the working folder; cleared when the file does not open.
void LoadGlobalRankings(std::string_view heroName);
// The program's rankings settings.
RankingsSettings& GetRankingsSettings();
// Turns the system's task-switch keys on or off for play. This system has no such setting for a
// program to change: nothing happens.
void SetSystemKeysEnabled(uint8_t enabled);
// 9 for a latency of at most 80 ms (and for negative values) down to 0 above 900 ms.
int LatencyToQualityBars(int32_t milliseconds);
