// The battle map's program-wide state (map/state/map_state.h) and its view record, as the rooms
// above the map have them from here.
#pragma once

#include "map/state/map_state.h"
#include "map/view/map_view.h"
