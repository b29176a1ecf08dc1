/*
 * Rebuilds the global map state, its view and its fog for a test, so nothing carries over from an
 * earlier one, and gives tests direct access to cell heights and seen flags.
 */
#include "tests/map/fog/fog_test_support.h"

#include <memory>

#include "map/map_state.h"
#include "terrain/terrain_state.h"

namespace fogtest {

FogOfWar& MakeFog(uint8_t fog, uint8_t shroud, bool lineOfSight, int size) {
    ResetMapState();
    GetTerrainState().view = std::make_unique<MapView>();
    MapView& v = *GetMapView();
    v.tileCount = 1;
    for (auto& e : v.grid[1]) e.slot = -1;
    v.ready = v.mapLoaded = 1;
    v.mapWidth = v.mapHeight = size;
    v.viewWidth = 640;
    v.viewHeight = 480;
    v.viewCellsWide = 20;
    v.viewCellsHigh = 20;
    return *MakeFogOfWar(fog, shroud, lineOfSight);
}

void SetHeight(int x, int y, uint8_t height) {
    // Cell (13, 27) becomes index 3 * TileCellsPerSide + 7. A negative x or y keeps its sign
    // through %, so it can index before the array.
    GetMapView()->tiles[0].cells[(x % 10) * TileCellsPerSide + y % 10].height = height;
}

std::set<std::pair<int, int>> SeenCells(const FogOfWar& fog) {
    std::set<std::pair<int, int>> seen;
    for (int x = 0; x < FogLayerSide; ++x) {
        for (int y = 0; y < FogLayerSide; ++y) {
            if (fog.vision[FogOfWar::CellIndex(x, y)].seen != 0) seen.insert({x, y});
        }
    }
    return seen;
}

}  // namespace fogtest
