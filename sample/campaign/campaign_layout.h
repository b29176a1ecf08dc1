// The sample campaign's land: nine provinces on the 800 x 600 campaign map, each the region
// nearest its marker point inside an island, with thin borders and the sea around them. The
// province map of the data and the map pictures are both drawn from it, so that what the player
// sees is what the game reads.
#pragma once

#include <array>
#include <cstdint>

namespace sample_campaign {

struct ProvincePoint {
    int32_t x, y;
};
inline constexpr std::array<ProvincePoint, 9> Points{{{150, 170},
                                                      {340, 140},
                                                      {560, 160},
                                                      {690, 310},
                                                      {470, 320},
                                                      {250, 320},
                                                      {140, 440},
                                                      {390, 470},
                                                      {630, 460}}};
inline constexpr uint8_t Sea = 255;

// The island: an ellipse inside the map's frame, clear of the top and bottom bands.
inline bool OnLand(int32_t x, int32_t y) {
    const int64_t dx = x - 410, dy = y - 305;
    return dx * dx * 235 * 235 + dy * dy * 355 * 355 <= int64_t{355} * 355 * 235 * 235;
}

// The province under a pixel, or Sea (also on the borders, two pixels wide).
inline uint8_t ProvinceAt(int32_t x, int32_t y) {
    if (!OnLand(x, y)) return Sea;
    int64_t best = -1, second = -1;
    int32_t index = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(Points.size()); ++i) {
        const int64_t dx = x - Points[static_cast<size_t>(i)].x;
        const int64_t dy = y - Points[static_cast<size_t>(i)].y;
        const int64_t d = dx * dx + dy * dy;
        if (best < 0 || d < best) {
            second = best;
            best = d;
            index = i;
        } else if (second < 0 || d < second) {
            second = d;
        }
    }
    // Close to the half-way line between the two nearest points: a border.
    if (second >= 0 && second - best < 4 * 60) return Sea;
    return static_cast<uint8_t>(index);
}

}  // namespace sample_campaign
