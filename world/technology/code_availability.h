// Availability announcements: which of the local race's tracked codes (the statistics keep the
// lists) have every prerequisite available to the local side now. The checks run when the
// side's technology changes and from the battle's simulation step; each tells whether a code
// became available since the last check.
#pragma once

#include <cstdint>

bool CheckNewUpgrades();
bool CheckNewUnits();
// The local race's variant of a generic code: the building that provides it for the local side's
// race, NoRaceVariant when none does.
inline constexpr uint32_t NoRaceVariant = 0xFFFFFFFFu;
uint32_t GetLocalRaceVariant(uint32_t code);
