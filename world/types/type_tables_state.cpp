/*
 * Decides which set of type tables the program sees and undoes scenario changes to them. A pointer
 * set by a caller wins; while it is null, a set owned here and built on first use serves. The keep
 * functions copy a record before it changes, and the restore writes the copies back into whichever
 * set is current.
 */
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
    // An installed set belongs to its caller, so it is emptied in place and its address stays
    // valid.
    if (g_currentTypes != nullptr) {
        *g_currentTypes = TypeTablesState();
        return;
    }
    StateHolder() = std::make_unique<TypeTablesState>();
}

void KeepStockArmyType(size_t index) {
    TypeTablesState& t = GetTypeTablesState();
    if (index < t.armies.types.size()) t.stockArmies.try_emplace(index, t.armies.types[index]);
}

void KeepStockBuildingType(size_t index) {
    TypeTablesState& t = GetTypeTablesState();
    if (index < t.buildings.types.size())
        t.stockBuildings.try_emplace(index, t.buildings.types[index]);
}

void RestoreStockTypeRecords() {
    TypeTablesState& t = GetTypeTablesState();
    for (const auto& [index, record] : t.stockArmies)
        if (index < t.armies.types.size()) t.armies.types[index] = record;
    for (const auto& [index, record] : t.stockBuildings)
        if (index < t.buildings.types.size()) t.buildings.types[index] = record;
    t.stockArmies.clear();
    t.stockBuildings.clear();
}
