/*
 * Compiles the shared row kernels for 16-byte vectors, inside an unnamed namespace so this build
 * stays private, and wraps one as the SSE2 form.
 */
#include <emmintrin.h>

#include <cstdint>

#include "platform/display/pixel_rows.h"

namespace {
// clang-format off
#define PIXEL_VECTOR_BYTES 16
#include "platform/display/pixel_vector.h"
#include "platform/display/pixel_rows_kernels.inc"
// clang-format on
}  // namespace

namespace tess::display::simd {

void CopyKeyedRowSse2(uint16_t* to, const uint16_t* from, int32_t count, uint16_t key) {
    CopyKeyedRowVector(to, from, count, key);
}

}  // namespace tess::display::simd
