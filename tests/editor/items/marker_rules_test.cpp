// The map markers' rules, alone: where a site may stand, and which marker animation a colour,
// an event number or a site kind from a file may take.
#include "editor/markers/marker_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// Checks the marker rules as plain functions, without a world or an interface. SiteAreaFree gets
// the map's size and a question, whether a site stands on a cell, so the lambdas here take the
// place of a map. The slot functions turn a number into a marker slot, or -1.
constexpr int Width = 64, Height = 48;

TEST(EditorSiteArea, TheWholeSevenBySevenAreaMustLieOnTheMap) {
    const auto none = [](int, int) { return false; };
    struct Case {
        int x, y;
        bool free;
    };
    // The centre may stand at x 3 to 60 and y 3 to 44: 60 + 3 is the last column, 63, but 61 + 3
    // is off the map.
    const Case cases[] = {
        {3, 3, true},   {2, 10, false},  {10, 2, false},  {60, 10, true},  {61, 10, false},
        {10, 44, true}, {10, 45, false}, {60, 44, true},  {0, 0, false},   {63, 47, false},
        {-1, 5, false}, {5, -1, false},  {64, 10, false}, {10, 48, false}, {32, 24, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SiteAreaFree(c.x, c.y, Width, Height, none), c.free) << c.x << ", " << c.y;
}

TEST(EditorSiteArea, AnotherSiteOnAnyOfTheFortyNineCellsRefuses) {
    std::set<std::pair<int, int>> asked;
    int refused = 0;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const auto site = [&](int x, int y) {
                asked.insert({x, y});
                return x == 20 + dx && y == 20 + dy;
            };
            if (!SiteAreaFree(20, 20, Width, Height, site)) ++refused;
        }
    }
    EXPECT_EQ(refused, 49);
    // The set gathers the cells asked about over all the runs, so 49 also shows that none outside
    // the area is asked about.
    EXPECT_EQ(asked.size(), 49u);
    // A site four cells away is outside the area.
    const auto far = [](int x, int y) { return x == 24 && y == 20; };
    EXPECT_TRUE(SiteAreaFree(20, 20, Width, Height, far));
}

TEST(EditorMarkerSlots, ValuesFromFilesOutsideTheirRangeHaveNoMarker) {
    struct Case {
        int value, start, event, site;
    };
    // Starts 0 to 5 keep their number, events 1 to 10 add 5 and sites 0 to 6 add 17: a 5 gives 5,
    // 10 and 22.
    const Case cases[] = {
        {-32768, -1, -1, -1}, {-1, -1, -1, -1}, {0, 0, -1, 17},   {1, 1, 6, 18},
        {5, 5, 10, 22},       {6, -1, 11, 23},  {7, -1, 12, -1},  {10, -1, 15, -1},
        {11, -1, -1, -1},     {18, -1, -1, -1}, {19, -1, -1, -1}, {65535, -1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartMarkerSlot(c.value), c.start) << c.value;
        EXPECT_EQ(EventMarkerSlot(c.value), c.event) << c.value;
        EXPECT_EQ(SiteMarkerSlot(c.value), c.site) << c.value;
    }
}

}  // namespace
