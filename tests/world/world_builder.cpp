/*
 * Builds and tears down a small battle world out of the process-wide state that the world code
 * reads. The constructor resets old state, sets up a map view with its grid, terrain and sector
 * graph, then creates the registry and the sprite manager; the Add functions take objects from the
 * pools and place them on cells. Types go into the global tables and should be there before the
 * objects that depend on them. Since the state is shared, two builders cannot be alive side by
 * side without disturbing each other.
 */
#include "tests/world/world_builder.h"

#include <memory>

#include "ai/sectors/sector_graph.h"
#include "map/map_state.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/terrain_state.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace world_test {

// The order matters: old objects and map go first, the view gets its size before the grid is made
// from it, and the sector graph follows the terrain classes it is built on.
WorldBuilder::WorldBuilder(int mapCells) {
    ResetWorldObjectsState();
    EmptyObjectPools();
    ResetMapState();
    TerrainState& map = GetTerrainState();
    map.view = std::make_unique<MapView>();
    MapView& v = *GetMapView();
    v.mapWidth = v.mapHeight = mapCells;
    // The view's size is in pixels, so it is the cell count times the cell size.
    v.viewWidth = mapCells * CellWidth;
    v.viewHeight = mapCells * CellHeight;
    v.viewCellsWide = v.viewCellsHigh = mapCells;
    v.ready = 1;
    CreatePassGrid(map.view.get(), mapCells, mapCells);
    // Open plain everywhere (terrain class 0) with the sector graph built on it.
    map.terrainClass.fill(0);
    // Marks the class table as filled in, since the classes are written here directly.
    map.terrainClassBuilt = true;
    FreeSectorGraph();
    BuildSectorGraph();
    CreateObjectRegistry();
    CreateSpriteManager(mapCells);
}

WorldBuilder::~WorldBuilder() {
    // Registry and sprite rows point at pooled objects, so they are emptied before the pools. Both
    // are checked for null in case a test has already dropped them.
    if (ObjectRegistry* r = GetObjectRegistry()) r->Clear();
    if (SpriteManager* s = GetSpriteManager()) s->ClearSpriteRows();
    EmptyObjectPools();
    ResetWorldObjectsState();
    FreeSectorGraph();
    ResetMapState();
    // The tables are global, so they are reset only when this builder has added to them; otherwise
    // they stay as they were.
    if (typesAdded_) ResetTypeTablesState();
}

PassGrid& WorldBuilder::Grid() {
    return *GetPassGrid();
}

void WorldBuilder::SetTerrain(const std::function<uint8_t(int, int)>& costClass) {
    PassGrid& grid = Grid();
    TerrainState& map = GetTerrainState();
    // The outermost ring of cells keeps its class: on a 32-cell map x and y run from 1 to 30.
    for (int x = 1; x <= grid.width - 2; ++x) {
        for (int y = 1; y <= grid.height - 2; ++y) {
            // The table is laid out by columns with a fixed stride of MaxMapCells, whatever the
            // map's real size.
            map.terrainClass[x * MaxMapCells + y] = costClass(x, y);
        }
    }
    // Obstacles are marked from the new classes before the sector graph is rebuilt, as the old
    // graph describes the old terrain.
    MarkTerrainObstacles(&grid);
    FreeSectorGraph();
    BuildSectorGraph();
}

// Returns null as soon as an id, a sprite or a unit cannot be had. A sprite taken for a unit that
// then fails goes back to its pool.
Unit* WorldBuilder::AddUnit(const char* code, int side, int x, int y, int16_t hitPoints) {
    const int32_t id = Registry().AllocObjectId(side);
    if (id < 0) return nullptr;
    UnitSprite* sprite = AllocUnitSprite(tess::bytes::FourCC(code), 0, 0, 0, -1);
    if (sprite == nullptr) return nullptr;
    UnitRecord record;
    record.SetI16(unit_record::HitPoints, hitPoints);
    record.SetI16(unit_record::MaxHitPoints, hitPoints);
    record.SetI16(unit_record::Owner, static_cast<int16_t>(side));
    Unit* unit = AllocUnit(record, static_cast<int16_t>(side), sprite, id, 0, 0);
    if (unit == nullptr) {
        ReleasePooledObject(sprite);
        return nullptr;
    }
    sprite->PlaceSpriteAtTile(x, y, unit);
    return unit;
}

Building* WorldBuilder::AddBuilding(const char* code, int side, int x, int y) {
    const int32_t id = Registry().AllocObjectId(side);
    if (id < 0) return nullptr;
    BuildingSprite* sprite = AllocBuildingSprite(tess::bytes::FourCC(code), 0, 0, 0, -1);
    if (sprite == nullptr) return nullptr;
    Building* building = AllocBuilding(BuildingRecord{}, static_cast<int16_t>(side), sprite,
                                       static_cast<uint32_t>(id));
    if (building == nullptr) {
        ReleasePooledObject(sprite);
        return nullptr;
    }
    // The building is made from a default record, so its hit points and idle state are set here,
    // before it stands on the map.
    building->SetHitPoints(100);
    building->state = ObjectStateIdle;
    Registry().RegisterObject(building);
    sprite->PlaceSpriteAtTile(x, y, building);
    return building;
}

Feature* WorldBuilder::AddFeature(const char* code, int x, int y) {
    FeatureSprite* sprite = AllocFeatureSprite(tess::bytes::FourCC(code), 0, 0, 0, -1);
    if (sprite == nullptr) return nullptr;
    // Features belong to the neutral side and take no id, so unlike units and buildings they do
    // not draw on a side's numbers.
    Feature* feature = AllocFeature(NeutralSide, sprite);
    if (feature == nullptr) {
        ReleasePooledObject(sprite);
        return nullptr;
    }
    sprite->PlaceSpriteAtTile(x, y, feature);
    return feature;
}

void WorldBuilder::AddArmyType(const char* code, uint8_t movementKind, uint8_t width,
                               uint8_t height) {
    ArmyTables& armies = GetTypeTablesState().armies;
    ArmyTypeRecord type;
    type.SetU32(ArmyField::Code, tess::bytes::FourCC(code));
    type.SetU8(ArmyField::MovementKind, movementKind);
    type.SetU8(ArmyField::FootprintWidth, width);
    type.SetU8(ArmyField::FootprintHeight, height);
    armies.types.push_back(type);
    // The count is stored beside the vector and has to follow its size.
    armies.typeCount = static_cast<int16_t>(armies.types.size());
    typesAdded_ = true;
}

void WorldBuilder::AddBuildingType(const char* code, uint8_t width, uint8_t height,
                                   std::initializer_list<uint16_t> rowMasks) {
    BuildingTables& buildings = GetTypeTablesState().buildings;
    BuildingTypeRecord type;
    type.SetU32(BuildingField::Code, tess::bytes::FourCC(code));
    type.SetU8(BuildingField::FootprintWidth, width);
    type.SetU8(BuildingField::FootprintHeight, height);
    size_t row = 0;
    for (uint16_t mask : rowMasks) {
        // Masks are 16 bits each and stored row after row. The list {1, 2} leaves out column 0 in
        // row 0 and column 1 in row 1; rows without an entry keep the record's default.
        type.SetU16(BuildingField::FootprintRowMasks + 2 * row++, mask);
    }
    buildings.types.push_back(type);
    buildings.typeCount = static_cast<int16_t>(buildings.types.size());
    typesAdded_ = true;
}

void WorldBuilder::AddFeatureType(uint8_t width, uint8_t height) {
    FeatureTables& features = GetTypeTablesState().features;
    FeatureTypeRecord type;
    type.SetU8(FeatureField::FootprintWidth, width);
    type.SetU8(FeatureField::FootprintHeight, height);
    // Inserting at the front makes the latest type the first one; types added earlier move up by
    // one index.
    features.types.insert(features.types.begin(), type);
    features.typeCount = static_cast<int16_t>(features.types.size());
    typesAdded_ = true;
}

// Works on the current map view, so a WorldBuilder has to exist first. Tile slot 1 is defined
// before the grid refers to it.
void LayPlain() {
    MapView* view = GetMapView();
    ResetMapGrid(view);
    TileDefinition& tile = view->tiles[1];
    tile.code = tess::bytes::FourCC("TGRA");
    tile.footprint = 1;
    for (TileCell& cell : tile.cells) cell = TileCell{0, 0, 1, 0};
    // One tile is laid every 20 cells: a 32-cell map gets four, at 0 and 20 on each axis.
    for (int y = 0; y < view->mapHeight; y += 20) {
        for (int x = 0; x < view->mapWidth; x += 20) SetMapTile(view, x, y, 1);
    }
}

}  // namespace world_test
