// The battle map's program-wide state.

#include "map/state/map_state.h"

#include <new>

#include "terrain/terrain_state.h"

MapState::MapState() = default;
MapState::~MapState() = default;

namespace {
std::unique_ptr<MapState>& StateHolder() {
    static std::unique_ptr<MapState> state = std::make_unique<MapState>();
    return state;
}
}  // namespace

namespace {
MapState* g_currentMap = nullptr;
}

MapState& GetMapState() {
    return g_currentMap ? *g_currentMap : *StateHolder();
}

MapState* SetCurrentMapState(MapState* state) {
    MapState* previous = g_currentMap;
    g_currentMap = state;
    return previous;
}

void ResetMapState() {
    if (g_currentMap != nullptr) {
        // A machine's own state is made anew in place: its owner keeps the pointer.
        g_currentMap->~MapState();
        new (g_currentMap) MapState();
    } else {
        StateHolder() = std::make_unique<MapState>();
    }
    ResetTerrainState();
}
