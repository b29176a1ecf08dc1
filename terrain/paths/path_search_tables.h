// The grid search's static tables: a node per cell of a 256 x 256 grid (x x 256 + y), the open
// list's buckets by f and its entry pool. Never cleared between searches: the generation stamp
// tells the nodes of this search from older ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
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

// An array of all-zero bytes from calloc. The tables are 1.5 MB: written out when made they
// stalled the tick of the battle's first move order for milliseconds, page by page. Zeroed pages
// are mapped when first touched; PreparePathSearch touches the part a map uses when its grid is
// made, so no search pays for it. All zero is a valid start for both kinds: a node of stamp 0
// belongs to no search, and a pool entry is written before it is read.
template <class T>
class ZeroedArray {
public:
    explicit ZeroedArray(size_t count)
        : data_(static_cast<T*>(std::calloc(count, sizeof(T)))), size_(count) {
        if (data_ == nullptr) throw std::bad_alloc();
    }
    ~ZeroedArray() { std::free(data_); }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;
    T& operator[](size_t i) { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    size_t size() const { return size_; }

private:
    T* data_;
    size_t size_;
};

struct PathSearchTables {
    ZeroedArray<PathNode> nodes{MaxMapCells * MaxMapCells};
    uint32_t generation = 0;
    std::vector<int32_t> buckets = std::vector<int32_t>(SearchBucketCount, -1);
    ZeroedArray<SearchEntry> pool{SearchPoolSize};
    int32_t poolUsed = 0;
    SearchStatistics statistics;
};

// Makes the tables and has the system map the pages of the nodes of a map's columns and of the
// open list now: called when a battle's passability grid is made, so that no search in the tick
// of a side's first move orders stops for them.
void PreparePathSearch(int width);
