// Scrolling of the drawn picture and the redraw list.

#include "map/view/view_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "map/displays/on_map_displays.h"
#include "map/view/map_view.h"

namespace {

// Shared edges count as inside, so two equal rectangles contain each other and a repeated one is
// absorbed.
bool Inside(const DirtyRect& a, const DirtyRect& b) {  // a lies inside b
    return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

// Needs, on both axes, one pair of like edges less than 64 pixels apart. Spans 0 to 640 and 600 to
// 640 pass through their right edges; 0 to 100 and 100 to 200 touch but fail, as both pairs are
// 100 apart.
bool Near(const DirtyRect& a, const DirtyRect& b) {
    return (std::abs(a.left - b.left) < 64 || std::abs(a.right - b.right) < 64) &&
           (std::abs(a.top - b.top) < 64 || std::abs(a.bottom - b.bottom) < 64);
}

DirtyRect Union(const DirtyRect& a, const DirtyRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

// Belongs before ScrollMapView, which measures the step from lastOrigin to the origin set here.
// The ghost's last box is marked at its old place, and ScrollMapView then shifts the mark along
// with the copied pixels.
void ApplyPendingScroll(MapView* view) {
    if (view == nullptr || !view->ready) return;
    view->originX = view->pendingOriginX;
    view->originY = view->pendingOriginY;
    if (view->ghostShown) {
        AddDirtyRect(view, view->ghostBoxX, view->ghostBoxY, view->ghostBoxWidth,
                     view->ghostBoxHeight, true);
    }
}

// Clips the rectangle, widens it to 8-pixel columns, then drops it, lets it replace or join an
// entry, or appends it. While a full redraw is due nothing is collected.
void AddDirtyRect(MapView* view, int x, int y, int width, int height, bool merge) {
    if (view == nullptr || view->fullRedraw) return;
    view->redrawPending = 1;
    const int viewRight = view->viewX + view->viewWidth;
    const int viewBottom = view->viewY + view->viewHeight;
    if (x >= viewRight || y >= viewBottom || x + width <= 0 || y + height <= 0) return;
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    if (x + width > viewRight) width = viewRight - x;
    if (y + height > viewBottom) height = viewBottom - y;
    if (width < 1 || height < 1) return;
    // Both sides move outwards to multiples of 8: x 13 with width 10 becomes left 8 and width 16,
    // so 8 to 24 covers the wanted 13 to 23.
    const int left = x & ~7;
    width += x - left;
    width = (width + 7) & ~7;
    const DirtyRect rect{left, y, left + width, y + height};

    for (int i = 0; i < view->dirtyCount; ++i) {
        if (!view->dirtyValid[i]) continue;
        if (Inside(rect, view->dirtyRects[i])) return;
        // Only the first entry that the new rectangle covers is replaced; others it covers stay
        // until MergeDirtyRects.
        if (Inside(view->dirtyRects[i], rect)) {
            view->dirtyRects[i] = rect;
            return;
        }
    }
    if (merge) {
        for (int i = 0; i < view->dirtyCount; ++i) {
            if (view->dirtyValid[i] && Near(view->dirtyRects[i], rect)) {
                view->dirtyRects[i] = Union(view->dirtyRects[i], rect);
                return;
            }
        }
    }
    // The limit lies below DirtyRectCapacity, so the append cannot leave the arrays; a list this
    // long gives way to a full redraw.
    if (view->dirtyCount >= 90) {
        view->fullRedraw = 1;
        return;
    }
    view->dirtyRects[view->dirtyCount] = rect;
    view->dirtyValid[view->dirtyCount] = 1;
    ++view->dirtyCount;
    view->redrawPending = 1;
}

// Merges in a single pass by clearing dirtyValid; entries are not moved and dirtyCount stays, so
// users of the list must test the flag. Some overlaps can remain, since a grown rectangle is not
// compared again with entries already passed.
void MergeDirtyRects(MapView* view) {
    if (view == nullptr) return;
    for (int i = 0; i < view->dirtyCount; ++i) {
        if (!view->dirtyValid[i]) continue;
        for (int j = i + 1; j < view->dirtyCount; ++j) {
            if (!view->dirtyValid[j]) continue;
            DirtyRect& a = view->dirtyRects[i];
            const DirtyRect& b = view->dirtyRects[j];
            if (Inside(a, b)) {
                view->dirtyValid[i] = 0;
                break;
            }
            if (Inside(b, a)) {
                view->dirtyValid[j] = 0;
            } else if (Near(a, b)) {
                a = Union(a, b);
                view->dirtyValid[j] = 0;
            }
        }
    }
}

void InvalidateMapView(MapView* view) {
    if (view != nullptr) view->fullRedraw = 1;
}

// Call this once the frame is drawn: it records the origin for the next scroll and clears
// fullRedraw, without which AddDirtyRect would keep ignoring rectangles.
void EndMapFrame(MapView* view) {
    if (view == nullptr) return;
    view->lastOriginX = view->originX;
    view->lastOriginY = view->originY;
    view->fullRedraw = 0;
    view->redrawPending = 0;
    view->dirtyCount = 0;
    view->dirtyValid.fill(0);
}

// True means the picture was shifted and the list covers what must be redrawn. False means either
// no movement or a full redraw, which fullRedraw tells apart.
bool ScrollMapView(MapView* view, uint16_t* pixels, int pitchBytes) {
    if (view == nullptr || view->fullRedraw) return false;
    if (view->lastOriginX < 0 || view->lastOriginY < 0) {
        view->fullRedraw = 1;
        return false;
    }
    const int dx = view->originX - view->lastOriginX;
    const int dy = view->originY - view->lastOriginY;
    // Origins count cells of 32 by 24 pixels, so a step of 1 right and 2 up gives px 32 and py
    // -48.
    const int px = dx * 32;
    const int py = dy * 24;
    if (px == 0 && py == 0) return false;
    if (std::abs(dx) > 5 || std::abs(dy) > 5 || view->cursorObject != nullptr ||
        view->dragBoxShown || view->dirtyCount >= 93 || pixels == nullptr) {
        view->fullRedraw = 1;
        return false;
    }
    const int w = view->viewWidth;
    const int h = view->viewHeight;
    // Strip and displays are marked before the shift, so the loop below carries these marks to
    // where their copied pixels land.
    AddDirtyRect(view, 0, h - view->bottomStrip.height, w, view->bottomStrip.height, true);
    MarkOnMapDisplaysDirty(view);

    // Move the picture by (-px, -py). Row copies in the order that never overwrites a row still
    // to be read; memmove handles the overlap within a row.
    auto* base = reinterpret_cast<uint8_t*>(pixels);
    const int copyWidth = w - std::abs(px);
    const int copyHeight = h - std::abs(py);
    if (copyWidth > 0 && copyHeight > 0) {
        const int srcX = std::max(px, 0), dstX = std::max(-px, 0);
        const int srcY = std::max(py, 0), dstY = std::max(-py, 0);
        auto copyRow = [&](int r) {
            std::memmove(base + static_cast<size_t>(dstY + r) * pitchBytes + dstX * 2,
                         base + static_cast<size_t>(srcY + r) * pitchBytes + srcX * 2,
                         static_cast<size_t>(copyWidth) * 2);
        };
        if (py >= 0) {
            for (int r = 0; r < copyHeight; ++r) copyRow(r);
        } else {
            for (int r = copyHeight - 1; r >= 0; --r) copyRow(r);
        }
    }

    // The rectangles gathered so far refer to the old picture and must follow its pixels. The
    // uncovered strips are added only afterwards, as they are already in new positions.
    for (int i = 0; i < view->dirtyCount; ++i) {
        if (!view->dirtyValid[i]) continue;
        DirtyRect& r = view->dirtyRects[i];
        r.left -= px;
        r.right -= px;
        r.top -= py;
        r.bottom -= py;
        if (r.right <= 0 || r.bottom <= 0 || r.left >= w || r.top >= h) {
            view->dirtyValid[i] = 0;
            continue;
        }
        r.left = std::max(r.left, 0);
        r.top = std::max(r.top, 0);
        r.right = std::min(r.right, w);
        r.bottom = std::min(r.bottom, h);
    }

    // Each case adds a full-width band and a side column that do not overlap. In a 640 by 480
    // view, px 32 and py 48 give a column at 608, 432 high, and a band from 432 down. An empty
    // side is dropped by AddDirtyRect.
    if (px >= 0 && py >= 0) {
        AddDirtyRect(view, w - px, 0, px, h - py, true);
        AddDirtyRect(view, 0, h - py, w, py, true);
    } else if (px < 0 && py >= 0) {
        AddDirtyRect(view, 0, 0, -px, h - py, true);
        AddDirtyRect(view, 0, h - py, w, py, true);
    } else if (px <= 0 && py < 0) {
        AddDirtyRect(view, 0, 0, w, -py, true);
        AddDirtyRect(view, 0, -py, -px, h + py, true);
    } else {
        AddDirtyRect(view, 0, 0, w, -py, true);
        AddDirtyRect(view, w - px, -py, px, h + py, true);
    }
    // Marked again, now at their fixed places, where the copy has just put other pixels.
    MarkOnMapDisplaysDirty(view);
    return true;
}
