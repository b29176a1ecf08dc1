/*
 * Answers the map code's questions about world objects, events and the network host from plain
 * records kept in memory. A test calls Reset, then MakeMap for a terrain, then AddObject, which
 * stores a record and stamps its footprint into the pass grid; Mark uses that grid without a null
 * check, so the map has to come first. The code under test reads the same records through the free
 * functions, while the event, site and acknowledge hooks just log their calls for the test to
 * inspect.
 */
#include "tests/map/map_fakes.h"

#include <algorithm>

#include "map/map_state.h"
#include "map/view/map_view.h"
#include "terrain/terrain_state.h"

namespace fakes {
bool host = true;
int acknowledgements = 0;
std::vector<int> firedEvents;
std::vector<int> raisedFlags;
int hiddenFogColumn = -1;
std::vector<int> firedSites;
namespace {
// Owned through pointers, so an address handed out by AddObject stays good while the list grows;
// Reset destroys the records and ends that.
std::vector<std::unique_ptr<WorldObject>> objects;
}  // namespace

void Reset() {
    objects.clear();
    host = true;
    acknowledgements = 0;
    firedEvents.clear();
    raisedFlags.clear();
    hiddenFogColumn = -1;
    firedSites.clear();
    FreeSectorGraph();
    ResetMapState();
}

WorldObject* AddObject(int kind, int owner, int x, int y, uint8_t size, uint8_t movement) {
    auto o = std::make_unique<WorldObject>();
    // Ids count up from 1. Removed objects keep their entry, so the third object gets 3 even after
    // the second was removed.
    o->id = static_cast<uint16_t>(objects.size() + 1);
    o->kind = kind;
    o->owner = static_cast<int16_t>(owner);
    o->x = static_cast<int16_t>(x);
    o->y = static_cast<int16_t>(y);
    o->size = size;
    o->movementKind = movement;
    objects.push_back(std::move(o));
    WorldObject* added = objects.back().get();
    Mark(added);
    // A building closes cells as the world's buildings do: the sector graph's regions change.
    if (kind == ObjectKindBuilding && SectorGraphExists()) {
        // The same block of cells that Mark stamps: a size 3 building at (10, 10) gives 3 x 3
        // cells from column 9, row 8.
        RebuildSectors(x - (size - 1) / 2, y - size + 1, size, size);
    }
    return added;
}

// The record stays in the list, so pointers a test still holds remain valid, but a lookup by the
// old id no longer finds it.
void RemoveObject(WorldObject* object) {
    Unmark(object);
    object->id = 0xFFFF;
}

void Mark(WorldObject* o) {
    PassGrid* g = GetPassGrid();
    const int layer = o->movementKind == 1 ? 1 : 0;
    // Columns are centred on x, an even size reaching one further right, and y is the bottom row:
    // size 2 at (10, 10) covers columns 10 to 11 and rows 9 to 10.
    for (int cx = o->x - (o->size - 1) / 2; cx < o->x - (o->size - 1) / 2 + o->size; ++cx) {
        for (int cy = o->y - o->size + 1; cy <= o->y; ++cy) {
            // The first occupant keeps a cell, so marking the same object twice does not raise the
            // counters twice.
            if (!g->InMap(cx, cy) || g->Cell(layer, cx, cy).occupant != nullptr) continue;
            PassCell& c = g->Cell(layer, cx, cy);
            c.occupant = o;
            c.flags |= CellOccupied;
            if (o->kind == ObjectKindBuilding) {
                AddBuildingMark(g, cx, cy);
            } else {
                AddUnitMark(g, cx, cy, o->movementKind);
            }
        }
    }
}

// Finds the cells by their occupant instead of by x and y, so the marks come off even when the
// object's position has changed since.
void Unmark(WorldObject* o) {
    PassGrid* g = GetPassGrid();
    for (int layer = 0; layer < 2; ++layer) {
        for (int cy = 0; cy < g->height; ++cy) {
            for (int cx = 0; cx < g->width; ++cx) {
                PassCell& c = g->Cell(layer, cx, cy);
                if (c.occupant != o) continue;
                c.occupant = nullptr;
                c.flags &= static_cast<uint8_t>(~CellOccupied);
                if (o->kind == ObjectKindBuilding) {
                    RemoveBuildingMark(g, cx, cy);
                } else {
                    RemoveUnitMark(g, cx, cy, layer);
                }
            }
        }
    }
}

PassGrid* MakeMap(int width, int height, const std::function<uint8_t(int, int)>& cls) {
    auto& state = GetTerrainState();
    state.view = std::make_unique<MapView>();
    state.view->mapWidth = width;
    state.view->mapHeight = height;
    PassGrid* grid = CreatePassGrid(state.view.get(), width, height);
    state.terrainClass.fill(0);
    // Only inner cells ask `cls`; the outermost ring keeps class 0.
    for (int x = 1; x <= width - 2; ++x) {
        for (int y = 1; y <= height - 2; ++y) state.terrainClass[x * MaxMapCells + y] = cls(x, y);
    }
    MarkTerrainObstacles(grid);
    state.terrainClassBuilt = true;
    // A graph from an earlier map has to go first, and the new one is built last, once classes and
    // obstacles are in place.
    FreeSectorGraph();
    BuildSectorGraph();
    return grid;
}
}  // namespace fakes

using namespace fakes;

uint16_t GetObjectId(const WorldObject* o) {
    return o->id;
}
int GetObjectKind(const WorldObject* o) {
    return o->kind;
}
int16_t GetObjectOwner(const WorldObject* o) {
    return o->owner;
}
uint8_t GetObjectScratchMark(const WorldObject* o) {
    return o->scratch;
}
void SetObjectScratchMark(WorldObject* o, uint8_t v) {
    o->scratch = v;
}
WorldObject* GetObjectById(int id, int) {
    for (auto& o : objects) {
        if (o->id == id) return o.get();
    }
    return nullptr;
}
bool GetObjectCell(const WorldObject* o, int16_t& x, int16_t& y) {
    if (o == nullptr) return false;
    x = o->x;
    y = o->y;
    return true;
}
MapSprite* GetObjectSprite(const WorldObject*) {
    return nullptr;
}
bool AreSidesAllied(int a, int b) {
    return a == b;
}
bool CanPathThroughUnit(const WorldObject* u, int side) {
    return !(u->walking && u->owner == side);
}
void ClearTerrainMarks(WorldObject* u, int) {
    Unmark(u);
}
void RemarkObject(WorldObject* o) {
    Mark(o);
}
void RemoveBuildingFromGrid(WorldObject* b, int) {
    Unmark(b);
}
void PlaceBuildingOnGrid(WorldObject* b, int) {
    Mark(b);
}
uint8_t GetUnitMovementKind(const WorldObject* u) {
    return u->movementKind;
}
uint8_t GetUnitFootprintSize(const WorldObject* u) {
    return u->size;
}
int GetUnitMissileRange(const WorldObject* u) {
    return u->range;
}
bool IsCritterType(const WorldObject*) {
    return false;
}
bool IsNetHost() {
    return host;
}
uint8_t GetFogBlockFirstPiece(int cellX, int) {
    return cellX == fakes::hiddenFogColumn ? 56 : 0;
}
// Only raising is logged; clearing a flag later leaves its entry in the list.
void SetEventFlag(int16_t flag, uint8_t value) {
    if (value == 1) fakes::raisedFlags.push_back(flag);
}
void CheckEventConditions(int, int index, MapSprite*) {
    firedEvents.push_back(index);
}
void SiteEnter(int, int index, MapSprite*) {
    firedSites.push_back(index);
}
void PlayUnitAcknowledge(MapSprite*, int, int) {
    ++acknowledgements;
}
