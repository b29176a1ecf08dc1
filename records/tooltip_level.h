// The live tooltip level: what the info box and the pop-up texts show. The front end copies it
// from the options record on every menu entry and at start-up; the battle's keys and menu change
// it while a battle runs.
#pragma once

#include <cstdint>

// TooltipLevel: 0 none, 1 short, 2 full (a higher value is taken as 2).
void SetTooltipLevel(uint16_t level);
uint16_t GetTooltipLevel();
