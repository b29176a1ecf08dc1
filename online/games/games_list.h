#pragma once
// The games of the current lobby: the games other players have created, as the service announces
// them, each with the latency measured to its host. The lobby screen shows five rows of it and
// reads entries by their position among the shown games; games in progress are kept but neither
// shown, counted for the screen nor measured.
//
// The list also keeps the lobby screen's selection (an index among the shown games), so that a
// removed game moves or clears it.

#include <cstdint>

namespace online {

inline constexpr uint16_t GameLatencyNotMeasured = 65000;
inline constexpr uint16_t DefaultLowestLevel = 0;
inline constexpr uint16_t DefaultHighestLevel = 50;
// The most games kept; announcements beyond it are dropped.
inline constexpr int MaxListedGames = 512;
// The lobby window's game rows: list control 21010, five instances.
inline constexpr int32_t LobbyWindow = 6;
inline constexpr int32_t GameRowsControl = 21010;
inline constexpr int32_t GameRowsShown = 5;

struct GameEntry {
    char name[64] = {};
    uint16_t playerLimit = 0;
    uint16_t players = 0;
    uint16_t lowestLevel = DefaultLowestLevel;
    uint16_t highestLevel = DefaultHighestLevel;
    uint8_t hasPassword = 0;
    uint32_t groupId1 = 0;
    uint32_t groupId2 = 0;
    char firstAddress[32] = {};
    char secondAddress[32] = {};
    uint16_t latency = GameLatencyNotMeasured;
    uint32_t extra = 0;
    uint8_t inProgress = 0;
};

// Adds a copy of the entry at the tail, or updates the entry with the same two ids (keeping the
// latency it has). A new game that is not in progress is queued for a measurement.
void AddOrUpdateGame(const GameEntry& entry);
// Removes the game with these ids; when it was the selected game the selection is cleared.
void RemoveGame(uint32_t groupId1, uint32_t groupId2);
void ClearGames();
// The listed game with these ids, or null.
const GameEntry* FindGame(uint32_t groupId1, uint32_t groupId2);
// The index-th game that is not in progress, counting from 0, or null.
const GameEntry* GetShownGameAt(int index);
int CountGames(bool includeInProgress);
void SetGameInProgress(uint32_t groupId1, uint32_t groupId2, bool inProgress);

// The lobby screen's selection, as an index among the shown games (-1: none). It stays with the
// chosen game while others arrive, end or start, and is cleared when that game ends or starts.
int GetSelectedGameIndex();
void SetSelectedGameIndex(int index);

// Latency: queues a measurement for every shown game not measured yet (the lobby screen runs it
// periodically), and the ping service's answer.
void PingUnmeasuredGames();
void OnGamePinged(uint8_t succeeded, uint32_t latency, uint32_t groupId1, uint32_t groupId2,
                  const char* name);

// Marks the five game rows of the lobby window for redrawing.
void MarkGameRowsDirty();
// Paints one game row at (x, y): the lobby window's paint hook calls it for each instance of
// control 21010 with the instance number plus the first shown row.
void DrawGameRow(int32_t x, int32_t y, int row);

}  // namespace online
