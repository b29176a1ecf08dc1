#include "world/types/type_tables_state.h"

#include <memory>

namespace {
std::unique_ptr<TypeTablesState>& StateHolder() {
    static std::unique_ptr<TypeTablesState> state = std::make_unique<TypeTablesState>();
    return state;
}
}  // namespace

TypeTablesState& GetTypeTablesState() {
    return *StateHolder();
}

void ResetTypeTablesState() {
    StateHolder() = std::make_unique<TypeTablesState>();
}
