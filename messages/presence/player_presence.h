// What the game does when a player leaves, when this machine becomes the host, and how every
// machine agrees that the battle has started (512, 513).
#pragma once

#include <cstddef>
#include <cstdint>

#include "messages/dispatch/net_message.h"

inline constexpr int16_t NetCodePlayerReady = 512;
inline constexpr int16_t NetCodeBattleStart = 513;

// The session's word that the player in `index` (its slot before it left) is gone.
void OnPlayerLeft(int index, const char* name);
// The session's word that this machine has become the host.
void OnHostMigrated();

// Code 1 during a game: the departed player's side is played on by the computer.
void HandlePlayerSlotToComputer(const NetMessageHeader& header, const uint8_t* payload,
                                size_t size);
// Code 8 during a game: the new host takes over; sides whose player is gone are released.
void HandleHostChanged(const NetMessageHeader& header, const uint8_t* payload, size_t size);

// The battle-start handshake: each machine's battle screen posts 512 with its player index; the
// host posts 513 once every player is ready.
void ClearPlayerSyncFlags();
void SetPlayerSyncFlag(int index);
void HandlePlayerReady(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleBattleStart(const NetMessageHeader& header, const uint8_t* payload, size_t size);
bool HasBattleStarted();
// A player left before the battle started: the flags behind it move down, and the host (or the
// first player) starts the battle when everyone left is ready.
void AdjustStartHandshake(int index);
