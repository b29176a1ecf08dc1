// What the passability grid and the path planner ask of the world's objects that stand on the
// grid: their ids, kinds, owners and cells, the alliances, the marks the objects keep on the
// grid, and what a unit's type says of its movement. The world serves it (InstallPathObjects in
// world/objects); until then every entry answers as for no object.
#pragma once

#include <cstdint>

class WorldObject;
class MapSprite;

inline constexpr int ObjectKindUnit = 0;
inline constexpr int ObjectKindBuilding = 1;

struct PathObjects {
    uint16_t (*id)(const WorldObject* object) = [](const WorldObject*) -> uint16_t {
        return 0xFFFF;
    };
    // 0 unit, 1 building, 2 feature, 3 ground item, 4 other.
    int (*kind)(const WorldObject* object) = [](const WorldObject*) { return 4; };
    int16_t (*owner)(const WorldObject* object) = [](const WorldObject*) -> int16_t { return -1; };
    uint8_t (*scratchMark)(const WorldObject* object) = [](const WorldObject*) -> uint8_t {
        return 0;
    };
    void (*setScratchMark)(WorldObject* object, uint8_t value) = [](WorldObject*, uint8_t) {};
    // The object registered under the id, null when none (or the id is negative).
    WorldObject* (*byId)(int id, int side) = [](int, int) -> WorldObject* { return nullptr; };
    // The cell of the object's sprite; false when it has none.
    bool (*cell)(const WorldObject* object, int16_t& x,
                 int16_t& y) = [](const WorldObject*, int16_t&, int16_t&) { return false; };
    MapSprite* (*sprite)(const WorldObject* object) = [](const WorldObject*) -> MapSprite* {
        return nullptr;
    };
    bool (*sidesAllied)(int sideA, int sideB) = [](int a, int b) { return a == b; };
    bool (*sideComputerControlled)(int side) = [](int) { return false; };
    // False only for an allied unit walking a path.
    bool (*canPathThroughUnit)(const WorldObject* unit, int side) = [](const WorldObject*, int) {
        return true;
    };
    // A unit's own marks off the grid, and its re-mark; a building's footprint off and on.
    void (*clearTerrainMarks)(WorldObject* unit, int zero) = [](WorldObject*, int) {};
    void (*remark)(WorldObject* object) = [](WorldObject*) {};
    void (*removeBuildingFromGrid)(WorldObject* building, int zero) = [](WorldObject*, int) {};
    void (*placeBuildingOnGrid)(WorldObject* building, int zero) = [](WorldObject*, int) {};
    // The unit's type: movement kind (0 ground, 1 flying, 2 water, 3 amphibious), footprint
    // height in cells (1..3), missile range (0 for melee units), and whether it is a critter.
    uint8_t (*movementKind)(const WorldObject* unit) = [](const WorldObject*) -> uint8_t {
        return 0;
    };
    uint8_t (*footprintSize)(const WorldObject* unit) = [](const WorldObject*) -> uint8_t {
        return 1;
    };
    int (*missileRange)(const WorldObject* unit) = [](const WorldObject*) { return 0; };
    bool (*isCritter)(const WorldObject* unit) = [](const WorldObject*) { return false; };
};

PathObjects& GetPathObjects();
