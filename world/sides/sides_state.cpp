/*
 * Hands out the current sides state: the one last set, or else the program's own, built on first
 * use.
 */
#include "world/sides/sides_state.h"

#include <memory>

namespace {
std::unique_ptr<SidesState>& ProgramState() {
    static std::unique_ptr<SidesState> state = std::make_unique<SidesState>();
    return state;
}
SidesState* g_current = nullptr;
}  // namespace

SidesState& GetSidesState() {
    return g_current ? *g_current : *ProgramState();
}

SidesState* SetCurrentSidesState(SidesState* state) {
    SidesState* previous = g_current;
    g_current = state;
    return previous;
}

// References taken earlier from the program's own state dangle afterwards.
void ResetSidesState() {
    ProgramState() = std::make_unique<SidesState>();
}
