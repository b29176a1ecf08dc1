// Which building provides a unit, upgrade or building code to a side's race: what the computer
// player plans its production by and the statistics name as a code's race variant.
#pragma once

#include <cstdint>

// The four-letter building code that provides a code for the slot's race; -1 when none.
int64_t FindProvidingBuildingForSlot(uint32_t code, int slot);
