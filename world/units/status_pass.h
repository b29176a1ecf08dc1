// The slow pass over all units every 40th drawn frame: status countdowns, the leadership of a
// side's hero over the units around it, the auras that some units throw on enemies around them
// (laid on by the host only) and the growing penalty of a disease.
#pragma once

#include <cstdint>

class Unit;

inline constexpr int StatusPassInterval = 40;
// Status flags of a unit's condition word.
inline constexpr uint16_t StatusWeakened = 1;
inline constexpr uint16_t StatusHeld = 2;
inline constexpr uint16_t StatusNoRanged = 4;
inline constexpr uint16_t StatusNoResistances = 8;
inline constexpr uint16_t StatusResisted = 16;

// Called once per drawn frame; works on every 40th call while the battle runs.
void RunUnitStatusPass();
// Rebuilds the per-side lists of leadership and aura sources from the registry's pool.
void BuildStatusSourceLists();
// The countdown passes of a status (1, 2, 4, 8) laid on with an immunity value.
int StatusCountdownFor(uint16_t status, uint8_t immunity);
