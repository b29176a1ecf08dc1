#include "tests/world/world_builder.h"

#include <memory>

#include "map/map_state.h"
#include "map/map_view.h"
#include "map/pass_grid.h"
#include "platform/bytes/bytes.h"
#include "world/unit.h"

namespace world_test {

WorldBuilder::WorldBuilder() {
    ResetWorldObjectsState();
    EmptyObjectPools();
    ResetMapState();
    MapState& map = GetMapState();
    map.mapView = std::make_unique<MapView>();
    MapView& v = *map.mapView;
    v.mapWidth = v.mapHeight = MapCells;
    v.viewWidth = MapCells * CellWidth;
    v.viewHeight = MapCells * CellHeight;
    v.viewCellsWide = v.viewCellsHigh = MapCells;
    v.ready = 1;
    CreatePassGrid(map.mapView.get(), MapCells, MapCells);
    CreateObjectRegistry();
    CreateSpriteManager(MapCells);
}

WorldBuilder::~WorldBuilder() {
    if (ObjectRegistry* r = GetObjectRegistry()) r->Clear();
    if (SpriteManager* s = GetSpriteManager()) s->ClearSpriteRows();
    EmptyObjectPools();
    ResetWorldObjectsState();
    ResetMapState();
}

PassGrid& WorldBuilder::Grid() { return *GetPassGrid(); }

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
    Registry().RegisterObject(unit);
    sprite->PlaceSpriteAtTile(x, y, unit);
    return unit;
}

Building* WorldBuilder::AddBuilding(const char* code, int side, int x, int y) {
    const int32_t id = Registry().AllocObjectId(side);
    if (id < 0) return nullptr;
    BuildingSprite* sprite = AllocBuildingSprite(tess::bytes::FourCC(code), 0, 0, 0, -1);
    if (sprite == nullptr) return nullptr;
    Building* building =
        AllocBuilding(BuildingRecord{}, static_cast<int16_t>(side), sprite, static_cast<uint32_t>(id));
    if (building == nullptr) {
        ReleasePooledObject(sprite);
        return nullptr;
    }
    building->hitPoints = 100;
    building->state = ObjectStateIdle;
    Registry().RegisterObject(building);
    sprite->PlaceSpriteAtTile(x, y, building);
    return building;
}

Feature* WorldBuilder::AddFeature(const char* code, int x, int y) {
    FeatureSprite* sprite = AllocFeatureSprite(tess::bytes::FourCC(code), 0, 0, 0, -1);
    if (sprite == nullptr) return nullptr;
    Feature* feature = AllocFeature(NeutralSide, sprite);
    if (feature == nullptr) {
        ReleasePooledObject(sprite);
        return nullptr;
    }
    sprite->PlaceSpriteAtTile(x, y, feature);
    return feature;
}

}  // namespace world_test
