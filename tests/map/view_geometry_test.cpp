/*
 * Checks the map view's bookkeeping: the list of dirty rectangles, the clamped scroll origin with
 * its conversions between cells and pixels, and the shifting of a picture already drawn. Tests
 * build fresh views and read the fields that the geometry functions leave in them. A scroll
 * request sets only a pending origin, which ApplyPendingScroll makes current; ScrollMapView
 * compares the current origin with the last one and moves the pixels by the difference.
 */
#include "map/view/view_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "map/view/map_view.h"

namespace {

// A cell is 32 by 24 pixels, so 800 by 456 shows exactly 25 by 19 cells.
std::unique_ptr<MapView> View(int mapSize = 128) {
    auto v = std::make_unique<MapView>();
    v->ready = 1;
    v->viewWidth = 800;
    v->viewHeight = 456;
    v->viewCellsWide = 25;
    v->viewCellsHigh = 19;
    v->mapWidth = v->mapHeight = mapSize;
    v->lastOriginX = v->lastOriginY = -1;
    return v;
}

// dirtyCount also covers slots whose rectangle is no longer valid, so the merging tests count
// these instead.
std::vector<DirtyRect> Listed(const MapView& v) {
    std::vector<DirtyRect> out;
    for (int i = 0; i < v.dirtyCount; ++i) {
        if (v.dirtyValid[i]) out.push_back(v.dirtyRects[i]);
    }
    return out;
}

TEST(MapViewDirtyRects, ClipsAndAlignsToEightPixels) {
    // Left goes down and right goes up to a multiple of 8, while top and bottom keep their rows: x
    // 3 to 13 becomes 0 to 16. The last case would end at 815, 470 and is clipped to 800, 456.
    struct Case {
        int x, y, w, h;
        DirtyRect expected;
    } cases[] = {{3, 10, 10, 5, {0, 10, 16, 15}},
                 {8, 0, 8, 1, {8, 0, 16, 1}},
                 {-20, -20, 30, 30, {0, 0, 16, 10}},
                 {795, 450, 20, 20, {792, 450, 800, 456}}};
    for (const Case& c : cases) {
        auto v = View();
        AddDirtyRect(v.get(), c.x, c.y, c.w, c.h, false);
        auto rects = Listed(*v);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].left, c.expected.left);
        EXPECT_EQ(rects[0].top, c.expected.top);
        EXPECT_EQ(rects[0].right, c.expected.right);
        EXPECT_EQ(rects[0].bottom, c.expected.bottom);
    }
    auto v = View();
    // Right edges are exclusive: the first box starts at the view's edge and the second ends at 0,
    // so neither covers a pixel.
    AddDirtyRect(v.get(), 800, 0, 5, 5, false);
    AddDirtyRect(v.get(), -5, 0, 5, 5, false);
    EXPECT_TRUE(Listed(*v).empty());
}

TEST(MapViewDirtyRects, ContainmentAndMerging) {
    auto v = View();
    AddDirtyRect(v.get(), 0, 0, 64, 64, false);
    AddDirtyRect(v.get(), 8, 8, 8, 8, false);  // inside: nothing added
    EXPECT_EQ(v->dirtyCount, 1);
    AddDirtyRect(v.get(), 0, 0, 128, 128, false);  // around: replaces in place
    EXPECT_EQ(v->dirtyCount, 1);
    EXPECT_EQ(v->dirtyRects[0].right, 128);

    auto m = View();
    AddDirtyRect(m.get(), 0, 0, 8, 8, true);
    // With the last argument true, boxes that do not touch still join: 0 to 8 and 40 to 48 become
    // 0 to 48. The one at 200 is too far off.
    AddDirtyRect(m.get(), 40, 40, 8, 8, true);
    ASSERT_EQ(Listed(*m).size(), 1u);
    EXPECT_EQ(Listed(*m)[0].right, 48);
    EXPECT_EQ(Listed(*m)[0].bottom, 48);
    AddDirtyRect(m.get(), 200, 0, 8, 8, true);
    EXPECT_EQ(Listed(*m).size(), 2u);

    auto u = View();
    AddDirtyRect(u.get(), 0, 0, 8, 8, false);
    AddDirtyRect(u.get(), 40, 40, 8, 8, false);
    MergeDirtyRects(u.get());
    EXPECT_EQ(Listed(*u).size(), 1u);
}

TEST(MapViewDirtyRects, The91stRectangleAsksForAFullRedraw) {
    auto v = View();
    // Steps of 88 and 45 pixels keep the 90 boxes apart, so each takes its own slot.
    for (int i = 0; i < 90; ++i) AddDirtyRect(v.get(), (i % 9) * 88, (i / 9) * 45, 8, 1, false);
    EXPECT_EQ(v->dirtyCount, 90);
    EXPECT_FALSE(v->fullRedraw);
    AddDirtyRect(v.get(), 790, 450, 1, 1, false);
    EXPECT_TRUE(v->fullRedraw);
    AddDirtyRect(v.get(), 0, 455, 1, 1, false);
    EXPECT_EQ(v->dirtyCount, 90);
    EndMapFrame(v.get());
    EXPECT_EQ(v->dirtyCount, 0);
    EXPECT_FALSE(v->fullRedraw);
}

TEST(MapViewScrolling, OriginIsClampedAndConversionsFollowIt) {
    auto v = View(128);
    ScrollViewTo(v.get(), 1000, -5);
    // With 128 cells and 25 in view the largest origin is 102, one short of 128 - 25.
    EXPECT_EQ(v->pendingOriginX, 102);
    EXPECT_EQ(v->pendingOriginY, 0);
    ApplyPendingScroll(v.get());
    EXPECT_EQ(GetViewOriginX(v.get(), 0), 102);
    EXPECT_EQ(GetViewOriginX(v.get(), 1), 102 * 32);
    CenterViewOn(v.get(), 50, 50);
    ApplyPendingScroll(v.get());
    EXPECT_EQ(GetViewCenterX(v.get()), 50);
    int x = 0, y = 0;
    // 33 / 32 and 25 / 24 both give 1: one cell in from the origin.
    ScreenToCell(v.get(), 33, 25, x, y);
    EXPECT_EQ(x, v->originX + 1);
    EXPECT_EQ(y, v->originY + 1);
    CellToViewPixel(v.get(), v->originX + 2, v->originY + 1, x, y);
    EXPECT_EQ(x, 64);
    EXPECT_EQ(y, 24);
    auto small = View(20);  // smaller than the view: the origin stays at 0
    ScrollViewTo(small.get(), 5, 5);
    EXPECT_EQ(small->pendingOriginX, 0);
    EXPECT_EQ(PlayViewHeight(1024, 768), 624);
}

TEST(MapViewScrolling, ScrollKeepsThePictureOrRedrawsWhole) {
    auto v = View();
    std::vector<uint16_t> pixels(800 * 456);
    for (int y = 0; y < 456; ++y) {
        for (int x = 0; x < 800; ++x) pixels[y * 800 + x] = static_cast<uint16_t>(x + 3 * y);
    }
    v->originX = v->lastOriginX = 10;
    v->originY = v->lastOriginY = 10;
    v->originX = 9;  // one cell left: the picture moves right by 32 pixels
    ASSERT_TRUE(ScrollMapView(v.get(), pixels.data(), 800 * 2));
    // Each value was made from its place, so it shows where it came from: column 40 now holds the
    // old column 40 - 32 = 8.
    EXPECT_EQ(pixels[5 * 800 + 40], static_cast<uint16_t>(8 + 15));
    EXPECT_EQ(pixels[455 * 800 + 799], static_cast<uint16_t>(767 + 3 * 455));
    auto rects = Listed(*v);
    ASSERT_FALSE(rects.empty());
    // The uncovered strip on the left is listed (merged with the boxes of the on-map displays).
    EXPECT_TRUE(std::any_of(rects.begin(), rects.end(),
                            [](const DirtyRect& r) { return r.left == 0 && r.right >= 32; }));

    v->originY = 13;  // up by three rows
    // Leaves only the vertical move: 3 rows of 24 pixels are 72, and column 40 still holds the old
    // column 8.
    v->lastOriginX = 9;
    ASSERT_TRUE(ScrollMapView(v.get(), pixels.data(), 800 * 2));
    EXPECT_EQ(pixels[0 * 800 + 40], static_cast<uint16_t>(8 + 3 * 72));

    v->lastOriginY = 13;
    v->originX = 15;  // six cells: whole redraw
    EXPECT_FALSE(ScrollMapView(v.get(), pixels.data(), 800 * 2));
    EXPECT_TRUE(v->fullRedraw);
}

}  // namespace
