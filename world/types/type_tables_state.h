// The type tables of the game objects, gathered in one place.
//
// The army, building, feature and item tables, the terrain palette and the display names live
// in one TypeTablesState reached through GetTypeTablesState(). Tests call ResetTypeTablesState()
// for empty tables, as at program start.
#pragma once

#include <cstddef>
#include <map>

#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/display_names.h"
#include "world/types/feature_types.h"
#include "world/types/item_tables.h"
#include "world/types/terrain_tables.h"

struct TypeTablesState {
    ArmyTables armies;
    BuildingTables buildings;
    FeatureTables features;
    ItemTables items;
    TilePalette tilePalette;
    NameTables names;
    // A scenario's own army and building types (and the editor's type statistics) change the
    // records in place; each record as the game data gave it is kept here, by table index, the
    // first time it changes, so that the next battle world starts from the game data's types.
    std::map<size_t, ArmyTypeRecord> stockArmies;
    std::map<size_t, BuildingTypeRecord> stockBuildings;
};

TypeTablesState& GetTypeTablesState();
// Makes `state` current (null: the program's own), so that a test can run several machines in
// one process, each with the tables it loaded. Returns the previous one.
TypeTablesState* SetCurrentTypeTablesState(TypeTablesState* state);
// Empty tables in place of the current ones.
void ResetTypeTablesState();
// Keep the record at `index` as it is now, unless it was kept before: called before a record is
// changed for one scenario.
void KeepStockArmyType(size_t index);
void KeepStockBuildingType(size_t index);
// Puts every changed army and building type record back as the game data gave it.
void RestoreStockTypeRecords();
