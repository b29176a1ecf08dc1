// Game message 261: a unit holds the enemies around it. Posted to all machines by the machine
// that runs the unit and executed there at once; every machine plays the hold on the figure.
#pragma once

#include <cstddef>
#include <cstdint>

class UnitSprite;
struct NetMessageHeader;

inline constexpr int16_t NetCodeHoldEnemies = 261;
// Signed 16-bit unit id, then the figure's cell x and y, one byte each.
inline constexpr size_t HoldEnemiesPayloadSize = 4;

void PostHoldEnemies(UnitSprite* figure);
void HandleHoldEnemies(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void InstallHoldEnemies();
