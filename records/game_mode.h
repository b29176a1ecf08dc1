// The kind of game being played, whether it was reached through the online front end, and the
// battle resolution's width the set-up offers. The main menu writes them on every entry and choice;
// the world, the battle and the scenarios read them.
#pragma once

#include <cstdint>

inline constexpr uint16_t GameModeNone = 65535;

// GameMode: 65535 none, 0 skirmish, 1 multiplayer or lobby launch, 2 campaign, 3 tutorial,
// 4 scenario editor.
uint16_t GetGameMode();
void SetGameMode(uint16_t mode);
uint8_t IsPlayingOnline();
void SetPlayingOnline(uint8_t on);
// 800 on every menu entry.
uint16_t GetResolutionWidth();
void SetResolutionWidth(uint16_t width);

// Back to the values of a fresh program: skirmish, offline, 800.
void ResetGameModeRecord();
