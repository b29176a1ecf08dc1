// The state of the sides of one machine: side records and resources, statistics and technology,
// gathered in one record. The program has one; a test can make several and switch between them
// (SetCurrentSidesState) to play several machines in one process.
#pragma once

#include "world/records/technology_state.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"

struct SidesState {
    SideResourcesState resources;
    SideStatisticsState statistics;
    TechnologyState technology;
};

SidesState& GetSidesState();
// Makes `state` current (null: the program's own). Returns the previous one.
SidesState* SetCurrentSidesState(SidesState* state);
// Replaces the program's own state with a fresh one.
void ResetSidesState();
