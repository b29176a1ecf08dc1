/*
 * Reads a hero's rankings settings from a sectioned text file into the shared frame state, and
 * answers small queries on processor and latency. LoadGlobalRankings scans for headers, remembers
 * the default section on its way and stops at the hero's own. Lines outside those two sections are
 * skipped.
 */
#include "frame/settings/rankings.h"

#include "frame/frame_state.h"
#include "frame/system/system_info.h"
#include "frame/texts/text_lines.h"

namespace {

constexpr size_t RankingsTextChars = 63;
constexpr size_t RankingsLineChars = 255;

// The next line of the rankings file without its line break; false at the end of the file.
bool NextLine(TextLines& file, std::string& line) {
    if (!file.ReadPiece(line, RankingsLineChars)) return false;
    size_t lineBreak = line.find('\n');
    // The cut is needed because headers and the flag are compared as whole strings, where a
    // trailing line break would prevent a match.
    if (lineBreak != std::string::npos) line.resize(lineBreak);
    return true;
}

// Reads the three "key=value" lines of a section; false when the file ends or a line holds no "=",
// which ends the reading of the file.
bool ReadRankingsValues(TextLines& file, RankingsSettings& out) {
    std::string line;
    // The first line is the flag and the next two are the texts, whatever their keys are called.
    for (int i = 0; i < 3; ++i) {
        if (!NextLine(file, line)) return false;
        size_t equals = line.find('=');
        if (equals == std::string::npos) return false;
        std::string value = line.substr(equals + 1, RankingsTextChars);
        if (i == 0)
            out.flag = line.substr(equals + 1) == "1" ? 1 : 0;
        else if (i == 1)
            out.firstText = value;
        else
            out.secondText = value;
    }
    return true;
}

}  // namespace

bool GetSystemSpeedInfo(int32_t& family, int32_t& speedMHz, uint8_t& mmx) {
    SystemInfo info;
    family = info.family;
    speedMHz = info.speedMHz;
    mmx = info.mmx;
    return true;
}

RankingsSettings& GetRankingsSettings() {
    return GetFrameState().rankings;
}

void LoadGlobalRankings(std::string_view heroName) {
    RankingsSettings& settings = GetRankingsSettings();
    settings = RankingsSettings();
    RankingsSettings defaults;
    std::string key = "[" + std::string(heroName) + "]";

    TextLines file;
    if (!file.Load("GlobalRankings.txt")) return;
    bool found = false;
    std::string line;
    while (NextLine(file, line)) {
        if (line.empty() || line[0] != '[') continue;
        if (line == "[System Default]") {
            // A default section that breaks off ends the search, so a hero section after it is not
            // reached.
            if (!ReadRankingsValues(file, defaults)) break;
            continue;
        }
        if (line == key) {
            found = ReadRankingsValues(file, settings);
            break;
        }
    }
    // This also covers a hero section that broke off: its partial values are overwritten.
    if (!found) settings = defaults;
}

void SetSystemKeysEnabled(uint8_t) {}

int LatencyToQualityBars(int32_t milliseconds) {
    static const int32_t UpperBounds[] = {80, 120, 200, 300, 400, 500, 600, 750, 900};
    int bars = 9;
    for (int32_t bound : UpperBounds) {
        // Bounds are inclusive: 120 ms gives 8 bars and 121 ms gives 7.
        if (milliseconds <= bound) return bars;
        --bars;
    }
    return 0;
}
