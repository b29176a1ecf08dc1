// The computer player's program-wide state.

#include "ai/ai_state.h"

#include <new>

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

AIState* g_currentAI = nullptr;
}  // namespace

AIState& GetAIState() {
    return g_currentAI != nullptr ? *g_currentAI : *StateHolder();
}

AIState* SetCurrentAIState(AIState* state) {
    AIState* previous = g_currentAI;
    g_currentAI = state;
    return previous;
}

void ResetAIState() {
    if (g_currentAI != nullptr) {
        // A machine's own state is made anew in place: its owner keeps the pointer.
        g_currentAI->~AIState();
        new (g_currentAI) AIState();
        return;
    }
    StateHolder() = std::make_unique<AIState>();
}
