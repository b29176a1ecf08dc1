#include "map/cursor/placement_ghost.h"

#include <gtest/gtest.h>

namespace {

int Count(const FootprintArms& a, uint8_t code) {
    int n = 0;
    for (int j = 0; j <= a.height; ++j) {
        for (int i = 0; i <= a.width; ++i) {
            for (uint8_t v : a.arms[j * (a.width + 1) + i]) n += v == code;
        }
    }
    return n;
}

TEST(PlacementFootprint, TwoByTwoDrawsTwelveEdgesOnceAndDashesOutwards) {
    PlacementFootprint f;
    f.width = 2;
    f.height = 2;
    const FootprintArms a = ComputeFootprintArms(f);
    EXPECT_EQ(Count(a, 4), 12);
    // The upper left corner: dashes up and left, full edges down and right.
    const auto& corner = a.arms[0];
    EXPECT_EQ(corner[0], 1);
    EXPECT_EQ(corner[2], 1);
    EXPECT_EQ(corner[1], 4);
    EXPECT_EQ(corner[3], 4);
    // The middle of the top edge: its upward dash grows between the corners' dashes.
    EXPECT_EQ(a.arms[1][0], 2);
    // Every arm is one of the codes.
    int total = 0;
    for (uint8_t code = 0; code <= 5; ++code) total += Count(a, code);
    EXPECT_EQ(total, 9 * 4);
}

TEST(PlacementFootprint, MaskedCellsAreNotOutlined) {
    PlacementFootprint f;
    f.width = 2;
    f.height = 1;
    f.rowMasks[0] = 0b10;  // only the left cell is taken
    const FootprintArms a = ComputeFootprintArms(f);
    EXPECT_EQ(Count(a, 4), 4);
}

}  // namespace
