#include "sample/graphics/item_dialog_pictures.h"

#include <cmath>

#include "sample/graphics/catalogue_writer.h"

namespace {

// A 50 x 50 slot frame: two rings of a colour around a keyed (see-through) middle.
void SlotFrame(RgbImage& sheet, int32_t x, int32_t y, Rgb24 colour, int32_t rings) {
    sheet.Fill(x, y, 50, 50, Magenta);
    for (int32_t r = 0; r < rings; ++r) sheet.Frame(x + r, y + r, 50 - 2 * r, 50 - 2 * r, colour);
}

}  // namespace

void DrawItemDialogPieces(RgbImage& sheet) {
    SlotFrame(sheet, 488, 519, 0xF0D060, 3);  // hovered or picked
    SlotFrame(sheet, 488, 569, 0xE04030, 3);  // hovered, the picked item cannot go there
    SlotFrame(sheet, 538, 519, 0x60D070, 1);  // the picked item could go there
    SlotFrame(sheet, 538, 569, 0x803028, 1);  // it could not
    // Eight sparkle frames of 40 x 46: a star whose rays turn a little from frame to frame.
    for (int32_t f = 0; f < 8; ++f) {
        const int32_t x0 = 392 + 40 * f, y0 = 669;
        sheet.Fill(x0, y0, 40, 46, Magenta);
        const double turn = f * 3.14159265 / 16;
        for (int32_t ray = 0; ray < 4; ++ray) {
            const double a = turn + ray * 3.14159265 / 4;
            for (int32_t t = -12; t <= 12; ++t) {
                const int32_t px = x0 + 20 + static_cast<int32_t>(std::lround(t * std::cos(a)));
                const int32_t py = y0 + 23 + static_cast<int32_t>(std::lround(t * std::sin(a)));
                sheet.Fill(px, py, 1, 1, std::abs(t) < 4 ? 0xFFFFFF : 0xF8E890);
            }
        }
    }
}
