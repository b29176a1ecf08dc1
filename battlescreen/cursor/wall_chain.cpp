// The wall chain: snapping, refusals and the pieces' shapes.

#include "battlescreen/cursor/wall_chain.h"

#include "battlescreen/battle_screen_state.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/bytes/bytes.h"
#include "world/placement/object_placement.h"

namespace {

constexpr const char* WallFamilyCodes[] = {"BWG0", "BWG1", "BWG2", "BWE0", "BWE1",
                                           "BWE2", "BWN0", "BWN1", "BWN2"};

// Compares the whole code, shape character included, so a family code with a shape other than 0, 1
// or 2 is not recognised.
bool IsWallFamilyCode(uint32_t code) {
    for (const char* c : WallFamilyCodes) {
        if (code == tess::bytes::FourCC(c)) return true;
    }
    return false;
}

// The coordinate on the grid of the start's parity; false when an odd grid has no place left of
// (or above) it.
bool SnapToParity(int32_t start, int32_t& value) {
    // Rounds down to the start's parity. With start 5, 8 becomes 2 * (9 / 2) - 1 = 7 and 7 stays
    // 7, while 0 is refused because the result would be -1. With start 4, 9 becomes 8.
    if (start & 1) {
        if (value < 1) return false;
        value = 2 * ((value + 1) / 2) - 1;
    } else {
        value = 2 * (value / 2);
    }
    return true;
}

bool PieceAt(const BattleScreenState& s, int32_t x, int32_t y) {
    for (int i = 0; i < s.wallChainCount; ++i) {
        if (s.wallChain[static_cast<size_t>(i)].x == x &&
            s.wallChain[static_cast<size_t>(i)].y == y) {
            return true;
        }
    }
    return false;
}

}  // namespace

// BWRA can form a chain but is outside the nine family codes, so AdjustWallPieceShapes leaves its
// code alone.
bool IsWallChainCode(uint32_t code) {
    return IsWallFamilyCode(code) || code == tess::bytes::FourCC("BWRA");
}

bool IsWallChainActive() {
    return GetBattleScreenState().wallChainActive != 0;
}

int GetWallChainCount() {
    return GetBattleScreenState().wallChainCount;
}

bool GetWallChainPiece(int index, int& x, int& y, uint32_t& code) {
    const BattleScreenState& s = GetBattleScreenState();
    // On false the three output arguments keep their old values.
    if (index < 0 || index >= s.wallChainCount) return false;
    const WallPiece& p = s.wallChain[static_cast<size_t>(index)];
    x = p.x;
    y = p.y;
    code = p.code;
    return true;
}

// Overwrites piece 0 and sets the count to 1, which drops any earlier chain. The start cell also
// fixes the parity that later pieces snap to.
void StartWallChain(int16_t x, int16_t y) {
    BattleScreenState& s = GetBattleScreenState();
    s.wallChain[0] = WallPiece{s.placementCode, x, y};
    s.wallChainStartX = s.wallChainLastX = x;
    s.wallChainStartY = s.wallChainLastY = y;
    s.wallChainCount = 1;
    s.wallChainActive = 1;
}

bool AddWallChainPiece(int32_t x, int32_t y) {
    BattleScreenState& s = GetBattleScreenState();
    const MapView* view = GetMapView();
    if (view == nullptr) return false;
    // Checked before snapping. Snapping only lowers a coordinate and never below zero, so the
    // snapped cell is still on the map.
    if (x < 0 || y < 0 || x >= GetMapWidth(view) || y >= GetMapHeight(view)) return false;
    if (!SnapToParity(s.wallChainStartX, x) || !SnapToParity(s.wallChainStartY, y)) return false;
    if (s.wallChainCount >= WallChainCapacity) return false;
    // The cell's view pixel maps back to the cell, also left of or above the view.
    int px = 0, py = 0;
    CellToViewPixel(view, x, y, px, py);
    if (!CanPlaceObjectAt(s.placementCode, px, py, 0, false)) return false;
    // Neighbouring cells of a drag can snap to the same place, so repeats are normal here and must
    // not use up capacity.
    if (PieceAt(s, x, y)) return false;
    s.wallChain[s.wallChainCount] =
        WallPiece{s.placementCode, static_cast<int16_t>(x), static_cast<int16_t>(y)};
    s.wallChainLastX = static_cast<int16_t>(x);
    s.wallChainLastY = static_cast<int16_t>(y);
    ++s.wallChainCount;
    // The new piece can change the shapes of those already laid, so the whole chain is gone
    // through again.
    AdjustWallPieceShapes();
    return true;
}

void AdjustWallPieceShapes() {
    BattleScreenState& s = GetBattleScreenState();
    if (s.wallChainCount < 2) return;
    for (int i = 0; i < s.wallChainCount; ++i) {
        WallPiece& p = s.wallChain[static_cast<size_t>(i)];
        if (!IsWallFamilyCode(p.code)) continue;
        // Neighbours are two cells away because the chain's grid uses every other cell. A piece of
        // any code counts as a neighbour, BWRA included.
        const bool up = PieceAt(s, p.x, p.y - 2), down = PieceAt(s, p.x, p.y + 2);
        const bool left = PieceAt(s, p.x - 2, p.y), right = PieceAt(s, p.x + 2, p.y);
        // Only a straight run with both neighbours leaves '0'. For pieces at (4,4), (6,4) and
        // (8,4), the middle one gets '1' and both ends keep '0'.
        char shape = '0';
        if (up && down && !left && !right) shape = '2';
        if (left && right && !up && !down) shape = '1';
        // The shape is the code's last character, held in the top byte; the mask keeps the other
        // three.
        p.code = (p.code & 0x00FFFFFFu) | (static_cast<uint32_t>(shape) << 24);
    }
}
