// The placement ghost and its footprint outline.

#include "map/cursor/placement_ghost.h"

#include <algorithm>

#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "map/requests/battle_scenario.h"
#include "map/requests/battle_screen_marks.h"
#include "map/view/view_geometry.h"
#include "platform/bytes/bytes.h"
#include "world/objects/object_map_links.h"

namespace {

// Draws the figure that follows the mouse during placement, together with its footprint outline
// and any wall chain pieces. SetPlacementGhost fills the view's ghost record and clears the placer
// and the range, so SetPlacementGhostPlacer and SetCursorRange have to be called after it.
// DrawCursorObject snaps the mouse to a cell, draws the outline, picks a draw mode from the range
// and the placement test, and lists the touched pixels as dirty. ComputeFootprintArms works the
// outline out as codes per grid point, which DrawPlacementFootprint turns into lines and fading
// dashes. Cells are 32 by 24 pixels.
enum Arm { Up = 0, Down = 1, Left = 2, Right = 3 };

// For these four codes SetPlacementGhost stores action 0, whatever action the caller asked for.
bool ActionIsZero(uint32_t code) {
    for (const char* c : {"AAEA", "AAEF", "AAEW", "ACSO"}) {
        if (code == tess::bytes::FourCC(c)) return true;
    }
    return false;
}

// The first letter sits in the code's low byte. It decides the colour ramp, whether a footprint is
// looked up and whether the unit offset applies.
char FirstLetter(uint32_t code) {
    return static_cast<char>(code & 0xFF);
}

}  // namespace

uint8_t SetPlacementGhost(MapView* view, uint8_t shown, uint32_t code, int32_t frame,
                          int32_t action, int32_t placementArgument) {
    if (view == nullptr) return shown;
    PlacementGhost& g = view->ghost;
    view->ghostShown = shown;
    g.rangeOn = 0;
    g.placerId = -1;
    // A value other than 1 stops here and leaves the old code, animation and box sizes in place.
    // DrawCursorObject does not look at ghostShown, so its caller has to.
    if (shown != 1) {
        g.placementArgument = 0;
        return shown;
    }
    g.code = code;
    g.placementArgument = placementArgument;
    g.action = ActionIsZero(code) ? 0 : action;
    g.frame = frame;
    g.animation = FindAnimation(code);
    int a = 0, b = 0, c = 0, d = 0;
    GetAnimationFrameRect(g.animation, 0, a, b, c, d);
    // The box is the rectangle of frame 0 with 64 pixels added left and right and 48 above and
    // below. With a = -20 and c = 30 the width is 178 and the right offset 94, so the box starts
    // 94 - 178 = -84 from the anchor, which is a - 64.
    view->ghostBoxWidth = static_cast<int16_t>(c - a + 128);
    view->ghostBoxHeight = static_cast<int16_t>(d - b + 96);
    g.rightOffset = c + 64;
    g.bottomOffset = d + 48;
    const char letter = FirstLetter(code);
    g.footprintKnown = 0;
    // When the letter does not match or the lookup fails, g.footprint may hold stale data, so it
    // has to be read behind footprintKnown.
    if ((letter == 'A' || letter == 'B' || letter == 'F') && GetTypeFootprint(code, g.footprint)) {
        g.footprintKnown = 1;
    }
    return shown;
}

void SetPlacementGhostPlacer(MapView* view, int32_t placerId) {
    if (view != nullptr && view->ghostShown == 1) view->ghost.placerId = placerId;
}

void SetCursorRange(MapView* view, int32_t radius, int32_t centreX, int32_t centreY) {
    if (view == nullptr) return;
    view->ghost.rangeOn = 1;
    view->ghost.rangeRadius = radius;
    view->ghost.rangeX = centreX;
    view->ghost.rangeY = centreY;
}

bool IsCellInCursorRange(const MapView* view, int viewX, int viewY) {
    if (view == nullptr || view->ghost.rangeOn == 0) return true;
    int cx = 0, cy = 0;
    ScreenToCell(view, viewX, viewY, cx, cy);
    const int64_t dx = view->ghost.rangeX - cx, dy = view->ghost.rangeY - cy;
    const int64_t r = view->ghost.rangeRadius;
    // The squares are taken in 64 bits so that large distances do not overflow, and the rim counts
    // as inside. With radius 5, an offset of (3, 4) passes as 25 <= 25, while (4, 4) fails with
    // 32.
    return dx * dx + dy * dy <= r * r;
}

FootprintArms ComputeFootprintArms(const PlacementFootprint& f) {
    FootprintArms out;
    // The arms array has room for 17 x 17 grid points, which is 16 cells each way, so larger
    // footprints are cut here.
    const int w = std::min<int>(f.width, 16), h = std::min<int>(f.height, 16);
    out.width = w;
    out.height = h;
    // A clear mask bit means the footprint takes the cell. Cells beyond the edges count as free,
    // which lets the border points be handled like inner ones.
    auto taken = [&](int c, int r) {
        return c >= 0 && r >= 0 && c < w && r < h && (f.rowMasks[r] & (1u << c)) == 0;
    };
    auto at = [&](int i, int j) -> std::array<uint8_t, 4>& { return out.arms[j * (w + 1) + i]; };
    for (int j = 0; j <= h; ++j) {
        for (int i = 0; i <= w; ++i) {
            const bool ul = taken(i - 1, j - 1), ur = taken(i, j - 1);
            const bool dl = taken(i - 1, j), dr = taken(i, j);
            auto& a = at(i, j);
            if (!ul && !ur && !dl && !dr) {
                a = {0, 0, 0, 0};
                continue;
            }
            // An arm with free cells on both sides starts as a dash. Otherwise the line belongs to
            // the footprint and is drawn once, by the point at its upper or left end (4), while
            // the point at the other end stores 5.
            a[Up] = (!ul && !ur) ? 1 : 5;
            a[Left] = (!ul && !dl) ? 1 : 5;
            a[Down] = (!dl && !dr) ? 1 : 4;
            a[Right] = (!ur && !dr) ? 1 : 4;
        }
    }
    // Dashes grow towards the middle of a straight side: an arm moves up one code when the same
    // arm of both neighbours along the side has kept pace. Above a full footprint four cells wide,
    // the five Up arms go from 1 1 1 1 1 to 1 2 2 2 1 and then to 1 2 3 2 1.
    for (int pass = 0; pass < 2; ++pass) {
        const uint8_t from = pass == 0 ? 1 : 2, to = pass == 0 ? 2 : 3;
        auto grows = [&](uint8_t v) { return v == from || v == to; };
        // Each pass reads the codes as they were before it.
        const auto before = out.arms;
        auto old = [&](int i, int j) -> const std::array<uint8_t, 4>& {
            return before[j * (w + 1) + i];
        };
        for (int j = 0; j <= h; ++j) {
            for (int i = 0; i <= w; ++i) {
                auto& a = at(i, j);
                if (i > 0 && i < w) {
                    for (int arm : {Up, Down}) {
                        if (a[arm] == from && grows(old(i - 1, j)[arm]) &&
                            grows(old(i + 1, j)[arm])) {
                            a[arm] = to;
                        }
                    }
                }
                if (j > 0 && j < h) {
                    for (int arm : {Left, Right}) {
                        if (a[arm] == from && grows(old(i, j - 1)[arm]) &&
                            grows(old(i, j + 1)[arm])) {
                            a[arm] = to;
                        }
                    }
                }
            }
        }
    }
    return out;
}

namespace {

// The footprint's upper left grid point in view pixels.
void FootprintOrigin(const PlacementFootprint& f, int anchorX, int anchorY, bool isUnit, int& x0,
                     int& y0) {
    // The anchor's cell is the middle column, or the left one of the two middle columns for an
    // even width. Anchor 112 with width 3 gives 96 - 32 = 64.
    x0 = anchorX - (anchorX % 32) - ((f.width - 1) / 2) * 32;
    y0 = anchorY - (anchorY % 24);
    // Units two or three cells wide start one row higher, so the anchor's cell lies in their
    // second row.
    if (isUnit && (f.width == 2 || f.width == 3)) y0 -= 24;
}

}  // namespace

DirtyRect FootprintOutlineBox(const PlacementFootprint& f, int anchorX, int anchorY, bool isUnit) {
    int x0 = 0, y0 = 0;
    FootprintOrigin(f, anchorX, anchorY, isUnit, x0, y0);
    const int w = std::min<int>(f.width, 16), h = std::min<int>(f.height, 16);
    // Dashes reach at most 16 pixels out, full edges one cell.
    return {x0 - 32, y0 - 24, x0 + 32 * (w + 1) + 1, y0 + 24 * (h + 1) + 1};
}

bool DrawPlacementFootprint(MapView* view, const PlacementFootprint& f, int anchorX, int anchorY,
                            bool isUnit) {
    Display* display = GetDisplay();
    if (view == nullptr || display == nullptr) return true;
    int x0 = 0, y0 = 0;
    FootprintOrigin(f, anchorX, anchorY, isUnit, x0, y0);
    x0 += view->viewX;
    y0 += view->viewY;
    const uint16_t dash = view->pixelFormat555 ? 0xB1F2 : 0x63F2;
    display->SetClipRect(view->viewX, view->viewY, view->viewWidth, view->viewHeight);
    const FootprintArms arms = ComputeFootprintArms(f);
    for (int j = 0; j <= arms.height; ++j) {
        for (int i = 0; i <= arms.width; ++i) {
            const auto& a = arms.arms[j * (arms.width + 1) + i];
            const int px = x0 + 32 * i, py = y0 + 24 * j;
            for (int arm = 0; arm < 4; ++arm) {
                const uint8_t code = a[arm];
                const bool vertical = arm == Up || arm == Down;
                if (code == 4) {
                    display->SetDrawColor(100, 125, 150);
                    if (arm == Up) display->DrawVerticalLine(0, px, py - 24, py);
                    if (arm == Down) display->DrawVerticalLine(0, px, py, py + 24);
                    if (arm == Left) display->DrawHorizontalLine(0, px - 32, py, px);
                    if (arm == Right) display->DrawHorizontalLine(0, px, py, px + 32);
                } else if (code >= 1 && code <= 3) {
                    // Codes 1, 2 and 3 give dashes of 8, 12 and 16 pixels. FootprintOutlineBox
                    // relies on 16 being the longest.
                    const int length = 4 + 4 * code;
                    // A span is passed by its top or left end, so Up and Left arms start a dash
                    // length before the grid point and run to it, while Down and Right arms start
                    // on it.
                    const bool towardsPoint = arm == Up || arm == Left;
                    const int sx = towardsPoint && !vertical ? px - length : px;
                    const int sy = towardsPoint && vertical ? py - length : py;
                    display->DrawFadeSpan(0, sx, sy, towardsPoint ? 0 : 1, vertical ? 0 : 1,
                                          code - 1, dash);
                }
            }
        }
    }
    display->SetClipRect(0, 0, 0, 0);
    return true;
}

bool DrawCursorObject(MapView* view) {
    Display* display = GetDisplay();
    AnimationManager* manager = GetAnimationManager();
    if (view == nullptr || display == nullptr) return true;
    int32_t mx = 0, my = 0;
    display->GetMousePosition(mx, my);
    mx -= view->viewX;
    my -= view->viewY;
    // The double remainder rounds down for a mouse left of or above the view too: mx = -5 gives -5
    // - 27 + 16 = -16, the centre of the cell before the first. mx = 70 gives 80.
    const int ax = mx - ((mx % 32) + 32) % 32 + 16, ay = my - ((my % 24) + 24) % 24 + 12;
    const PlacementGhost& g = view->ghost;
    const char letter = FirstLetter(g.code);
    int ramp = -1;
    if (letter == 'A' || letter == 'B')
        ramp = GetBattleScenario().playMode() ? GetLocalSideColour() : 6;
    // Below the view nothing is drawn or listed, and the ghost's box and outline keep their last
    // values.
    if (ay >= view->viewHeight) return true;
    if (g.footprintKnown) DrawPlacementFootprint(view, g.footprint, ax, ay, letter == 'A');
    // Mode 8 is the figure where it may stand and mode 10 where it may not. A cell out of range
    // settles it, so the placement test is skipped then.
    int mode = 8;
    if (g.rangeOn) {
        int cx = 0, cy = 0;
        ScreenToCell(view, ax, ay, cx, cy);
        const int64_t dx = g.rangeX - cx, dy = g.rangeY - cy;
        if (dx * dx + dy * dy > int64_t{g.rangeRadius} * g.rangeRadius) mode = 10;
    }
    if (mode == 8 && !CanPlaceGhostAt(g.animation, ax, ay, g.placementArgument, g.placerId))
        mode = 10;
    if (manager != nullptr) {
        manager->DrawAnimationFrame(g.animation, static_cast<int16_t>(g.action), ramp, 0, g.frame,
                                    view->viewX + ax, view->viewY + ay, view->viewX, view->viewY,
                                    view->viewWidth, view->viewHeight, mode, -1, -1);
    }
    // The box is placed back from its right and bottom offsets, in view pixels without the view's
    // screen position. It is listed even when no animation manager was there to draw the figure.
    view->ghostBoxX = ax + g.rightOffset - view->ghostBoxWidth;
    view->ghostBoxY = ay + g.bottomOffset - view->ghostBoxHeight;
    AddDirtyRect(view, view->ghostBoxX, view->ghostBoxY, view->ghostBoxWidth, view->ghostBoxHeight,
                 true);
    view->ghostOutline =
        g.footprintKnown ? FootprintOutlineBox(g.footprint, ax, ay, letter == 'A') : DirtyRect{};
    const DirtyRect& outline = view->ghostOutline;
    if (outline.right > outline.left) {
        AddDirtyRect(view, outline.left, outline.top, outline.right - outline.left,
                     outline.bottom - outline.top, true);
    }
    if (GetBattleScreenMarks().wallChainActive() && manager != nullptr) {
        const int count = GetBattleScreenMarks().wallChainCount();
        for (int k = 0; k < count; ++k) {
            int cx = 0, cy = 0;
            uint32_t code = 0;
            if (!GetBattleScreenMarks().wallChainPiece(k, cx, cy, code)) continue;
            int px = 0, py = 0;
            CellToViewPixel(view, cx, cy, px, py);
            manager->DrawAnimationFrame(manager->FindAnimation(code), 0, ramp, 0, 0,
                                        view->viewX + px + 16, view->viewY + py + 12, view->viewX,
                                        view->viewY, view->viewWidth, view->viewHeight, 9, -1, -1);
        }
        // The chain's pieces are not listed as dirty one by one, so the whole view has to be
        // redrawn to clear them.
        if (count > 0) view->fullRedraw = 1;
    }
    return true;
}
