// The back buffer of the battle view while an overlay draws on it: the surface handed to the view
// (the terrain's, a test's) as it is, else the display's back buffer locked for the drawing.
#pragma once

#include <cstddef>
#include <cstdint>

class Display;
class MapView;

class OverlayBuffer {
public:
    explicit OverlayBuffer(const MapView& view);
    ~OverlayBuffer();
    OverlayBuffer(const OverlayBuffer&) = delete;
    OverlayBuffer& operator=(const OverlayBuffer&) = delete;

    bool Ready() const { return pixels_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // A pixel of the view (view pixels; the caller checks Inside).
    uint16_t& At(int x, int y) {
        return reinterpret_cast<uint16_t*>(pixels_ + static_cast<ptrdiff_t>(y) * pitch_)[x];
    }

private:
    uint8_t* pixels_ = nullptr;
    int32_t pitch_ = 0;
    int width_ = 0, height_ = 0;
    Display* display_ = nullptr;
};
