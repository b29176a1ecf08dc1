// The battle map's program-wide state, gathered in one place: the view and the passability grid
// of the running battle, the path search tables, the terrain class grid and the clocks and
// counters that the planners share. Tests call ResetMapState() for a fresh state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/view/map_view.h"

class PassGrid;
class FogOfWar;
struct MapEffectTables;
struct MapEffects;
struct MapOverlays;
struct PathSearchTables;

inline constexpr int TerrainClassCount = 13;
inline constexpr uint8_t BlockedClass = 12;

struct MapState {
    MapState();
    ~MapState();
    MapState(const MapState&) = delete;
    MapState& operator=(const MapState&) = delete;

    std::unique_ptr<MapView> mapView;
    std::unique_ptr<PassGrid> passGrid;
    std::string lastError;

    bool teamRampsBuilt = false;
    std::array<uint16_t, TeamRampCount * TeamRampShades> teamRamps{};

    // Terrain class per cell, column by column (x x 256 + y); 12 = blocked.
    std::array<uint8_t, MaxMapCells * MaxMapCells> terrainClass{};
    bool terrainClassBuilt = false;

    // The grid search's tables, made on first use and kept for the program run.
    std::unique_ptr<PathSearchTables> search;
    uint32_t floodStamp = 0;
    uint32_t detourClock = 0;  // earliest time of the next detour search, all planners

    // The info box's closing time (system clock; 0 none).
    uint32_t infoBoxCloseTime = 0;
    // The frame rate of the battle view, measured over groups of frames, and how long it has
    // been low (0..20).
    uint32_t lastFrameTime = 0;
    int16_t frameCounter = 0;
    uint32_t frameRateSum = 0;
    int32_t framesPerSecond = 60;
    int32_t frameSlowness = 0;

    // The battle's fog of war (null when there is none), the program-wide fog shading table
    // (65,536 colours x 4 levels, made by the first fog with a switch set) and the vision
    // passes' phase counter (0..39) and re-entry flag.
    std::unique_ptr<FogOfWar> fog;
    std::unique_ptr<std::vector<uint16_t>> fogShading;
    bool fogShading555 = false;
    uint8_t visionPhase = 0;
    bool fogPassRunning = false;

    // The map effects' tables, from the game data's load to shutdown.
    std::unique_ptr<MapEffectTables> effects;
    // The battle's weather, light and overlay record (null when there is none).
    std::unique_ptr<MapEffects> mapEffects;
    // The battle's screen messages, chat line, waypoint markers and unit rings (made and freed
    // with the map effects).
    std::unique_ptr<MapOverlays> overlays;
    // The site table's active flag, set once the battle's players are placed.
    bool sitesActive = false;
};

MapState& GetMapState();
// Makes `state` the current machine's (null: the program's own); returns the previous one.
MapState* SetCurrentMapState(MapState* state);
void ResetMapState();
