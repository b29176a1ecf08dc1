// Operations of the computer player that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are. (The sector graph is built: ai/sectors/sector_graph.h.)
#pragma once

#include <cstdint>

// The computer players of a battle (CreateAIManager, FreeAIManager) are built.
#include "ai/manager/ai_manager.h"

void LoadAIScriptList();
void FreeAIScriptList();
// The automatic use of abilities and the repair pass of a computer side.
void AIUseAbilities(int slot);
void AIRepairBuildings(int slot);
// The battle screen's request to transform a unit into a code, sent to the host when the side's
// stocks cover the costs; false while the request cannot be made.
class Unit;
bool RequestUnitTransform(Unit* unit, uint32_t code, const int16_t costs[4]);
// The battle world's rolled enemy preference of a side toward another (0 while none is rolled),
// whether a building was captured recently and is still protected, and the hold ability of a
// keep over the units around it (false: not used).
int16_t GetEnemyPreference(int side, int other);
class WorldObject;
class Building;
bool IsRecentlyCaptured(const WorldObject* building);
bool HoldUnitsAroundBuilding(Building* keep);
