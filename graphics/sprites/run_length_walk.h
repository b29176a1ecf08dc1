// The walks over the rows of a clipped run-length frame, shared by the plain and the vector forms
// of the frame drawing: over the codes (the reference, and the form for pictures whose rows were
// not decoded) and over the decoded spans (frame_spans.h).
//
// The walk over the codes hands its sink `Run(d, n)`, a shadow run's pixels inside the clip, and
// `Literals(d, data, limit, rs)`, the stretch of pixels at `data` up to the next run code but at
// most `limit` long, returning its length; `d` is null for the part of a stretch left of the clip,
// which is measured but not drawn. Every code is read only while it lies inside the picture's row
// data, and every pixel is written only inside the clipped frame, so a damaged row can cut a frame
// short but never write outside it.
//
// The walk over the spans hands its sink `Literals(d, indices, n, span)` and `Run(d, n)` for the
// parts of the cell's literal stretches and shadow runs inside the clip. It calls nothing but
// these, so that a file compiled for other instructions can use it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/sprites/animation_set.h"

namespace spritewalk {

template <class Sink>
void WalkRunLengthRows(const FramePicture& p, const FrameCell& cell, uint16_t* target,
                       ptrdiff_t pitch, const Sink& sink) {
    const bool rs = p.kind == FramePictureRs;
    const uint8_t* data = p.pixels.data();
    const size_t size = p.pixels.size();
    const uint32_t strip = static_cast<uint32_t>(cell.sheetX) >> 7;
    const int32_t skip = cell.sheetX & 127;
    const int32_t width = cell.width;
    // The offsets of the cell's rows in the strip's table, read here rather than through a call
    // per row.
    const uint8_t* offsets =
        data +
        (static_cast<size_t>(strip) * p.sheetHeight + static_cast<uint32_t>(cell.sheetY)) * 4;
    for (int32_t r = 0; r < cell.height; ++r) {
        uint16_t* dest = target + pitch * r;
        const uint8_t* o = offsets + static_cast<size_t>(r) * 4;
        size_t pos = static_cast<size_t>(o[0]) | static_cast<size_t>(o[1]) << 8 |
                     static_cast<size_t>(o[2]) << 16 | static_cast<size_t>(o[3]) << 24;
        int32_t at = -skip;
        while (at < width && pos < size) {
            const uint8_t b = data[pos];
            if (b == 255 || (rs && b == 250)) {
                if (pos + 1 >= size) break;
                const uint8_t n = data[pos + 1];
                pos += 2;
                if (b == 255) {
                    if (n == 255) break;  // end of the row
                } else {
                    const int32_t from = at > 0 ? at : 0;
                    const int32_t to = at + n < width ? at + n : width;
                    if (to > from) sink.Run(dest + from, to - from);
                }
                at += n;
                continue;
            }
            // A stretch of pixels up to the next code or the clipped width; the part left of the
            // clip is skipped.
            const size_t reach = static_cast<size_t>(at < 0 ? -at : width - at);
            const size_t limit = size - pos < reach ? size - pos : reach;
            const size_t n = sink.Literals(at >= 0 ? dest + at : nullptr, data + pos, limit, rs);
            pos += n;
            at += static_cast<int32_t>(n);
        }
    }
}

// The first of the spans [s, end) (in column order) that reaches beyond column `left`.
template <class Sink>
void WalkFrameSpans(const FramePicture& p, const FrameCell& cell, uint16_t* target, ptrdiff_t pitch,
                    const Sink& sink) {
    const int32_t left = cell.sheetX;
    const int32_t right = cell.sheetX + cell.width;
    const uint32_t top = static_cast<uint32_t>(cell.sheetY);
    const uint32_t bottom = top + static_cast<uint32_t>(cell.height);
    const uint8_t* data = p.pixels.data();
    // Strip by strip, the spans of the cell's rows lie one after the other.
    for (int32_t s = left / RleStripWidth; s <= (right - 1) / RleStripWidth; ++s) {
        const FrameSpanRow* rows = p.spanRows.data() + static_cast<size_t>(s) * (p.sheetHeight + 1);
        const FrameSpan* literals = p.literalSpans.data() + rows[top].literals;
        const FrameSpan* literalsEnd = p.literalSpans.data() + rows[bottom].literals;
        const FrameSpan* runs = p.runSpans.data() + rows[top].runs;
        const FrameSpan* runsEnd = p.runSpans.data() + rows[bottom].runs;
        // A cell as wide as the strip's columns (a frame alone on its sheet, or in a column of
        // frames) holds every span of its rows whole.
        const int64_t stripLeft = int64_t{s} * RleStripWidth;
        const int64_t stripEnd = stripLeft + RleStripWidth;
        const int64_t stripRight = stripEnd < p.sheetWidth ? stripEnd : int64_t{p.sheetWidth};
        if (left <= stripLeft && right >= stripRight) {
            for (; literals != literalsEnd; ++literals)
                sink.Literals(target + pitch * (literals->row - top) + (literals->x - left),
                              data + literals->offset, literals->length, *literals);
            for (; runs != runsEnd; ++runs)
                sink.Run(target + pitch * (runs->row - top) + (runs->x - left), runs->length);
            continue;
        }
        for (; literals != literalsEnd; ++literals) {
            const int32_t from = literals->x > left ? literals->x : left;
            const int32_t stop =
                literals->x + literals->length < right ? literals->x + literals->length : right;
            if (stop <= from) continue;
            sink.Literals(target + pitch * (literals->row - top) + (from - left),
                          data + literals->offset + (from - literals->x), stop - from, *literals);
        }
        for (; runs != runsEnd; ++runs) {
            const int32_t from = runs->x > left ? runs->x : left;
            const int32_t stop = runs->x + runs->length < right ? runs->x + runs->length : right;
            if (stop <= from) continue;
            sink.Run(target + pitch * (runs->row - top) + (from - left), stop - from);
        }
    }
}

}  // namespace spritewalk
