// What the sprite drawing asks of the battle view above it: the view's size in pixels (false
// while there is no view). The ground's
// view record serves it (InstallTerrainServices in terrain/); until then there is no view.
#pragma once

#include <cstdint>

struct BattleViewExtent {
    bool (*pixelSize)(int32_t& width, int32_t& height) = [](int32_t&, int32_t&) { return false; };
};

BattleViewExtent& GetBattleViewExtent();
