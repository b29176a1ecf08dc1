// Fuzzes the readers of animation records and frame pictures, and draws every accepted picture
// whole into a buffer with a guard band that must stay untouched.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/sprites/animation_set.h"

// Feeds the same bytes to the record reader, whose result is ignored, and then to the picture
// reader, whose zero return ends the run. The size also picks the two layout flags, by parity for
// reading and by divisibility by three for drawing, so they can differ.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AnimationRecord record;
    std::string error;
    ReadAnimationRecord(data, size, "fuzz.ANI", record, error);

    FramePicture picture;
    if (ReadFramePicture(data, size, "fuzz", (size & 1) != 0, picture, error) == 0) return 0;
    // The minimum is taken unsigned, before the cast, so a huge sheet width becomes 300 and not a
    // negative number.
    const int32_t width = static_cast<int32_t>(std::min<uint32_t>(picture.sheetWidth, 300));
    const int32_t height = static_cast<int32_t>(std::min<uint32_t>(picture.sheetHeight, 64));
    const int32_t pitch = width + 2;
    // One spare pixel on each side: a 300 x 64 cell gets a 302 x 66 canvas.
    std::vector<uint16_t> canvas(static_cast<size_t>(pitch) * (height + 2), 0x5A5A);
    const FrameCell cell{0, 0, width, height};
    const int32_t modes[][2] = {{0, 0}, {1, 0}, {3, 13}, {9, 15}, {20, 11}};
    for (const auto& m : modes)
        DrawFrameCell(picture, cell, canvas.data() + pitch + 1, pitch, 0, m[0], m[1],
                      size % 3 == 0);
    for (int32_t y = 0; y < height + 2; ++y) {
        for (int32_t x = 0; x < pitch; ++x) {
            const bool inside = y >= 1 && y <= height && x >= 1 && x <= width;
            if (!inside && canvas[static_cast<size_t>(y) * pitch + x] != 0x5A5A) std::abort();
        }
    }
    return 0;
}
