// Sight masks and rays against a brute-force reference, line of sight over heights, and the
// vision passes: cells seen, confirmed, and returned to fog after a viewer leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "map/map_operations.h"
#include "map/map_state.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "terrain/paths/pass_grid.h"
#include "tests/map/fog/fog_test_support.h"
#include "world/mapservices/map_sight.h"
#include "world/objects/world_object.h"
#include "worldmessages/world_handlers.h"

namespace {

using fogtest::MakeFog;
using fogtest::SeenCells;
using Cells = std::set<std::pair<int, int>>;

// The cone rule, cell by cell.
bool InCone(int kind, int r, int facing, int dx, int dy) {
    if (dx == 0 && dy == 0) return true;
    const int dist = static_cast<int>(std::sqrt(double(dx * dx + dy * dy)));
    if (dist > r) return false;
    if (dist < 3) return true;
    static const int base[5][2] = {{248, 292}, {225, 314}, {180, 359}, {135, 34}, {0, 359}};
    const int start = (base[kind][0] + 45 * facing) % 360;
    const int end = (base[kind][1] + 45 * facing) % 360;
    int angle;
    if (dy == 0) {
        angle = dx > 0 ? 0 : 180;
    } else if (dx == 0) {
        angle = dy > 0 ? 90 : 270;
    } else {
        angle = (360 + int(std::atan2(double(dy), double(dx)) * 57.29382181621415)) % 360;
    }
    return start <= end ? (angle >= start && angle <= end) : (angle >= start || angle <= end);
}

void ClearVision(FogOfWar& fog) {
    for (FogCell& c : fog.vision) c = {0, 0, 1, 0};
}

Cells ViewerSees(FogOfWar& fog, int x, int y, int r, int facing, int kind) {
    ClearVision(fog);
    UpdateSightFromViewer(x, y, r, facing, kind, -1, 0, 0);
    return SeenCells(fog);
}

TEST(SightMasks, EveryKindRadiusAndFacingHoldsExactlyTheConeCells) {
    FogOfWar& fog = MakeFog(1, 0, false);
    for (int kind = 0; kind < SightConeKinds; ++kind) {
        for (int r = MinSightRadius; r <= MaxSightRadius; ++r) {
            for (int d = 0; d < SightFacings; ++d) {
                Cells expected;
                for (int dx = -r; dx <= r; ++dx) {
                    for (int dy = -r; dy <= r; ++dy) {
                        if (InCone(kind, r, d, dx, dy)) expected.insert({32 + dx, 32 + dy});
                    }
                }
                ASSERT_EQ(ViewerSees(fog, 32, 32, r, d, kind), expected)
                    << "kind " << kind << " radius " << r << " facing " << d;
            }
        }
    }
}

TEST(SightMasks, NamedShapes) {
    FogOfWar& fog = MakeFog(1, 0, false);
    // Full circle of radius 6: trunc(distance) <= 6.
    const Cells circle = ViewerSees(fog, 32, 32, 6, 0, 4);
    EXPECT_TRUE(circle.count({38, 32}) && circle.count({36, 36}));  // 5.65
    EXPECT_FALSE(circle.count({37, 37}));                           // 7.07
    // Narrow cone: within 2 cells everywhere, north only beyond.
    const Cells narrow = ViewerSees(fog, 32, 32, 10, 0, 0);
    EXPECT_TRUE(narrow.count({32, 22}) && narrow.count({34, 34}) && narrow.count({30, 30}));
    EXPECT_FALSE(narrow.count({32, 35}) || narrow.count({36, 32}));
    // Kind 3 wraps through angle 0: due east in, due south beyond 2 out.
    const Cells wrap = ViewerSees(fog, 32, 32, 10, 0, 3);
    EXPECT_TRUE(wrap.count({40, 32}));
    EXPECT_FALSE(wrap.count({32, 36}));
    // Radii outside 6..30 are clamped, and cells off the map are passed over.
    EXPECT_EQ(ViewerSees(fog, 32, 32, 2, 0, 4), circle);
    const Cells corner = ViewerSees(fog, 0, 0, 40, 0, 4);
    EXPECT_TRUE(corner.count({30, 0}));
    EXPECT_FALSE(corner.count({31, 0}));
    for (const auto& c : corner) EXPECT_TRUE(c.first >= 0 && c.second >= 0);
}

TEST(SightRays, EveryRayHoldsAConnectedLineFromViewerToTarget) {
    FogOfWar& fog = MakeFog(1, 0, true);
    for (int dx = -MaxSightRadius; dx <= MaxSightRadius; ++dx) {
        for (int dy = -MaxSightRadius; dy <= MaxSightRadius; ++dy) {
            if (dx == 0 && dy == 0) continue;
            const SightRay& ray = fog.Ray(dx, dy);
            ASSERT_GE(ray.count, 2);
            EXPECT_EQ(ray.points[0][0], 30);
            EXPECT_EQ(ray.points[0][1], 30);
            EXPECT_EQ(ray.points[ray.count - 1][0], 30 + dx) << dx << "," << dy;
            EXPECT_EQ(ray.points[ray.count - 1][1], 30 + dy) << dx << "," << dy;
            for (int i = 1; i < ray.count; ++i) {
                const int sx = ray.points[i][0] - ray.points[i - 1][0];
                const int sy = ray.points[i][1] - ray.points[i - 1][1];
                ASSERT_TRUE(std::abs(sx) <= 1 && std::abs(sy) <= 1 && (sx || sy))
                    << "gap in ray " << dx << "," << dy << " at " << i;
                // Never back away from the target.
                ASSERT_TRUE(sx * dx >= 0 && sy * dy >= 0);
            }
        }
    }
}

TEST(LineOfSight, HeightsBlockUnlessTheEyeIsRaised) {
    MakeFog(1, 0, true);
    fogtest::SetHeight(11, 10, 3);
    // Eye height 2: the line stands at 2 + (0 - 2) * 2 / 3 = 1 over the height-3 cell.
    EXPECT_FALSE(HasLineOfSight(12, 10, 10, 10, 0));
    // Bonus 6: eye height 8 capped at 7, the line at 7 + (0 - 7) * 2 / 3 = 3.
    EXPECT_TRUE(HasLineOfSight(12, 10, 10, 10, 6));
    // The target's own height is never in the way.
    EXPECT_TRUE(HasLineOfSight(11, 10, 10, 10, 0));
    // A point of the ray beyond the map's edge blocks; the target itself is not tested.
    EXPECT_TRUE(HasLineOfSight(-1, 1, 1, 1, 0));
    EXPECT_FALSE(HasLineOfSight(-3, 1, 1, 1, 0));

    // Mode 1 has no line-of-sight rule: every mask cell is seen whatever the heights.
    MakeFog(1, 0, false);
    fogtest::SetHeight(11, 10, 3);
    EXPECT_TRUE(HasLineOfSight(12, 10, 10, 10, 0));
    // With both switches clear nothing is computed.
    MakeFog(0, 0, true);
    EXPECT_FALSE(HasLineOfSight(12, 10, 10, 10, 0));
    EXPECT_EQ(GetSightHeight(1, 1), -1);
}

// A feature standing on a cell adds its height to the cell's for the line of sight: trees,
// bushes, houses and boulders hide what stands behind them, low features do not.
TEST(LineOfSight, FeaturesAddTheirHeightToTheirCell) {
    struct Case {
        const char* code;
        int height;
        bool seen;
    };
    const Case cases[] = {
        {"FPBA", 6, false},  // a tree
        {"FPMA", 5, false},  // a bush
        {"FSHA", 5, false},  // a house
        {"FRBA", 4, false},  // a boulder
        {"FRSA", 0, true},   // a stone
        {"FGXA", 0, true},   // grass
    };
    for (const Case& c : cases) {
        MakeFog(1, 0, true);
        PassGrid* grid = CreatePassGrid(GetMapView(), 64, 64);
        ASSERT_NE(grid, nullptr);
        Feature feature;
        feature.kind = ObjectKindFeature;
        feature.featureClass = FeatureClassOfCode(tess::bytes::FourCC(c.code));
        grid->Cell(0, 11, 10).occupant = &feature;
        EXPECT_EQ(GetSightHeight(11, 10), c.height) << c.code;
        EXPECT_EQ(HasLineOfSight(12, 10, 10, 10, 0), c.seen) << c.code;
        grid->Cell(0, 11, 10).occupant = nullptr;
        DiscardPassGrid();
    }
}

TEST(VisionPass, AWalkersOldCellsReturnToFogUnlessReseen) {
    FogOfWar& fog = MakeFog(1, 0, false);
    std::vector<FogViewer> viewers(2);
    viewers[0] = {10, 10, 0, 6, 0, 4, 0};
    viewers[1] = {20, 10, 0, 6, 0, 4, 0};  // a second viewer that stays
    RunFogVisionPass(viewers);             // phase 0 processes viewers
    EXPECT_EQ(fog.Vision(5, 10).seen, 1);
    EXPECT_EQ(fog.Vision(15, 10).seen, 1);
    EXPECT_EQ(fog.Vision(15, 10).explored, 1);
    EXPECT_EQ(fog.Vision(10, 10).recheck, 0);

    // The first walks away: its old surroundings are marked and no longer confirmed by it.
    MarkSightStale(10, 10, 6 + 3);
    viewers[0] = {50, 50, 0, 6, 0, 4, 0};
    MarkSightStale(50, 50, 6 + 3);
    int frames = 0;
    bool stillSeen = true;
    for (int call = 1; call <= 40; ++call) {  // the pass runs on one frame in four
        RunFogVisionPass(viewers);
        frames += 4;
        if (fog.Vision(5, 10).seen == 0 && stillSeen) stillSeen = false;
        if (!stillSeen) break;
    }
    EXPECT_FALSE(stillSeen);
    EXPECT_LE(frames, 160);
    EXPECT_EQ(fog.Vision(5, 10).explored, 1);  // explored stays
    EXPECT_EQ(fog.Vision(15, 10).seen, 1);     // re-confirmed by the viewer that stayed
    EXPECT_EQ(fog.Vision(50, 45).seen, 1);
}

// The passes read the heights from a table made for the pass and try the rays in their own
// order; what they see must be what each viewer sees alone with the heights read cell by cell,
// for viewers on uneven ground, at the map's edges and beyond them, of every cone and radius.
TEST(VisionPass, APassSeesExactlyWhatItsViewersSeeOneByOne) {
    for (const bool shroud : {false, true}) {
        FogOfWar& fog = MakeFog(shroud ? 0 : 1, shroud ? 1 : 0, true);
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 10; ++y) {
                fogtest::SetHeight(x, y, static_cast<uint8_t>((x * 7 + y * 3) % 7));
            }
        }
        std::vector<FogViewer> viewers;
        for (int i = 0; i < 40; ++i) {
            viewers.push_back(
                {(i * 13) % 72 - 4, (i * 29) % 72 - 4, 0, 6 + i % 25, i % 8, i % 5, i % 4});
        }
        const auto reset = [&] {
            ClearVision(fog);
            std::fill(fog.fogBlocks.dirty.begin(), fog.fogBlocks.dirty.end(), 0);
            std::fill(fog.shroudBlocks.dirty.begin(), fog.shroudBlocks.dirty.end(), 0);
        };
        reset();
        for (const FogViewer& v : viewers) {
            if (shroud) {
                RevealExploredFromUnit(v.x, v.y, v.radius, v.facing, v.coneKind, -1, v.heightBonus);
            } else {
                UpdateSightFromViewer(v.x, v.y, v.radius, v.facing, v.coneKind, -1, 0,
                                      v.heightBonus);
            }
        }
        const std::vector<FogCell> alone = fog.vision;
        const std::vector<uint8_t> fogDirty = fog.fogBlocks.dirty;
        reset();
        GetMapState().visionPhase = 0;
        if (shroud) {
            RunShroudVisionPass(viewers);
        } else {
            RunFogVisionPass(viewers);
        }
        int seen = 0, differing = 0;
        for (size_t i = 0; i < alone.size(); ++i) {
            const FogCell &a = alone[i], &b = fog.vision[i];
            seen += a.explored;
            differing += a.seen != b.seen || a.explored != b.explored || a.recheck != b.recheck ||
                         a.mark != b.mark;
        }
        EXPECT_EQ(differing, 0) << (shroud ? "shroud" : "fog");
        EXPECT_GT(seen, 1000);
        if (!shroud) EXPECT_EQ(fog.fogBlocks.dirty, fogDirty);
    }
}

TEST(VisionPass, ShroudOnlyExploresAndNeverUnsees) {
    FogOfWar& fog = MakeFog(0, 1, false);
    EXPECT_FALSE(IsCellVisible(10, 10));
    EXPECT_FALSE(IsCellUncovered(10, 10));
    RunShroudVisionPass({{10, 10, 0, 6, 0, 4, 0}});
    EXPECT_EQ(fog.Vision(10, 4).explored, 1);
    EXPECT_EQ(fog.Display(10, 4).explored, 1);  // the whole map's shroud blocks were redone
    EXPECT_TRUE(IsCellVisible(10, 4));
    EXPECT_TRUE(IsCellUncovered(10, 4));
    EXPECT_FALSE(IsCellVisible(30, 30));
}

// An event's reveal (game message 462) explores the whole circle around its point for everyone
// (player 6), as a viewer that looks all around does; a reveal for another player changes nothing.
TEST(VisionPass, AnEventsRevealExploresTheCircleAroundItsPoint) {
    FogOfWar& fog = MakeFog(0, 1, false);
    MapSight& sight = GetMapSight();
    const MapSight saved = sight;
    sight.revealExplored = RevealExploredFromUnit;
    const auto reveal = [](int x, int y, int radius, int player) {
        uint8_t p[14] = {};
        tess::bytes::StoreU32(p, static_cast<uint32_t>(x));
        tess::bytes::StoreU32(p + 4, static_cast<uint32_t>(y));
        tess::bytes::StoreU32(p + 8, static_cast<uint32_t>(radius));
        tess::bytes::StoreU16(p + 12, static_cast<uint16_t>(player));
        HandleRevealArea(NetMessageHeader{}, p, sizeof p);
    };
    const auto explored = [&] {
        Cells cells;
        for (int x = 0; x < 64; ++x) {
            for (int y = 0; y < 64; ++y) {
                if (fog.Vision(x, y).explored != 0) cells.insert({x, y});
            }
        }
        return cells;
    };
    reveal(20, 30, 8, 5);
    EXPECT_TRUE(explored().empty());
    reveal(20, 30, 8, 6);
    Cells circle;
    for (int dx = -8; dx <= 8; ++dx) {
        for (int dy = -8; dy <= 8; ++dy) {
            if (static_cast<int>(std::sqrt(double(dx * dx + dy * dy))) <= 8) {
                circle.insert({20 + dx, 30 + dy});
            }
        }
    }
    EXPECT_EQ(explored(), circle);
    sight = saved;
}

TEST(VisionPass, ExpiryOfAnEmptyRectangleChangesNoCellButMarksBlocks) {
    FogOfWar& fog = MakeFog(1, 0, false);
    fog.Vision(12, 12) = {1, 1, 1, 0};
    std::fill(fog.fogBlocks.dirty.begin(), fog.fogBlocks.dirty.end(), 0);
    ExpireStaleSight(12, 12, 0, 0);
    EXPECT_EQ(fog.Vision(12, 12).seen, 1);
    EXPECT_EQ(fog.fogBlocks.dirty[fog.fogBlocks.Index(4, 4)], 1);
    EXPECT_EQ(fog.fogBlocks.dirty[fog.fogBlocks.Index(3, 3)], 1);
    ExpireStaleSight(12, 12, 1, 1);
    EXPECT_EQ(fog.Vision(12, 12).seen, 0);
}

}  // namespace
