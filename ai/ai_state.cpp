// The computer player's program-wide state.

#include "ai/ai_state.h"

#include <new>

// The state's constructor and destructor are in ai/manager/ai_state_lifetime.cpp, which knows the
// pieces of every capability that the state owns.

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
