// Primitives that mix a colour into a picture: blended pixels, runs and lines, translucent
// rectangles and the fading spans of marker rays.
#include <algorithm>
#include <optional>

#include "graphics/display/display.h"
#include "graphics/display/draw_lock.h"
#include "graphics/pictures/picture_tables.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/pixel_ops_rows.h"

namespace {

// Span lengths of the fade span styles 0, 1, 2.
constexpr int32_t FadeSpanLengths[3] = {8, 12, 16};

// The weight (sixteenths of the colour) of the levels of FillRectTranslucent.
int32_t LevelWeight(int32_t level) {
    // Only levels 2, 4, 6 and 10 have weights of their own; any other value, 0 and 15 included,
    // mixes half and half. Level 2 gives 13, so this table cannot be replaced by 16 minus the
    // level.
    switch (level) {
        case 2:
            return 13;
        case 4:
            return 12;
        case 6:
            return 10;
        case 10:
            return 6;
        default:
            return 8;
    }
}

}  // namespace

// Mixes the current colour half and half, 8 sixteenths, into one pixel, under the same bounds as
// PlotPoint.
bool Display::BlendPixel(int32_t picture, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return true;
    std::optional<LockedPicture> target;
    if (!LockForDrawing(picture, target)) return false;
    if (target->Contains(x, y)) {
        uint16_t& p = target->Row(y)[x];
        p = MixColour(drawColour_, p, 8, IsPixelFormat555());
    }
    return true;
}

// Both ends are included and must be in ascending order, as in DrawHorizontalLine. Each pixel of
// the cut span is mixed once; going over it again would deepen the colour.
bool Display::DrawTranslucentHSpan(int32_t picture, int32_t x0, int32_t y, int32_t x1) {
    std::optional<LockedPicture> target;
    DrawArea span{x0, y, int64_t{x1} + 1, int64_t{y} + 1};
    if (const auto done = StartSoftwareDraw(picture, span, false, target)) return *done;
    MixColourRow(target->Row(y) + span.left, static_cast<int32_t>(span.right - span.left),
                 drawColour_, 8, IsPixelFormat555());
    return true;
}

bool Display::DrawTranslucentVSpan(int32_t picture, int32_t x, int32_t y0, int32_t y1) {
    std::optional<LockedPicture> target;
    DrawArea span{x, y0, int64_t{x} + 1, int64_t{y1} + 1};
    if (const auto done = StartSoftwareDraw(picture, span, false, target)) return *done;
    const bool is555 = IsPixelFormat555();
    for (int64_t y = span.top; y < span.bottom; ++y) {
        uint16_t& p = target->Row(static_cast<int32_t>(y))[x];
        p = MixColour(drawColour_, p, 8, is555);
    }
    return true;
}

// Locks through LockedPicture directly instead of LockForDrawing, so it must do the load check,
// set the error and touch the picture itself.
bool Display::DrawTranslucentLine(int32_t picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!EnsurePictureLoaded(picture)) {
        SetError(DisplayErrorNotLoaded, static_cast<uint32_t>(picture));
        return false;
    }
    // The span forms need ascending ends, so the ends are put in order before the straight cases
    // are split off.
    if (x0 > x1 || (x0 == x1 && y0 > y1)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (y0 == y1) {
        if (x0 == x1) return BlendPixel(picture, x0, y0);
        return DrawTranslucentHSpan(picture, x0, y0, x1);
    }
    if (x0 == x1) return DrawTranslucentVSpan(picture, x0, y0, y1);

    DrawArea area = LineArea(*this, picture);
    TouchPicture(picture);
    LockedPicture target(*this, picture);
    if (!target.Ok()) return false;
    area = area.Intersect(AreaOf(0, 0, target.Width(), target.Height()));
    const DrawArea box{x0, std::min(y0, y1), int64_t{x1} + 1, int64_t{std::max(y0, y1)} + 1};
    // Unlike in DrawLine, this test comes after the lock, so it also covers a line that misses the
    // picture's real size.
    if (area.Intersect(box).Empty()) return true;
    const bool inside = area.Encloses(box);
    const bool is555 = IsPixelFormat555();
    const uint16_t colour = drawColour_;
    WalkLine(x0, y0, x1, y1, [&](int32_t x, int32_t y) {
        if (!inside && !area.Contains(x, y)) return;
        uint16_t& p = target.Row(y)[x];
        p = MixColour(colour, p, 8, is555);
    });
    return true;
}

// The colour becomes the current one before any clipping, so it stays set even when nothing is
// drawn.
bool Display::FillRectTranslucent(int32_t picture, int32_t x, int32_t y, int32_t width,
                                  int32_t height, uint8_t red, uint8_t green, uint8_t blue,
                                  int32_t level) {
    SetDrawColor(red, green, blue);
    std::optional<LockedPicture> target;
    DrawArea area = AreaOf(x, y, width, height);
    if (const auto done = StartSoftwareDraw(picture, area, true, target)) return *done;
    const int32_t weight = LevelWeight(level);
    const bool is555 = IsPixelFormat555();
    const uint16_t colour = drawColour_;
    // Fits in 32 bits because the area has already been cut to the locked picture.
    const int32_t span = static_cast<int32_t>(area.right - area.left);
    for (int64_t row = area.top; row < area.bottom; ++row) {
        MixColourRow(target->Row(static_cast<int32_t>(row)) + area.left, span, colour, weight,
                     is555);
    }
    return true;
}

// Draws a short run whose weight falls from full strength at one end. The colour comes in already
// packed, and the current draw colour is neither read nor changed.
bool Display::DrawFadeSpan(int32_t picture, int32_t x, int32_t y, uint8_t towardsStart,
                           uint8_t horizontal, int32_t style, uint16_t colour) {
    if (style < 0 || style > 2) return true;  // no span length for other styles
    const int32_t length = FadeSpanLengths[style];
    const DrawArea span = horizontal ? AreaOf(x, y, length, 1) : AreaOf(x, y, 1, length);
    DrawArea area = UnboundedArea;
    if (picture == 0) {
        area = AreaOf(0, 0, width_, height_);
        // The screen and the clip rectangle are each tested on their own, so a span outside either
        // returns before the picture is loaded or locked.
        if (area.Intersect(span).Empty()) return true;
    }
    if (HasClipRect()) {
        const DrawArea clip = AreaOf(clipRect_.x, clipRect_.y, clipRect_.width, clipRect_.height);
        if (clip.Intersect(span).Empty()) return true;
        area = area.Intersect(clip);
    }
    std::optional<LockedPicture> target;
    if (!LockForDrawing(picture, target)) return false;
    area = area.Intersect(AreaOf(0, 0, target->Width(), target->Height()));
    const bool is555 = IsPixelFormat555();
    for (int32_t i = 0; i < length; ++i) {
        // Every pixel keeps the weight of its place in the whole span.
        const int32_t place = towardsStart ? length - 1 - i : i;
        // Length 8 gives 16 at place 0 and 2 at place 7; length 12 gives 9 at place 5, rounded
        // down. The weight does not reach 0, as even the last place of length 16 gives 1. With
        // towardsStart the full weight falls on the last pixel instead of the first.
        const int32_t weight = 16 * (length - place) / length;
        const int64_t px = horizontal ? int64_t{x} + i : x;
        const int64_t py = horizontal ? y : int64_t{y} + i;
        // Hidden pixels are skipped one by one instead of shortening the span, which would shift
        // the fade. The positions are 64-bit sums, so a start near the 32-bit limit does not wrap
        // back into the picture.
        if (!area.Contains(px, py)) continue;
        uint16_t& p = target->Row(static_cast<int32_t>(py))[px];
        p = MixColour(colour, p, weight, is555);
    }
    return true;
}
