// The pre-game set-up screen (window 253): opening and closing it, and leaving it.
#pragma once

#include <cstddef>
#include <cstdint>

struct NetMessageHeader;

inline constexpr int32_t HostLeftWindow = 168;

bool IsGameSetupOpen();
int32_t GetSetupPlayerCount();
bool GetRandomMapEaxFlag();
// Closes the set-up's windows and marks the screen closed.
void CloseGameSetup();
// The set-up page's reaction to a host change while it is open: the host's state is gone with
// it, so the set-up ends as when the host leaves.
void GameSetupPageNetMessage(const NetMessageHeader& header, const uint8_t* payload, size_t size);
