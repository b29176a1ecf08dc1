// The ground's program-wide state, gathered in one place: the view record of the running battle
// (the battle map's MapView, which the map makes), the passability grid, the terrain class grid,
// the path search tables and the clocks and counters that the planners share. Swappable per
// machine (SetCurrentTerrainState) as the map's state is; ResetMapState() makes it anew too.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "terrain/grid/terrain_view.h"

class PassGrid;
struct PathSearchTables;

inline constexpr int TerrainClassCount = 13;
inline constexpr uint8_t BlockedClass = 12;

struct TerrainState {
    TerrainState();
    ~TerrainState();
    TerrainState(const TerrainState&) = delete;
    TerrainState& operator=(const TerrainState&) = delete;

    // The view of the running battle; the map's CreateMapView puts its MapView here.
    std::unique_ptr<TerrainView> view;
    std::unique_ptr<PassGrid> passGrid;
    std::string lastError;

    // Terrain class per cell, column by column (x x 256 + y); 12 = blocked.
    std::array<uint8_t, MaxMapCells * MaxMapCells> terrainClass{};
    bool terrainClassBuilt = false;

    // The grid search's tables, made on first use and kept for the program run.
    std::unique_ptr<PathSearchTables> search;
    uint32_t floodStamp = 0;
    uint32_t detourClock = 0;  // earliest time of the next detour search, all planners
};

TerrainState& GetTerrainState();
// Makes `state` the current machine's (null: the program's own); returns the previous one.
TerrainState* SetCurrentTerrainState(TerrainState* state);
void ResetTerrainState();
