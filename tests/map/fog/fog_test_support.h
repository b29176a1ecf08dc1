// A battle map of 64 x 64 cells with a fog of war for the fog tests: every square shows tile 0,
// whose cell heights the tests set (they repeat every 10 cells).
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "map/fog/fog_of_war.h"
#include "map/view/map_view.h"

namespace fogtest {

// A fresh map state with a view of `size` cells a side (640 x 480 view, origin 0, 20 x 20 cells)
// and a fog made with the switches (pictures are not loaded: there is no archive).
FogOfWar& MakeFog(uint8_t fog, uint8_t shroud, bool lineOfSight, int size = 64);
// Sets the height of every cell whose column and row are (x % 10, y % 10).
void SetHeight(int x, int y, uint8_t height);
// The cells of the vision layer that are seen.
std::set<std::pair<int, int>> SeenCells(const FogOfWar& fog);

}  // namespace fogtest
