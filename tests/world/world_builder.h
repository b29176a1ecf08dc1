// A small battle world for the world objects' tests: a 32 x 32 map view and passability grid on
// open plain, an object registry, a sprite manager with 32 rows, empty object pools and a fresh
// world-object state. Units, buildings and features are made from the pools and placed on cells.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"

class Unit;
class PassGrid;

namespace world_test {

inline constexpr int MapCells = 32;

class WorldBuilder {
public:
    // Builds the world on a square map of `mapCells` cells a side (at most 256); the view shows
    // the whole map (origin 0, 0).
    explicit WorldBuilder(int mapCells = MapCells);
    // Clears the registry and the sprite rows and deletes the battle world.
    ~WorldBuilder();
    WorldBuilder(const WorldBuilder&) = delete;
    WorldBuilder& operator=(const WorldBuilder&) = delete;

    ObjectRegistry& Registry() { return *GetObjectRegistry(); }
    SpriteManager& Sprites() { return *GetSpriteManager(); }
    PassGrid& Grid();
    // Gives the map's interior cells their terrain cost classes (0..12, 12 closed), marks the
    // terrain obstacles and builds the sector graph anew. Call it before objects are placed.
    void SetTerrain(const std::function<uint8_t(int, int)>& costClass);

    // A unit of `code` for a side at a cell, with the next id of its side (null when a pool or
    // the side's ids are used up). Hit points default to 10.
    Unit* AddUnit(const char* code, int side, int x, int y, int16_t hitPoints = 10);
    // A building with the next id of its side, hit points 100.
    Building* AddBuilding(const char* code, int side, int x, int y);
    // A feature (no id) at a cell.
    Feature* AddFeature(const char* code, int x, int y);

    // An army type of `code` with a movement kind (0 ground, 1 flying, 2 water, 3 amphibious)
    // and a footprint; a building type with a footprint and its row masks (bit c of row r leaves
    // column c out). The type tables are emptied again with the world.
    void AddArmyType(const char* code, uint8_t movementKind, uint8_t width = 1, uint8_t height = 1);
    void AddBuildingType(const char* code, uint8_t width, uint8_t height,
                         std::initializer_list<uint16_t> rowMasks = {});
    // The feature type that features without a Feature.cfg record take (the table's first), with
    // a footprint of width x height cells.
    void AddFeatureType(uint8_t width, uint8_t height);

private:
    bool typesAdded_ = false;
};

// Passable plain of one height over the whole map, where units and buildings may stand.
void LayPlain();

}  // namespace world_test
