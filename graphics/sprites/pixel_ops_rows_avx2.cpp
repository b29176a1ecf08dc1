// Compiled with -mavx2: reached only when the processor has AVX2.
#include <immintrin.h>

#include <cstdint>

#include "graphics/sprites/pixel_ops_rows.h"

namespace {
// clang-format off
#define PIXEL_VECTOR_BYTES 32
#include "platform/display/pixel_vector.h"
#include "graphics/sprites/pixel_ops_rows_kernels.inc"
// clang-format on
}  // namespace

const PixelRowOperations pixelrows::Avx2 = VectorOperations;
