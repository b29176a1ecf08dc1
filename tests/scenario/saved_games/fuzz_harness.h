// The battle world the saved-game fuzz targets load into: a 32 x 32 map with a three-tile
// table, the registry and sprite manager, two units (one with an order) and a building; and a
// valid plain saved game of that world, made once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/map_state.h"
#include "platform/bytes/bytes.h"
#include "scenario/saved_games/saved_games.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/terrain_state.h"
#include "world/buildings/building.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_list.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace saved_games_fuzz {

inline void BuildHarnessWorld() {
    ResetWorldObjectsState();
    EmptyObjectPools();
    ResetMapState();
    TerrainState& map = GetTerrainState();
    map.view = std::make_unique<MapView>();
    MapView& v = *GetMapView();
    v.mapWidth = v.mapHeight = 32;
    v.viewWidth = 20 * 32;
    v.viewHeight = 15 * 24;
    v.viewCellsWide = 20;
    v.viewCellsHigh = 15;
    v.ready = 1;
    v.tileCount = 3;
    CreatePassGrid(map.view.get(), 32, 32);
    CreateObjectRegistry();
    CreateSpriteManager(32);

    ArmyTypeRecord type;
    type.SetU32(ArmyField::Code, tess::bytes::FourCC("AHSW"));
    GetTypeTablesState().armies.types.push_back(type);
    GetTypeTablesState().armies.typeCount = 1;
    for (int i = 0; i < 2; ++i) {
        UnitSprite* sprite = AllocUnitSprite(tess::bytes::FourCC("AHSW"), 0, 0, 0, -1);
        UnitRecord record;
        record.SetI16(unit_record::HitPoints, 10);
        record.SetI16(unit_record::Owner, static_cast<int16_t>(i));
        Unit* unit = AllocUnit(record, static_cast<int16_t>(i), sprite,
                               GetObjectRegistry()->AllocObjectId(i), 0, 0);
        sprite->PlaceSpriteAtTile(4 + 6 * i, 5 + i, unit);
        if (i == 0) {
            OrderNode move;
            move.type = OrderMove;
            move.x = 9;
            move.y = 9;
            OrderList_Append(unit->orders, move);
        }
    }
    BuildingSprite* sprite = AllocBuildingSprite(tess::bytes::FourCC("BKEP"), 0, 0, 0, -1);
    Building* keep = AllocBuilding(BuildingRecord{}, 1, sprite,
                                   static_cast<uint32_t>(GetObjectRegistry()->AllocObjectId(1)));
    keep->SetHitPoints(100);
    keep->state = ObjectStateIdle;
    sprite->PlaceSpriteAtTile(20, 20, keep);
}

// A valid plain saved game of the harness world.
inline const std::vector<uint8_t>& Template() {
    static const std::vector<uint8_t> plain = [] {
        BuildHarnessWorld();
        std::vector<uint8_t> out;
        if (!BuildSavedGameContent(MakeSavedGameHeader(), out)) __builtin_trap();
        return out;
    }();
    return plain;
}

}  // namespace saved_games_fuzz
