// The map cell under a point of the minimap.

#include "battlescreen/mouse/mouse_schemes.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/campaign_item_link.h"
#include "map/view/map_view.h"
#include "scenario/campaign/campaign_flow.h"

namespace {
// The minimap shows the whole map in 128 x 128 pixels.
constexpr int32_t MinimapPixels = 128;
}  // namespace

bool MinimapPointToCell(int32_t x, int32_t y, int32_t& cellX, int32_t& cellY) {
    int16_t left = 0, top = 0, width = 0, height = 0;
    if (!GetMinimapRect(left, top, width, height)) return false;
    if (x < left || x >= left + width || y < top || y >= top + height) return false;
    const MapView* view = GetMapView();
    const int32_t mapWidth = view != nullptr ? GetMapWidth(view) : MinimapPixels;
    const int32_t mapHeight = view != nullptr ? GetMapHeight(view) : MinimapPixels;
    cellX = mapWidth * (x - left) / MinimapPixels;
    cellY = mapHeight * (y - top) / MinimapPixels;
    return true;
}
