// A picture locked for software drawing, unlocked again when the object goes.
#pragma once

#include <cstdint>

#include "graphics/display.h"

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
};
