/*
 * Holds 16-bit pixels in memory and copies them between surfaces. A surface owns one zero-filled
 * block of rows; Lock hands out a pointer into it, and until Unlock, Fill and both copies answer
 * Busy. A lost surface answers Lost to the same calls. Blit copies pixel for pixel and clips both
 * sides, while StretchBlit scales by nearest pixel and clips only the destination. Both need
 * surfaces of one format, because pixel values are moved without conversion.
 */
#include <algorithm>
#include <cstring>

#include "platform/display/display_device.h"
#include "platform/display/pixel_rows.h"

namespace tess::display {

PixelMasks MasksOf(PixelFormat format) {
    if (format == PixelFormat::Rgb555) return PixelMasks{0x7C00, 0x03E0, 0x001F};
    return PixelMasks{0xF800, 0x07E0, 0x001F};
}

// Only the exact 5-5-5 masks give Rgb555. Every other combination becomes Rgb565, so a caller gets
// no sign that its masks were unknown.
PixelFormat FormatFromMasks(const PixelMasks& masks) {
    return masks.red == 0x7C00 && masks.green == 0x03E0 && masks.blue == 0x001F
               ? PixelFormat::Rgb555
               : PixelFormat::Rgb565;
}

Surface::Surface(int32_t width, int32_t height, PixelFormat format, int32_t pitchBytes)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format) {
    // Rows are padded to a multiple of 8 bytes: a width of 5 needs 10 bytes, and (10 + 7) & ~7
    // gives 16.
    const int32_t minimum = (width_ * 2 + 7) & ~7;
    // The requested pitch can only widen a row, never cut it short. An odd request is rounded up,
    // so that each row starts on a whole pixel.
    pitch_ = std::max(minimum, (pitchBytes + 1) & ~1);
    data_.assign(static_cast<size_t>(pitch_) * static_cast<size_t>(height_), 0);
}

namespace {

// Clips r to a surface of w x h; false when nothing is left.
bool ClipTo(Rect& r, int32_t w, int32_t h) {
    // The far edges are summed in 64 bits, so that x + width cannot overflow for a rectangle near
    // the int32 limits. With x = -3, width = 10 and w = 5, x0 is 0 and x1 is 5.
    int64_t x0 = std::max<int64_t>(r.x, 0);
    int64_t y0 = std::max<int64_t>(r.y, 0);
    int64_t x1 = std::min<int64_t>(static_cast<int64_t>(r.x) + r.width, w);
    int64_t y1 = std::min<int64_t>(static_cast<int64_t>(r.y) + r.height, h);
    // Also catches zero and negative sizes. r is unchanged in that case.
    if (x1 <= x0 || y1 <= y0) return false;
    r = Rect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
             static_cast<int32_t>(y1 - y0)};
    return true;
}

}  // namespace

SurfaceResult Surface::Lock(const Rect* rect, LockInfo& out) {
    if (lost_) return SurfaceResult::Lost;
    // One lock at a time, even for rectangles that do not touch each other.
    if (locked_) return SurfaceResult::Busy;
    Rect r{0, 0, width_, height_};
    if (rect != nullptr) {
        // A rectangle must lie inside the surface.
        if (rect->width <= 0 || rect->height <= 0 || rect->x < 0 || rect->y < 0 ||
            rect->x > width_ - rect->width || rect->y > height_ - rect->height) {
            return SurfaceResult::Invalid;
        }
        r = *rect;
    }
    locked_ = true;
    // The pointer is to the first pixel of the rectangle, but the pitch stays that of the whole
    // surface: rows are stepped by pitch, not by the rectangle's width.
    out.bits = data_.data() + static_cast<size_t>(r.y) * pitch_ + static_cast<size_t>(r.x) * 2;
    out.pitch = pitch_;
    out.format = format_;
    out.masks = MasksOf(format_);
    out.rect = r;
    return SurfaceResult::Ok;
}

SurfaceResult Surface::Unlock() {
    if (!locked_) return SurfaceResult::Invalid;
    locked_ = false;
    return SurfaceResult::Ok;
}

SurfaceResult Surface::Fill(const Rect* rect, uint16_t color) {
    if (lost_) return SurfaceResult::Lost;
    if (locked_) return SurfaceResult::Busy;
    Rect r{0, 0, width_, height_};
    if (rect != nullptr) {
        r = *rect;
        // Unlike Lock, a rectangle that reaches outside is cut down, and one wholly outside is a
        // success that paints nothing.
        if (!ClipTo(r, width_, height_)) return SurfaceResult::Ok;
    }
    for (int32_t y = r.y; y < r.y + r.height; ++y) {
        std::fill_n(Row(y) + r.x, r.width, color);
    }
    return SurfaceResult::Ok;
}

namespace {

// The order decides what is reported when several things apply: Lost before Busy, Busy before a
// format mismatch.
SurfaceResult CheckPair(const Surface& dst, const Surface& src) {
    if (dst.IsLost() || src.IsLost()) return SurfaceResult::Lost;
    if (dst.IsLocked() || src.IsLocked()) return SurfaceResult::Busy;
    if (dst.Format() != src.Format()) return SurfaceResult::Invalid;
    return SurfaceResult::Ok;
}

}  // namespace

SurfaceResult Blit(Surface& dst, int32_t dx, int32_t dy, const Surface& src, const Rect& srcRect,
                   bool useSourceKey) {
    const SurfaceResult check = CheckPair(dst, src);
    if (check != SurfaceResult::Ok) return check;
    if (srcRect.width <= 0 || srcRect.height <= 0) return SurfaceResult::Invalid;
    // Clip the source to its surface, moving the destination with it, then the destination.
    Rect s = srcRect;
    if (!ClipTo(s, src.Width(), src.Height())) return SurfaceResult::Ok;
    // A source cut at the left or top shifts the target by as much: srcRect.x = -4 becomes s.x =
    // 0, so dx = 10 becomes x = 14.
    int64_t x = static_cast<int64_t>(dx) + (s.x - srcRect.x);
    int64_t y = static_cast<int64_t>(dy) + (s.y - srcRect.y);
    // A position outside int32 cannot be held in a Rect, and it is beyond the surface anyway.
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return SurfaceResult::Ok;
    Rect d{static_cast<int32_t>(x), static_cast<int32_t>(y), s.width, s.height};
    const Rect before = d;
    if (!ClipTo(d, dst.Width(), dst.Height())) return SurfaceResult::Ok;
    // The reverse of the step above: a destination moved from -3 to 0 skips three source columns.
    // Afterwards both rectangles have the same size and lie inside their surfaces.
    s.x += d.x - before.x;
    s.y += d.y - before.y;
    s.width = d.width;
    s.height = d.height;

    const bool keyed = useSourceKey && src.HasColorKey();
    const uint16_t key = src.ColorKey();
    // Whole rows of two surfaces whose rows follow each other without a gap (a full-screen
    // picture onto the screen) are one stretch: one copy instead of one a row.
    const int64_t rowBytes = int64_t{d.width} * 2;
    // The same surface is left out because memcpy does not allow overlap. The pixel count must fit
    // int32, as it is multiplied in that type below.
    if (&dst != &src && d.x == 0 && s.x == 0 && rowBytes == dst.Pitch() &&
        rowBytes == src.Pitch() && int64_t{d.width} * d.height <= INT32_MAX) {
        const uint16_t* from = src.Row(s.y);
        uint16_t* to = dst.Row(d.y);
        if (keyed) {
            CopyKeyedRow(to, from, d.width * d.height, key);
        } else {
            std::memcpy(to, from, static_cast<size_t>(rowBytes) * static_cast<size_t>(d.height));
        }
        return SurfaceResult::Ok;
    }
    for (int32_t row = 0; row < d.height; ++row) {
        const uint16_t* from = src.Row(s.y + row) + s.x;
        uint16_t* to = dst.Row(d.y + row) + d.x;
        if (!keyed) {
            // Within one surface the two row pieces may overlap, which memmove permits.
            std::memmove(to, from, static_cast<size_t>(d.width) * 2);
            continue;
        }
        CopyKeyedRow(to, from, d.width, key);
    }
    return SurfaceResult::Ok;
}

SurfaceResult StretchBlit(Surface& dst, const Rect& dstRect, const Surface& src,
                          const Rect& srcRect, bool useSourceKey) {
    const SurfaceResult check = CheckPair(dst, src);
    if (check != SurfaceResult::Ok) return check;
    if (srcRect.width <= 0 || srcRect.height <= 0 || dstRect.width <= 0 || dstRect.height <= 0) {
        return SurfaceResult::Invalid;
    }
    // The source rectangle must lie inside its surface: a scaled copy cannot be clipped on the
    // source side without changing the scale.
    if (srcRect.x < 0 || srcRect.y < 0 || srcRect.x > src.Width() - srcRect.width ||
        srcRect.y > src.Height() - srcRect.height) {
        return SurfaceResult::Invalid;
    }
    Rect d = dstRect;
    if (!ClipTo(d, dst.Width(), dst.Height())) return SurfaceResult::Ok;
    const bool keyed = useSourceKey && src.HasColorKey();
    const uint16_t key = src.ColorKey();
    for (int32_t y = d.y; y < d.y + d.height; ++y) {
        // Measured from the unclipped dstRect, so that clipping does not shift the picture. Two
        // source rows on six target rows give 0, 0, 0, 1, 1, 1; the quotient stays below
        // srcRect.height.
        const int64_t sy =
            srcRect.y + (static_cast<int64_t>(y - dstRect.y) * srcRect.height) / dstRect.height;
        const uint16_t* from = src.Row(static_cast<int32_t>(sy));
        uint16_t* to = dst.Row(y);
        for (int32_t x = d.x; x < d.x + d.width; ++x) {
            const int64_t sx =
                srcRect.x + (static_cast<int64_t>(x - dstRect.x) * srcRect.width) / dstRect.width;
            const uint16_t p = from[sx];
            if (!keyed || p != key) to[x] = p;
        }
    }
    return SurfaceResult::Ok;
}

}  // namespace tess::display
