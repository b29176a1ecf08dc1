// Serves the view's redraw and the sites to the ground's users.

#include "map/frame/render_frame.h"
#include "map/services/map_services.h"
#include "map/sites/map_sites.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "terrain/grid/view_redraw.h"
#include "terrain/paths/path_notices.h"

namespace {

// Every view the terrain state holds is the map's view record.
MapView* AsMapView(TerrainView* view) {
    return static_cast<MapView*>(view);
}

}  // namespace

void InstallGroundMapServices() {
    ViewRedraw& redraw = GetViewRedraw();
    redraw.invalidate = [](TerrainView* view) { InvalidateMapView(AsMapView(view)); };
    redraw.addDirtyRect = [](TerrainView* view, int x, int y, int width, int height, bool merge) {
        AddDirtyRect(AsMapView(view), x, y, width, height, merge);
    };
    redraw.applyPendingScroll = [](TerrainView* view) { ApplyPendingScroll(AsMapView(view)); };
    redraw.drawNow = [](TerrainView* view) { RenderMapView(AsMapView(view), 0, -1, -1, -1, -1); };

    GetPathNotices().siteEntered = SiteEnter;
}
