// The battle's objects in buckets of cells (see the header).

#include "ai/world_reads/object_buckets.h"

#include <algorithm>

#include "ai/world_reads/ai_world.h"
#include "world/objects/object_registry.h"

namespace ai_world {

// The vectors keep their capacity for the next Build. Empty entries_ makes ForEachInWindow return
// before it clamps against zero columns.
void ObjectBuckets::Clear() {
    columns_ = rows_ = 0;
    starts_.clear();
    entries_.clear();
}

void ObjectBuckets::Reserve(size_t entries) {
    // The most buckets a map can have: 256 cells a side in squares of 16.
    constexpr size_t MostBuckets = (256 >> Shift) * (256 >> Shift) + 1;
    // resize writes the elements where reserve would only allocate; the clears below then drop
    // them but keep the memory.
    if (walk_.capacity() < entries) walk_.resize(entries);
    if (entries_.capacity() < entries) entries_.resize(entries);
    if (starts_.capacity() < MostBuckets) starts_.resize(MostBuckets);
    if (next_.capacity() < MostBuckets) next_.resize(MostBuckets);
    walk_.clear();
    Clear();
    next_.clear();
}

// A counting sort: collect the entries, count them per bucket, turn counts into starts, then place
// each entry.
void ObjectBuckets::Build(uint32_t sideMask) {
    Clear();
    walk_.clear();
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    int maxX = 0, maxY = 0, rank = 0;
    for (int side = 0; side < SideCount; ++side) {
        if ((sideMask >> side & 1u) == 0) continue;
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            int x, y;
            // Objects without a cell are left out and use up no rank.
            if (!CellOf(o, x, y)) continue;
            walk_.push_back({o, static_cast<int16_t>(x), static_cast<int16_t>(y),
                             static_cast<int16_t>(side), rank++});
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    if (walk_.empty()) return;
    // The grid reaches only to the farthest object: a maxX of 37 gives 37 >> 4 = 2, so 3 columns.
    columns_ = (maxX >> Shift) + 1;
    rows_ = (maxY >> Shift) + 1;
    starts_.assign(static_cast<size_t>(columns_ * rows_ + 1), 0);
    // Counts go one place up so that the running sum yields starts: bucket counts 2, 0, 3 are
    // stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
    for (const Entry& e : walk_)
        ++starts_[static_cast<size_t>(Row(e.y) * columns_ + Column(e.x)) + 1];
    for (size_t b = 1; b < starts_.size(); ++b) starts_[b] += starts_[b - 1];
    // Filled in walk order, so each bucket lists its entries by rank.
    next_.assign(starts_.begin(), starts_.end() - 1);
    entries_.resize(walk_.size());
    // The copy in next_ advances, because lookups need starts_ unchanged.
    for (const Entry& e : walk_) {
        const size_t bucket = static_cast<size_t>(Row(e.y) * columns_ + Column(e.x));
        entries_[static_cast<size_t>(next_[bucket]++)] = e;
    }
}

}  // namespace ai_world
