// The software mouse cursor: set-up, requests, and its two drawing modes.
#include "graphics/display/mouse_cursor.h"

#include <algorithm>
#include <thread>

#include "graphics/pictures/picture_tables.h"
#include "platform/clock/clock.h"

using tess::display::Surface;
using tess::display::SurfaceResult;

namespace {

// How often a copy is tried while a surface is busy (locked by another user) before giving up.
constexpr int BusyAttempts = 100;

bool IsEmptyRect(const DisplayRect& r) {
    return r.width < 1 || r.height < 1;
}

bool SameRect(const DisplayRect& a, const DisplayRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

// What DetectCursorChange found for one update: the mouse position, the part of the cursor left on
// the screen (rect), and where in the picture that part starts (sourceX, sourceY). The flags
// compare the wanted state with what was last drawn.
struct Display::CursorChange {
    bool moved = false;
    bool changed = false;
    bool frameDue = false;
    bool becameHidden = false;
    bool becameVisible = false;
    bool staysHidden = false;
    int32_t x = 0;
    int32_t y = 0;
    DisplayRect rect;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
};

bool Display::IsCursorReady() const {
    return cursor_ && cursor_->ready != 0;
}

// Cursor numbers start at 1, and numbers without a record are skipped. Width and height are
// maximised separately, so cursors of 32x16 and 16x48 give 32x48, a size any of them fits into.
// Without cursors both results are 0.
void Display::GetLargestCursorSize(int32_t& width, int32_t& height) const {
    width = 0;
    height = 0;
    for (int32_t n = 1; n <= GetCursorCount(); ++n) {
        const CursorRecord* record = GetCursorRecord(n);
        if (!record) continue;
        width = std::max(width, record->width);
        height = std::max(height, record->height);
    }
}

// Resets the cursor block and creates the two background surfaces, sized for the largest cursor.
// The result is also true when there are no cursors at all; ready then stays 0 and the methods
// that test IsCursorReady do nothing. cursor_ must already be set, as it is dereferenced
// unchecked.
bool Display::InitMouseCursor() {
    displayMutex_.Lock();
    CursorBlock& c = *cursor_;
    c.ready = 0;
    // -1 in both requested and current means no cursor has been chosen; the drawing methods return
    // early in that state.
    c.requested = -1;
    c.current = -1;
    c.lastX = width_ / 2;
    c.lastY = height_ / 2;
    c.saveA.reset();
    c.saveB.reset();
    c.hideCount = 0;
    c.drawnVisible = 0;
    c.visible = 1;
    c.restoreArmed = 0;
    for (DisplayRect& r : c.rects) r = {};
    int32_t width = 0;
    int32_t height = 0;
    GetLargestCursorSize(width, height);
    bool ok = true;
    if (width >= 1 && height >= 1) {
        if (device_) {
            c.saveA = device_->CreateSurface(width, height);
            c.saveB = device_->CreateSurface(width, height);
        }
        // Both surfaces or neither: a single one is released again, so ready is never 1 with a
        // save surface missing.
        if (!c.saveA || !c.saveB) {
            c.saveA.reset();
            c.saveB.reset();
            SetError(DisplayErrorSurface, static_cast<uint32_t>(-1));
            ok = false;
        } else {
            // The system cursor is hidden only once the software one can replace it.
            // FreeMouseCursor shows it again under the same condition.
            if (windows_) windows_->ShowCursor(false);
            c.ready = 1;
        }
    }
    displayMutex_.Unlock();
    return ok;
}

void Display::FreeMouseCursor() {
    if (!cursor_) return;
    displayMutex_.Lock();
    // Remembered before ready is cleared, so the system cursor is shown only if a successful
    // set-up hid it; a second call shows nothing more.
    const bool wasReady = cursor_->ready != 0;
    cursor_->ready = 0;
    cursor_->saveA.reset();
    cursor_->saveB.reset();
    displayMutex_.Unlock();
    if (wasReady && windows_) windows_->ShowCursor(true);
}

// Only records the request. The next drawing call sees requested differ from current and switches
// over. Negative numbers, missing records and records without a usable frame are ignored, and the
// earlier request stands.
void Display::SetMouseCursor(int32_t cursor) {
    displayMutex_.Lock();
    if (IsCursorReady() && cursor >= 0) {
        const CursorRecord* record = GetCursorRecord(cursor);
        if (record && UsableFrameCount(record->frameCount) > 0) cursor_->requested = cursor;
    }
    displayMutex_.Unlock();
}

// Hides are counted: after two hides, one show still leaves the cursor hidden. Only the visible
// flag changes here; the pixels follow at the next drawing call, which compares it with
// drawnVisible.
void Display::HideMouseCursor() {
    displayMutex_.Lock();
    if (IsCursorReady()) {
        if (++cursor_->hideCount == 1) cursor_->visible = 0;
    }
    displayMutex_.Unlock();
}

void Display::ShowMouseCursor() {
    displayMutex_.Lock();
    if (IsCursorReady()) {
        // The count stops at 0, so a surplus show does not cancel a later hide.
        if (cursor_->hideCount > 0) --cursor_->hideCount;
        if (cursor_->hideCount < 1) cursor_->visible = 1;
    }
    displayMutex_.Unlock();
}

// Turns desktop coordinates into client coordinates: desktop x 500 with the client origin at 120
// gives 380. The result can be negative or beyond the screen. If the system gives no position, the
// last one drawn is used, or 0 without a cursor block.
void Display::GetMousePosition(int32_t& x, int32_t& y) const {
    int32_t desktopX = 0;
    int32_t desktopY = 0;
    if (!windows_ || !windows_->GetCursorPos(desktopX, desktopY)) {
        x = cursor_ ? cursor_->lastX : 0;
        y = cursor_ ? cursor_->lastY : 0;
        return;
    }
    x = desktopX - clientOriginX_;
    y = desktopY - clientOriginY_;
}

void Display::SetMousePosition(int32_t x, int32_t y) {
    displayMutex_.Lock();
    if (IsCursorReady() && windows_) windows_->SetCursorPos(x, y);
    displayMutex_.Unlock();
}

// Leaves the outputs untouched while no cursor has been drawn, so the caller should preset them.
// Null pointers are skipped.
void Display::GetCurrentCursorMetrics(int32_t* width, int32_t* height, int32_t* hotX,
                                      int32_t* hotY) {
    if (!cursor_ || cursor_->current < 0) return;
    if (width) *width = cursor_->width;
    if (height) *height = cursor_->height;
    if (hotX) *hotX = cursor_->hotX;
    if (hotY) *hotY = cursor_->hotY;
}

// Works out what differs from the last drawn state, and loads a new cursor or advances the
// animation in the cursor block on the way. It does not update current, lastX, lastY or
// drawnVisible: the caller must store these afterwards, or the next call reports the same change
// again.
Display::CursorChange Display::DetectCursorChange(uint32_t now) {
    CursorBlock& c = *cursor_;
    CursorChange change;
    GetMousePosition(change.x, change.y);
    change.moved = change.x != c.lastX || change.y != c.lastY;
    change.changed = c.requested != c.current;
    const CursorRecord* record = nullptr;
    if (change.changed && c.requested >= 0) {
        record = GetCursorRecord(c.requested);
        if (record) {
            c.picture = record->picture;
            c.hotX = record->hotSpotX;
            c.hotY = record->hotSpotY;
            c.width = record->width;
            c.height = record->height;
            c.frame = 0;
        }
    } else if (c.current >= 0) {
        record = GetCursorRecord(c.current);
    }
    // A new cursor is always due, so that its first frame's source and time are loaded at once
    // instead of waiting for the old cursor's timer.
    change.frameDue =
        change.changed || (c.animated && tess::clock::TimeReached(now, c.nextFrameTime));
    if (change.frameDue && record) {
        const int32_t frames = UsableFrameCount(record->frameCount);
        // A newly chosen cursor stays on frame 0; otherwise the frame advances and wraps, with 3
        // frames from 2 to (2 + 1) % 3 = 0.
        if (!change.changed && frames > 0) c.frame = (c.frame + 1) % frames;
        if (frames > 0) {
            const PictureFrame& frame = record->frames[c.frame];
            c.frameSourceX = frame.sourceX;
            c.frameSourceY = frame.sourceY;
            // A frame with a time of 0 or less stops the animation: it stays up until another
            // cursor is requested.
            c.animated = frame.time > 0 ? 1 : 0;
            c.nextFrameTime = now + static_cast<uint32_t>(std::max(frame.time, 0));
        }
    }
    // The rectangle, clipped to the screen; a cut on the left or top moves the frame source.
    int64_t left = int64_t{change.x} - c.hotX;
    int64_t top = int64_t{change.y} - c.hotY;
    // Taken from the uncut left edge, so this must come before left is raised to 0. With the mouse
    // at x 5, hot spot 8 and width 32, left is -3 and right 29; the cut then gives x 0, width 29
    // and a source moved by 3.
    int64_t right = left + c.width;
    int64_t bottom = top + c.height;
    change.sourceX = c.frameSourceX;
    change.sourceY = c.frameSourceY;
    if (left < 0) {
        change.sourceX += static_cast<int32_t>(-left);
        left = 0;
    }
    if (top < 0) {
        change.sourceY += static_cast<int32_t>(-top);
        top = 0;
    }
    right = std::min<int64_t>(right, width_);
    bottom = std::min<int64_t>(bottom, height_);
    if (right > left && bottom > top) {
        change.rect = {static_cast<int32_t>(left), static_cast<int32_t>(top),
                       static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)};
    }
    // visible is what is wanted now, drawnVisible what the last update left behind, so each flag
    // marks one pairing of the two; visible both times sets none.
    change.becameHidden = !c.visible && c.drawnVisible;
    change.becameVisible = c.visible && !c.drawnVisible;
    change.staysHidden = !c.visible && !c.drawnVisible;
    return change;
}

// Copies between surfaces for the other cursor methods. Only a busy surface is tried again, up to
// BusyAttempts times. An empty rectangle counts as success. A lost surface returns false without
// setting an error, while running out of attempts or any other failure sets DisplayErrorBlit.
bool Display::CursorCopy(Surface& destination, int32_t x, int32_t y, Surface& source,
                         const DisplayRect& from, bool keyed) {
    if (IsEmptyRect(from)) return true;
    const tess::window::Rect rect{from.x, from.y, from.width, from.height};
    for (int attempt = 0; attempt < BusyAttempts; ++attempt) {
        const SurfaceResult result = tess::display::Blit(destination, x, y, source, rect, keyed);
        if (result == SurfaceResult::Ok) return true;
        if (result == SurfaceResult::Lost) {
            // The surface comes back with undefined contents; the next update draws again.
            if (destination.IsLost()) destination.Restore();
            if (source.IsLost()) source.Restore();
            return false;
        }
        if (result != SurfaceResult::Busy) break;
        std::this_thread::yield();
    }
    SetError(DisplayErrorBlit, static_cast<uint32_t>(-1));
    return false;
}

// Draws the current frame with the keyed flag set; the copies that save and restore backgrounds
// pass false. The picture may have to be loaded first, and false is returned if that fails.
bool Display::DrawCursorFrame(Surface& target, const DisplayRect& at, int32_t sourceX,
                              int32_t sourceY) {
    if (IsEmptyRect(at)) return true;
    if (!EnsurePictureLoaded(cursor_->picture)) return false;
    Surface* picture = GetPictureSurface(cursor_->picture);
    if (!picture) return false;
    return CursorCopy(target, at.x, at.y, *picture, {sourceX, sourceY, at.width, at.height}, true);
}

// Updates the cursor directly on the primary surface. saveA holds the background under it, and
// rects[CursorRectPrimary] says where that background belongs.
void Display::PresentWithSoftwareCursor(uint32_t now) {
    if (!IsCursorReady()) return;
    CursorBlock& c = *cursor_;
    Surface* primary = GetPrimarySurface();
    if (!primary) return;
    // DetectCursorChange writes to the cursor block, so a call with no cursor chosen has to leave
    // before it.
    const bool wasChange = c.requested != c.current;
    if (wasChange && c.requested < 0) return;
    if (!wasChange && c.current < 0) return;
    const CursorChange change = DetectCursorChange(now);
    if (!change.moved && !change.changed && !change.frameDue && !change.becameHidden &&
        !change.becameVisible)
        return;

    const DisplayRect previous = c.rects[CursorRectPrimary];
    c.rects[CursorRectPrimaryBefore] = previous;
    c.rects[CursorRectPrimary] = change.rect;
    bool drew = false;
    if (!IsEmptyRect(change.rect) && !change.staysHidden) {
        bool ok = true;
        // The old background goes back before the new one is saved. A 32-pixel-wide cursor moving
        // from x 100 to 104 overlaps its old place by 28 columns; saving first would store the old
        // cursor image as background and leave a trail.
        if (c.drawnVisible && !IsEmptyRect(previous)) {
            ok = CursorCopy(*primary, previous.x, previous.y, *c.saveA,
                            {0, 0, previous.width, previous.height}, false);
            drew = true;
        }
        if (ok) ok = CursorCopy(*c.saveA, 0, 0, *primary, change.rect, false);
        // A cursor that has just been hidden is erased by the restore above and not drawn again.
        if (ok && !change.becameHidden) {
            DrawCursorFrame(*primary, change.rect, change.sourceX, change.sourceY);
            drew = true;
        }
    } else if (c.drawnVisible && !IsEmptyRect(previous)) {
        // The cursor left the screen: only its old place is put back.
        CursorCopy(*primary, previous.x, previous.y, *c.saveA,
                   {0, 0, previous.width, previous.height}, false);
        drew = true;
    }
    // Stored after drawing, because the restore above needs the old drawnVisible. While the cursor
    // stays hidden its rectangle moves on without saveA being refreshed, and drawnVisible at 0
    // keeps that background from being put back.
    c.drawnVisible = c.visible;
    c.current = c.requested;
    c.lastX = change.x;
    c.lastY = change.y;
    if (drew && device_) device_->SubmitPrimary();
}

// Draws the cursor into the back buffer before the frame is copied to the primary surface, keeping
// the background in saveB. RestoreUnderCursor must follow after that copy, so that the next frame
// is not built on a back buffer with the cursor in it.
void Display::DrawCursorIntoBackBuffer(uint32_t now) {
    if (!IsCursorReady() || !backBuffer_) return;
    CursorBlock& c = *cursor_;
    if (c.requested < 1 && c.current < 1) return;
    const CursorChange change = DetectCursorChange(now);
    const DisplayRect previous = c.rects[CursorRectBackBuffer];
    c.rects[CursorRectBackBufferBefore] = previous;
    c.rects[CursorRectBackBuffer] = change.rect;
    c.restoreArmed = 0;
    if (!IsEmptyRect(change.rect) && !change.staysHidden) {
        if (CursorCopy(*c.saveB, 0, 0, *backBuffer_, change.rect, false)) {
            c.restoreArmed = 1;
            if (c.visible)
                DrawCursorFrame(*backBuffer_, change.rect, change.sourceX, change.sourceY);
        }
    }
    // A cursor that stands still, unchanged, is already on the screen from an earlier frame:
    // listing it again would make every frame a new one to show even when nothing else moved.
    // What is listed for other reasons and covers it is copied with the cursor drawn in.
    const bool cursorChanged = change.moved || change.changed || change.frameDue ||
                               c.drawnVisible != c.visible || !SameRect(previous, change.rect);
    if (cursorChanged) {
        // Both places are listed: the old one to remove the cursor there, the new one to show it.
        MergeDirtyRect(previous.x, previous.y, previous.width, previous.height);
        MergeDirtyRect(change.rect.x, change.rect.y, change.rect.width, change.rect.height);
    }
    // Whatever the render thread drew on the primary surface between frames is covered by this
    // frame's copy, which then holds the cursor where the back buffer has it.
    const DisplayRect onPrimary = c.rects[CursorRectPrimary];
    if (cursorChanged || !SameRect(onPrimary, change.rect))
        MergeDirtyRect(onPrimary.x, onPrimary.y, onPrimary.width, onPrimary.height);
    c.rects[CursorRectPrimaryBefore] = onPrimary;
    // Stays empty until RestoreUnderCursor fills saveA and sets it again, so
    // PresentWithSoftwareCursor finds nothing to put back if no background was saved for this
    // frame.
    c.rects[CursorRectPrimary] = {};
    c.drawnVisible = c.visible;
    c.current = c.requested;
    c.lastX = change.x;
    c.lastY = change.y;
}

void Display::RestoreUnderCursor() {
    if (!IsCursorReady() || !backBuffer_) return;
    CursorBlock& c = *cursor_;
    // Only a background saved in this frame goes back: one from an earlier frame would paint
    // an old picture over the back buffer.
    if (!c.restoreArmed) return;
    // Cleared at once, so a second call in the same frame does nothing.
    c.restoreArmed = 0;
    const DisplayRect& at = c.rects[CursorRectBackBuffer];
    CursorCopy(*backBuffer_, at.x, at.y, *c.saveB, {0, 0, at.width, at.height}, false);
    // The frame just copied shows the cursor at the same place on the primary surface, over
    // the same background.
    CursorCopy(*c.saveA, 0, 0, *c.saveB, {0, 0, at.width, at.height}, false);
    // Together with the copy into saveA this hands the cursor over to PresentWithSoftwareCursor,
    // which can now erase and move it between frames.
    c.rects[CursorRectPrimary] = at;
}

// Copies one of the rectangles 0 to 3 to the same place on the primary surface. A failed copy is
// tried once more, since the first attempt may have restored a lost surface.
void Display::CopyCursorRectToPrimary(int32_t which) {
    if (!cursor_ || which < 0 || which > 3 || !backBuffer_) return;
    Surface* primary = GetPrimarySurface();
    if (!primary) return;
    const DisplayRect r = cursor_->rects[which];
    if (!CursorCopy(*primary, r.x, r.y, *backBuffer_, r, false))
        CursorCopy(*primary, r.x, r.y, *backBuffer_, r, false);
}

// Three steps around a picture shown from the back buffer: mode 1 saves the background into the
// caller's surface, mode 2 draws the cursor, mode 3 puts the background back. Mode 1 must come
// first, as it sets the videoRect and source that the others use. The surface must have room for
// the cursor, whose background is stored at 0, 0.
void Display::BlitCursorPart(int32_t mode, Surface* surface) {
    if (!IsCursorReady() || !backBuffer_) return;
    CursorBlock& c = *cursor_;
    switch (mode) {
        case 1: {
            if (!surface) return;
            // Uses the position of the last update, not the live mouse, so the saved area matches
            // the cursor as last placed.
            int64_t left = int64_t{c.lastX} - c.hotX;
            int64_t top = int64_t{c.lastY} - c.hotY;
            int64_t right = std::min<int64_t>(left + c.width, width_);
            int64_t bottom = std::min<int64_t>(top + c.height, height_);
            // Read before left and top are raised to 0 below: a left of -4 moves the source by 4,
            // and afterwards that offset would be gone.
            c.videoSourceX = c.frameSourceX + static_cast<int32_t>(left < 0 ? -left : 0);
            c.videoSourceY = c.frameSourceY + static_cast<int32_t>(top < 0 ? -top : 0);
            left = std::max<int64_t>(left, 0);
            top = std::max<int64_t>(top, 0);
            c.videoRect = {};
            if (right > left && bottom > top) {
                c.videoRect = {static_cast<int32_t>(left), static_cast<int32_t>(top),
                               static_cast<int32_t>(right - left),
                               static_cast<int32_t>(bottom - top)};
            }
            CursorCopy(*surface, 0, 0, *backBuffer_, c.videoRect, false);
            break;
        }
        case 2:
            if (c.current > 0)
                DrawCursorFrame(*backBuffer_, c.videoRect, c.videoSourceX, c.videoSourceY);
            break;
        case 3:
            if (!surface) return;
            CursorCopy(*backBuffer_, c.videoRect.x, c.videoRect.y, *surface,
                       {0, 0, c.videoRect.width, c.videoRect.height}, false);
            break;
        default:
            break;
    }
}
