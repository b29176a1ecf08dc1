// The battle's objects sorted into square buckets of cells, for the many "what stands within this
// window" questions of one step of the computer player, asked while nothing moves. A snapshot:
// built from the registry's side lists, valid until an object moves, appears or goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class WorldObject;

namespace ai_world {

class ObjectBuckets {
public:
    struct Entry {
        WorldObject* object;
        int16_t x, y;  // the object's cell when the buckets were built
        int16_t side;  // the side list it was found in
        int32_t rank;  // its place in a walk of the side lists, side by side from side 0
    };

    // Sorts every object with a cell of the sides whose bit is set in sideMask (bit n: side n).
    void Build(uint32_t sideMask);
    void Clear();
    // Room for `entries` objects, written once so that its memory is the process's before a
    // think needs it (a build that finds more grows it as before).
    void Reserve(size_t entries);

    // Calls f(entry) for every entry whose cell lies in the window (bounds included). The order
    // is not the walk's: a caller that needs the first of equals compares the ranks.
    template <class F>
    void ForEachInWindow(int left, int top, int right, int bottom, F f) const {
        if (entries_.empty() || left > right || top > bottom) return;
        const int c0 = Column(left), c1 = Column(right);
        const int r0 = Row(top), r1 = Row(bottom);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                const int bucket = r * columns_ + c;
                for (int i = starts_[bucket]; i < starts_[bucket + 1]; ++i) {
                    const Entry& e = entries_[static_cast<size_t>(i)];
                    if (e.x < left || e.x > right || e.y < top || e.y > bottom) continue;
                    f(e);
                }
            }
        }
    }

private:
    static constexpr int Shift = 4;  // 16 x 16 cells a bucket

    int Column(int x) const { return Clamp(x, columns_); }
    int Row(int y) const { return Clamp(y, rows_); }
    static int Clamp(int cell, int count) {
        const int bucket = cell < 0 ? 0 : cell >> Shift;
        return bucket < count ? bucket : count - 1;
    }

    int columns_ = 0, rows_ = 0;
    std::vector<int> starts_;  // bucket b holds entries_[starts_[b] .. starts_[b + 1])
    std::vector<Entry> entries_;
    std::vector<Entry> walk_;  // scratch of Build
    std::vector<int> next_;    // scratch of Build: each bucket's next free entry
};

}  // namespace ai_world
