// A picture locked for software drawing, unlocked again when the object goes.
#pragma once

#include <cstdint>

#include "graphics/display/display.h"

class LockedPicture {
public:
    // Locks the whole picture; Ok() is false (error 5022 or 5023 set) when it cannot be locked.
    LockedPicture(Display& display, int32_t picture);
    ~LockedPicture();
    LockedPicture(const LockedPicture&) = delete;
    LockedPicture& operator=(const LockedPicture&) = delete;

    bool Ok() const { return bits_ != nullptr; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint16_t* Row(int32_t y) const {
        return reinterpret_cast<uint16_t*>(bits_ + static_cast<int64_t>(pitch_) * y);
    }
    bool Contains(int32_t x, int32_t y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_;
    }

private:
    Display& display_;
    int32_t picture_;
    uint8_t* bits_ = nullptr;
    int32_t pitch_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

// A rectangle of signed bounds; empty when right <= left or bottom <= top.
struct DrawArea {
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;  // exclusive
    int64_t bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int64_t x, int64_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    DrawArea Intersect(const DrawArea& o) const;
    // True when `o` lies wholly inside this area.
    bool Encloses(const DrawArea& o) const {
        return o.left >= left && o.right <= right && o.top >= top && o.bottom <= bottom;
    }
};

inline DrawArea AreaOf(int64_t x, int64_t y, int64_t width, int64_t height) {
    return {x, y, x + width, y + height};
}

// An area that clips nothing.
inline constexpr DrawArea UnboundedArea{INT32_MIN, INT32_MIN, int64_t{INT32_MAX} + 1,
                                        int64_t{INT32_MAX} + 1};

// The area a sloped line is kept to: the clip rectangle when one is set, else the screen for
// picture 0; nothing for other pictures.
DrawArea LineArea(const Display& display, int32_t picture);

// Calls plot(x, y) for every pixel of the line from (x0, y0) to (x1, y1), which needs
// x0 < x1 and y0 != y1: one step in x or y (or both on a diagonal) at a time, stopping as soon
// as either end coordinate is reached.
template <typename Plot>
void WalkLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot&& plot) {
    const int64_t dx = int64_t{x1} - x0;
    const int64_t dy = y1 > y0 ? int64_t{y1} - y0 : int64_t{y0} - y1;
    const int32_t stepY = y1 > y0 ? 1 : -1;
    int64_t error = 0;
    int32_t x = x0;
    int32_t y = y0;
    plot(x, y);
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
}
