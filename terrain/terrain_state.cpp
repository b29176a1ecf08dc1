// The ground's program-wide state.

#include "terrain/terrain_state.h"

#include <new>

#include "terrain/paths/pass_grid.h"
#include "terrain/paths/path_search_tables.h"

TerrainState::TerrainState() = default;
TerrainState::~TerrainState() = default;

namespace {
std::unique_ptr<TerrainState>& StateHolder() {
    static std::unique_ptr<TerrainState> state = std::make_unique<TerrainState>();
    return state;
}

TerrainState* g_currentTerrain = nullptr;
}  // namespace

TerrainState& GetTerrainState() {
    return g_currentTerrain ? *g_currentTerrain : *StateHolder();
}

TerrainState* SetCurrentTerrainState(TerrainState* state) {
    TerrainState* previous = g_currentTerrain;
    g_currentTerrain = state;
    return previous;
}

void ResetTerrainState() {
    if (g_currentTerrain != nullptr) {
        // A machine's own state is made anew in place: its owner keeps the pointer.
        g_currentTerrain->~TerrainState();
        new (g_currentTerrain) TerrainState();
        return;
    }
    StateHolder() = std::make_unique<TerrainState>();
}
