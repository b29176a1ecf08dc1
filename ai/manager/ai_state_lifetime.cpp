// The making and freeing of the computer player's state (ai/ai_state.h). Its members are pieces
// of the capabilities (the sector graph, the personalities, the computer players, the unit
// scripts and their list), so only a file that knows them all may make and delete it: the
// manager's, which makes and frees the battle's computer players.

#include "ai/ai_state.h"
#include "ai/groups/army_groups.h"
#include "ai/manager/ai_manager.h"
#include "ai/personalities/ai_settings.h"
#include "ai/scripts/unit_ai_scripts.h"
#include "ai/sectors/sector_graph.h"

AIState::AIState() = default;
AIState::~AIState() = default;
