/*
 * Puts marker sprites on map cells, takes them off again and redraws the markers of the minimap.
 * The caller keeps the sprite that TakeEditorMarker returns and gives it back through
 * DropEditorMarker, which also clears the caller's pointer.
 */
#include "editor/markers/editor_markers.h"

#include "editor/markers/marker_rules.h"
#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "map/minimap/minimap.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "world/objects/object_pools.h"
#include "world/sprites/map_sprite.h"

MarkerSprite* TakeEditorMarker(int slot, int cellX, int cellY) {
    const EditorState& s = GetEditorState();
    // The slot must lie below the number of colour codes in use and inside the array, as the count
    // alone does not bound the index.
    if (slot < 0 || slot >= s.markerColourCodeCount || slot >= MarkerColourCodeSlots)
        return nullptr;
    const MapView* view = GetMapView();
    if (view == nullptr || cellX < 0 || cellY < 0 || cellX >= view->mapWidth ||
        cellY >= view->mapHeight) {
        return nullptr;
    }
    const EditorDisplayLock lock;
    MarkerSprite* marker =
        AllocMarkerSprite(s.markerColourCodes[static_cast<size_t>(slot)], 0, 0, 0, -1);
    if (marker == nullptr) return nullptr;
    marker->PlaceSprite(CellCenterPixelX(cellX), CellCenterPixelY(cellY), nullptr);
    return marker;
}

void DropEditorMarker(MapSprite*& marker) {
    if (marker == nullptr) return;
    {
        const EditorDisplayLock lock;
        // Taken off the map before its release, so the map does not keep a sprite that is back in
        // the pool.
        marker->RemoveSprite();
        ReleaseMarkerSprite(marker);
    }
    marker = nullptr;
    if (MapView* view = GetMapView()) InvalidateMapView(view);
}

void RedrawMarkerMinimap() {
    const EditorDisplayLock lock;
    const EditorState& s = GetEditorState();
    DrawMinimapEventMarkers(s.eventMarkers.data(), static_cast<int>(s.eventMarkers.size()));
    DrawMinimapSiteMarkers();
    DrawMinimapStartMarkers(s.startMarkers.data(), EditorPlayerSlots);
    InvalidateMinimap();
}
