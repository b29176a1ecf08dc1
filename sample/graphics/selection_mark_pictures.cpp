#include "sample/graphics/selection_mark_pictures.h"

#include <cmath>
#include <cstdint>

#include "sample/graphics/catalogue_writer.h"

namespace {

constexpr int32_t RingClasses = 7;
constexpr int32_t RingWidths[RingClasses] = {44, 65, 97, 141, 197, 300, 396};
constexpr int32_t RingHeights[RingClasses] = {33, 49, 73, 105, 147, 228, 301};
constexpr int32_t LocalX[RingClasses] = {0, 0, 0, 0, 0, 422, 722};
constexpr int32_t LocalY[RingClasses] = {0, 33, 82, 155, 260, 0, 0};
constexpr int32_t OtherX[RingClasses] = {218, 218, 218, 218, 218, 422, 722};
constexpr int32_t OtherY[RingClasses] = {0, 33, 82, 155, 260, 228, 301};
// The small rings of the local player's ranked units lie 408 rows lower, 66 pixels apart; the
// speaking unit's beside them.
constexpr int32_t RankRow = 408, RankStep = 66, RankLooks = 5, SpeakingX = 330;

constexpr Rgb24 OwnRing = 0x40E050;
constexpr Rgb24 OtherRing = 0xE04838;
constexpr Rgb24 RankGold = 0xF0C840;
constexpr Rgb24 SpeakingRing = 0xF8F0A0;
constexpr Rgb24 RingShadow = 0x102010;

// An ellipse's outline inside the rectangle, `thickness` pixels wide.
void Ellipse(RgbImage& sheet, int32_t x, int32_t y, int32_t w, int32_t h, double thickness,
             Rgb24 colour) {
    const double a = w / 2.0, b = h / 2.0;
    for (int32_t py = 0; py < h; ++py) {
        for (int32_t px = 0; px < w; ++px) {
            const double dx = px + 0.5 - a, dy = py + 0.5 - b;
            const double outer = (dx * dx) / (a * a) + (dy * dy) / (b * b);
            const double ia = a - thickness, ib = b - thickness;
            const double inner =
                ia > 0 && ib > 0 ? (dx * dx) / (ia * ia) + (dy * dy) / (ib * ib) : 2.0;
            if (outer <= 1.0 && inner > 1.0 && x + px < sheet.width && y + py < sheet.height)
                sheet.At(x + px, y + py) = colour;
        }
    }
}

// A ring: a dark rim outside a bright band, so that it reads on light and dark ground.
void Ring(RgbImage& sheet, int32_t x, int32_t y, int32_t w, int32_t h, Rgb24 colour) {
    Ellipse(sheet, x, y, w, h, 3.0, RingShadow);
    Ellipse(sheet, x + 1, y + 1, w - 2, h - 2, 1.6, colour);
}

// A bar: a dark case and `fill` of `of` parts of its length in `colour`.
void Bar(RgbImage& sheet, int32_t x, int32_t y, int32_t w, int32_t fill, int32_t of, Rgb24 colour) {
    sheet.Fill(x, y, w, 7, 0x181818);
    sheet.Fill(x + 1, y + 1, (w - 2) * fill / of, 5, colour);
}

}  // namespace

void DrawSelectionMarks(RgbImage& sheet) {
    for (int32_t c = 0; c < RingClasses; ++c) {
        Ring(sheet, LocalX[c], LocalY[c], RingWidths[c], RingHeights[c], OwnRing);
        Ring(sheet, OtherX[c], OtherY[c], RingWidths[c], RingHeights[c], OtherRing);
    }
    // Ranks 1 to 4 show as many golden studs on the ring's far side; heroes and the highest
    // ranks a golden ring.
    for (int32_t c = 0; c < 2; ++c) {
        const int32_t w = RingWidths[c], h = RingHeights[c], y = LocalY[c] + RankRow;
        for (int32_t look = 0; look < RankLooks; ++look) {
            const int32_t x = RankStep * look;
            if (look == RankLooks - 1) {
                Ring(sheet, x, y, w, h, RankGold);
                continue;
            }
            Ring(sheet, x, y, w, h, OwnRing);
            for (int32_t s = 0; s <= look; ++s)
                sheet.Fill(x + w / 2 - 2 * (look + 1) + 4 * s, y + 1, 3, 3, RankGold);
        }
        Ring(sheet, SpeakingX, y, w, h, SpeakingRing);
    }
    // The buildings' health bars (row r is 16 - r sixteenths full) and the mana bars (row m is
    // 8 - m eighths full), beside the units' health bars of the panel's pieces.
    for (int32_t r = 0; r < 16; ++r)
        Bar(sheet, 142, 7 * r, 76, 16 - r, 16, r < 6 ? 0x40C040 : r < 11 ? 0xE0C030 : 0xD04030);
    for (int32_t m = 0; m < 8; ++m) Bar(sheet, 142, 7 * (m + 16), 32, 8 - m, 8, 0x4070F0);
}
