// What the positional sound asks of the battle view above it: the view's centre cell and whether
// the local side sees a cell. The battle map serves it (InstallMapServices in map/); until then
// the centre is cell (0, 0) and every cell is seen.
#pragma once

#include <cstdint>

struct SoundView {
    int32_t (*centerX)() = [] { return int32_t{0}; };
    int32_t (*centerY)() = [] { return int32_t{0}; };
    bool (*cellVisible)(int32_t x, int32_t y) = [](int32_t, int32_t) { return true; };
};

SoundView& GetSoundView();
