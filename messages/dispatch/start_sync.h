// Waiting for every machine before a battle starts, the host's per-side counters during play,
// and the tear-down of a network game whose host left before play began.
//
// Three rounds of messages make sure that every machine has loaded (5000), has sent its hero's
// retinue data (5001) and has applied everyone's (5002) before any machine starts the battle.
#pragma once

#include <cstddef>
#include <cstdint>

#include "messages/dispatch/net_message.h"

inline constexpr int NetStartSides = 6;
inline constexpr int NetCounterSides = 7;
inline constexpr int NetStatCounters = 6;

inline constexpr size_t NetStartRoundSize = 4;
inline constexpr size_t NetStartRound2Size = 56;
inline constexpr size_t NetPlayerStatsSize = 81;
inline constexpr size_t NetSideCounterSize = 6;
inline constexpr size_t NetResourceTransferSize = 6;

// The retinue data each side sends before the start: one byte per item slot and eleven values.
struct RetinueSyncData {
    uint8_t itemSlots[8] = {};
    uint32_t values[11] = {};
};

struct SideMapCounter {
    uint8_t shown = 0;
    uint16_t value = 0;
};

struct StartSyncState {
    // Per round (loaded, retinue received, ready) one flag per side 0 to 5.
    uint8_t ready[3][NetStartSides] = {};
    uint8_t waiting = 0;
    uint8_t tearDownRequested = 0;
    SideMapCounter mapCounters[NetCounterSides] = {};
    // This machine has posted its message of round 2 / round 3 for the current start.
    uint8_t posted[2] = {};
    // The tear-down's message window is shown.
    uint8_t tearDownWindowOpen = 0;
};

void ResetReadyFlags();
void ShowWaitForPlayers();
void SetPlayerReady(int slot);
bool IsWaitingForPlayers();
void CloseWaitForPlayers();
void TearDownNetworkGame();
// The event function of the tear-down's message window.
int OnTearDownMessageEvent(int event, int control);

void BeginStartSync();
void SendStartRound2();
void SendStartRound3();
void FinishStartSync();
void HandleStartRound1(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleStartRound2(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleStartRound3(const NetMessageHeader& header, const uint8_t* payload, size_t size);

// Host of a multiplayer game: sends the six counters of sides 0 to 5 and the map countdown.
void BroadcastPlayerStats();
void HandlePlayerStats(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleSideCounter(const NetMessageHeader& header, const uint8_t* payload, size_t size);
const SideMapCounter& GetSideMapCounter(int side);
// Puts a side's counter back as a saved game holds it.
void SetSideMapCounter(int side, const SideMapCounter& counter);
// Hides every side's counter and sets it to 0: the counters belong to one battle.
void ResetSideMapCounters();
// Hides a side's map counter (a side out of the game).
void HideSideMapCounter(int side);

// Payload checks of the codes above (counts and indices against their tables).
bool CheckStartRoundPayload(const uint8_t* payload, size_t size);
bool CheckSideCounterPayload(const uint8_t* payload, size_t size);
