// Compiled with -mavx512f -mavx512bw -mavx512vl: reached only when the processor has them.
#include <immintrin.h>

#include <cstdint>

#include "graphics/text/text_run_rows.h"

namespace {
// clang-format off
#define PIXEL_VECTOR_BYTES 64
#include "platform/display/pixel_vector.h"
#include "graphics/text/text_run_rows_kernel.inc"
// clang-format on
}  // namespace

void textrows::RunRowAvx512(uint16_t* d, const uint8_t* const* planes, int32_t planeCount,
                            const uint16_t* segments, int32_t segmentCount, int32_t from,
                            int32_t to, const GlyphOpColours& colours, bool is555) {
    RunRowVector(d, planes, planeCount, segments, segmentCount, from, to, colours, is555);
}
