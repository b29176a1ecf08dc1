// What the path planner asks of the sector graph above it (the computer player's, ai/sectors):
// whether the graph is built and its building, the flood from a region, and the regions and
// blocks a route passes. The sector graph serves it (InstallSectorRoutes in ai/sectors); until
// then every entry answers as an empty graph does.
#pragma once

#include <cstdint>

#include "terrain/paths/sector_region.h"

struct SectorRoutes {
    bool (*graphExists)() = [] { return false; };
    void (*buildGraph)() = [] {};
    // The flood from a region: movementKind 0 ground, 1 flying, 2 water, 3 amphibious; limits of
    // -1 mean none; side 0..6 or 255 (none) chooses the strength map.
    void (*flood)(SectorRegion* start, int movementKind, int footprintSize, int distanceLimit,
                  int dangerLimit, int side,
                  bool weighted) = [](SectorRegion*, int, int, int, int, int, bool) {};
    void (*setSearchUnit)(uint16_t unitId) = [](uint16_t) {};
    SectorRegion* (*findRegion)(int blockNumber, int regionIndex, int footprintSize) =
        [](int, int, int) -> SectorRegion* { return nullptr; };
    SectorRegion* (*findRegionAtCell)(int blockColumn, int blockRow, int regionIndex,
                                      int footprintSize) = [](int, int, int, int) -> SectorRegion* {
        return nullptr;
    };
    // After a flood: the reached region nearest to a cell (packedBlock bx | by << 16).
    bool (*findNearestReachedRegion)(uint32_t& packedBlock, int x, int y, int& regionIndex,
                                     int footprintSize) = [](uint32_t&, int, int, int&, int) {
        return false;
    };
    void (*blockPosition)(int blockNumber, int& blockColumn, int& blockRow) = [](int, int&, int&) {
    };
    uint32_t (*blockChangeTime)(int blockNumber, int footprintSize) = [](int, int) -> uint32_t {
        return 0;
    };
};

SectorRoutes& GetSectorRoutes();
