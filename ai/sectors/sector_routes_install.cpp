// Serves the sector graph to the path planner below the world.

#include "ai/sectors/sector_graph.h"
#include "terrain/paths/sector_routes.h"

void InstallSectorRoutes() {
    SectorRoutes& r = GetSectorRoutes();
    r.graphExists = SectorGraphExists;
    r.buildGraph = BuildSectorGraph;
    r.flood = FloodSectorsForRoute;
    r.setSearchUnit = SetSectorSearchUnit;
    r.findRegion = FindSectorRegion;
    r.findRegionAtCell = FindRegionAtCell;
    r.findNearestReachedRegion = FindNearestReachedRegion;
    r.blockPosition = SectorBlockPosition;
    r.blockChangeTime = GetSectorBlockChangeTime;
}
