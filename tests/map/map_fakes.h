// Small fakes of the world objects for the battle map's tests, and helpers that make generated
// maps.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ai/sectors/sector_graph.h"
#include "map/map_links.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/paths/path_planner.h"

class WorldObject {
public:
    uint16_t id = 0;
    int kind = ObjectKindUnit;
    int16_t owner = 0;
    uint8_t scratch = 0;
    int16_t x = 0, y = 0;
    uint8_t movementKind = 0;
    uint8_t size = 1;
    int range = 0;
    bool walking = false;  // an allied unit walking a path steps out of the way
};

namespace fakes {
// Clears the registry and the map state.
void Reset();
WorldObject* AddObject(int kind, int owner, int x, int y, uint8_t size = 1, uint8_t movement = 0);
void RemoveObject(WorldObject* object);
// Marks the object on the grid as the world objects do (occupant, bit 7, counters).
void Mark(WorldObject* object);
void Unmark(WorldObject* object);
extern bool host;
extern int acknowledgements;
extern std::vector<int> firedEvents;
// Scenario event flags raised (SetEventFlag with 1).
extern std::vector<int> raisedFlags;
// The map column whose fog blocks are hidden all round (-1 none).
extern int hiddenFogColumn;
extern std::vector<int> firedSites;
// A map view and pass grid of w x h cells whose terrain class per cell comes from `cls`, with
// the terrain obstacles marked and the sector graph built.
PassGrid* MakeMap(int width, int height, const std::function<uint8_t(int, int)>& cls);
}  // namespace fakes
