// Default option files, rankings settings and small system helpers.
//
// When "AdvancedOptions.dat" or "Options.dat" is missing (or shorter than its record) the start-up
// writes it with its defaults; some option defaults depend on the processor speed, so that slower
// machines start with lighter settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frontend/options_record.h"

// The rankings settings of the current hero, from "GlobalRankings.txt".
struct RankingsSettings {
    uint8_t flag = 0;        // 1 when the first value is "1"; sent in set-up message 3039
    std::string firstText;   // at most 63 characters
    std::string secondText;  // at most 63 characters
};

AdvancedOptionsRecord MakeDefaultAdvancedOptions();
// The option defaults for a processor of `speedMHz`, with the soundtrack path at offset 304.
OptionsRecord MakeDefaultOptions(int32_t speedMHz, std::string_view soundtrackPath);

// Fills the program's AdvancedOptionsRecord with its defaults and writes it to the user root's
// "AdvancedOptions.dat". A file that cannot be written is not reported.
void WriteDefaultAdvancedOptions();
// Fills the program's OptionsRecord with the defaults for this machine's processor speed and
// writes its 562 bytes to the user root's "Options.dat".
void WriteDefaultOptions();
// Reads "AdvancedOptions.dat" of the user root into the program's record; when it is missing or
// short, writes the defaults instead. True when the file was read.
bool ReadAdvancedOptionsOrDefaults();
// The same for "Options.dat". A file that was read has the 3D sound, EAX and 3D provider options
// cleared in memory in simple sound mode; defaults are kept as they are.
bool ReadOptionsOrDefaults();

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
