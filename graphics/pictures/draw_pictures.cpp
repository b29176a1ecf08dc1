// Blits between pictures: opaque and keyed copies through the surfaces, and the software draws
// (translucent, shadowed, 8-bit through a palette), all clipped to the screen and the clip
// rectangle.
#include <algorithm>
#include <thread>

#include "graphics/display/display.h"
#include "graphics/display/draw_lock.h"
#include "graphics/pictures/picture_formats.h"
#include "graphics/pictures/picture_tables.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/pixel_ops_rows.h"

using tess::display::Surface;
using tess::display::SurfaceResult;

namespace {

// How often a blit onto a busy (locked) surface is tried again before it counts as failed.
constexpr int BusyRetries = 200;

}  // namespace

// Locks the picture through the display and reads its size only if the lock gave pixels. After a
// failed lock bits_ stays null, so callers must test Ok() before touching a row. If there is no
// surface, the size becomes 0 by 0 and the callers' later cuts leave nothing to draw.
LockedPicture::LockedPicture(Display& display, int32_t picture)
    : display_(display), picture_(picture) {
    bits_ = display_.LockPicture(picture, nullptr, &pitch_);
    if (!bits_) return;
    const Surface* surface = display_.GetPictureSurface(picture);
    width_ = surface ? surface->Width() : 0;
    height_ = surface ? surface->Height() : 0;
}

// Unlocks only what was really locked, so a failed lock leaves nothing to undo. Leaving scope is
// what ends the lock, which covers the early returns in the draws.
LockedPicture::~LockedPicture() {
    if (bits_) display_.UnlockPicture(picture_);
}

// Edges are half-open: right and bottom lie one past the last pixel. Areas that do not meet give a
// reversed result rather than an error: columns 0 to 10 against 20 to 30 give left 20 and right
// 10, so callers test Empty() afterwards.
DrawArea DrawArea::Intersect(const DrawArea& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
}

// Loads before locking, and resets the idle count so that the cache does not see the picture as
// long unused. On a failed lock the target is filled but not Ok(), and its destructor then unlocks
// nothing. The error set here covers a picture that could not be loaded.
bool Display::LockForDrawing(int32_t picture, std::optional<LockedPicture>& target) {
    if (!EnsurePictureLoaded(picture)) {
        SetError(DisplayErrorNotLoaded, static_cast<uint32_t>(picture));
        return false;
    }
    TouchPicture(picture);
    target.emplace(*this, picture);
    return target->Ok();
}

// The common start of the software shapes, with three answers: true means nothing is left to draw,
// false means the load or lock failed, and nullopt means the caller must draw the now cut area on
// the locked target. Callers hand the first two straight back to their own caller.
std::optional<bool> Display::StartSoftwareDraw(int32_t picture, DrawArea& area, bool screenWithClip,
                                               std::optional<LockedPicture>& target) {
    // The screen bound applies to picture 0, and with screenWithClip also to other pictures while
    // a clip rectangle is set. Otherwise an off-screen picture is bounded by its own size, after
    // the lock.
    if (picture == 0 || (screenWithClip && HasClipRect())) {
        area = area.Intersect(AreaOf(0, 0, width_, height_));
    }
    if (HasClipRect()) {
        area = area.Intersect(AreaOf(clipRect_.x, clipRect_.y, clipRect_.width, clipRect_.height));
    }
    // An area already cut away returns here, before the picture is loaded or locked.
    if (area.Empty()) return true;
    if (!LockForDrawing(picture, target)) return false;
    // The picture's real size is known only once it is locked. This last cut is what keeps the
    // callers' row and column indexing inside the pixels.
    area = area.Intersect(AreaOf(0, 0, target->Width(), target->Height()));
    if (area.Empty()) return true;
    return std::nullopt;
}

// Cuts a blit to a bounding rectangle and moves the source corner along with the left and top
// edges, so the remaining pixels still come from the same places. The size may end at 0 or below,
// which means nothing is left; callers must test for it.
void Display::ClipBlitRect(int32_t boundX, int32_t boundY, int32_t boundWidth, int32_t boundHeight,
                           int32_t& x, int32_t& y, int32_t& width, int32_t& height,
                           int32_t& sourceX, int32_t& sourceY) {
    // Sums are taken in 64 bits so that no rectangle far off any edge can wrap around.
    auto clip = [](int64_t bound, int64_t extent, int32_t& pos, int32_t& size, int32_t& src) {
        int64_t p = pos;
        int64_t s = size;
        int64_t q = src;
        // With bound 0, position -10, size 50 and source 5, this leaves position 0, size 40 and
        // source 15.
        if (p < bound) {
            s -= bound - p;
            q += bound - p;
            p = bound;
        }
        // The far edge shortens the size only. With bound 0 and extent 100, position 80 and size
        // 50 leave 20, while position 120 leaves -20.
        if (p + s > bound + extent) s = bound + extent - p;
        // The results go back to 32 bits by clamping, so an extreme value stops at the limit
        // instead of changing sign.
        pos = static_cast<int32_t>(std::clamp<int64_t>(p, INT32_MIN, INT32_MAX));
        size = static_cast<int32_t>(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
        src = static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
    };
    clip(boundX, boundWidth, x, width, sourceX);
    clip(boundY, boundHeight, y, height, sourceY);
}

// For rectangles without a source: the moved source corner goes into two locals and is dropped.
void Display::ClipRectToBounds(int32_t boundX, int32_t boundY, int32_t boundWidth,
                               int32_t boundHeight, int32_t& x, int32_t& y, int32_t& width,
                               int32_t& height) {
    int32_t sx = 0;
    int32_t sy = 0;
    ClipBlitRect(boundX, boundY, boundWidth, boundHeight, x, y, width, height, sx, sy);
}

// Cuts to the screen whatever the destination is, then to the clip rectangle if something is left.
// ClipBlitToTarget differs in that it applies the screen bound to picture 0 only.
void Display::ClipBlitToScreen(int32_t& x, int32_t& y, int32_t& width, int32_t& height,
                               int32_t& sourceX, int32_t& sourceY) const {
    ClipBlitRect(0, 0, width_, height_, x, y, width, height, sourceX, sourceY);
    if (HasClipRect() && width > 0 && height > 0) {
        ClipBlitRect(clipRect_.x, clipRect_.y, clipRect_.width, clipRect_.height, x, y, width,
                     height, sourceX, sourceY);
    }
}

// Keeps the rectangle as given, without cutting it to the screen; the draws combine it with their
// other bounds each time.
void Display::SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    clipRect_ = {x, y, width, height};
}

// A caller may pass null for each value it does not need.
void Display::GetClipRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height) const {
    if (x) *x = clipRect_.x;
    if (y) *y = clipRect_.y;
    if (width) *width = clipRect_.width;
    if (height) *height = clipRect_.height;
}

// The primary surface here is the window's client area itself (the presentation copies to the
// rectangle's own position too), so drawing on it needs no client origin.
void Display::PictureDrawOrigin(int32_t, int32_t& dx, int32_t& dy) const {
    dx = 0;
    dy = 0;
}

namespace {

// The width and height of a loaded picture (the screen's surface for picture 0).
bool PictureExtent(Display& display, int32_t picture, int32_t& width, int32_t& height) {
    // Picture 0 has its size taken from its surface; other pictures have theirs from the catalogue
    // record, which also serves paletted pictures that are drawn from a data block.
    if (picture == 0) {
        const Surface* s = display.GetPictureSurface(0);
        width = s ? s->Width() : 0;
        height = s ? s->Height() : 0;
        return s != nullptr;
    }
    const PictureTables* t = display.GetPictureTables();
    // The number is checked before it is used as an index into the catalogue.
    if (!t || !display.IsPictureNumber(picture)) return false;
    const PictureRecord& r = t->catalogue.pictures[static_cast<size_t>(picture)];
    width = r.width;
    height = r.height;
    return true;
}

// Whether a blit's source corner lies inside the picture `source` (to its right and below it
// the blit cuts itself).
bool SourceCornerInside(Display& display, int32_t source, int32_t sourceX, int32_t sourceY) {
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    // Only the right and bottom edges are tested, so a negative corner passes here. The software
    // draw later cuts such a corner to the source.
    return PictureExtent(display, source, sourceWidth, sourceHeight) && sourceX < sourceWidth &&
           sourceY < sourceHeight;
}

// Decides by whether the picture has a palette data block. Callers make sure the picture is loaded
// before asking.
bool IsPaletted(const Display& display, int32_t picture) {
    return display.GetPalettedPictureData(picture) != nullptr;
}

// Cuts a blit onto `destination` to the screen (picture 0 only) and to the clip rectangle;
// false when nothing is left of it.
bool ClipBlitToTarget(const Display& display, int32_t destination, int32_t& x, int32_t& y,
                      int32_t& width, int32_t& height, int32_t& sourceX, int32_t& sourceY) {
    if (destination == 0) {
        Display::ClipBlitRect(0, 0, display.GetScreenWidth(), display.GetScreenHeight(), x, y,
                              width, height, sourceX, sourceY);
    }
    // The clip rectangle holds for every destination, off-screen pictures included, unlike the
    // screen bound above.
    if (display.HasClipRect()) {
        int32_t cx = 0;
        int32_t cy = 0;
        int32_t cw = 0;
        int32_t ch = 0;
        display.GetClipRect(&cx, &cy, &cw, &ch);
        Display::ClipBlitRect(cx, cy, cw, ch, x, y, width, height, sourceX, sourceY);
    }
    return width >= 1 && height >= 1;
}

// Moves (x, y) by the origin of drawing on `destination`.
void AddDrawOrigin(const Display& display, int32_t destination, int32_t& x, int32_t& y) {
    int32_t dx = 0;
    int32_t dy = 0;
    display.PictureDrawOrigin(destination, dx, dy);
    x += dx;
    y += dy;
}

}  // namespace

bool Display::CopyPicture(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                          int32_t height, int32_t destination, int32_t x, int32_t y) {
    return BlitPictures(source, sourceX, sourceY, width, height, destination, x, y, false, true);
}

bool Display::DrawPicture(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                          int32_t height, int32_t destination, int32_t x, int32_t y) {
    return BlitPictures(source, sourceX, sourceY, width, height, destination, x, y, true, true);
}

// Skips the cuts to the screen and the clip rectangle, so the caller answers for the rectangle. A
// paletted source makes this form return false.
bool Display::CopyPictureUnclipped(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                                   int32_t height, int32_t destination, int32_t x, int32_t y) {
    return BlitPictures(source, sourceX, sourceY, width, height, destination, x, y, false, false);
}

bool Display::DrawPictureUnclipped(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                                   int32_t height, int32_t destination, int32_t x, int32_t y) {
    return BlitPictures(source, sourceX, sourceY, width, height, destination, x, y, true, false);
}

// The shared path of the four copy and draw forms: load both pictures, send a paletted source to
// the software draw, cut, then blit the surfaces, trying again when a surface is lost or busy. A
// blit that is cut away entirely counts as success.
bool Display::BlitPictures(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                           int32_t height, int32_t destination, int32_t x, int32_t y, bool keyed,
                           bool clipped) {
    if (!EnsurePictureLoaded(source) || !EnsurePictureLoaded(destination)) return false;
    if (!SourceCornerInside(*this, source, sourceX, sourceY)) return false;
    TouchPicture(source);
    TouchPicture(destination);
    // The keyed flag is not passed on: for a paletted source both the copy and the draw form leave
    // out pixels of index 0.
    if (IsPaletted(*this, source)) {
        if (!clipped) return false;  // the unclipped forms take surface pictures only
        return DrawPalettedPicture(source, sourceX, sourceY, width, height, destination, x, y);
    }
    if (clipped && !ClipBlitToTarget(*this, destination, x, y, width, height, sourceX, sourceY)) {
        return true;
    }
    AddDrawOrigin(*this, destination, x, y);

    int busy = 0;
    for (;;) {
        // The surfaces are fetched again on every pass, so that pointers from before a restore are
        // not used after it.
        Surface* to = GetPictureSurface(destination);
        Surface* from = GetPictureSurface(source);
        if (!to || !from) {
            SetError(DisplayErrorBlit, static_cast<uint32_t>(destination));
            return false;
        }
        const SurfaceResult result = tess::display::Blit(
            *to, x, y, *from, tess::display::Rect{sourceX, sourceY, width, height}, keyed);
        if (result == SurfaceResult::Ok) return true;
        // A lost surface is restored and the blit repeated, the destination first if it is the one
        // lost. While the display is closing, the loss counts as success; a failed restore falls
        // through to the error below.
        if (result == SurfaceResult::Lost) {
            if (closing_.load()) return true;
            if (to->IsLost() ? RestorePicture(destination) : RestorePicture(source)) continue;
        } else if (result == SurfaceResult::Busy && ++busy < BusyRetries && !closing_.load()) {
            std::this_thread::yield();
            continue;
        }
        SetError(DisplayErrorBlit, static_cast<uint32_t>(destination));
        return false;
    }
}

// The software draw shared by the translucent and the shadowed blits.
bool Display::DrawPixelsInSoftware(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                                   int32_t height, int32_t destination, int32_t x, int32_t y,
                                   uint8_t keyed, int32_t level, bool shadow) {
    if (!EnsurePictureLoaded(source) || !EnsurePictureLoaded(destination)) {
        SetError(DisplayErrorNotLoaded, static_cast<uint32_t>(source));
        return false;
    }
    // For a paletted source the keyed, level and shadow arguments play no part; it is drawn
    // through its palette.
    if (IsPaletted(*this, source)) {
        return DrawPalettedPicture(source, sourceX, sourceY, width, height, destination, x, y);
    }
    if (!ClipBlitToTarget(*this, destination, x, y, width, height, sourceX, sourceY)) return true;
    if (!SourceCornerInside(*this, source, sourceX, sourceY)) return false;
    TouchPicture(source);
    TouchPicture(destination);
    AddDrawOrigin(*this, destination, x, y);

    // When a picture is drawn onto itself, one lock serves as both source and destination instead
    // of locking the same surface twice.
    const bool samePicture = source == destination;
    LockedPicture to(*this, destination);
    if (!to.Ok()) return false;
    std::unique_ptr<LockedPicture> fromLock;
    if (!samePicture) {
        fromLock = std::make_unique<LockedPicture>(*this, source);
        if (!fromLock->Ok()) return false;
    }
    const LockedPicture& from = samePicture ? to : *fromLock;
    // Only pixels inside both pictures are touched: the rectangle is cut to the source and to
    // the destination.
    ClipBlitRect(0, 0, from.Width(), from.Height(), sourceX, sourceY, width, height, x, y);
    // The call above swaps the roles: the source corner is the position being cut and the
    // destination moves along. With sourceX -4, x 10 and width 20 it gives sourceX 0, x 14 and
    // width 16. This call then cuts the same way against the destination.
    ClipBlitRect(0, 0, to.Width(), to.Height(), x, y, width, height, sourceX, sourceY);
    if (width < 1 || height < 1) return true;
    // Levels outside 1 to 14 draw nothing yet count as success. The shadow form passes level 0, so
    // it must be exempt from this test.
    if (!shadow && (level < 1 || level > 14)) return true;

    const bool is555 = IsPixelFormat555();
    for (int32_t row = 0; row < height; ++row) {
        const uint16_t* s = from.Row(sourceY + row) + sourceX;
        uint16_t* d = to.Row(y + row) + x;
        if (shadow) {
            ShadowPictureRow(d, s, width, is555);
        } else {
            // The weight falls as the level rises: level 4 passes 12 and level 14 passes 2.
            MixPictureRow(d, s, width, 16 - level, keyed != 0, is555);
        }
    }
    return true;
}

// The two end levels skip the software mix: 15 draws nothing and does not even load the pictures,
// while 0 is a plain keyed or opaque blit through the surfaces.
bool Display::DrawPictureTranslucent(int32_t source, int32_t sourceX, int32_t sourceY,
                                     int32_t width, int32_t height, int32_t destination, int32_t x,
                                     int32_t y, uint8_t keyed, int32_t level) {
    if (level == 15) return true;
    if (level == 0) {
        return keyed ? DrawPicture(source, sourceX, sourceY, width, height, destination, x, y)
                     : CopyPicture(source, sourceX, sourceY, width, height, destination, x, y);
    }
    return DrawPixelsInSoftware(source, sourceX, sourceY, width, height, destination, x, y, keyed,
                                level, false);
}

// The keyed and level arguments are placeholders here, since the shadow branch reads neither.
bool Display::DrawPictureWithShadow(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                                    int32_t height, int32_t destination, int32_t x, int32_t y) {
    return DrawPixelsInSoftware(source, sourceX, sourceY, width, height, destination, x, y, 1, 0,
                                true);
}

// Draws an 8-bit picture by looking up each index in its palette. A source that is not paletted
// goes to DrawPicture; as both sides make the same IsPaletted test, the two do not hand a picture
// back and forth.
bool Display::DrawPalettedPicture(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                                  int32_t height, int32_t destination, int32_t x, int32_t y) {
    if (!EnsurePictureLoaded(source) || !EnsurePictureLoaded(destination)) return false;
    if (!IsPaletted(*this, source)) {
        return DrawPicture(source, sourceX, sourceY, width, height, destination, x, y);
    }
    TouchPicture(source);
    TouchPicture(destination);
    if (!ClipBlitToTarget(*this, destination, x, y, width, height, sourceX, sourceY)) return true;
    AddDrawOrigin(*this, destination, x, y);

    LockedPicture to(*this, destination);
    if (!to.Ok()) return false;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    // If the size cannot be found it stays 0 by 0, and the cut below then leaves nothing to draw.
    PictureExtent(*this, source, sourceWidth, sourceHeight);
    ClipBlitRect(0, 0, sourceWidth, sourceHeight, sourceX, sourceY, width, height, x, y);
    ClipBlitRect(0, 0, to.Width(), to.Height(), x, y, width, height, sourceX, sourceY);
    if (width < 1 || height < 1) return true;

    const uint8_t* block = GetPalettedPictureData(source);
    const uint8_t* indices = block + Kpl8PixelsOffset;
    for (int32_t row = 0; row < height; ++row) {
        // Index rows follow one another without padding, so the row step is the full source width
        // and not the cut width. The product is taken in 64 bits.
        const uint8_t* s = indices + static_cast<int64_t>(sourceY + row) * sourceWidth + sourceX;
        uint16_t* d = to.Row(y + row) + x;
        for (int32_t i = 0; i < width; ++i) {
            // Index 0 is transparent: the destination pixel stays as it was.
            if (s[i] != 0) d[i] = Kpl8PaletteColour(block, Kpl8DrawPalette, s[i]);
        }
    }
    return true;
}
