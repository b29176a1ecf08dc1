// The puzzle's own random generator: a 32-bit linear congruential generator giving numbers from
// 0 to 32767, the same sequence for a seed on every machine and with every C library.
#pragma once

#include <cstdint>

inline constexpr int PuzzleRandomMax = 32767;

void SeedPuzzleRandom(uint32_t seed);
int PuzzleRandom();  // 0 to PuzzleRandomMax
