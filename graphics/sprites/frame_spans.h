// The draw-ready form of a run-length frame picture: its rows decoded once, when the picture is
// read, into spans, so that a draw copies and looks up contiguous stretches instead of reading
// codes pixel by pixel, and clipping trims spans rather than pixels.
//
// A row is coded once across all its 128-pixel strips: the codes of strip s start where the
// codes of the strip before it reach column 128 x s. The spans are cut at the strips' edges and
// kept per strip, row after row, so that the spans of a cell's rows in one strip lie one after
// the other: a draw runs through them in one loop per strip. A picture whose strips do not
// continue each other, or whose rows overlap so much that decoding them would take more than a
// few passes over the row data, is not decoded, and is drawn from its codes.
#pragma once

#include <cstddef>
#include <cstdint>

struct FrameSpan {
    uint16_t x = 0;  // the first column on the sheet
    uint16_t length = 0;
    uint16_t row = 0;      // the sheet row
    uint16_t classes = 0;  // literal stretches: FrameSpanGlow | FrameSpanShadow
    uint32_t offset = 0;   // literal stretches: where their indices start in the row data
};
static_assert(sizeof(FrameSpan) == 12);

inline constexpr uint16_t FrameSpanGlow = 1;    // holds glow-class pixels (239..246)
inline constexpr uint16_t FrameSpanShadow = 2;  // holds shadow-class pixels (247..254)

// Where a strip's row starts in the literal stretches and the shadow runs. Each strip has one
// more entry than the sheet has rows, so that entry y + 1 ends row y.
struct FrameSpanRow {
    uint32_t literals = 0;
    uint32_t runs = 0;
};
