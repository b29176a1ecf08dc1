// Synthetic tile bitmaps and a view with a surface of its own for the terrain tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "map/view/map_view.h"

namespace terraintest {

// An 8-bit bitmap file: pixel (x, y) from `pixel` (top row y = 0), colour i = (i, 255 - i, i / 2)
// as (red, green, blue). `topDown` stores the rows with a negative height.
std::vector<uint8_t> MakeBitmap(int width, int height,
                                const std::function<uint8_t(int, int)>& pixel,
                                bool topDown = false);

// A view of 640 x 480 pixels at origin (0, 0) whose terrain draws on `Surface()`, with `tiles`
// tile slots of their own palettes and every base square on slot 0.
class TestView {
public:
    explicit TestView(int tiles = 2, bool is555 = false);
    MapView& view() { return *view_; }
    uint16_t Pixel(int x, int y) const { return surface_[y * 640 + x]; }
    void Fill(uint16_t value) { std::fill(surface_.begin(), surface_.end(), value); }
    // Gives a slot a bitmap (through the converter) with the tile's footprint and animation.
    bool Load(int slot, const std::vector<uint8_t>& file);

private:
    std::unique_ptr<MapView> view_;
    std::vector<uint16_t> surface_;
};

}  // namespace terraintest
