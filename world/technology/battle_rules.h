// What the battle's rules block says to the world: its game type word, the set-up's tech level
// setting, its three production gates (0 open: rule flags 0-2) and whether it forbids a code
// (AADR: rule flag 4, BAE0-BAE2: rule flag 5). A side's own gate and build bonus are the
// production costs' own (world/buildings/production_costs.h).
#pragma once

#include <cstdint>

uint16_t GetGameTypeWord();
int GetTechLevelSetting();
int GetProductionGate(int gate);
bool IsSetupForbidding(uint32_t code);
