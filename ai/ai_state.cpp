// The computer player's program-wide state.

#include "ai/ai_state.h"

#include "ai/manager/ai_manager.h"
#include "ai/personalities/ai_settings.h"
#include "ai/scripts/unit_ai_scripts.h"
#include "ai/sectors/sector_graph.h"

AIState::AIState() = default;
AIState::~AIState() = default;

namespace {
std::unique_ptr<AIState>& StateHolder() {
    static std::unique_ptr<AIState> state = std::make_unique<AIState>();
    return state;
}
}  // namespace

AIState& GetAIState() {
    return *StateHolder();
}

void ResetAIState() {
    StateHolder() = std::make_unique<AIState>();
}
