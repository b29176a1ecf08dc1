// The grid search's static tables: a node per cell of a 256 x 256 grid (x x 256 + y), the open
// list's buckets by f and its entry pool. Never cleared between searches: the generation stamp
// tells the nodes of this search from older ones.
#pragma once

#include <cstdint>
#include <vector>

#include "terrain/grid/terrain_view.h"
#include "terrain/paths/path_planner.h"

struct PathNode {
    PackedCell parent;
    uint16_t steps = 0;
    uint16_t f = 0;
    uint16_t g = 0;
    uint32_t stamp = 0;
};

struct SearchEntry {
    PackedCell cell;
    int32_t next = -1;
};

struct PathSearchTables {
    std::vector<PathNode> nodes = std::vector<PathNode>(MaxMapCells * MaxMapCells);
    uint32_t generation = 0;
    std::vector<int32_t> buckets = std::vector<int32_t>(SearchBucketCount, -1);
    std::vector<SearchEntry> pool = std::vector<SearchEntry>(SearchPoolSize);
    int32_t poolUsed = 0;
    SearchStatistics statistics;
};
