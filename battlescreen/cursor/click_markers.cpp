// Click markers: a pooled particle effect at the clicked cell.

#include "battlescreen/cursor/click_markers.h"

#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "records/options_record.h"
#include "world/objects/object_pools.h"
#include "world/sprites/particle_sprite.h"

// The screen point is converted twice: to map pixels for spawning the effect and to a cell for its
// tile.
void ShowClickMarker(int32_t x, int32_t y, int32_t style) {
    if (GetProgramOptions().options.orderMarkers == 0) return;
    const MapView* view = GetMapView();
    if (view == nullptr) return;
    int mapX = 0, mapY = 0, cellX = 0, cellY = 0;
    // The offset moves the spawn point up and left of the click: (100, 80) is converted from (84,
    // 68).
    ViewPixelToMapPixel(view, x - 16, y - 12, mapX, mapY);
    ScreenToCell(view, x, y, cellX, cellY);
    ParticleSprite* effect = SpawnVisualEffect(mapX, mapY, 5, style, 1, 8, 1, 1, 4, 1, 0, 0, -1);
    // Spawning can yield no effect, and then no marker appears. The tile lies two rows below the
    // clicked cell.
    if (effect != nullptr) effect->MoveSpriteToTile(cellX, cellY + 2);
}

void ShowMoveMarker(int32_t x, int32_t y) {
    ShowClickMarker(x, y, MarkerStyleMove);
}
void ShowAttackMarker(int32_t x, int32_t y) {
    ShowClickMarker(x, y, MarkerStyleAttack);
}
void ShowTargetMarker(int32_t x, int32_t y) {
    ShowClickMarker(x, y, MarkerStyleTarget);
}
void ShowRallyMarker(int32_t x, int32_t y) {
    ShowClickMarker(x, y, MarkerStyleRally);
}
void ShowScriptMarker(int32_t x, int32_t y) {
    ShowClickMarker(x, y, MarkerStyleScript);
}
