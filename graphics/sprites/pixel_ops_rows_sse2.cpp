/*
 * Builds the SSE2 row table from the shared kernels, with the vector width defined before their
 * include.
 */
#include <emmintrin.h>

#include <cstdint>

#include "graphics/sprites/pixel_ops_rows.h"

namespace {
// clang-format off
#define PIXEL_VECTOR_BYTES 16
#include "platform/display/pixel_vector.h"
#include "graphics/sprites/pixel_ops_rows_kernels.inc"
// clang-format on
}  // namespace

const PixelRowOperations pixelrows::Sse2 = VectorOperations;
