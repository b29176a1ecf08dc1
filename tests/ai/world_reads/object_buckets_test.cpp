#include "ai/world_reads/object_buckets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/world_reads/ai_world.h"
#include "tests/ai/ai_fixture.h"
#include "world/objects/object_registry.h"

namespace {

class AiObjectBuckets : public ai_test::AiFixture {};

// What a window holds is what a walk over the chosen sides' lists finds in it, each with its
// place in that walk, wherever the window lies: across buckets, on the map's edges, beyond them;
// and buckets made with room for fewer objects and built before for other sides (as the computer
// players share them) hold exactly what fresh ones hold.
TEST_F(AiObjectBuckets, AWindowHoldsWhatTheWalkFindsInIt) {
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < 120; ++i) world->AddUnit("AHSX", next(4), next(64), next(64));
    world->AddBuilding("BKH0", 2, 0, 0);
    world->AddBuilding("BKH0", 3, 63, 63);
    const uint32_t sides = 1u << 0 | 1u << 2 | 1u << 3;
    ai_world::ObjectBuckets fresh;
    fresh.Build(sides);
    ai_world::ObjectBuckets reused;
    reused.Reserve(8);
    reused.Build(~0u);
    reused.Build(1u << 1);
    reused.Build(sides);

    struct Found {
        const WorldObject* object;
        int rank;
        bool operator==(const Found&) const = default;
    };
    struct Window {
        int left, top, right, bottom;
    } windows[] = {{0, 0, 63, 63},   {-20, -20, 100, 100}, {15, 15, 16, 16}, {10, 20, 40, 22},
                   {0, 0, 0, 0},     {63, 63, 63, 63},     {-5, 30, 5, 40},  {70, 70, 80, 80},
                   {30, 30, 20, 40}, {31, 0, 33, 63}};
    for (const Window& w : windows) {
        SCOPED_TRACE(testing::Message()
                     << w.left << "," << w.top << " - " << w.right << "," << w.bottom);
        std::vector<Found> walk;
        int rank = 0;
        for (int side = 0; side < SideCount; ++side) {
            if ((sides >> side & 1u) == 0) continue;
            for (WorldObject* o = world->Registry().sideHeads[side]; o != nullptr;
                 o = o->sideNext) {
                int x, y;
                if (!ai_world::CellOf(o, x, y)) continue;
                if (x >= w.left && x <= w.right && y >= w.top && y <= w.bottom)
                    walk.push_back({o, rank});
                ++rank;
            }
        }
        for (const ai_world::ObjectBuckets* buckets : {&fresh, &reused}) {
            std::vector<Found> seen;
            buckets->ForEachInWindow(w.left, w.top, w.right, w.bottom,
                                     [&](const ai_world::ObjectBuckets::Entry& e) {
                                         EXPECT_TRUE(sides >> e.side & 1u);
                                         seen.push_back({e.object, e.rank});
                                     });
            std::sort(seen.begin(), seen.end(),
                      [](const Found& a, const Found& b) { return a.rank < b.rank; });
            EXPECT_EQ(seen, walk) << (buckets == &fresh ? "fresh" : "reused");
        }
    }
}

}  // namespace
