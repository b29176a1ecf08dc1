#include "sample/graphics/cursor_sample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "sample/graphics/catalogue_writer.h"

namespace {

constexpr int32_t Cell = 32;
// The numbered pictures of the catalogue end below this; the cursor picture comes after them.
constexpr int32_t FirstFreePicture = 600;

// Whether a point of a cell lies on the arrow (tip at 0, 0).
bool OnArrow(int32_t x, int32_t y) {
    if (y < 17 && x <= y * 5 / 8) return true;                                   // the head
    return y >= 11 && y < 24 && x >= 3 + (y - 11) / 2 && x <= 6 + (y - 11) / 2;  // the tail
}

// Draws an arrow into cell `cell` of the strip: a black edge around a filled body.
void DrawArrow(RgbImage& image, int32_t cell, Rgb24 fill) {
    for (int32_t y = 0; y < Cell; ++y) {
        for (int32_t x = 0; x < Cell; ++x) {
            if (!OnArrow(x, y)) continue;
            const bool edge = !OnArrow(x - 1, y) || !OnArrow(x + 1, y) || !OnArrow(x, y - 1) ||
                              !OnArrow(x, y + 1) || x == 0;
            image.At(cell * Cell + x, y) = edge ? 0x000000 : fill;
        }
    }
}

// Draws one frame of the busy cursor: a ring of eight dots, the lit one moving round.
void DrawBusy(RgbImage& image, int32_t cell, int32_t lit) {
    const int32_t cx = cell * Cell + Cell / 2;
    const int32_t cy = Cell / 2;
    image.Disc(cx, cy, 13, 0x202020);
    for (int32_t i = 0; i < 8; ++i) {
        const double angle = i * 3.14159265358979 / 4;
        const int32_t x = cx + static_cast<int32_t>(std::lround(9 * std::cos(angle)));
        const int32_t y = cy + static_cast<int32_t>(std::lround(9 * std::sin(angle)));
        image.Disc(x, y, 2, i == lit || i == (lit + 7) % 8 ? 0xFFD040 : 0x806020);
    }
}

CursorRecord Arrow(const char* label, int32_t picture, int32_t cell) {
    CursorRecord record;
    record.label = label;
    record.picture = picture;
    record.width = Cell;
    record.height = Cell;
    record.frameCount = 1;
    record.frames[0] = {cell * Cell, 0, 0};
    return record;
}

}  // namespace

void AddSampleCursors(CatalogueWriter& writer) {
    // Cells: 0 white arrow, 1 highlighted arrow, 2 pressed arrow, 3 and 4 the campaign map's,
    // 5 to 12 the busy frames.
    constexpr int32_t BusyFrames = 8;
    RgbImage image((5 + BusyFrames) * Cell, Cell, Magenta);
    DrawArrow(image, 0, 0xFFFFFF);
    DrawArrow(image, 1, 0xFFE060);
    DrawArrow(image, 2, 0xB0B0B0);
    DrawArrow(image, 3, 0x60D060);
    DrawArrow(image, 4, 0xE06060);
    for (int32_t i = 0; i < BusyFrames; ++i) DrawBusy(image, 5 + i, i);

    const int32_t picture = std::max(FirstFreePicture, writer.PictureCount() + 1);
    PictureRecord record;
    record.label = "mouse cursors";
    record.archiveName = SamplePictureArchive;
    record.fileName = "Cursors.bmp";
    record.width = image.width;
    record.height = image.height;
    record.releasePriority = 4;
    record.colourKeyed = 1;
    record.purgeable = 0;
    writer.SetPictureFile(picture, record, EncodeBmp24(image));

    writer.SetCursor(1, Arrow("normal", picture, 0));
    writer.SetCursor(2, Arrow("hover", picture, 1));
    writer.SetCursor(3, Arrow("pressed", picture, 2));
    writer.SetCursor(4, Arrow("normal", picture, 0));
    CursorRecord busy = Arrow("busy", picture, 5);
    busy.frameCount = BusyFrames;
    busy.hotSpotX = Cell / 2;
    busy.hotSpotY = Cell / 2;
    for (int32_t i = 0; i < BusyFrames; ++i) busy.frames[i] = {(5 + i) * Cell, 0, 100};
    writer.SetCursor(5, busy);
    // Cursors 6 to 14 stay empty records: asking for one keeps the cursor shown.
    writer.SetCursor(15, Arrow("may attack", picture, 3));
    writer.SetCursor(16, Arrow("may not attack", picture, 4));
}
