// Frame pictures of the animation sets: reading run-length and 8-bit bitmap sheets, finding a
// frame's cell on its sheet, and the hit test.

#include <algorithm>

#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "platform/bytes/bytes.h"

using tess::bytes::ByteReader;

namespace {

// Large enough for every sheet the game draws, small enough that a damaged size cannot ask for
// an absurd block.
constexpr int64_t MaxSheetPixels = int64_t{1} << 26;

// Each caller first seeks to the offending field, so the reader stands there when the failure is
// recorded. The 0 returned is the failure value of the readers below.
uint32_t Refuse(ByteReader& r, const char* field, const std::string& what, std::string& error) {
    r.Fail(field, what);
    error = r.Error();
    return 0;
}

// Checks everything before `out` is touched, so a refused sheet leaves it as it was. The result is
// the size of the row data, which cannot be 0 on success because the offset table alone takes at
// least 4 bytes.
uint32_t ReadRunLength(ByteReader& r, uint8_t kind, bool is555, FramePicture& out,
                       std::string& error) {
    const uint32_t rowBytes = r.U32("row data size");
    const int16_t width = r.I16("sheet width");
    const int16_t height = r.I16("sheet height");
    std::array<uint16_t, ShadeBankCount * PaletteSize> palettes{};
    // The file's colours are 5-6-5. Converted ones have bit 15 clear: 0xF81F becomes 0x7C1F.
    for (uint16_t& colour : palettes) {
        const uint16_t c = r.U16("palettes");
        colour = is555 ? Convert565To555(c) : c;
    }
    r.Skip(12, "unused");
    if (!r.Ok()) {
        error = r.Error();
        return 0;
    }
    // The width follows the two magic bytes and the four-byte row data size.
    r.Seek(6, "sheet width");
    if (width <= 0 || height <= 0)
        return Refuse(
            r, "sheet width",
            "sheet of " + std::to_string(width) + " x " + std::to_string(height) + " pixels",
            error);
    r.Seek(RleHeaderSize, "row data");
    // A sheet is cut into vertical strips, the last of which may be narrower. The table has one
    // 4-byte offset per strip and row. The hit test finds the strip with X >> 7, which relies on
    // strips of 128 pixels: 300 pixels need 3 strips, and 100 rows of them a table of 1,200 bytes.
    const uint64_t strips = (static_cast<uint64_t>(width) + RleStripWidth - 1) / RleStripWidth;
    const uint64_t tableBytes = strips * static_cast<uint64_t>(height) * 4;
    if (rowBytes > r.Remaining())
        return Refuse(r, "row data",
                      "row data of " + std::to_string(rowBytes) + " bytes, " +
                          std::to_string(r.Remaining()) + " in the member",
                      error);
    if (tableBytes > rowBytes)
        return Refuse(r, "row data",
                      "offset table of " + std::to_string(tableBytes) + " bytes does not fit " +
                          std::to_string(rowBytes),
                      error);
    std::vector<uint8_t> rows(rowBytes);
    if (!r.Bytes(rows.data(), rowBytes, "row data")) {
        error = r.Error();
        return 0;
    }
    // Offsets count from the start of the block, table included. Checking them here lets the hit
    // test start at a row without testing its offset again.
    for (uint64_t i = 0; i < strips * static_cast<uint64_t>(height); ++i) {
        const uint32_t offset = tess::bytes::LoadU32(rows.data() + i * 4);
        if (offset < tableBytes || offset >= rowBytes) {
            r.Seek(RleHeaderSize + static_cast<size_t>(i) * 4, "row offset");
            return Refuse(r, "row offset",
                          "offset " + std::to_string(offset) + " outside the row codes", error);
        }
    }
    out.sheetWidth = static_cast<uint32_t>(width);
    out.sheetHeight = static_cast<uint32_t>(height);
    out.kind = kind;
    out.palettes = palettes;
    out.pixels = std::move(rows);
    // The decoder receives nothing but `out`, so the sheet size, kind, palettes and row data have
    // to be in place first.
    DecodeFrameSpans(out);
    return rowBytes;
}

// Stores the rows top-down and without padding, so that pixel (X, Y) lies at Y * width + X.
// Returns the number of pixels.
uint32_t ReadBitmap(ByteReader& r, bool is555, FramePicture& out, std::string& error) {
    const uint32_t fileSize = r.U32("file size");
    r.Seek(18, "width");
    const int32_t width = r.I32("width");
    const int32_t height = r.I32("height");
    r.Skip(2, "planes");
    const uint16_t bits = r.U16("bits per pixel");
    if (!r.Ok() || r.Size() < BmpHeaderSize) {
        r.Seek(r.Size(), "header");
        // A failure already recorded by the reads above is kept.
        if (r.Ok()) r.Fail("header", "shorter than 54 bytes");
        error = r.Error();
        return 0;
    }
    r.Seek(28, "bits per pixel");
    if (bits != 8) return Refuse(r, "bits per pixel", std::to_string(bits) + ", not 8", error);
    r.Seek(18, "width");
    // Bottom-up files only: a negative height is refused. The product is taken in 64 bits so that
    // it cannot wrap below the limit; 8192 x 8192 is just allowed.
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > MaxSheetPixels)
        return Refuse(
            r, "width",
            "sheet of " + std::to_string(width) + " x " + std::to_string(height) + " pixels",
            error);
    // File rows are padded to a multiple of four bytes: a width of 33 takes 36.
    const int64_t stride = (static_cast<int64_t>(width) + 3) & ~int64_t{3};
    const int64_t need = static_cast<int64_t>(BmpHeaderSize) + 4 * PaletteSize + stride * height;
    r.Seek(2, "file size");
    // The size in the header must cover palette and rows, yet not exceed the data present. Surplus
    // bytes are accepted.
    if (fileSize < need || fileSize > r.Size())
        return Refuse(r, "file size",
                      std::to_string(fileSize) + " bytes; the palette and rows need " +
                          std::to_string(need) + ", the member holds " + std::to_string(r.Size()),
                      error);
    r.Seek(BmpHeaderSize, "palette");
    std::array<uint16_t, PaletteSize> palette{};
    for (uint16_t& colour : palette) {
        const uint8_t b = r.U8("palette");
        const uint8_t g = r.U8("palette");
        const uint8_t red = r.U8("palette");
        r.U8("palette");
        // Here 5-5-5 colours carry bit 15, unlike those of run-length sheets. Red 255, green 128,
        // blue 0 gives 0xFE00, or 0xFC00 in 5-6-5.
        colour = is555 ? static_cast<uint16_t>(0x8000 | (red >> 3) << 10 | (g >> 3) << 5 | b >> 3)
                       : static_cast<uint16_t>((red >> 3) << 11 | (g >> 2) << 5 | b >> 3);
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t fileRow = 0; fileRow < height; ++fileRow) {
        // The first row in the file is the bottom one: with a height of 50, file row 0 goes to row
        // 49.
        uint8_t* row = pixels.data() + static_cast<size_t>(height - 1 - fileRow) * width;
        r.Bytes(row, static_cast<size_t>(width), "rows");
        r.Skip(static_cast<size_t>(stride - width), "row padding");
    }
    if (!r.Ok()) {
        error = r.Error();
        return 0;
    }
    // A bitmap has a single palette, so every shade bank gets the same colours.
    for (int bank = 0; bank < ShadeBankCount; ++bank)
        std::copy(palette.begin(), palette.end(), out.palettes.begin() + bank * PaletteSize);
    out.sheetWidth = static_cast<uint32_t>(width);
    out.sheetHeight = static_cast<uint32_t>(height);
    out.kind = FramePictureBitmap;
    out.pixels = std::move(pixels);
    // Spans left from an earlier run-length sheet would not belong to these pixels.
    out.spanRows.clear();
    out.literalSpans.clear();
    out.runSpans.clear();
    return static_cast<uint32_t>(out.pixels.size());
}

}  // namespace

// The table runs down one strip before the next begins: on a sheet 100 high, strip 2, row 5 is
// entry 205, at byte 820. Valid only for run-length pictures, with strip and row inside the sheet.
uint32_t FramePicture::RowOffset(uint32_t strip, uint32_t row) const {
    return tess::bytes::LoadU32(pixels.data() +
                                (static_cast<size_t>(strip) * sheetHeight + row) * 4);
}

// The first two bytes choose the reader, not the member's name. Returns the size of the pixel
// block, or 0 with `error` set.
uint32_t ReadFramePicture(const uint8_t* data, size_t size, const std::string& source, bool is555,
                          FramePicture& out, std::string& error) {
    ByteReader r(data, size, source);
    const uint8_t m0 = r.U8("magic");
    const uint8_t m1 = r.U8("magic");
    if (!r.Ok()) {
        error = r.Error();
        return 0;
    }
    if (m0 == 'R' && m1 == 'L') return ReadRunLength(r, FramePictureRl, is555, out, error);
    if (m0 == 'R' && m1 == 'S') return ReadRunLength(r, FramePictureRs, is555, out, error);
    if (m0 == 'B' && m1 == 'M') return ReadBitmap(r, is555, out, error);
    r.Seek(0, "magic");
    return Refuse(r, "magic", "neither \"RL\", \"RS\" nor \"BM\"", error);
}

// Cells normally form a grid of equal frames, with `column` as the frame number. The result is cut
// to the sheet, and false means that nothing of the cell lies on it.
bool AnimationManager::FrameCellOf(const ActionRecord& action, int16_t actionIndex,
                                   const FramePicture& picture, int32_t row, int32_t column,
                                   FrameCell& out) const {
    const int32_t h8 = action.frameHeight;
    FrameCell cell{column * action.frameWidth, row * action.frameHeight, action.frameWidth,
                   action.frameHeight};
    // Columns 1 to 5 of action 8 are extra pictures below the first row of frames, and `row` does
    // not move them. With a frame height of 60, column 3 starts at y = 110 and column 4 at y =
    // 200.
    if (actionIndex == 8) {
        switch (column) {
            case 1:
                cell = {0, h8, 32, 50};
                break;
            case 2:
                cell = {33, h8, 32, 50};
                break;
            case 3:
                cell = {0, h8 + 50, 90, 90};
                break;
            case 4:
                cell = {0, h8 + 140, 90, 90};
                break;
            case 5:
                // A size of 0 gives 22 x 19, 1 gives 22 x 47, and 2 or more gives 50 x 47.
                cell = {90, h8 + 50, action.extraSize > 1 ? 50 : 22,
                        action.extraSize > 0 ? 47 : 19};
                break;
            default:
                break;
        }
    }
    if (row < 0 || column < 0 || cell.sheetX < 0 || cell.sheetY < 0) return false;
    const int64_t sheetW = picture.sheetWidth;
    const int64_t sheetH = picture.sheetHeight;
    if (cell.sheetX >= sheetW || cell.sheetY >= sheetH) return false;
    // On a sheet 100 wide, a cell 32 wide at x = 90 keeps 10 columns.
    cell.width = static_cast<int32_t>(std::min<int64_t>(cell.width, sheetW - cell.sheetX));
    cell.height = static_cast<int32_t>(std::min<int64_t>(cell.height, sheetH - cell.sheetY));
    out = cell;
    return cell.width > 0 && cell.height > 0;
}

// The point is relative to the frame's top left corner. The picture is loaded if needed, which may
// push others out of memory.
bool AnimationManager::IsAnimationPixelOpaque(uint16_t slot, int16_t action, int32_t row,
                                              int32_t column, int32_t x, int32_t y,
                                              bool countShadows) {
    if (!LoadAnimationAction(slot, action)) return false;
    const ActionRecord* a = Action(slot, action);
    const FramePicture* p = LoadedPicture(slot, action);
    if (a == nullptr || p == nullptr) return false;
    if (x < 0 || y < 0 || x >= a->frameWidth || y >= a->frameHeight) return false;
    FrameCell cell;
    if (!FrameCellOf(*a, action, *p, row, column, cell)) return false;
    const int64_t X = static_cast<int64_t>(cell.sheetX) + x;
    const int64_t Y = static_cast<int64_t>(cell.sheetY) + y;
    // The cell may have been cut at the sheet's edge, while x and y were tested against the full
    // frame.
    if (X >= p->sheetWidth || Y >= p->sheetHeight) return false;
    // Index 255 is transparent; `countShadows` has no effect on bitmaps.
    if (p->kind == FramePictureBitmap)
        return p->pixels[static_cast<size_t>(Y * p->sheetWidth + X)] < 255;

    const bool rs = p->kind == FramePictureRs;
    const uint8_t* data = p->pixels.data();
    const size_t size = p->pixels.size();
    // Column 300 lies in strip 2, at position 44 of its row.
    size_t pos = p->RowOffset(static_cast<uint32_t>(X >> 7), static_cast<uint32_t>(Y));
    const int64_t target = X & 127;
    int64_t at = 0;
    // `at` is the position of the next pixel in the strip. 255 and a count skip transparent
    // pixels, and in an RS sheet 250 and a count make a run of shadow; another byte is one pixel.
    // For 255, 10, 5, 6, positions 0 to 9 are empty, 10 has index 5 and 11 has index 6.
    while (pos < size) {
        const uint8_t b = data[pos++];
        if (b == 255 || (rs && b == 250)) {
            if (pos >= size) return false;
            const uint8_t n = data[pos++];
            // Only 255 followed by 255 ends the row; after 250, 255 is a plain run length.
            if (b == 255 && n == 255) return false;  // the row ends before the point
            if (at + n > target) return b == 250 && countShadows;
            at += n;
            continue;
        }
        // Indices from 247 up count as hit only when shadows do.
        if (at == target) return countShadows || b < 247;
        ++at;
    }
    return false;
}
