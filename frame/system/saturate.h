#pragma once

// A value scaled into a 16-bit field (a percentage, a multiplier, a bonus) is held at the field's
// limits: a large value wrapped round to a negative or small one would heal where it should hurt
// or turn a strong building into a dead one.

#include <algorithm>
#include <cstdint>

constexpr int16_t SaturateToInt16(int64_t value) {
    return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
}

constexpr uint16_t SaturateToUint16(int64_t value) {
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, UINT16_MAX));
}
