// Operations of the computer player that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are. (The sector graph is built: ai/sectors/sector_graph.h.)
#pragma once

#include <cstdint>

// The computer players of a battle (CreateAIManager, FreeAIManager) are built.
#include "ai/manager/ai_manager.h"

// The cached list of unit AI scripts for the menus (built in ai/scripts).
void LoadAIScriptList();
void FreeAIScriptList();
// The automatic use of abilities and the repair pass of a computer side.
void AIUseAbilities(int slot);
void AIRepairBuildings(int slot);
// The battle screen's request to transform a unit into a code, sent to the host when the side's
// stocks cover the costs; false while the request cannot be made.
class Unit;
bool RequestUnitTransform(Unit* unit, uint32_t code, const int16_t costs[4]);
// Whether a building was captured recently and is still protected.
class WorldObject;
class Building;
bool IsRecentlyCaptured(const WorldObject* building);
// The unit AI scripts' target for the units waiting on it (an object id); built in ai/scripts.
void SetWaitingUnitsTarget(uint32_t objectId);
// A building's search for an enemy inside a square of cells (left, right, top, bottom).
WorldObject* FindEnemyNearBuilding(Building* building, int left, int right, int top, int bottom);
// One try of an object's special ability; true when it used one.
bool UseSpecialAbility(WorldObject* object);
