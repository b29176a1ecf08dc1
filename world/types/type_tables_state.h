// The type tables of the game objects, gathered in one place.
//
// The army, building, feature and item tables, the terrain palette and the display names live
// in one TypeTablesState reached through GetTypeTablesState(). Tests call ResetTypeTablesState()
// for empty tables, as at program start.
#pragma once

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
};

TypeTablesState& GetTypeTablesState();
// Makes `state` current (null: the program's own), so that a test can run several machines in
// one process, each with the tables it loaded. Returns the previous one.
TypeTablesState* SetCurrentTypeTablesState(TypeTablesState* state);
// Empty tables in place of the current ones.
void ResetTypeTablesState();
