// The campaign map's markers: banners, the selection, the scattered attack markers, their order
// and offsets, and the zoom rectangle's run and blinking.
#include "campaign/map/campaign_markers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two provinces side by side: the left one (0) held by race 3, the right one (1) free, bordering
// each other; the map gives province 1 every pixel right of x = 400.
std::vector<MarkerProvince> TwoProvinces(int16_t rightOwner = -1) {
    MarkerProvince left;
    left.owner = 3;
    left.citadel = true;
    left.x = 200;
    left.y = 300;
    left.neighbours = {1};
    MarkerProvince right;
    right.owner = rightOwner;
    right.x = 600;
    right.y = 200;
    right.neighbours = {0};
    return {left, right};
}

uint16_t RightHalf(int32_t x, int32_t) {
    return x >= 400 ? 1 : 65535;
}

int CountKind(const std::vector<CampaignMarker>& list, uint16_t kind) {
    int n = 0;
    for (const CampaignMarker& m : list) n += m.kind == kind;
    return n;
}

TEST(CampaignMarkers, BannersAndSelectionSitAtTheirPointsWithTheirOffsets) {
    const auto list = BuildMarkerList(TwoProvinces(7), RightHalf, 3, 1, false);
    ASSERT_EQ(CountKind(list, markerkind::CitadelBanner), 1);
    ASSERT_EQ(CountKind(list, markerkind::Banner), 1);
    ASSERT_EQ(CountKind(list, markerkind::Selection), 1);
    for (const CampaignMarker& m : list) {
        if (m.kind == markerkind::CitadelBanner) {
            EXPECT_EQ(m.frame, 3);
            EXPECT_EQ(m.x, 200 - 18);
            EXPECT_EQ(m.y, 300 - 53);
        } else if (m.kind == markerkind::Banner) {
            EXPECT_EQ(m.frame, 7);
            EXPECT_EQ(m.x, 600 - 10);
            EXPECT_EQ(m.y, 200 - 20);
        } else if (m.kind == markerkind::Selection) {
            EXPECT_EQ(m.x, 600 - 12);
            EXPECT_EQ(m.y, 200 + 4 - 56);
        }
    }
}

TEST(CampaignMarkers, AttackMarkersScatterOverAttackableProvincesOnlyFromThe54thHit) {
    // The right province is attackable: its first marker comes at the 54th pixel hit (the count
    // starts at 16 and fires at 70), on the first row (y 85) at x = 400 + 53.
    const auto list = BuildMarkerList(TwoProvinces(), RightHalf, 3, -1, false);
    ASSERT_GT(CountKind(list, markerkind::Attack), 10);
    bool first = true;
    for (const CampaignMarker& m : list) {
        if (m.kind != markerkind::Attack) continue;
        EXPECT_GE(m.x + 10, 400);
        if (first) {
            EXPECT_EQ(m.x + 10, 453);
            EXPECT_EQ(m.y + 10, 85);
            EXPECT_EQ(m.frame, 0);
            first = false;
        }
    }
    // Held by the race itself it is not attackable: no markers at all.
    EXPECT_EQ(
        CountKind(BuildMarkerList(TwoProvinces(3), RightHalf, 3, -1, false), markerkind::Attack),
        0);
    // Nothing under the scatter's rows: no markers either.
    EXPECT_EQ(CountKind(BuildMarkerList(
                            TwoProvinces(), [](int32_t, int32_t) -> uint16_t { return 65535; }, 3,
                            -1, false),
                        markerkind::Attack),
              0);
}

TEST(CampaignMarkers, LowerMarkersComeLaterAndTheZoomLast) {
    const auto list = BuildMarkerList(TwoProvinces(7), RightHalf, 3, 1, true);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back().kind, markerkind::Zoom);
    // Sorted by the points before their offsets: compare with the offsets taken back.
    auto baseY = [](const CampaignMarker& m) {
        switch (m.kind) {
            case markerkind::Banner:
                return m.y + 20;
            case markerkind::CitadelBanner:
                return m.y + 53;
            case markerkind::Selection:
                return m.y + 56;
            case markerkind::Attack:
                return m.y + 10;
            default:
                return 0;
        }
    };
    for (size_t i = 1; i + 1 < list.size(); ++i) EXPECT_LE(baseY(list[i - 1]), baseY(list[i]));
}

TEST(CampaignMarkers, TheZoomRunsTwentyStepsThenBlinksThreeTimes) {
    ZoomMarkerState z;
    z.active = true;
    z.target = {580, 162, 40, 60};
    struct Case {
        int16_t progress;
        bool shown;
        ZoomRect rect;
    };
    const Case cases[] = {
        {0, true, {20, 20, 760, 560}},
        {10, true, {300, 91, 400, 310}},
        {19, true, {552, 154, 76, 86}},
        {20, true, {580, 162, 40, 60}},
        {23, true, {580, 162, 40, 60}},
        {24, false, {}},
        {28, true, {580, 162, 40, 60}},
        {32, false, {}},
        {36, true, {580, 162, 40, 60}},
        {39, true, {580, 162, 40, 60}},
        {40, false, {}},
    };
    for (const Case& c : cases) {
        z.progress = c.progress;
        ZoomRect r;
        ASSERT_EQ(ZoomRectAt(z, r), c.shown) << "progress " << c.progress;
        if (!c.shown) continue;
        EXPECT_EQ(r.x, c.rect.x) << "progress " << c.progress;
        EXPECT_EQ(r.y, c.rect.y) << "progress " << c.progress;
        EXPECT_EQ(r.width, c.rect.width) << "progress " << c.progress;
        EXPECT_EQ(r.height, c.rect.height) << "progress " << c.progress;
    }
}

}  // namespace
