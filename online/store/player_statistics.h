#pragma once
// The player statistics window (interface window 24): one player's eight statistics of the
// online hero store, each with its heading, value, a level 0 to 10 from a fixed threshold table,
// the level's title and a badge; the sum of the levels chooses the overall rank. All wording
// comes from the online text file; the rank template is formatted by the checked formatter.

#include <cstdint>
#include <string_view>

#include "online/store/hero_store.h"

struct InterfaceEvent;

namespace online {

inline constexpr int32_t PlayerStatisticsWindow = 24;
inline constexpr int32_t PlayerStatisticsPaint = 21035;
inline constexpr int MaxStatisticLevel = 10;

struct PlayerStatisticsView {
    char name[32] = {};
    char rankText[128] = {};
    char headings[StatisticsCount][128] = {};
    char titles[StatisticsCount][128] = {};
    int32_t values[StatisticsCount] = {};
    int16_t levels[StatisticsCount] = {};
    int16_t total = 0;
    char help4[256] = {};
    char help5[256] = {};
    uint8_t ready = 0;
};
const PlayerStatisticsView& GetPlayerStatisticsView();

// Level 0 to 10 of a statistic's value; 0 for a statistic outside 0 to 7.
int GetStatisticLevel(int statistic, int32_t value);

// Opens the window for a player, in the secure mode only; the values arrive later for another
// player, at once for the player's own.
void OpenPlayerStatistics(const char* name);
int32_t PlayerStatisticsHandler(InterfaceEvent* event);
void LoadPlayerStatistics(bool init);
// The statistics of `owner`; shown only when the page shows that player.
void OnPlayerStatistics(const char* owner, const HeroStoreStats& values);
void DrawPlayerStatistics();

}  // namespace online
