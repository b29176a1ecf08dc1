// The interfaces that the rooms above serve to the grid and the planner.

#include "terrain/paths/path_notices.h"
#include "terrain/paths/path_objects.h"
#include "terrain/paths/sector_routes.h"

PathObjects& GetPathObjects() {
    static PathObjects objects;
    return objects;
}

PathNotices& GetPathNotices() {
    static PathNotices notices;
    return notices;
}

SectorRoutes& GetSectorRoutes() {
    static SectorRoutes routes;
    return routes;
}
