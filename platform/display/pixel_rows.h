// Row loops of 16-bit surfaces in four forms: the plain loop (the reference, and what runs on
// processors without vector units), SSE2 (always present on x86-64), AVX2 and AVX-512 (with the
// byte and word instructions and their narrow forms; used when the processor has them). The form is
// chosen once, when the program starts; tests and benchmarks may choose another to compare them.
// Every form gives the same pixels, bit for bit. A loop without an AVX-512 form of its own runs its
// AVX2 form there.
#pragma once

#include <cstdint>

namespace tess::display {

enum class SimdPath : uint8_t { Plain, Sse2, Avx2, Avx512 };

// The best form this processor runs.
SimdPath BestSimdPath();
// The form in use; the best one unless chosen otherwise.
SimdPath ActiveSimdPath();
// Whether this processor can run a form.
bool SimdPathAvailable(SimdPath path);
// Chooses the form in use; false (and nothing changes) when the processor cannot run it.
bool UseSimdPath(SimdPath path);
const char* SimdPathName(SimdPath path);

// Copies `count` pixels, leaving the destination pixel where the source pixel equals `key`.
// Overlapping rows give what the plain forward loop gives.
void CopyKeyedRow(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key);

namespace simd {
// The forms themselves (the AVX2 and AVX-512 ones only where SimdPathAvailable says so).
void CopyKeyedRowPlain(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key);
void CopyKeyedRowSse2(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key);
void CopyKeyedRowAvx2(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key);
void CopyKeyedRowAvx512(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key);
}  // namespace simd

}  // namespace tess::display
