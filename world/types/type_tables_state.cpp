#include "world/types/type_tables_state.h"

#include <memory>

namespace {
std::unique_ptr<TypeTablesState>& StateHolder() {
    static std::unique_ptr<TypeTablesState> state = std::make_unique<TypeTablesState>();
    return state;
}
TypeTablesState* g_currentTypes = nullptr;
}  // namespace

TypeTablesState& GetTypeTablesState() {
    return g_currentTypes != nullptr ? *g_currentTypes : *StateHolder();
}

TypeTablesState* SetCurrentTypeTablesState(TypeTablesState* state) {
    TypeTablesState* previous = g_currentTypes;
    g_currentTypes = state;
    return previous;
}

void ResetTypeTablesState() {
    if (g_currentTypes != nullptr) {
        *g_currentTypes = TypeTablesState();
        return;
    }
    StateHolder() = std::make_unique<TypeTablesState>();
}
