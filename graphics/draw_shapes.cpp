// The current colour, points, lines, rectangles, gradients and animated pictures, drawn in
// software on locked pictures.
#include <algorithm>
#include <cstdlib>

#include "graphics/display.h"
#include "graphics/draw_lock.h"
#include "graphics/picture_tables.h"
#include "graphics/pixel_colour.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"

namespace {

// The sums are made in 64 bits, so a far edge past INT32_MAX does not wrap. Right and bottom are
// exclusive: x 10 and width 5 cover columns 10 to 14.
DrawArea AreaOf(int64_t x, int64_t y, int64_t width, int64_t height) {
    return {x, y, x + width, y + height};
}

// Loads and marks the picture used; false with error 5021 when it cannot be loaded.
bool PrepareTarget(Display& display, int32_t picture) {
    // Each caller sets DisplayErrorNotLoaded itself when this returns false.
    if (!display.EnsurePictureLoaded(picture)) return false;
    display.TouchPicture(picture);
    return true;
}

}  // namespace

void Display::SetDrawColor(uint8_t r, uint8_t g, uint8_t b) {
    // The colour is stored already packed for the current pixel format and serves later drawing
    // until it is set again.
    drawColour_ = PackDisplayColour(r, g, b, IsPixelFormat555());
}

bool Display::PlotPoint(int32_t picture, int32_t x, int32_t y) {
    // A point off the screen counts as done, whatever the picture, and is dropped before the
    // picture is loaded.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return true;
    if (!PrepareTarget(*this, picture)) {
        SetError(DisplayErrorNotLoaded, static_cast<uint32_t>(picture));
        return false;
    }
    // The lock ends when target goes out of scope, so no return below needs its own unlock.
    LockedPicture target(*this, picture);
    if (!target.Ok()) return false;
    if (target.Contains(x, y)) target.Row(y)[x] = drawColour_;
    return true;
}

// Both ends are inclusive, and x0 > x1 is an empty line that succeeds. The line is cut to the
// screen for picture 0, to the clip rectangle if one is set, and lastly to the picture. The first
// two cuts come before loading, so a line they hide does not load its picture.
bool Display::DrawHorizontalLine(int32_t picture, int32_t x0, int32_t y, int32_t x1) {
    if (x0 > x1) return true;
    int64_t left = x0;
    int64_t right = int64_t{x1} + 1;
    // Narrows left and right in place, so the cuts add up, and returns false once nothing is left.
    // A line from -5 to 900 cut to an 800-pixel screen becomes 0 up to, but not including, 800.
    auto cut = [&](const DrawArea& a) {
        if (y < a.top || y >= a.bottom) return false;
        left = std::max(left, a.left);
        right = std::min(right, a.right);
        return left < right;
    };
    if (picture == 0 && !cut(AreaOf(0, 0, width_, height_))) return true;
    if (HasClipRect() &&
        !cut(AreaOf(clipRect_.x, clipRect_.y, clipRect_.width, clipRect_.height))) {
        return true;
    }
    if (!PrepareTarget(*this, picture)) {
        SetError(DisplayErrorNotLoaded, static_cast<uint32_t>(picture));
        return false;
    }
    LockedPicture target(*this, picture);
    if (!target.Ok()) return false;
    // This cut guards the raw write below: Row() checks nothing, so y and both ends must lie
    // inside the locked picture.
    if (!cut(AreaOf(0, 0, target.Width(), target.Height()))) return true;
    std::fill(target.Row(y) + left, target.Row(y) + right, drawColour_);
    return true;
}

// The upright twin of DrawHorizontalLine, with the same order of cuts; here x is tested, and top
// and bottom are narrowed.
bool Display::DrawVerticalLine(int32_t picture, int32_t x, int32_t y0, int32_t y1) {
    if (y0 > y1) return true;
    int64_t top = y0;
    int64_t bottom = int64_t{y1} + 1;
    auto cut = [&](const DrawArea& a) {
        if (x < a.left || x >= a.right) return false;
        top = std::max(top, a.top);
        bottom = std::min(bottom, a.bottom);
        return top < bottom;
    };
    if (picture == 0 && !cut(AreaOf(0, 0, width_, height_))) return true;
    if (HasClipRect() &&
        !cut(AreaOf(clipRect_.x, clipRect_.y, clipRect_.width, clipRect_.height))) {
        return true;
    }
    if (!PrepareTarget(*this, picture)) {
        SetError(DisplayErrorNotLoaded, static_cast<uint32_t>(picture));
        return false;
    }
    LockedPicture target(*this, picture);
    if (!target.Ok()) return false;
    if (!cut(AreaOf(0, 0, target.Width(), target.Height()))) return true;
    for (int64_t row = top; row < bottom; ++row) {
        target.Row(static_cast<int32_t>(row))[x] = drawColour_;
    }
    return true;
}

bool Display::DrawLine(int32_t picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // After the swap x runs left to right and only y may go either way, so the stepping below
    // needs a single sign, stepY.
    if (x0 > x1 || (x0 == x1 && y0 > y1)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (y0 == y1) return DrawHorizontalLine(picture, x0, y0, x1);
    if (x0 == x1) return DrawVerticalLine(picture, x0, y0, y1);

    // The area the line is kept to: the clip rectangle, else the screen for picture 0.
    DrawArea area{INT32_MIN, INT32_MIN, int64_t{INT32_MAX} + 1, int64_t{INT32_MAX} + 1};
    if (HasClipRect()) {
        area = AreaOf(clipRect_.x, clipRect_.y, clipRect_.width, clipRect_.height);
    } else if (picture == 0) {
        area = AreaOf(0, 0, width_, height_);
    }
    // The line's bounding box; when it misses the area, the picture is not even loaded.
    const DrawArea box{x0, std::min(y0, y1), int64_t{x1} + 1, int64_t{std::max(y0, y1)} + 1};
    if (area.Intersect(box).Empty()) return true;
    if (!PrepareTarget(*this, picture)) {
        SetError(DisplayErrorNotLoaded, static_cast<uint32_t>(picture));
        return false;
    }
    LockedPicture target(*this, picture);
    if (!target.Ok()) return false;
    area = area.Intersect(AreaOf(0, 0, target.Width(), target.Height()));
    // When the box lies wholly inside the area, the test for each pixel is skipped. Otherwise the
    // whole line is still walked and outside pixels are left out, so clipping does not change
    // which pixels the line goes through.
    const bool inside = area.Intersect(box).left == box.left &&
                        area.Intersect(box).right == box.right &&
                        area.Intersect(box).top == box.top &&
                        area.Intersect(box).bottom == box.bottom;
    const uint16_t colour = drawColour_;
    auto plot = [&](int32_t x, int32_t y) {
        if (inside || area.Contains(x, y)) target.Row(y)[x] = colour;
    };

    const int64_t dx = int64_t{x1} - x0;
    const int64_t dy = std::llabs(int64_t{y1} - y0);
    const int32_t stepY = y1 > y0 ? 1 : -1;
    int64_t error = 0;
    int32_t x = x0;
    int32_t y = y0;
    plot(x, y);
    // The longer direction moves one pixel each time, and the shorter one moves when the summed
    // error reaches the longer length. From (0,0) to (4,2) this plots (0,0), (1,0), (2,1), (3,1)
    // and (4,2). Both coordinates reach their ends on the same step, so stopping when either
    // matches does not cut the line short.
    while (x != x1 && y != y1) {
        if (dx > dy) {
            ++x;
            error += dy;
            if (error >= dx) {
                y += stepY;
                error -= dx;
            }
        } else if (dx == dy) {
            ++x;
            y += stepY;
        } else {
            y += stepY;
            error += dx;
            if (error >= dy) {
                ++x;
                error -= dy;
            }
        }
        plot(x, y);
    }
    return true;
}

bool Display::DrawRectOutline(int32_t picture, int32_t x, int32_t y, int32_t width,
                              int32_t height) {
    // The last column and row are inclusive, as the line calls expect: x 10 and width 5 give a
    // right of 14.
    const int32_t right = x + width - 1;
    const int32_t bottom = y + height - 1;
    return DrawHorizontalLine(picture, x, y, right) &&
           DrawVerticalLine(picture, right, y, bottom) &&
           DrawHorizontalLine(picture, x, bottom, right) &&
           DrawVerticalLine(picture, x, y, bottom);
}

namespace {

// The rows and columns of a filled rectangle that are drawn: the clip rectangle and then the
// screen when a clip rectangle is set, the screen alone for picture 0, and always the picture.
DrawArea FillArea(const Display& display, int32_t picture, int32_t x, int32_t y, int32_t width,
                  int32_t height) {
    DrawArea area = AreaOf(x, y, width, height);
    int32_t cx = 0;
    int32_t cy = 0;
    int32_t cw = 0;
    int32_t ch = 0;
    display.GetClipRect(&cx, &cy, &cw, &ch);
    const DrawArea screen = AreaOf(0, 0, display.GetScreenWidth(), display.GetScreenHeight());
    if (display.HasClipRect()) {
        area = area.Intersect(AreaOf(cx, cy, cw, ch)).Intersect(screen);
    } else if (picture == 0) {
        area = area.Intersect(screen);
    }
    // The cut to the picture is left to the caller, who learns its size once it is locked.
    return area;
}

}  // namespace

bool Display::FillRect(int32_t picture, int32_t x, int32_t y, int32_t width, int32_t height) {
    DrawArea area = FillArea(*this, picture, x, y, width, height);
    if (area.Empty()) return true;
    if (!PrepareTarget(*this, picture)) {
        SetError(DisplayErrorNotLoaded, static_cast<uint32_t>(picture));
        return false;
    }
    LockedPicture target(*this, picture);
    if (!target.Ok()) return false;
    area = area.Intersect(AreaOf(0, 0, target.Width(), target.Height()));
    // Tested again after the cut to the picture, since std::fill needs a start that does not lie
    // past its end.
    if (area.Empty()) return true;
    for (int64_t row = area.top; row < area.bottom; ++row) {
        uint16_t* d = target.Row(static_cast<int32_t>(row));
        std::fill(d + area.left, d + area.right, drawColour_);
    }
    return true;
}

bool Display::DrawBevelRect(int32_t picture, int32_t x, int32_t y, int32_t width, int32_t height,
                            uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2,
                            uint8_t b2) {
    const int32_t right = x + width - 1;
    const int32_t bottom = y + height - 1;
    // The first colour draws the top and left edges, the second the right and bottom ones. The
    // second is drawn later, so it owns the top right and bottom left corners where the two meet,
    // and it stays the current colour.
    SetDrawColor(r1, g1, b1);
    bool ok = DrawHorizontalLine(picture, x, y, right) && DrawVerticalLine(picture, x, y, bottom);
    SetDrawColor(r2, g2, b2);
    ok = ok && DrawVerticalLine(picture, right, y, bottom) &&
         DrawHorizontalLine(picture, x, bottom, right);
    return ok;
}

bool Display::FillRectGradient(int32_t picture, int32_t x, int32_t y, int32_t width,
                               int32_t height, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2,
                               uint8_t g2, uint8_t b2) {
    DrawArea area = FillArea(*this, picture, x, y, width, height);
    if (area.Empty()) return true;
    if (!PrepareTarget(*this, picture)) {
        SetError(DisplayErrorNotLoaded, static_cast<uint32_t>(picture));
        return false;
    }
    LockedPicture target(*this, picture);
    if (!target.Ok()) return false;
    area = area.Intersect(AreaOf(0, 0, target.Width(), target.Height()));
    if (area.Empty()) return true;
    for (int64_t row = area.top; row < area.bottom; ++row) {
        // Rows are coloured by their distance from the unclipped top; division towards zero.
        const int64_t k = row - y;
        // Runs from a towards b: 0 to 255 over 4 rows gives 0, 63, 127 and 191, so the last row
        // stops short of b. The height cannot be 0 here, because such an area is empty and has
        // already returned.
        auto channel = [&](int32_t a, int32_t b) {
            return static_cast<uint8_t>(a + (int64_t{b} - a) * k / height);
        };
        // Overwrites the current colour, which is left at that of the last row drawn.
        SetDrawColor(channel(r1, r2), channel(g1, g2), channel(b1, b2));
        uint16_t* d = target.Row(static_cast<int32_t>(row));
        std::fill(d + area.left, d + area.right, drawColour_);
    }
    return true;
}

bool Display::FillRectGradient3(int32_t picture, int32_t x, int32_t y, int32_t width,
                                int32_t height, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2,
                                uint8_t g2, uint8_t b2, uint8_t r3, uint8_t g3, uint8_t b3) {
    // An odd height gives the extra row to the lower half: 5 splits into 2 and 3. With height 1
    // the upper half is empty and succeeds, and the one row gets the second colour.
    const int32_t upper = height / 2;
    return FillRectGradient(picture, x, y, width, upper, r1, g1, b1, r2, g2, b2) &&
           FillRectGradient(picture, x, y + upper, width, height - upper, r2, g2, b2, r3, g3,
                            b3);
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

// A frame of 0 or more is used as given; a negative one is chosen by time, or becomes 0 for a
// picture with fewer than two frames.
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
            // Starts the cycle as if that many frames had already played. With cumulative times
            // 100, 200 and 300, a total of 300, phase 1 and time 50, t is 150 and frame 1 is
            // chosen.
            if (phase > 0) offset = times.cumulative[static_cast<size_t>(std::min(phase, frames) - 1)];
            const uint32_t now = time == -1 ? tess::clock::TimeGetTime() : static_cast<uint32_t>(time);
            const int32_t t = static_cast<int32_t>(now + offset);
            // A total of 0 would divide by zero; m is then 0 and frame 0 is the first match.
            const int32_t m = times.total == 0
                                  ? 0
                                  : tess::bytes::ModTrunc(t, static_cast<int32_t>(times.total));
            for (int32_t j = 0; j < frames; ++j) {
                // Compared in 64 bits, so a negative m stays below every unsigned time instead of
                // turning into a huge one.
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
