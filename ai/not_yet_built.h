// Operations of the computer player that are not built yet, with minimal bodies in
// not_yet_built.cpp until they are. (The sector graph is built: ai/sectors/sector_graph.h.)
#pragma once

#include <cstdint>

// The computer players of a battle (CreateAIManager, FreeAIManager) are built.
#include "ai/manager/ai_manager.h"
// The automatic abilities, the repair pass and the requests to the world are built.
#include "ai/abilities/abilities.h"

// The cached list of unit AI scripts for the menus (built in ai/scripts).
void LoadAIScriptList();
void FreeAIScriptList();
// Whether a building was captured recently and is still protected.
class WorldObject;
bool IsRecentlyCaptured(const WorldObject* building);
// The game's quest setting (false while the set-up does not keep it). The battle screen's calls
// reach this body too.
bool IsQuestSettingOn();
// The unit AI scripts (SetWaitingUnitsTarget among them) are built.
#include "ai/scripts/unit_ai_scripts.h"
