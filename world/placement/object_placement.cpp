/*
 * Decides whether something may stand at a spot, and searches for spots where it could. The public
 * tests turn a view pixel into a cell, then walk a footprint under rules chosen by the low byte of
 * the code. The walks leave their outcome in two file-wide variables that the getters read later,
 * so a caller has to read them before the next test runs. FindBuildingSite scans a window of cells
 * with run lengths instead of trying one footprint after another, and SubstituteAnimCode is a
 * separate lookup of missile codes.
 */
#include "world/placement/object_placement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "graphics/sprites/animation_set.h"
#include "platform/bytes/bytes.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/paths/path_planner.h"
#include "world/mapservices/map_sight.h"
#include "world/objects/world_object.h"
#include "world/placement/free_cell.h"
#include "world/records/status_records.h"
#include "world/sides/side_records.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/type_tables_state.h"

using tess::bytes::FourCC;

namespace {

uint8_t g_placementFlag = 0;
// Written by building tests alone: an army or feature test changes the flag above but leaves this
// reason from the last building.
PlacementRefusal g_buildingRefusal = PlacementRefusal::None;

// Shared by the building test and the site search, so both reject the same terrain kinds.
bool BadTerrain(uint8_t kind) {
    return kind == 3 || kind == 5 || kind == 6 || kind == 7;
}

// Looks at layer 0, and a missing grid counts as free. The object given as except is handed on so
// that it does not block itself.
bool Occupied(const PassGrid* grid, int x, int y, const WorldObject* except = nullptr) {
    return grid != nullptr && IsCellOccupied(grid, x, y, 0, true, true, except, nullptr);
}

// Returns its argument, so a test can record the outcome and leave in one statement.
bool Place(bool ok) {
    g_placementFlag = ok ? 1 : 0;
    return ok;
}

// A set bit takes that column out of the footprint: mask 5 (binary 101) drops columns 0 and 2.
// Columns from 16 on have no bit and always count as part of it.
bool MaskedOut(uint16_t mask, int column) {
    return column < 16 && ((mask >> column) & 1) != 0;
}

// Stores the reason along with the cleared flag, so the two agree after a refusal made here.
bool Refuse(PlacementRefusal why) {
    g_buildingRefusal = why;
    return Place(false);
}

// Walks the footprint row by row and stops at the first cell that fails, so the reason describes
// that cell only. Within a cell the ground is judged first, then occupancy, then sight.
bool PlaceBuilding(uint32_t code, int cx, int cy, bool fogTest,
                   const WorldObject* builder = nullptr) {
    // Reset first, so a test that passes does not keep the reason of an earlier refusal.
    g_buildingRefusal = PlacementRefusal::None;
    const BuildingTypeRecord* type = FindBuildingType(code);
    const TerrainView* view = GetTerrainView();
    if (type == nullptr || view == nullptr) return Refuse(PlacementRefusal::Ground);
    const int w = type->U8(BuildingField::FootprintWidth);
    const int h = type->U8(BuildingField::FootprintHeight);
    // The cell is the top row of the footprint and the middle of its width. A width of 4 at cx 10
    // starts at 10 - 3 / 2 = 9 and covers columns 9 to 12.
    const int x0 = cx - (w - 1) / 2, y0 = cy;
    const int mapW = GetMapWidth(view), mapH = GetMapHeight(view);
    // Refused at the map's outer frame before anything is looked at; the flag stays as it was.
    if (x0 < 1 || y0 < 1 || y0 >= mapH - 1 || x0 >= mapW - 1) {
        g_buildingRefusal = PlacementRefusal::Ground;
        return false;
    }
    const PassGrid* grid = GetPassGrid();
    // -1 means no cell has been measured yet. The first unmasked cell sets the height that the
    // others must equal, so heights 2, 2, 3 refuse at the third cell.
    int height = -1;
    for (int r = 0; r < h; ++r) {
        // One 16-bit mask per row, two bytes apart. Rows from 16 on read as 0, which keeps the
        // whole row in the footprint.
        const uint16_t mask =
            r < 16 ? type->U16(BuildingField::FootprintRowMasks + 2 * static_cast<size_t>(r)) : 0;
        for (int c = 0; c < w; ++c) {
            if (MaskedOut(mask, c)) continue;
            const int x = x0 + c, y = y0 + r;
            // The frame test above looked at the top left cell alone, so a large footprint can
            // still run over the right or bottom edge. Masked cells were skipped before this and
            // may lie outside.
            if (x < 0 || y < 0 || x >= mapW || y >= mapH) return Refuse(PlacementRefusal::Ground);
            const int cellHeight = GetCellHeight(view, x, y);
            if (height >= 0 && cellHeight != height) return Refuse(PlacementRefusal::Ground);
            height = cellHeight;
            if (BadTerrain(GetCellTerrainKind(view, x, y))) return Refuse(PlacementRefusal::Ground);
            if (GetCellPassability(view, x, y) == 0) return Refuse(PlacementRefusal::Ground);
            if (Occupied(grid, x, y, builder)) return Refuse(PlacementRefusal::Occupied);
            // Shroud asks that the cell has been explored, fog that it is visible now; with both
            // on, both must hold.
            if (fogTest && ((GetMapSight().shroudOn() && !GetMapSight().cellExplored(x, y)) ||
                            (GetMapSight().fogOn() && !GetMapSight().cellVisible(x, y)))) {
                return Refuse(PlacementRefusal::Unseen);
            }
        }
    }
    return Place(true);
}

// The movement kind decides both which ground is too costly and which layer of the grid is
// searched for obstacles. Unlike a building, an army needs no level ground.
bool PlaceArmy(uint32_t code, int cx, int cy) {
    const ArmyTypeRecord* type = FindArmyType(code);
    const TerrainView* view = GetTerrainView();
    if (type == nullptr || view == nullptr) return Place(false);
    // A size of 0 in the record is raised to 1, otherwise the loops would test no cell and the
    // place would pass.
    const int w = std::max<int>(1, type->U8(ArmyField::FootprintWidth));
    const int h = std::max<int>(1, type->U8(ArmyField::FootprintHeight));
    const int kind = type->U8(ArmyField::MovementKind);
    const int mapW = GetMapWidth(view), mapH = GetMapHeight(view);
    const PassGrid* grid = GetPassGrid();
    int layer = 0, medium = 0;
    GetMovementLayer(kind, layer, medium);
    for (int r = 0; r < h; ++r) {
        // Halving rounds down, so at cy 5 a height of 3 covers rows 4 to 6 and a height of 2
        // covers rows 4 and 5.
        const int y = cy - h / 2 + r;
        if (y < 0 || y >= mapH) return Place(false);
        for (int c = 0; c < w; ++c) {
            const int x = cx - w / 2 + c;
            if (x < 0 || x >= mapW) continue;
            // A cost of exactly 100 still passes; 101 refuses.
            if (MovementCost(kind, GetPathCostClass(x, y)) > 100) return Place(false);
            if (grid != nullptr &&
                IsCellOccupied(grid, x, y, layer, true, true, nullptr, nullptr)) {
                return Place(false);
            }
        }
    }
    return Place(true);
}

// Occupancy is the one thing tested on the cells; height and terrain play no part. A code without
// a type record is treated as a single cell, and cells off the map are skipped.
bool PlaceFeature(uint32_t code, int cx, int cy, bool masks) {
    const FeatureTypeRecord* type = FindFeatureType(code);
    const TerrainView* view = GetTerrainView();
    if (view == nullptr) return Place(false);
    const int w = type ? std::max<int>(1, type->U8(FeatureField::FootprintWidth)) : 1;
    const int h = type ? std::max<int>(1, type->U8(FeatureField::FootprintHeight)) : 1;
    const PassGrid* grid = GetPassGrid();
    for (int r = 0; r < h; ++r) {
        const uint16_t mask =
            masks && type && r < 16
                ? type->U16(FeatureField::FootprintRowMasks + 2 * static_cast<size_t>(r))
                : 0;
        for (int c = 0; c < w; ++c) {
            if (MaskedOut(mask, c)) continue;
            const int x = cx - w / 2 + c, y = cy - h / 2 + r;
            if (x < 0 || y < 0 || x >= GetMapWidth(view) || y >= GetMapHeight(view)) continue;
            if (Occupied(grid, x, y)) return Place(false);
        }
    }
    return Place(true);
}

}  // namespace

// The search stops at the smaller of the stored size and the type count, and a negative count
// reads as 0, so the index stays inside the storage. The pointer leads into the shared table
// itself, so writing through it changes the type for everyone.
FeatureTypeRecord* FindFeatureType(uint32_t code) {
    FeatureTables& t = GetTypeTablesState().features;
    const size_t n = std::min(t.types.size(), static_cast<size_t>(std::max<int>(t.typeCount, 0)));
    for (size_t i = 0; i < n; ++i) {
        if (t.types[i].Code() == code) return &t.types[i];
    }
    return nullptr;
}

int FindArmyTypeIndex(uint32_t code) {
    for (int i = 0; i < GetArmyCount(); ++i) {
        if (GetArmyCode(i) == code) return i;
    }
    return -1;
}

// The low byte of the code picks the rules. The fog test reaches buildings only, since the other
// walks take no such argument.
bool CanPlaceObjectAt(uint32_t code, int viewX, int viewY, int side, bool fogTest) {
    (void)side;
    const TerrainView* view = GetTerrainView();
    if (view == nullptr) return Place(false);
    int cx = 0, cy = 0;
    ScreenToCell(view, viewX, viewY, cx, cy);
    switch (static_cast<char>(code & 0xFF)) {
        case 'B':
            return PlaceBuilding(code, cx, cy, fogTest);
        case 'A':
            return PlaceArmy(code, cx, cy);
        case 'F':
            return PlaceFeature(code, cx, cy, true);
        case 'E':
            // Same walk as for 'F', but with the row masks ignored, so the full rectangle must be
            // free.
            return PlaceFeature(code, cx, cy, false);
        default: {
            // Any other code is tested as one cell. The bounds are checked first so that the grid
            // is not asked about a cell off the map, which passes.
            const bool inside =
                cx >= 0 && cy >= 0 && cx < GetMapWidth(view) && cy < GetMapHeight(view);
            return Place(!inside || !Occupied(GetPassGrid(), cx, cy));
        }
    }
}

// Runs the same building walk as CanPlaceObjectAt, with the builder passed along as the object to
// overlook. Codes of other types go to the general test, where the builder has no influence.
bool CanPlaceBuildingFor(uint32_t code, int viewX, int viewY, const WorldObject* builder,
                         bool fogTest) {
    const TerrainView* view = GetTerrainView();
    if (view == nullptr) return Place(false);
    if (static_cast<char>(code & 0xFF) != 'B')
        return CanPlaceObjectAt(code, viewX, viewY, builder != nullptr ? builder->owner : 0,
                                fogTest);
    int cx = 0, cy = 0;
    ScreenToCell(view, viewX, viewY, cx, cy);
    return PlaceBuilding(code, cx, cy, fogTest, builder);
}

// Turns the animation index, narrowed to 16 bits, into its code and lets the general test decide.
bool CanPlaceSpriteSet(int animationIndex, int viewX, int viewY, int side, bool fogTest) {
    const AnimationManager* manager = GetAnimationManager();
    if (manager == nullptr) return Place(false);
    return CanPlaceObjectAt(manager->GetAnimationCode(static_cast<uint16_t>(animationIndex)), viewX,
                            viewY, side, fogTest);
}

uint8_t GetEditorPlacementFlag() {
    return g_placementFlag;
}

PlacementRefusal GetBuildingPlacementRefusal() {
    return g_buildingRefusal;
}

// Works in two stages. Three passes along the rows give each cell one bit per condition, set where
// enough suitable cells end; then a pass down the columns looks for enough such rows in
// succession. Every rectangle found this way is a candidate, and the one with the smallest
// distance score wins.
uint32_t FindBuildingSite(uint32_t code, int x, int y, int width, int height, uint32_t reference,
                          int side) {
    (void)side;
    const BuildingTypeRecord* type = FindBuildingType(code);
    const TerrainView* view = GetTerrainView();
    const PassGrid* grid = GetPassGrid();
    if (type == nullptr || view == nullptr) return NoBuildingSite;
    // The scratch grids are BuildingSiteWindow cells on a side, so larger windows are cut to fit.
    // A negative size becomes 0 and finds no site.
    width = std::clamp(width, 0, BuildingSiteWindow);
    height = std::clamp(height, 0, BuildingSiteWindow);
    static constexpr std::string_view Towers =
        "BWTA BWTB BWTC BWTD BWTF BWTK BWTM BWTO BWTP BWTR BWTU BWTV BWTW BWMO";
    bool tower = false;
    // Steps over four letters and a blank. The bound i + 4 lets the last code in, which has no
    // blank after it.
    for (size_t i = 0; i + 4 <= Towers.size(); i += 5) tower |= FourCC(Towers.substr(i, 4)) == code;
    // Free cells demanded beyond the footprint: a building 3 wide needs a run of 8 cells, or 11
    // when its code is in the list.
    const int extra = 5 + (tower ? 3 : 0);
    const int needW = type->U8(BuildingField::FootprintWidth) + extra;
    const int needH = type->U8(BuildingField::FootprintHeight) + extra;
    const int mapW = GetMapWidth(view), mapH = GetMapHeight(view);
    // Two scratch grids: a score and a height per cell.
    std::array<std::array<uint8_t, BuildingSiteWindow>, BuildingSiteWindow> score{};
    std::array<std::array<int16_t, BuildingSiteWindow>, BuildingSiteWindow> cellHeight{};
    auto inMap = [&](int cx, int cy) { return cx >= 0 && cy >= 0 && cx < mapW && cy < mapH; };

    // Three passes along the rows: a run of cells that reaches the needed width marks its cells.
    for (int pass = 0; pass < 3; ++pass) {
        for (int r = 0; r < height; ++r) {
            int run = 0;
            int runHeight = -1;
            for (int c = 0; c < width; ++c) {
                const int cx = x + c, cy = y + r;
                bool good = inMap(cx, cy);
                if (good) {
                    if (pass == 0) {
                        const int hgt = GetCellHeight(view, cx, cy);
                        // A change of height ends the run, and the cell that changed becomes the
                        // first of a new one: heights 2, 2, 3 give run lengths 1, 2, 1.
                        if (run > 0 && hgt != runHeight) run = 0;
                        runHeight = hgt;
                    } else if (pass == 1) {
                        good = !BadTerrain(GetCellTerrainKind(view, cx, cy));
                    } else {
                        // The third condition also rejects cells reserved on layer 0, which the
                        // occupancy test is not asked about here.
                        good = GetCellPassability(view, cx, cy) != 0 && !Occupied(grid, cx, cy) &&
                               !(grid != nullptr && grid->InMap(cx, cy) &&
                                 grid->Cell(0, cx, cy).reserved != 0);
                    }
                }
                run = good ? run + 1 : 0;
                // The bit goes only to cells where the run is already long enough, so a marked
                // cell is the right end of needW suitable cells. With needW 8, a run over columns
                // 0 to 9 marks columns 7, 8 and 9.
                if (run >= needW) {
                    score[r][c] = static_cast<uint8_t>(score[r][c] | (1 << pass));
                    // Kept for the column pass, which has to compare heights between rows.
                    if (pass == 0) cellHeight[r][c] = static_cast<int16_t>(runHeight);
                }
            }
        }
    }
    const int refX = static_cast<int>(reference & 0xFFFF), refY = static_cast<int>(reference >> 16);
    const int centreX = x + width / 2, centreY = y + height / 2;
    int best = -1;
    uint32_t result = NoBuildingSite;
    // The final pass down the columns: runs of fully scored cells of one height.
    for (int c = 0; c < width; ++c) {
        int run = 0;
        int runHeight = -1;
        for (int r = 0; r < height; ++r) {
            const bool full = score[r][c] == 7 && (run == 0 || cellHeight[r][c] == runHeight);
            // The cell meets all three conditions but lies at another height, so it starts a new
            // run instead of breaking off to 0.
            if (score[r][c] == 7 && !full) {
                run = 1;
            } else {
                run = full ? run + 1 : 0;
            }
            runHeight = cellHeight[r][c];
            if (run < needH) continue;
            // Steps back from the bottom right corner of the rectangle to the building's cell.
            // With needW 8 and a run ending at column 9, columns 2 to 9 are free and the site is
            // column 9 - 4 + 1 = 6. The result stays inside the run, which lies on the map, so it
            // is not negative when packed.
            const int ax = x + c - needW / 2 + 1;
            const int ay = y + r - needH / 2 + 1;
            // Adds two distances, to the reference and to the window's centre, each being the
            // larger of the x and y differences. Offsets of (3, 5) and (2, 1) score 5 + 2 = 7.
            const int s = std::max(std::abs(ax - refX), std::abs(ay - refY)) +
                          std::max(std::abs(ax - centreX), std::abs(ay - centreY));
            // The strict comparison keeps the first of equal candidates, which is the one furthest
            // left, then furthest up.
            if (best < 0 || s < best) {
                best = s;
                result = static_cast<uint32_t>(ax) | static_cast<uint32_t>(ay) << 16;
            }
            score[r][c] = 5;
            // Starts counting afresh, so the next candidate in this column needs needH further
            // rows.
            run = 0;
        }
    }
    g_placementFlag = best >= 0 ? 1 : 0;
    return result;
}

// Moves the start onto the map, then searches in the layer of the movement kind. The out values
// are written even when nothing was found, so the return value has to be checked before they are
// used.
bool FindFreeCellNear(int x, int y, int& outX, int& outY, int footprint, int movementKind) {
    const TerrainView* view = GetTerrainView();
    if (view != nullptr) {
        // The inner maximum keeps the upper bound from falling below the lower one, which
        // std::clamp does not allow. On a map 128 wide, 200 becomes 127.
        x = std::clamp(x, 0, std::max(0, GetMapWidth(view) - 1));
        y = std::clamp(y, 0, std::max(0, GetMapHeight(view) - 1));
    }
    int layer = 0, medium = 0;
    GetMovementLayer(movementKind, layer, medium);
    const FreeCellResult r = FindFreeCell(x, y, layer, nullptr, 0, false, footprint);
    outX = r.x;
    outY = r.y;
    return r.Found();
}

// Goes from the particular to the general: fixed exceptions for two codes, then the type's own
// entry, then a default for the missile kind.
uint32_t SubstituteAnimCode(const StatusRecord& attack, uint32_t code, int side) {
    // Read as unsigned so that a negative value does not spread its sign bits: -1 becomes 65535
    // and ends at the default case.
    const int kind = static_cast<uint16_t>(attack.values[1]);
    // Kinds other than 0 and 6 fall through to the lookups below.
    if (code == FourCC("AKMX")) {
        if (kind == 0) return FourCC("EMAP");
        if (kind == 6) return FourCC("EMFP");
    }
    if (code == FourCC("AKNX") && kind == 4 && PlayerOwnsCode(side, FourCC("PDAR"))) {
        return FourCC("EMM4");
    }
    const char letter = static_cast<char>(code & 0xFF);
    // The type table's own missile for the kind (its entry's kind sits in the query's high word).
    const uint32_t query = static_cast<uint32_t>(kind) << 16;
    // Codes of other letters have no table to ask and take the defaults by kind. Kind 4 is asked
    // for as 4 << 16 = 262144.
    const uint32_t own = letter == 'A'   ? GetArmyRequirementCode(code, query)
                         : letter == 'B' ? GetBuildingRequirementCode(code, query)
                                         : 0;
    if (own != 0) return own;
    switch (kind) {
        case 6:
            return FourCC("EMA2");
        case 1:
            // Tests the third byte of the attacker's code.
            return ((code >> 16) & 0xFF) == 'H' ? FourCC("EMIF") : FourCC("EMC0");
        case 3:
            return FourCC("EMF0");
        case 4:
            return FourCC("EMM0");
        default:
            return FourCC("EMA0");
    }
}
