// The current colour, points, lines, rectangles, gradients and animated pictures, drawn in
// software on locked pictures.
#include <algorithm>
#include <optional>

#include "graphics/display/display.h"
#include "graphics/display/draw_lock.h"
#include "graphics/pictures/picture_tables.h"
#include "graphics/pictures/pixel_colour.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"

// The bound for sloped lines before the picture is locked: the clip rectangle if set, otherwise
// the screen for picture 0, otherwise no bound at all. It may reach beyond the picture, so callers
// must still cut it to the locked size.
DrawArea LineArea(const Display& display, int32_t picture) {
    if (display.HasClipRect()) {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        display.GetClipRect(&x, &y, &width, &height);
        return AreaOf(x, y, width, height);
    }
    if (picture == 0) return AreaOf(0, 0, display.GetScreenWidth(), display.GetScreenHeight());
    return UnboundedArea;
}

// Packs the colour for the current 16-bit format and keeps it until the next call. The shapes read
// this shared value, so the RGB forms, the bevel and the gradients leave it changed for later
// draws.
void Display::SetDrawColor(uint8_t r, uint8_t g, uint8_t b) {
    drawColour_ = PackDisplayColour(r, g, b, IsPixelFormat555());
}

// The point is tested against the screen size whatever the picture, then against the picture
// itself. The clip rectangle is not consulted. A point outside counts as success.
bool Display::PlotPoint(int32_t picture, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return true;
    std::optional<LockedPicture> target;
    if (!LockForDrawing(picture, target)) return false;
    if (target->Contains(x, y)) target->Row(y)[x] = drawColour_;
    return true;
}

// Both ends are drawn: x0 5 and x1 9 become the half-open span 5 to 10, five pixels. Adding 1 in
// 64 bits keeps the largest x1 from overflowing. The ends must be in ascending order, or the span
// is empty and nothing is drawn.
bool Display::DrawHorizontalLine(int32_t picture, int32_t x0, int32_t y, int32_t x1) {
    std::optional<LockedPicture> target;
    DrawArea span{x0, y, int64_t{x1} + 1, int64_t{y} + 1};
    if (const auto done = StartSoftwareDraw(picture, span, false, target)) return *done;
    std::fill(target->Row(y) + span.left, target->Row(y) + span.right, drawColour_);
    return true;
}

bool Display::DrawVerticalLine(int32_t picture, int32_t x, int32_t y0, int32_t y1) {
    std::optional<LockedPicture> target;
    DrawArea span{x, y0, int64_t{x} + 1, int64_t{y1} + 1};
    if (const auto done = StartSoftwareDraw(picture, span, false, target)) return *done;
    for (int64_t row = span.top; row < span.bottom; ++row) {
        // Using x unchecked is sound because a span one column wide that survived the cuts still
        // contains x.
        target->Row(static_cast<int32_t>(row))[x] = drawColour_;
    }
    return true;
}

bool Display::DrawLine(int32_t picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Orders the ends left to right, or top to bottom for a vertical line, since the two straight
    // forms need ascending ends. A line from (9, 2) to (3, 8) is walked from (3, 8) to (9, 2).
    if (x0 > x1 || (x0 == x1 && y0 > y1)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (y0 == y1) return DrawHorizontalLine(picture, x0, y0, x1);
    if (x0 == x1) return DrawVerticalLine(picture, x0, y0, y1);

    DrawArea area = LineArea(*this, picture);
    const DrawArea box{x0, std::min(y0, y1), int64_t{x1} + 1, int64_t{std::max(y0, y1)} + 1};
    // A line whose bounding box misses the bound returns before the picture is loaded or locked.
    if (area.Intersect(box).Empty()) return true;
    std::optional<LockedPicture> target;
    if (!LockForDrawing(picture, target)) return false;
    area = area.Intersect(AreaOf(0, 0, target->Width(), target->Height()));
    // When the whole box lies inside, the test for each pixel can be skipped.
    const bool inside = area.Encloses(box);
    const uint16_t colour = drawColour_;
    WalkLine(x0, y0, x1, y1, [&](int32_t x, int32_t y) {
        // Clipping drops single pixels and leaves the ends alone, so the visible part keeps the
        // exact slope of the full line.
        if (inside || area.Contains(x, y)) target->Row(y)[x] = colour;
    });
    return true;
}

bool Display::DrawRectOutline(int32_t picture, int32_t x, int32_t y, int32_t width,
                              int32_t height) {
    // The line calls take inclusive ends: x 10 and width 5 give right 14. Each side locks the
    // picture on its own, and the first failure stops the rest.
    const int32_t right = x + width - 1;
    const int32_t bottom = y + height - 1;
    return DrawHorizontalLine(picture, x, y, right) &&
           DrawVerticalLine(picture, right, y, bottom) &&
           DrawHorizontalLine(picture, x, bottom, right) && DrawVerticalLine(picture, x, y, bottom);
}

bool Display::FillRect(int32_t picture, int32_t x, int32_t y, int32_t width, int32_t height) {
    std::optional<LockedPicture> target;
    DrawArea area = AreaOf(x, y, width, height);
    if (const auto done = StartSoftwareDraw(picture, area, true, target)) return *done;
    for (int64_t row = area.top; row < area.bottom; ++row) {
        uint16_t* d = target->Row(static_cast<int32_t>(row));
        std::fill(d + area.left, d + area.right, drawColour_);
    }
    return true;
}

// The first colour goes to the top and left sides, the second to the right and bottom. The second
// pair is drawn later and so takes the top-right and bottom-left corners. The second colour stays
// current afterwards.
bool Display::DrawBevelRect(int32_t picture, int32_t x, int32_t y, int32_t width, int32_t height,
                            uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2,
                            uint8_t b2) {
    const int32_t right = x + width - 1;
    const int32_t bottom = y + height - 1;
    SetDrawColor(r1, g1, b1);
    bool ok = DrawHorizontalLine(picture, x, y, right) && DrawVerticalLine(picture, x, y, bottom);
    SetDrawColor(r2, g2, b2);
    ok = ok && DrawVerticalLine(picture, right, y, bottom) &&
         DrawHorizontalLine(picture, x, bottom, right);
    return ok;
}

bool Display::FillRectGradient(int32_t picture, int32_t x, int32_t y, int32_t width, int32_t height,
                               uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2,
                               uint8_t b2) {
    std::optional<LockedPicture> target;
    DrawArea area = AreaOf(x, y, width, height);
    if (const auto done = StartSoftwareDraw(picture, area, true, target)) return *done;
    // Each row sets the current colour anew, so the colour of the last visible row remains set
    // afterwards.
    for (int64_t row = area.top; row < area.bottom; ++row) {
        // Rows are coloured by their distance from the unclipped top; division towards zero.
        const int64_t k = row - y;
        auto channel = [&](int32_t a, int32_t b) {
            // From 100 to 200 over height 4 the rows get 100, 125, 150 and 175; the end colour
            // itself is not reached, as k stops at height - 1. An empty rectangle has already
            // returned, so the division does not meet a height of 0.
            return static_cast<uint8_t>(a + (int64_t{b} - a) * k / height);
        };
        SetDrawColor(channel(r1, r2), channel(g1, g2), channel(b1, b2));
        uint16_t* d = target->Row(static_cast<int32_t>(row));
        std::fill(d + area.left, d + area.right, drawColour_);
    }
    return true;
}

bool Display::FillRectGradient3(int32_t picture, int32_t x, int32_t y, int32_t width,
                                int32_t height, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2,
                                uint8_t g2, uint8_t b2, uint8_t r3, uint8_t g3, uint8_t b3) {
    // The lower part takes the odd row: height 5 splits into 2 and 3. The second colour lands
    // exactly on the first row of the lower part.
    const int32_t upper = height / 2;
    return FillRectGradient(picture, x, y, width, upper, r1, g1, b1, r2, g2, b2) &&
           FillRectGradient(picture, x, y + upper, width, height - upper, r2, g2, b2, r3, g3, b3);
}

bool Display::DrawLineRGB(int32_t picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                          uint8_t r, uint8_t g, uint8_t b) {
    SetDrawColor(r, g, b);
    return DrawLine(picture, x0, y0, x1, y1);
}

bool Display::DrawRectOutlineRGB(int32_t picture, int32_t x, int32_t y, int32_t width,
                                 int32_t height, uint8_t r, uint8_t g, uint8_t b) {
    SetDrawColor(r, g, b);
    return DrawRectOutline(picture, x, y, width, height);
}

bool Display::FillRectRGB(int32_t picture, int32_t x, int32_t y, int32_t width, int32_t height,
                          uint8_t r, uint8_t g, uint8_t b) {
    SetDrawColor(r, g, b);
    return FillRect(picture, x, y, width, height);
}

// A frame of 0 or more is used as given; a negative one is chosen from the time. The result is
// then an ordinary keyed or opaque blit of that frame's rectangle.
bool Display::DrawAnimatedPicture(int32_t animated, int32_t destination, int32_t x, int32_t y,
                                  int32_t phase, int32_t frame, int32_t time) {
    const AnimatedPictureRecord* record = GetAnimatedPictureRecord(animated);
    if (!record) return false;
    const AnimatedPictureTimes& times =
        pictureTables_->catalogue.animatedTimes[static_cast<size_t>(animated)];
    const int32_t frames = UsableFrameCount(record->frameCount);
    if (frame < 0) {
        frame = 0;
        if (record->frameCount >= 2) {
            uint32_t offset = 0;
            // Phases count from 1 and start the animation later in its cycle by the summed time of
            // that many frames. Phase 0 or below adds nothing, and a phase beyond the last frame
            // counts as the last.
            if (phase > 0)
                offset = times.cumulative[static_cast<size_t>(std::min(phase, frames) - 1)];
            const uint32_t now =
                time == -1 ? tess::clock::TimeGetTime() : static_cast<uint32_t>(time);
            // The sum is unsigned, so it wraps around instead of overflowing when the clock value
            // is large.
            const int32_t t = static_cast<int32_t>(now + offset);
            const int32_t m =
                times.total == 0 ? 0 : tess::bytes::ModTrunc(t, static_cast<int32_t>(times.total));
            // Picks the first frame whose summed time reaches m. With sums 100, 200, 300 and total
            // 300, time 50 in phase 2 gives 50 + 200 = 250, so frame 2. A time equal to a sum
            // still belongs to that frame, and if no sum reaches m, frame 0 stays.
            for (int32_t j = 0; j < frames; ++j) {
                if (int64_t{times.cumulative[static_cast<size_t>(j)]} >= m) {
                    frame = j;
                    break;
                }
            }
        }
    }
    // The frame table holds 16 frames; a frame beyond it has no source position.
    if (frame >= PictureFrameCapacity) return false;
    const PictureFrame& f = record->frames[static_cast<size_t>(frame)];
    if (record->colourKeyed) {
        return DrawPicture(record->picture, f.sourceX, f.sourceY, record->width, record->height,
                           destination, x, y);
    }
    return CopyPicture(record->picture, f.sourceX, f.sourceY, record->width, record->height,
                       destination, x, y);
}
