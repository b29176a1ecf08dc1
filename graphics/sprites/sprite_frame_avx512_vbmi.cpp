// Compiled with -mavx512f -mavx512bw -mavx512vl -mavx512vbmi: reached only when the
// processor has them.
#include <immintrin.h>

#include "graphics/sprites/palette_registers_avx512.h"
#include "graphics/sprites/run_length_walk.h"
#include "graphics/sprites/sprite_frame_forms.h"

// clang-format off
#define SPRITE_SPANS_ENTRY DrawFrameSpansAvx512Vbmi
#include "graphics/sprites/sprite_frame_avx512_kernels.inc"
// clang-format on
