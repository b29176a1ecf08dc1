// The battle map's program-wide state.

#include "map/map_state.h"

#include "map/paths/pass_grid.h"
#include "map/paths/path_planner.h"
#include "map/paths/path_search_tables.h"

// Holds one MapState for the whole program, built on first use; a reset swaps in a fresh one, so
// references taken earlier from GetMapState then dangle.
MapState::MapState() = default;
MapState::~MapState() = default;

namespace {
std::unique_ptr<MapState>& StateHolder() {
    static std::unique_ptr<MapState> state = std::make_unique<MapState>();
    return state;
}
}  // namespace

MapState& GetMapState() {
    return *StateHolder();
}

void ResetMapState() {
    StateHolder() = std::make_unique<MapState>();
}
