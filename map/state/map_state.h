// The battle map's program-wide state, gathered in one place: the team colours, the frame rate,
// the fog of war, the map effects and overlays of the running battle. (The view record, the
// passability grid and the planners' tables belong to the ground: terrain/terrain_state.h.)
// Tests call ResetMapState() for a fresh state, the ground's included.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FogOfWar;
struct MapEffectTables;
struct MapEffects;
struct MapOverlays;

inline constexpr int TeamRampCount = 8;
inline constexpr int TeamRampShades = 15;

// The release of each part of the battle that the state owns, defined by the part's own room, so
// that the state needs none of their types.
struct FogOfWarRelease {
    void operator()(FogOfWar* fog) const;
};
struct MapEffectTablesRelease {
    void operator()(MapEffectTables* tables) const;
};
struct MapEffectsRelease {
    void operator()(MapEffects* effects) const;
};
struct MapOverlaysRelease {
    void operator()(MapOverlays* overlays) const;
};

struct MapState {
    MapState();
    ~MapState();
    MapState(const MapState&) = delete;
    MapState& operator=(const MapState&) = delete;

    bool teamRampsBuilt = false;
    std::array<uint16_t, TeamRampCount * TeamRampShades> teamRamps{};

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
    std::unique_ptr<FogOfWar, FogOfWarRelease> fog;
    std::unique_ptr<std::vector<uint16_t>> fogShading;
    bool fogShading555 = false;
    uint8_t visionPhase = 0;
    bool fogPassRunning = false;

    // The map effects' tables, from the game data's load to shutdown.
    std::unique_ptr<MapEffectTables, MapEffectTablesRelease> effects;
    // The battle's weather, light and overlay record (null when there is none).
    std::unique_ptr<MapEffects, MapEffectsRelease> mapEffects;
    // The battle's screen messages, chat line, waypoint markers and unit rings (made and freed
    // with the map effects).
    std::unique_ptr<MapOverlays, MapOverlaysRelease> overlays;
    // The site table's active flag, set once the battle's players are placed.
    bool sitesActive = false;
};

MapState& GetMapState();
// Makes `state` the current machine's (null: the program's own); returns the previous one.
MapState* SetCurrentMapState(MapState* state);
// A fresh map state; the ground's state (ResetTerrainState) is made anew with it.
void ResetMapState();
