// Unscrambling a block of member bytes in place through the archive's byte table: the plain
// loop, an AVX2 form and an AVX-512 form with byte permutes, the best one the processor has
// chosen once (the same bytes whichever runs).
#pragma once

#include <cstddef>
#include <cstdint>

// Through the form chosen when the program started.
void UnscrambleBlock(uint8_t* bytes, size_t count);

namespace unscramble {
void Plain(uint8_t* bytes, size_t count, const uint8_t* table);
// Only where HasAvx2() and HasAvx512() say so.
void Avx2(uint8_t* bytes, size_t count, const uint8_t* table);
void Avx512(uint8_t* bytes, size_t count, const uint8_t* table);
bool HasAvx2();
bool HasAvx512();
}  // namespace unscramble
