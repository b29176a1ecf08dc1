// Serves the battle view's size and the map's height to the sprite drawing below the ground.

#include "graphics/sprites/battle_view_extent.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"

void InstallTerrainServices() {
    BattleViewExtent& extent = GetBattleViewExtent();
    extent.pixelSize = [](int32_t& width, int32_t& height) {
        const TerrainView* view = GetTerrainView();
        if (view == nullptr) return false;
        width = GetViewPixelWidth(view);
        height = GetViewPixelHeight(view);
        return true;
    };
}
