// Fog and shroud blocks of 3 x 3 cells: the display layer derived from the vision layer with
// one-cell-wider edges, and each block's edge described as up to four fog pieces.

#include <algorithm>

#include "map/fog/fog_of_war.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "world/objects/object_map_links.h"

namespace {

// The row is the ring cell where an unseen run starts, the column the first seen cell after it.
// The diagonal is -1, since a run cannot start and end on the same cell.
constexpr int8_t PieceTable[8][8] = {
    {-1, 0, 8, 48, 52, 26, 18, 32},  {1, -1, 45, 12, 29, 40, 36, 16},
    {9, 44, -1, 4, 21, 39, 43, 24},  {49, 13, 5, -1, 35, 23, 31, 54},
    {53, 28, 20, 34, -1, 6, 14, 50}, {27, 41, 38, 22, 7, -1, 47, 10},
    {19, 37, 42, 30, 15, 46, -1, 2}, {33, 17, 25, 55, 51, 11, 3, -1},
};

// Ring cells 0 to 7 run clockwise from the block's top left, so even numbers are corners and odd
// ones edge middles. Entry 8 is the centre, used when a whole block is copied but not in the ring
// loops.
constexpr int RingDx[9] = {0, 1, 2, 2, 2, 1, 0, 0, 1};
constexpr int RingDy[9] = {0, 0, 0, 1, 2, 2, 2, 1, 1};

// Per ring cell, the cells beyond the block's edge (offsets from the block's top left) whose
// value widens it; {9, 9} ends a list.
constexpr int Beyond[8][3][2] = {
    {{-1, 0}, {0, -1}, {-1, -1}}, {{1, -1}, {9, 9}, {9, 9}}, {{3, 0}, {2, -1}, {3, -1}},
    {{3, 1}, {9, 9}, {9, 9}},     {{3, 2}, {2, 3}, {3, 3}},  {{1, 3}, {9, 9}, {9, 9}},
    {{0, 3}, {-1, 2}, {-1, 3}},   {{-1, 1}, {9, 9}, {9, 9}},
};

FogOfWar* BlockActiveFog() {
    FogOfWar* fog = GetFogOfWar();
    return fog != nullptr && fog->Active() ? fog : nullptr;
}

bool InLayer(int x, int y) {
    return x >= 0 && y >= 0 && x < FogLayerSide && y < FogLayerSide;
}

// Widens the ring cells of the block at (X, Y): `field` of `into` becomes the OR of its own and
// `from`'s values of the cells beyond the edge.
void WidenRing(std::vector<FogCell>& into, const std::vector<FogCell>& from, int X, int Y,
               uint8_t FogCell::*field) {
    // A corner looks at the three cells that meet it outside the block, an edge middle at the one
    // across from it. For the block at (3, 3), ring cell 0 takes in (2, 3), (3, 2) and (2, 2).
    // Cells outside the layer add nothing.
    for (int k = 0; k < 8; ++k) {
        const int x = X + RingDx[k], y = Y + RingDy[k];
        if (!InLayer(x, y)) continue;
        // Starting from the cell's own value means widening can set a cell but not clear it;
        // callers copy the raw vision values in first.
        uint8_t v = into[FogOfWar::CellIndex(x, y)].*field;
        for (const auto& b : Beyond[k]) {
            if (b[0] == 9) break;
            const int bx = X + b[0], by = Y + b[1];
            if (InLayer(bx, by)) v |= from[FogOfWar::CellIndex(bx, by)].*field;
        }
        into[FogOfWar::CellIndex(x, y)].*field = v ? 1 : 0;
    }
}

// Walks the ring once and turns each run of unseen cells into a piece. `s` is the start of the
// open run (-1 for none) and `f` the end of the first closed run, kept for a run that wraps past
// cell 7. Eight cells hold at most four separate runs, so `out` cannot overflow. A result of 0
// means no pattern.
int ComputePattern(const FogOfWar& fog, int X, int Y, uint8_t FogCell::*field, uint16_t out[4]) {
    int s = -1, count = 0, f = -1;
    bool someSeen = false, someUnseen = false;
    auto seenAt = [&](int k) {
        const int x = X + RingDx[k], y = Y + RingDy[k];
        // A cell outside the layer counts as unseen.
        return InLayer(x, y) && fog.display[FogOfWar::CellIndex(x, y)].*field != 0;
    };
    for (int k = 0; k < 8; ++k) {
        if (seenAt(k)) {
            someSeen = true;
            if (s >= 0) {
                const int piece = LookupFogPiece(s, k);
                if (piece < 0) return 0;
                if (count == 0) f = k;
                out[count++] = static_cast<uint16_t>(piece);
                s = -1;
            }
        } else {
            someUnseen = true;
            if (s < 0) s = k;
        }
    }
    if (s >= 0) {
        // The last run reaches cell 7 and cell 0 is seen, so it ends there: cells 5 to 7 unseen
        // give LookupFogPiece(5, 0), which is 27.
        if (someSeen && seenAt(0)) {
            const int piece = LookupFogPiece(s, 0);
            if (piece < 0) return 0;
            out[count++] = static_cast<uint16_t>(piece);
            return count;
        }
        // Cell 0 is unseen too, so the last run and the first are one run across the seam. With
        // cells 6, 7, 0 and 1 unseen, the loop stored piece 8 for (0, 2); here (6, 2) replaces it
        // with 42 and the count stays 1.
        if (count > 0) {
            const int piece = LookupFogPiece(s, f);
            if (piece < 0) return 0;
            out[0] = static_cast<uint16_t>(piece);
            return count;
        }
    }
    // A ring that is all seen or all unseen has no edge and gets a single whole-block piece. The
    // centre cell has no say in this.
    if (someSeen && someUnseen) return count;
    out[0] = someSeen ? FogPieceClear : FogPieceHidden;
    return 1;
}

// Recomputes one dirty block's pieces; lists its rectangle when they changed.
void RecomputeBlock(FogBlockTable& table, int bx, int by, bool add, bool shroud) {
    const int i = table.Index(bx, by);
    const std::array<uint16_t, 4> oldPieces = table.pieces[i];
    const int oldCount = table.counts[i];
    uint16_t fresh[4] = {0, 0, 0, 0};
    // Both pattern functions read the display layer, so the block must have been updated there
    // before this call.
    const int count = shroud ? ComputeShroudBlockPattern(3 * bx, 3 * by, fresh)
                             : ComputeFogBlockPattern(3 * bx, 3 * by, fresh);
    // Without a pattern the old pieces stay and the block remains dirty.
    if (count < 1) return;
    // Only the first `count` pieces are compared and stored; entries beyond that are leftovers and
    // must not be read.
    bool changed = count != oldCount;
    for (int k = 0; k < count; ++k) {
        changed |= fresh[k] != oldPieces[k];
        table.pieces[i][k] = fresh[k];
    }
    table.counts[i] = static_cast<uint8_t>(count);
    MapView* view = GetMapView();
    // The rectangle is relative to the view: block 5 with the view at column 10 starts at (15 -
    // 10) * 32 = 160. With `add` false the pieces are updated but nothing is listed.
    if (add && changed && view != nullptr) {
        AddDirtyRect(view, (3 * bx - GetViewOriginX(view, 0)) * 32,
                     (3 * by - GetViewOriginY(view, 0)) * 24, FogBlockPixelWidth,
                     FogBlockPixelHeight, true);
    }
    table.dirty[i] = 0;
}

// The block range of a cell rectangle after the clamping both region updates share; false when
// the rectangle is empty.
bool RegionBlocks(const FogOfWar& fog, int x, int y, int width, int height, int side, int& bx0,
                  int& bx1, int& by0, int& by1) {
    x = std::max(x, 0);
    y = std::max(y, 0);
    width = std::min(width, fog.mapWidth - x);
    height = std::min(height, fog.mapHeight - y);
    if (width <= 0 || height <= 0) return false;
    // Cells 4 to 8 (x 4, width 5) give blocks 1 to 2; the -1 below keeps the last cell inclusive.
    bx0 = x / 3;
    bx1 = std::min((x + width - 1) / 3, side - 1);
    by0 = y / 3;
    by1 = std::min((y + height - 1) / 3, side - 1);
    return true;
}

}  // namespace

int LookupFogPiece(int start, int end) {
    if (start < 0 || start > 7 || end < 0 || end > 7) return -1;
    return PieceTable[start][end];
}

// The raw copy drops the previous widening, or a cell once widened would stay seen. Widening reads
// the vision layer, which this does not alter, so blocks can be done one after the other.
void UpdateFogBlock(int bx, int by) {
    FogOfWar* fog = BlockActiveFog();
    if (fog == nullptr) return;
    const int X = 3 * bx, Y = 3 * by;
    for (int k = 0; k < 9; ++k) {
        const int x = X + RingDx[k], y = Y + RingDy[k];
        if (InLayer(x, y)) fog->Display(x, y).seen = fog->Vision(x, y).seen;
    }
    WidenRing(fog->display, fog->vision, X, Y, &FogCell::seen);
}

// Reads and writes the display layer itself. The cells that meet at a block corner or face each
// other across an edge all take in one another, so a neighbour widened earlier brings in nothing
// new and the order of blocks does not matter.
void UpdateShroudBlock(int bx, int by) {
    FogOfWar* fog = BlockActiveFog();
    if (fog == nullptr) return;
    WidenRing(fog->display, fog->display, 3 * bx, 3 * by, &FogCell::explored);
}

int ComputeFogBlockPattern(int x, int y, uint16_t out[4]) {
    const FogOfWar* fog = BlockActiveFog();
    return fog != nullptr ? ComputePattern(*fog, x, y, &FogCell::seen, out) : 0;
}

int ComputeShroudBlockPattern(int x, int y, uint16_t out[4]) {
    const FogOfWar* fog = BlockActiveFog();
    return fog != nullptr ? ComputePattern(*fog, x, y, &FogCell::explored, out) : 0;
}

void UpdateFogRegion(int x, int y, int width, int height, bool add) {
    FogOfWar* fog = BlockActiveFog();
    int bx0, bx1, by0, by1;
    if (fog == nullptr ||
        !RegionBlocks(*fog, x, y, width, height, FogBlocksSide, bx0, bx1, by0, by1)) {
        return;
    }
    for (int bx = bx0; bx <= bx1; ++bx) {
        for (int by = by0; by <= by1; ++by) {
            // A block also depends on the cells just beyond its edge, so a vision change on a
            // border reaches the neighbouring block only if that one is marked dirty as well.
            if (fog->fogBlocks.dirty[fog->fogBlocks.Index(bx, by)] == 0) continue;
            UpdateFogBlock(bx, by);
            RecomputeBlock(fog->fogBlocks, bx, by, add, false);
        }
    }
}

void UpdateShroudRegion(int x, int y, int width, int height, bool add) {
    FogOfWar* fog = BlockActiveFog();
    int bx0, bx1, by0, by1;
    if (fog == nullptr ||
        !RegionBlocks(*fog, x, y, width, height, ShroudBlocksSide, bx0, bx1, by0, by1)) {
        return;
    }
    // The raw values of all dirty blocks are copied before any is widened. In a single pass a
    // block would widen from neighbours that still hold their old display values.
    for (int bx = bx0; bx <= bx1; ++bx) {
        for (int by = by0; by <= by1; ++by) {
            if (fog->shroudBlocks.dirty[fog->shroudBlocks.Index(bx, by)] == 0) continue;
            for (int k = 0; k < 9; ++k) {
                const int cx = 3 * bx + RingDx[k], cy = 3 * by + RingDy[k];
                fog->Display(cx, cy).explored = fog->Vision(cx, cy).explored;
            }
        }
    }
    for (int bx = bx0; bx <= bx1; ++bx) {
        for (int by = by0; by <= by1; ++by) {
            if (fog->shroudBlocks.dirty[fog->shroudBlocks.Index(bx, by)] == 0) continue;
            UpdateShroudBlock(bx, by);
            RecomputeBlock(fog->shroudBlocks, bx, by, add, true);
        }
    }
}

// Returns 0 when the rectangle is clear, empty or fog is off, 1 when it is wholly unseen and 2
// when mixed. It reads the widened display layer, the same one the pieces come from.
int ClassifyFogRect(int16_t x, int16_t y, int16_t width, int16_t height) {
    FogOfWar* fog = GetFogOfWar();
    if (fog == nullptr || fog->fogOn == 0) return 0;
    const int c0 = std::max(x / 32, 0), c1 = std::min((x + width) / 32, FogLayerSide - 1);
    const int r0 = std::max(y / 24, 0), r1 = std::min((y + height) / 24, FogLayerSide - 1);
    if (c0 > c1 || r0 > r1) return 0;
    const uint8_t first = fog->Display(c0, r0).seen;
    for (int cx = c0; cx <= c1; ++cx) {
        for (int cy = r0; cy <= r1; ++cy) {
            if (fog->Display(cx, cy).seen != first) return 2;
        }
    }
    return first != 0 ? 0 : 1;
}

// Gives only the first of up to four pieces. The 0 returned without fog or outside the blocks is
// also a piece number in PieceTable, so a caller cannot tell the two apart.
uint8_t GetFogBlockFirstPiece(int cellX, int cellY) {
    const FogOfWar* fog = GetFogOfWar();
    if (fog == nullptr || cellX < 0 || cellY < 0) return 0;
    const int bx = cellX / 3, by = cellY / 3;
    if (bx >= FogBlocksSide || by >= FogBlocksSide) return 0;
    return static_cast<uint8_t>(fog->fogBlocks.pieces[fog->fogBlocks.Index(bx, by)][0]);
}
