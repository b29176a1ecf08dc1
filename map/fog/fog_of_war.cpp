// The fog of war record, its queries, the sight masks and rays, line of sight, the vision passes
// and the saved layers.

#include "map/fog/fog_of_war.h"

#include <algorithm>
#include <cmath>

#include "frame/archives/saved_game_stream.h"
#include "graphics/pictures/pixel_colour.h"
#include "map/requests/battle_scenario.h"
#include "map/state/map_state.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "records/saved_game_stream.h"
#include "terrain/paths/pass_grid.h"
#include "world/objects/object_map_links.h"

// Tracks which map cells are seen and which are explored, in two square layers of cells called
// vision and display. MakeFogOfWar builds the one record, held by the map state, along with the
// sight masks and rays that later calls look up. The vision passes walk a viewer's mask, test rays
// against heights when line of sight is on, and write the vision layer; the queries read either
// layer. Cells marked for recheck keep their sight until a viewer confirms them or
// ExpireStaleSight darkens them. Changed cells also mark blocks of 3 by 3 cells dirty.
FogOfWar::FogOfWar()
    : vision(size_t{FogLayerSide} * FogLayerSide), display(size_t{FogLayerSide} * FogLayerSide) {}

void FogOfWarRelease::operator()(FogOfWar* fog) const {
    delete fog;
}

FogOfWar* GetFogOfWar() {
    return GetMapState().fog.get();
}

namespace {

// Null covers both a missing record and one that is not active, so callers need a single test.
// What they answer in that case differs from function to function.
FogOfWar* ActiveFog() {
    FogOfWar* fog = GetFogOfWar();
    return fog != nullptr && fog->Active() ? fog : nullptr;
}

// The layer a query reads: the display layer for cells of the view (both ends included), the
// vision layer elsewhere.
const FogCell* QueryCell(FogOfWar& fog, int x, int y) {
    // The limit is the layer's side, not the map's size: a cell beyond the map but inside the
    // layer still gets a record.
    if (x < 0 || y < 0 || x >= FogLayerSide || y >= FogLayerSide) return nullptr;
    const MapView* v = GetMapView();
    // Without a view this stays false, and the query reads the vision layer.
    bool inView = false;
    if (v != nullptr) {
        const int ox = GetViewOriginX(v, 0), oy = GetViewOriginY(v, 0);
        inView =
            x >= ox && x <= ox + GetViewCellsWide(v) && y >= oy && y <= oy + GetViewCellsHigh(v);
    }
    return inView ? &fog.Display(x, y) : &fog.Vision(x, y);
}

}  // namespace

// Replaces any existing record. The map state owns the result, so callers must not delete the
// returned pointer, and the next call or FreeFogOfWar invalidates it.
FogOfWar* MakeFogOfWar(uint8_t fogFlag, uint8_t shroudFlag, bool lineOfSight) {
    MapState& state = GetMapState();
    if (state.fog != nullptr) FreeFogPictures();
    // The record has to be in the map state before the layers are reset, because the reset
    // functions take no argument and find it through ActiveFog.
    state.fog.reset(new FogOfWar());
    FogOfWar& fog = *state.fog;
    fog.fogOn = fogFlag != 0 ? 1 : 0;
    fog.shroudOn = shroudFlag != 0 ? 1 : 0;
    fog.lineOfSight = lineOfSight ? 1 : 0;
    if (const MapView* v = GetMapView()) {
        // The clamp keeps each map coordinate inside the layer, whatever size the view reports.
        fog.mapWidth = std::clamp(v->mapWidth, 0, FogLayerSide - 1);
        fog.mapHeight = std::clamp(v->mapHeight, 0, FogLayerSide - 1);
    }
    // Rounds up so that a partial block at the edge is counted: a map 100 cells wide gives 102 / 3
    // = 34 blocks, the last covering one column.
    fog.blocksWide = (fog.mapWidth + 2) / 3;
    fog.blocksHigh = (fog.mapHeight + 2) / 3;
    // An inactive record keeps its flags and sizes but gets no masks or rays. The functions that
    // need those go through ActiveFog and stop before touching them.
    if (!fog.Active()) return &fog;
    BuildFogPieceTable(fog);
    LoadFogPictures(fog);
    BuildFogShadingTable(fog, IsPixelFormat555());
    BuildSightMasks(fog);
    BuildSightRays(fog);
    ResetFogLayers();
    if (fog.shroudOn != 0) ResetShroudLayers();
    return &fog;
}

void CreateFogOfWar(uint8_t fog, uint8_t shroud) {
    const int mode = GetBattleScenario().fogMode();
    // Line of sight is on in fog mode 2 alone; in other modes heights never block a viewer.
    MakeFogOfWar(fog, shroud, mode == 2);
}

// Does nothing when there is no record, so repeated calls are harmless. As in MakeFogOfWar, the
// pictures go before the record does.
void FreeFogOfWar() {
    if (GetMapState().fog == nullptr) return;
    FreeFogPictures();
    GetMapState().fog.reset();
}

bool IsFogOfWarOn() {
    const FogOfWar* fog = GetFogOfWar();
    return fog != nullptr && fog->fogOn != 0;
}

bool IsShroudOn() {
    const FogOfWar* fog = GetFogOfWar();
    return fog != nullptr && fog->shroudOn != 0;
}

// Without active fog each cell counts as visible, while a cell off the layer does not. When only
// the shroud is on, explored decides instead of seen.
bool IsCellVisible(int32_t x, int32_t y) {
    FogOfWar* fog = ActiveFog();
    if (fog == nullptr) return true;
    const FogCell* c = QueryCell(*fog, x, y);
    if (c == nullptr) return false;
    return (fog->fogOn != 0 ? c->seen : c->explored) != 0;
}

bool IsCellExplored(int x, int y) {
    FogOfWar* fog = ActiveFog();
    if (fog == nullptr) return true;
    const FogCell* c = QueryCell(*fog, x, y);
    return c != nullptr && c->explored != 0;
}

// Stricter than IsCellVisible and reads the display layer even outside the view. With fog and
// shroud both on, a cell must be explored and seen; IsCellVisible would accept seen alone.
bool IsCellUncovered(int x, int y) {
    FogOfWar* fog = ActiveFog();
    if (fog == nullptr) return true;
    if (x < 0 || y < 0 || x >= FogLayerSide || y >= FogLayerSide) return false;
    const FogCell& c = fog->Display(x, y);
    if (fog->shroudOn != 0 && c.explored == 0) return false;
    if (fog->fogOn != 0) return c.seen != 0;
    return true;
}

// Leaves explored alone, which is why MakeFogOfWar follows it with ResetShroudLayers when the
// shroud is on.
void ResetFogLayers() {
    FogOfWar* fog = ActiveFog();
    if (fog == nullptr) return;
    // With the fog off, cells start as seen, so that only the shroud can hide them.
    const uint8_t seen = fog->fogOn != 0 ? 0 : 1;
    for (int x = 0; x < fog->mapWidth; ++x) {
        for (int y = 0; y < fog->mapHeight; ++y) {
            fog->Vision(x, y).seen = seen;
            fog->Display(x, y).seen = seen;
            // UpdateSightFromViewer skips cells whose recheck is clear; without this no viewer
            // could light the map after a reset until something marked it stale.
            fog->Vision(x, y).recheck = 1;
        }
    }
    for (int bx = 0; bx < fog->blocksWide; ++bx) {
        for (int by = 0; by < fog->blocksHigh; ++by) {
            const int i = fog->fogBlocks.Index(bx, by);
            fog->fogBlocks.dirty[i] = 1;
            fog->fogBlocks.counts[i] = 0;
        }
    }
    UpdateFogRegion(0, 0, fog->mapWidth, fog->mapHeight, true);
}

// Clears explored over the map in both layers and leaves seen and recheck as they are.
void ResetShroudLayers() {
    FogOfWar* fog = ActiveFog();
    if (fog == nullptr) return;
    std::fill(fog->shroudBlocks.counts.begin(), fog->shroudBlocks.counts.end(), 0);
    std::fill(fog->shroudBlocks.dirty.begin(), fog->shroudBlocks.dirty.end(), 1);
    for (int x = 0; x < fog->mapWidth; ++x) {
        for (int y = 0; y < fog->mapHeight; ++y) {
            fog->Vision(x, y).explored = 0;
            fog->Display(x, y).explored = 0;
        }
    }
    UpdateShroudRegion(0, 0, fog->mapWidth, fog->mapHeight, true);
}

// --- Masks and rays ---------------------------------------------------------------------------

int ClampSightRadius(int radius) {
    return std::clamp(radius, MinSightRadius, MaxSightRadius);
}

namespace {

// First and last degree of each cone at facing 0; each facing step turns both by 45. A first value
// above the last means the arc passes through 0, so {135, 34} leaves out only 35 to 134.
constexpr int ConeBase[SightConeKinds][2] = {
    {248, 292}, {225, 314}, {180, 359}, {135, 34}, {0, 359}};

// Packs a mask as the position of its first cell, then alternating run lengths of cells in and
// out, then 0. With columns of 3 cells, the sequence out, in, in, out, in from (0, 0) becomes 0,
// 1, 2, 1, 1, 0. Cells must be added in the order WalkMaskColumns reads them.
struct MaskBuilder {
    std::vector<uint16_t>& out;
    bool firstPending = true;
    bool lastWasIn = true;
    uint16_t run = 0;

    void Add(bool in, int mx, int my) {
        if (in && firstPending) {
            out.push_back(static_cast<uint16_t>(mx));
            out.push_back(static_cast<uint16_t>(my));
            run = 1;
            firstPending = false;
        } else if (in && !lastWasIn) {
            out.push_back(run);
            run = 1;
            // Cells out before the first one in need no run, since the stored position already
            // skips them.
            lastWasIn = true;
        } else if (!in && firstPending) {
        } else if (!in && lastWasIn) {
            out.push_back(run);
            run = 1;
            lastWasIn = false;
        } else {
            ++run;
        }
    }
    // The closing 0 ends the walk, so no run may have length 0. A final run of cells out is stored
    // too, and the walk just steps over it. A mask with no cell in is the 0 alone, which
    // WalkMaskColumns rejects.
    void Finish() {
        if (!firstPending) out.push_back(run);
        out.push_back(0);
    }
};

// Whole degrees from 0 to 359, with 0 along positive dx and 90 along positive dy. The cast drops
// the fraction toward zero and the factor is slightly under 180 / pi, so (5, 5) gives 44 and (5,
// -5) gives 316. The axes are answered first and stay exact.
int CellAngle(int dx, int dy) {
    if (dy == 0) return dx > 0 ? 0 : 180;
    if (dx == 0) return dy > 0 ? 90 : 270;
    const int a = static_cast<int>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) *
                                   57.29382181621415);
    return (360 + a) % 360;
}

}  // namespace

bool IsInSightCone(int kind, int radius, int facing, int dx, int dy) {
    if (dx == 0 && dy == 0) return true;
    // The distance is cut to a whole number, which widens the circle: at radius 5, (3, 5) is 5.83
    // away and counts as 5, while (4, 5) is 6.4 away and falls outside.
    const int dist = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    if (dist > radius) return false;
    // Close cells are in whatever the direction, so a narrow cone still covers the ground around
    // the viewer.
    if (dist < 3) return true;
    const int start = (ConeBase[kind][0] + 45 * facing) % 360;
    const int end = (ConeBase[kind][1] + 45 * facing) % 360;
    const int angle = CellAngle(dx, dy);
    // Kind 1 at facing 2 runs from 225 + 90 = 315 to 404 % 360 = 44. The start is above the end,
    // so the arc wraps and takes 315 to 359 and 0 to 44.
    return start > end ? (angle >= start || angle <= end) : (angle >= start && angle <= end);
}

// Precomputes a mask for each kind, radius and facing, so that a pass does no angle or distance
// work. The table is ordered by kind, then radius, then facing, whatever the nesting of these
// loops.
void BuildSightMasks(FogOfWar& fog) {
    fog.masks.assign(size_t{SightConeKinds} * SightRadii * SightFacings, SightMask{});
    for (int r = MinSightRadius; r <= MaxSightRadius; ++r) {
        for (int d = 0; d < SightFacings; ++d) {
            for (int k = 0; k < SightConeKinds; ++k) {
                std::vector<uint16_t>& entries =
                    fog.masks[(k * SightRadii + r - MinSightRadius) * SightFacings + d].entries;
                MaskBuilder b{entries};
                // x is the outer loop so that runs go down a column and on into the next. Swapping
                // the loops would transpose the masks when they are walked.
                for (int mx = 0; mx <= 2 * r; ++mx) {
                    for (int my = 0; my <= 2 * r; ++my) {
                        b.Add(IsInSightCone(k, r, d, mx - r, my - r), mx, my);
                    }
                }
                b.Finish();
            }
        }
    }
}

// Lists, for each target cell of a square around the viewer, the cells a straight line passes
// through. The line is traced in pixels between cell centres, with cells 32 wide and 24 high, and
// points are kept in coordinates of that square, where the viewer sits at (MaxSightRadius,
// MaxSightRadius).
void BuildSightRays(FogOfWar& fog) {
    fog.rays.assign(size_t{SightRaySide} * SightRaySide, SightRay{});
    constexpr int StartX = MaxSightRadius * 32 + 16, StartY = MaxSightRadius * 24 + 12;
    for (int a = 0; a < SightRaySide; ++a) {
        for (int b = 0; b < SightRaySide; ++b) {
            // The viewer's own cell gets no ray. Code that uses rays has to handle that cell
            // first, as its empty ray would mean dividing by a count of 0.
            if (a == MaxSightRadius && b == MaxSightRadius) continue;
            SightRay& ray = fog.rays[a * SightRaySide + b];
            const int tx = 32 * a + 16, ty = 24 * b + 12;
            const int distX = tx - StartX, distY = ty - StartY;
            // Stepping one pixel along the longer axis gives the finest trace and a divisor that
            // is never 0. Lengths are compared in pixels: 3 cells across and 4 down are 96 pixels
            // each, and the tie goes to vertical.
            const bool vertical = std::abs(distY) >= std::abs(distX);
            int px = StartX, py = StartY;
            int lastX = 0, lastY = 0;
            auto append = [&](int x, int y) {
                const int cx = x / 32, cy = y / 24;
                // Many pixels fall in one cell, so a point is added only when the cell changes.
                if (cx == lastX && cy == lastY) return;
                if (ray.count < MaxSightRayPoints) {
                    ray.points[ray.count] = {static_cast<uint8_t>(cx), static_cast<uint8_t>(cy)};
                    ++ray.count;
                }
                lastX = cx;
                lastY = cy;
            };
            // The loop is sure to end: once the longer axis reaches its target, the division is
            // exact and the other coordinate lands on its own target too.
            while (px != tx || py != ty) {
                append(px, py);
                if (vertical) {
                    py += distY > 0 ? 1 : -1;
                    px = StartX + (py - StartY) * distX / distY;
                } else {
                    px += distX > 0 ? 1 : -1;
                    py = StartY + (px - StartX) * distY / distX;
                }
            }
            append(px, py);
        }
    }
}

// --- Heights and line of sight ---------------------------------------------------------------

namespace {
// Base height plus, where an object of kind 2 stands on the cell, that object's sight height.
// PassHeights repeats this sum for the whole map, so a change to one must be made in the other.
int ComputeSightHeight(int x, int y) {
    int height = GetBaseCellHeight(GetMapView(), x, y);
    if (const PassGrid* grid = GetPassGrid(); grid != nullptr && grid->InMap(x, y)) {
        const WorldObject* occupant = grid->Cell(0, x, y).occupant;
        if (occupant != nullptr && GetObjectKind(occupant) == 2) {
            height += GetFeatureSightHeight(occupant);
        }
    }
    return height;
}

// Keeps the map's sight heights for the duration of one pass.
class PassHeights {
public:
    // Fills the height tables when line of sight is on and no enclosing pass has done so. Only the
    // instance that filled them becomes owner and clears them, so a nested one neither repeats the
    // work nor ends the outer pass's tables early.
    explicit PassHeights(FogOfWar& fog) : fog_(fog) {
        if (fog.lineOfSight == 0 || !fog.passHeights.empty()) return;
        fog.passHeights.resize(size_t(fog.mapWidth) * fog.mapHeight);
        fog.passBlocksHigh = (fog.mapHeight + 7) / 8;
        // The block maxima start at the lowest int8_t value, so the first height of a block
        // replaces it or equals it.
        fog.passBlockMax.assign(size_t((fog.mapWidth + 7) / 8) * fog.passBlocksHigh, -128);
        // ComputeSightHeight for every cell, the base heights a column at a time.
        const MapView* view = GetMapView();
        const PassGrid* grid = GetPassGrid();
        std::vector<uint8_t> base(size_t(fog.mapHeight));
        for (int x = 0; x < fog.mapWidth; ++x) {
            GetBaseColumnHeights(view, x, fog.mapHeight, base.data());
            for (int y = 0; y < fog.mapHeight; ++y) {
                int height = base[size_t(y)];
                if (grid != nullptr && grid->InMap(x, y)) {
                    const WorldObject* occupant = grid->Cell(0, x, y).occupant;
                    if (occupant != nullptr && GetObjectKind(occupant) == 2) {
                        height += GetFeatureSightHeight(occupant);
                    }
                }
                const auto h = static_cast<int8_t>(std::clamp(height, -128, 127));
                // A column's heights lie next to each other, so one step in x moves mapHeight
                // entries. The ray offsets below depend on this layout.
                fog.passHeights[size_t(x) * fog.mapHeight + y] = h;
                int8_t& top = fog.passBlockMax[size_t(x / 8) * fog.passBlocksHigh + y / 8];
                top = std::max(top, h);
            }
        }
        owner_ = true;
        // Turns ray points into distances from the viewer's entry in passHeights. On a map 100
        // high, a point 2 columns right and 1 row up is 2 * 100 - 1 = 199. The offsets depend only
        // on the rays and the map height, so they outlive the pass.
        if (fog.rayOffsetsHeight != fog.mapHeight) {
            fog.rayOffsets.assign(fog.rays.size() * MaxSightRayPoints, 0);
            fog.rayCounts.assign(fog.rays.size(), 0);
            for (size_t r = 0; r < fog.rays.size(); ++r) {
                const SightRay& ray = fog.rays[r];
                fog.rayCounts[r] = ray.count;
                for (int i = 0; i < ray.count; ++i) {
                    fog.rayOffsets[r * MaxSightRayPoints + i] =
                        static_cast<int16_t>((ray.points[i][0] - MaxSightRadius) * fog.mapHeight +
                                             ray.points[i][1] - MaxSightRadius);
                }
            }
            fog.rayOffsetsHeight = fog.mapHeight;
        }
    }
    // Emptying the tables sends SightHeightOf back to live heights, so objects that appear or go
    // between passes are noticed.
    ~PassHeights() {
        if (!owner_) return;
        fog_.passHeights.clear();
        fog_.passBlockMax.clear();
    }
    PassHeights(const PassHeights&) = delete;
    PassHeights& operator=(const PassHeights&) = delete;

private:
    FogOfWar& fog_;
    bool owner_ = false;
};

// Reads the pass table where it can. Outside a pass, or for a cell off the map, the height is
// worked out afresh.
int SightHeightOf(const FogOfWar& fog, int x, int y) {
    if (!fog.passHeights.empty() && fog.InMap(x, y)) {
        return fog.passHeights[size_t(x) * fog.mapHeight + y];
    }
    return ComputeSightHeight(x, y);
}

}  // namespace

int GetSightHeight(int x, int y) {
    const FogOfWar* fog = ActiveFog();
    if (fog == nullptr) return -1;
    return SightHeightOf(*fog, x, y);
}

namespace {
// The eye is 2 above the ground plus the bonus, and at most 7: height 3 without a bonus gives 5,
// height 6 gives 7 rather than 8.
int EyeHeight(const FogOfWar& fog, int x, int y, int bonus) {
    return std::min(SightHeightOf(fog, x, y) + bonus + 2, 7);
}

// The highest pass height within `radius` cells of (x, y) (a little beyond: whole squares of
// the pass's 8 x 8 table); 127 when the pass keeps no heights.
int PassCeiling(const FogOfWar& fog, int x, int y, int radius) {
    if (fog.passBlockMax.empty()) return 127;
    // With x = 20 and radius = 5 the blocks run from 15 / 8 = 1 to 25 / 8 = 3, covering columns 8
    // to 31. Looking too far only raises the ceiling, which costs speed in FastRayClear but never
    // changes its answer.
    const int bx0 = std::max(x - radius, 0) / 8, bx1 = std::min(x + radius, fog.mapWidth - 1) / 8;
    const int by0 = std::max(y - radius, 0) / 8, by1 = std::min(y + radius, fog.mapHeight - 1) / 8;
    int top = -128;
    for (int bx = bx0; bx <= bx1; ++bx) {
        for (int by = by0; by <= by1; ++by) {
            top = std::max<int>(top, fog.passBlockMax[size_t(bx) * fog.passBlocksHigh + by]);
        }
    }
    return top;
}

// The ray test of RayClear over the pass heights, for a viewer and target both on the map (a
// ray's cells lie between its two ends, so every cell is on the map too). `at` points to the
// viewer's pass height. Point i + 1 of n blocks when h > eye + trunc(rise * (i + 1) / n), which
// for integers is (h - eye) * n > rise * (i + 1), plus n - 1 when the rise is negative.
inline bool FastRayClear(const FogOfWar& fog, const int8_t* at, int eye, int dx, int dy, int rise,
                         int ceiling) {
    // The same index BuildSightRays used to store the ray. Both offsets must lie within
    // MaxSightRadius, and the viewer's own cell must not be passed.
    const size_t ray = size_t((dx + MaxSightRadius) * SightRaySide + dy + MaxSightRadius);
    const int n = fog.rayCounts[ray];
    // The test is loosest at the first point of a rising ray and the last of a falling one:
    // when even the highest cell around passes there, every point passes.
    if ((ceiling - eye) * n <= (rise >= 0 ? rise : rise * (n - 1) + n - 1)) return true;
    const int16_t* offsets = &fog.rayOffsets[ray * MaxSightRayPoints];
    if (rise < 0) {
        // A falling ray is most often blocked near its target, where its test is strictest: the
        // points are tried from that end (the answer does not depend on the order).
        int limit = rise * (n - 1) + n - 1;
        // Starts at i = n - 2 because the last point is the target. With rise -3 and n = 4 the
        // limits are -6, -3 and 0; for an eye at 6, a height of 5 next to the target gives (5 - 6)
        // * 4 = -4, above -6, and blocks.
        for (int i = n - 2; i >= 0; --i, limit -= rise) {
            if ((at[offsets[i]] - eye) * n > limit) return false;
        }
        return true;
    }
    // Multiplying by n avoids a division at each point. With an eye at 3, rise 3 and n = 4 the
    // limits are 3, 6 and 9: a height of 4 gives (4 - 3) * 4 = 4, which blocks at the first point
    // but not at the second.
    int limit = rise;
    for (int i = 0; i + 1 < n; ++i, limit += rise) {
        if ((at[offsets[i]] - eye) * n > limit) return false;
    }
    return true;
}

// The ray test from a viewer whose eye height is known; the target cell itself is not tested.
// `ceiling` is a height that no cell of the ray exceeds (127 when unknown).
bool RayClear(const FogOfWar& fog, int vx, int vy, int eye, int tx, int ty, int ceiling = 127) {
    // Has to come first, since this cell has no ray and n would be 0 in the division below.
    if (tx == vx && ty == vy) return true;
    const int dx = tx - vx, dy = ty - vy;
    // There are no rays for targets farther than this, so they count as blocked.
    if (std::abs(dx) > MaxSightRadius || std::abs(dy) > MaxSightRadius) return false;
    const SightRay& ray = fog.Ray(dx, dy);
    const int n = ray.count;
    const int rise = SightHeightOf(fog, tx, ty) - eye;
    const int8_t* heights = fog.passHeights.empty() ? nullptr : fog.passHeights.data();
    // With both ends on the map and the offsets built for this map height, the pointer walk cannot
    // leave the table. Otherwise the loop below checks and fetches each cell separately.
    if (heights != nullptr && fog.rayOffsetsHeight == fog.mapHeight && fog.InMap(vx, vy) &&
        fog.InMap(tx, ty)) {
        return FastRayClear(fog, heights + size_t(vx) * fog.mapHeight + vy, eye, dx, dy, rise,
                            ceiling);
    }
    // rise * step / n truncated toward zero, by a multiply: |rise * step| stays below 2^16 and
    // n below 62, so floor(a * (2^32 / n + 1) / 2^32) equals floor(a / n) exactly.
    const uint64_t magic = (uint64_t{1} << 32) / static_cast<uint64_t>(n) + 1;
    const uint64_t magnitude = static_cast<uint64_t>(std::abs(rise));
    for (int i = 0; i + 1 < n; ++i) {
        const int px = vx + ray.points[i][0] - MaxSightRadius;
        const int py = vy + ray.points[i][1] - MaxSightRadius;
        // A ray that leaves the map is treated as blocked.
        if (!fog.InMap(px, py)) return false;
        const int h = heights != nullptr ? heights[size_t(px) * fog.mapHeight + py]
                                         : ComputeSightHeight(px, py);
        // The sign is put back only after the division, which makes it truncate toward zero: rise
        // 5 at step 2 of 3 gives 10 / 3 = 3, and rise -5 gives -3.
        const int q = static_cast<int>((magnitude * static_cast<uint64_t>(i + 1) * magic) >> 32);
        if (h > eye + (rise < 0 ? -q : q)) return false;
    }
    return true;
}
}  // namespace

// Takes the target before the viewer. Without active fog the answer is false, unlike the cell
// queries, which say true. It tests heights and the reach of the rays, not a viewer's radius or
// cone.
bool HasLineOfSight(int tx, int ty, int vx, int vy, int bonus) {
    FogOfWar* fog = ActiveFog();
    if (fog == nullptr) return false;
    if (fog->lineOfSight == 0) return true;
    return RayClear(*fog, vx, vy, EyeHeight(*fog, vx, vy, bonus), tx, ty);
}

// --- Vision passes ----------------------------------------------------------------------------

namespace {
// Calls segment(x, y, count) for every run of the mask's cells around (x, y) within one column:
// cells (x, y) to (x, y + count - 1), in the mask's order (cells off the layer included; the
// caller decides). False when the mask is empty.
template <typename Segment>
bool WalkMaskColumns(const SightMask& mask, int x, int y, int radius, Segment segment) {
    const std::vector<uint16_t>& e = mask.entries;
    // The shortest mask that holds a cell has a position and one run length.
    if (e.size() < 3 || e[2] == 0) return false;
    const int side = 2 * radius + 1;
    int mx = e[0], my = e[1];
    bool visiting = true;
    for (size_t i = 2; i < e.size() && e[i] != 0; ++i) {
        const int n = e[i];
        if (visiting) {
            // A run can cross into later columns and is cut at each column's end: with radius 2 a
            // column has 5 cells, so a run of 4 from row 3 becomes rows 3 and 4, then rows 0 and 1
            // of the next column.
            for (int left = n; left > 0;) {
                const int m = std::min(left, side - my);
                segment(x + mx - radius, y + my - radius, m);
                left -= m;
                my += m;
                if (my == side) {
                    my = 0;
                    ++mx;
                }
            }
        } else {
            // Skips a run of cells out in one step: from row 3 with 5 cells a column, 9 cells lead
            // to (3 + 9) / 5 = 2 columns on, row 12 % 5 = 2.
            mx += (my + n) / side;
            my = (my + n) % side;
        }
        visiting = !visiting;
    }
    return true;
}

// Calls visit(x, y) for every cell of the mask around (x, y), as WalkMaskColumns orders them.
template <typename Visit>
bool WalkMask(const SightMask& mask, int x, int y, int radius, Visit visit) {
    return WalkMaskColumns(mask, x, y, radius, [&](int cx, int cy, int count) {
        for (int k = 0; k < count; ++k) visit(cx, cy + k);
    });
}
}  // namespace

// Lights the cells this viewer sees, considering only those whose recheck is set. A lit cell loses
// recheck, so later viewers skip it; a blocked one keeps it for another viewer or for expiry.
// Returns whether a cell was newly explored, but true when no fog is active.
bool UpdateSightFromViewer(int x, int y, int radius, int facing, int coneKind, int, int,
                           int heightBonus) {
    FogOfWar* fog = ActiveFog();
    if (fog == nullptr) return true;
    // These three values index the mask table, so they are brought into range first. A facing
    // wraps around: 8 becomes 0 and -1 becomes 7.
    radius = ClampSightRadius(radius);
    facing &= 7;
    coneKind = std::clamp(coneKind, 0, SightConeKinds - 1);
    bool explored = false, any = false;
    int firstX = 0, lastX = 0;
    const bool los = fog->lineOfSight != 0;
    const int eye = los ? EyeHeight(*fog, x, y, heightBonus) : 0;
    const int ceiling = los ? PassCeiling(*fog, x, y, radius) : 127;
    // Within a pass the rays run over the pass heights without further checks.
    const int8_t* at = nullptr;
    if (los && !fog->passHeights.empty() && fog->rayOffsetsHeight == fog->mapHeight &&
        fog->InMap(x, y)) {
        at = fog->passHeights.data() + size_t(x) * fog->mapHeight + y;
    }
    const bool walked = WalkMaskColumns(
        fog->Mask(coneKind, radius, facing), x, y, radius, [&](int cx, int cy, int count) {
            if (cx < 0 || cx >= fog->mapWidth) return;
            // Clips the run to the map once, so the loop needs no check per cell.
            const int y0 = std::max(cy, 0), y1 = std::min(cy + count, fog->mapHeight);
            FogCell* column = &fog->Vision(cx, 0);
            const int8_t* targets =
                at != nullptr ? fog->passHeights.data() + size_t(cx) * fog->mapHeight : nullptr;
            for (int ty = y0; ty < y1; ++ty) {
                FogCell& c = column[ty];
                if (c.recheck == 0) continue;
                // The mask is walked from left to right, so the first column met is the leftmost
                // and the latest the rightmost. Cells the rays then reject count too, which can
                // make the dirty area larger than the lit one.
                if (!any) firstX = cx;
                any = true;
                lastX = cx;
                if (at != nullptr) {
                    // The viewer's own cell has no ray and is lit without a test.
                    if ((cx != x || ty != y) &&
                        !FastRayClear(*fog, at, eye, cx - x, ty - y, targets[ty] - eye, ceiling)) {
                        continue;
                    }
                } else if (los && !RayClear(*fog, x, y, eye, cx, ty, ceiling)) {
                    continue;
                }
                c.seen = 1;
                c.mark = 1;
                if (c.explored == 0) {
                    c.explored = 1;
                    MarkShroudBlocksDirty(cx, ty);
                    explored = true;
                }
                c.recheck = 0;
            }
        });
    if (!walked) return false;
    if (any) {
        // The area reaches 4 cells beyond the columns and rows touched. Its left edge may be
        // negative here; MarkFogBlocksDirty clamps it.
        MarkFogBlocksDirty(firstX - 4, std::max(y - radius - 4, 0), lastX - firstX + 8,
                           2 * radius + 9);
    }
    return explored;
}

// Sets only explored and ignores recheck, so cells are tested again on each call until they are
// explored. Without active fog it returns false, where UpdateSightFromViewer returns true.
bool RevealExploredFromUnit(int x, int y, int radius, int facing, int coneKind, int,
                            int heightBonus) {
    FogOfWar* fog = ActiveFog();
    if (fog == nullptr) return false;
    radius = ClampSightRadius(radius);
    facing &= 7;
    coneKind = std::clamp(coneKind, 0, SightConeKinds - 1);
    bool explored = false;
    const bool los = fog->lineOfSight != 0;
    const int eye = los ? EyeHeight(*fog, x, y, heightBonus) : 0;
    const int ceiling = los ? PassCeiling(*fog, x, y, radius) : 127;
    WalkMask(fog->Mask(coneKind, radius, facing), x, y, radius, [&](int cx, int cy) {
        if (!fog->InMap(cx, cy)) return;
        FogCell& c = fog->Vision(cx, cy);
        // The ray test is the costly part, so it comes last and only for cells still unexplored.
        if (c.explored != 0 || (los && !RayClear(*fog, x, y, eye, cx, cy, ceiling))) return;
        c.explored = 1;
        MarkShroudBlocksDirty(cx, cy);
        explored = true;
    });
    return explored;
}

// Flags cells to be looked at again without darkening them. They stay seen until a pass confirms
// them or ExpireStaleSight runs, which avoids a flicker in between. For x = 20 and r = 6 the
// columns are 9 to 30.
void MarkSightStale(int x, int y, int r) {
    FogOfWar* fog = ActiveFog();
    if (fog == nullptr) return;
    const int x0 = std::max(x - r - 5, 0), x1 = std::min(x + r + 5, fog->mapWidth);
    const int y0 = std::max(y - r - 5, 0), y1 = std::min(y + r + 5, fog->mapHeight);
    for (int cx = x0; cx < x1; ++cx) {
        for (int cy = y0; cy < y1; ++cy) fog->Vision(cx, cy).recheck = 1;
    }
}

// Darkens the cells still flagged for recheck. It must run after the viewers have had their turn,
// or cells in plain sight would go dark as well.
void ExpireStaleSight(int x, int y, int width, int height) {
    FogOfWar* fog = ActiveFog();
    if (fog == nullptr) return;
    const int x0 = std::max(x, 0), x1 = std::min(x + width, fog->mapWidth);
    const int y0 = std::max(y, 0), y1 = std::min(y + height, fog->mapHeight);
    for (int cx = x0; cx < x1; ++cx) {
        for (int cy = y0; cy < y1; ++cy) {
            FogCell& c = fog->Vision(cx, cy);
            if (c.recheck != 0) {
                c.recheck = 0;
                c.seen = 0;
            }
        }
    }
    MarkFogBlocksDirty(x, y, width, height);
}

void MarkFogBlocksDirty(int x, int y, int width, int height) {
    FogOfWar* fog = ActiveFog();
    if (fog == nullptr) return;
    // Takes one block more on each side: x = 10 with width 8 gives blocks 10 / 3 - 1 = 2 to 18 / 3
    // + 1 = 7. The end is inclusive and can equal blocksWide, so the loops also check the side of
    // the block table.
    const int bx0 = std::max(x / 3 - 1, 0), bx1 = std::min((x + width) / 3 + 1, fog->blocksWide);
    const int by0 = std::max(y / 3 - 1, 0), by1 = std::min((y + height) / 3 + 1, fog->blocksHigh);
    for (int bx = bx0; bx <= bx1 && bx < FogBlocksSide; ++bx) {
        for (int by = by0; by <= by1 && by < FogBlocksSide; ++by) {
            fog->fogBlocks.dirty[fog->fogBlocks.Index(bx, by)] = 1;
        }
    }
}

// Marks the cell's block and its neighbours: x = 10 lies in block 3, so blocks 2 to 4 are marked
// across, and likewise down.
void MarkShroudBlocksDirty(int x, int y) {
    FogOfWar* fog = ActiveFog();
    if (fog == nullptr) return;
    const int bx = x / 3, by = y / 3;
    for (int i = std::max(bx - 1, 0); i <= std::min(bx + 1, fog->blocksWide); ++i) {
        for (int j = std::max(by - 1, 0); j <= std::min(by + 1, fog->blocksHigh); ++j) {
            fog->shroudBlocks.dirty[fog->shroudBlocks.Index(i, j)] = 1;
        }
    }
}

void RunFogVisionPass(const std::vector<FogViewer>& viewers) {
    MapState& state = GetMapState();
    FogOfWar* fog = ActiveFog();
    // A call made while a pass is running returns at once and leaves the phase where it was.
    if (fog == nullptr || state.fogPassRunning) return;
    state.fogPassRunning = true;
    // The phase counts from 0 to 39, and viewers are run only when it is a multiple of 5, which
    // spreads the cost over calls.
    if (state.visionPhase % 5 == 0) {
        PassHeights heights(*fog);
        for (const FogViewer& v : viewers) {
            UpdateSightFromViewer(v.x, v.y + v.footprintShift, v.radius, v.facing, v.coneKind, -1,
                                  0, v.heightBonus);
        }
        // Phase 35 is the last in the cycle that runs viewers, and they have just done so. A cell
        // whose viewer has gone can therefore stay lit for a good part of a cycle before it
        // darkens.
        if (state.visionPhase == 35) ExpireStaleSight(0, 0, fog->mapWidth, fog->mapHeight);
    }
    state.visionPhase = static_cast<uint8_t>((state.visionPhase + 1) % 40);
    state.fogPassRunning = false;
}

void RunShroudVisionPass(const std::vector<FogViewer>& viewers) {
    MapState& state = GetMapState();
    FogOfWar* fog = ActiveFog();
    if (fog == nullptr) return;
    if (state.visionPhase % 5 == 0 && fog->mapHeight > 0) {
        bool explored = false;
        PassHeights heights(*fog);
        for (const FogViewer& v : viewers) {
            // The call stands on the right of |=, so it runs for each viewer. A short-circuiting
            // || would skip the rest after the first discovery.
            explored |=
                RevealExploredFromUnit(v.x, v.y, v.radius, v.facing, v.coneKind, -1, v.heightBonus);
        }
        if (explored) UpdateShroudRegion(0, 0, fog->mapWidth, fog->mapHeight, true);
    }
    // This is the same counter the fog pass uses, so a call to either pass moves both along.
    state.visionPhase = static_cast<uint8_t>((state.visionPhase + 1) % 40);
}

// --- Saved layers -----------------------------------------------------------------------------

namespace {
// Writes four bytes a cell, in the order LoadLayer reads them. A change to the order or the number
// of fields in one must be matched in the other, and saved games depend on it.
void StoreLayer(const std::vector<FogCell>& layer, uint8_t* out) {
    for (size_t i = 0; i < layer.size(); ++i) {
        out[i * 4] = layer[i].seen;
        out[i * 4 + 1] = layer[i].explored;
        out[i * 4 + 2] = layer[i].recheck;
        out[i * 4 + 3] = layer[i].mark;
    }
}
void LoadLayer(const uint8_t* in, std::vector<FogCell>& layer) {
    for (size_t i = 0; i < layer.size(); ++i) {
        layer[i] = {in[i * 4], in[i * 4 + 1], in[i * 4 + 2], in[i * 4 + 3]};
    }
}
}  // namespace

// Writes a tag, the chunk's size including this 8-byte header, then the vision and display layers.
// Without a record the layers are zeros, so the chunk has the same length either way.
bool SaveFogLayers(SavedGameStream& stream) {
    std::vector<uint8_t> bytes(FogChunkSize, 0);
    tess::bytes::StoreU32(bytes.data(), tess::bytes::FourCC("SFWC"));
    tess::bytes::StoreU32(bytes.data() + 4, static_cast<uint32_t>(FogChunkSize));
    if (const FogOfWar* fog = GetFogOfWar()) {
        StoreLayer(fog->vision, bytes.data() + 8);
        StoreLayer(fog->display, bytes.data() + 8 + FogLayerBytes);
    }
    return stream.Write(bytes.data(), bytes.size());
}

bool LoadFogLayers(SavedGameStream& stream) {
    // Both layers are read into scratch first, so a short chunk leaves the fog as it was.
    std::vector<uint8_t> bytes(2 * FogLayerBytes);
    // Only the two layers are read here, so the stream must already be past the tag and size.
    // Reading before looking for a record moves the stream past the chunk even when there is no
    // fog to fill.
    if (!stream.Read(bytes.data(), bytes.size())) return false;
    FogOfWar* fog = GetFogOfWar();
    if (fog == nullptr) return true;
    LoadLayer(bytes.data(), fog->vision);
    LoadLayer(bytes.data() + FogLayerBytes, fog->display);
    // The block pieces are not saved: recompute them from the loaded cells.
    if (fog->Active()) {
        // The old dirty flags describe the cells from before the load, so all blocks are marked.
        std::fill(fog->fogBlocks.dirty.begin(), fog->fogBlocks.dirty.end(), 1);
        std::fill(fog->shroudBlocks.dirty.begin(), fog->shroudBlocks.dirty.end(), 1);
        UpdateShroudRegion(0, 0, fog->mapWidth, fog->mapHeight, true);
        UpdateFogRegion(0, 0, fog->mapWidth, fog->mapHeight, true);
    }
    return true;
}
