// The forms of drawing a run-length frame beyond the plain loops of sprite_frame.cpp, which stay
// the reference: each gives their pixels, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/pixel_ops.h"

// The effect modes of one draw as DrawFrameCell settled them: the shadow and glow classes'
// modes (0..29) and the whole-frame operation's table entry (-1 for none).
struct RunLengthDrawModes {
    int32_t shadow = 0;
    int32_t glow = 0;
    int32_t whole = -1;
    bool is555 = false;
};

// The AVX-512 form over the decoded spans: the palette stays in registers for the whole frame,
// and 32 pixels at a time are looked up, darkened and blended in them. Only for processors with
// AVX-512 (F, BW, VL), and pictures whose rows were decoded.
void DrawFrameSpansAvx512(const FramePicture& picture, const FrameCell& cell, uint16_t* target,
                          ptrdiff_t pitch, const uint16_t* palette,
                          const PixelOperationTable& table, const RunLengthDrawModes& modes);
// The same with the palette's bytes in registers, looked up 64 pixels at a time by byte
// permutes: for processors that have them as well (VBMI).
void DrawFrameSpansAvx512Vbmi(const FramePicture& picture, const FrameCell& cell, uint16_t* target,
                              ptrdiff_t pitch, const uint16_t* palette,
                              const PixelOperationTable& table, const RunLengthDrawModes& modes);

// Whether the AVX-512 form looks the palette up by byte permutes: on where the processor has
// them, unless turned off (the tests hold both lookups to the plain loops). Returns whether it
// will.
bool UseAvx512ByteLookups(bool on);
