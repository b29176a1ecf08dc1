// The two picture file formats of the catalogue's pictures.
//
// Windows BMP: the 14-byte file header and 40-byte information header (type "BM", file size,
// width, height, bit count are used), then for 8 bits 256 palette entries (blue, green, red,
// reserved) and the rows, for 15, 16 or 24 bits the rows at once; rows bottom-up, each padded to
// a multiple of 4 bytes.
//
// "KPL8BMP": a 20-byte header (signature with its terminator, width and height as unsigned
// 16-bit), 32 palettes of 256 5-6-5 colours, then width x height palette indices, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t BmpHeaderSize = 54;
inline constexpr size_t Kpl8HeaderSize = 20;
inline constexpr const char* Kpl8Signature = "KPL8BMP";
inline constexpr int32_t Kpl8PaletteCount = 32;
inline constexpr size_t Kpl8PaletteBytes = 32 * 256 * 2;  // 16,384
inline constexpr size_t Kpl8PixelsOffset = Kpl8HeaderSize + Kpl8PaletteBytes;
// The palette through which 8-bit pictures are drawn.
inline constexpr int32_t Kpl8DrawPalette = 4;
// The largest picture side the loaders accept (a surface of 32 MiB at most); the interface's
// largest pictures are screen backgrounds of 1,600 x 1,200.
inline constexpr int32_t MaxPictureSide = 4096;

struct BmpHeader {
    uint32_t fileSize = 0;
    int32_t width = 0;
    int32_t height = 0;  // positive: rows bottom-up; negative: top-down
    uint16_t bitCount = 0;
};

// Reads the 54 header bytes. False (with the field and offset in `error`) when they do not
// start with "BM" or the size is short.
bool ParseBmpHeader(const uint8_t* data, size_t size, BmpHeader& out, std::string* error);
// The bytes one row of pixels takes in the file (padded to 4).
int64_t BmpRowBytes(int32_t width, uint16_t bitCount);
// Whether the sides are within MaxPictureSide and the block after the header (file size - 54
// bytes) holds every row of the picture, whatever the bit count (at least one bit a pixel, and
// the palette before the rows of an 8-bit picture), so that no surface is made that the file
// does not fill.
bool BmpBlockHoldsPixels(const BmpHeader& header, size_t blockSize);
// Writes the block's pixels into 16-bit rows (top row first) of `width` x |height| pixels.
// Bit counts other than 8, 15, 16 and 24 write nothing. The caller checked the block with
// BmpBlockHoldsPixels.
void DecodeBmpPixels(const BmpHeader& header, const uint8_t* block, size_t blockSize, bool is555,
                     uint8_t* dest, int32_t destPitchBytes);

// Reads the 20-byte header of an 8-bit picture; false when it is short or its signature differs.
bool ParseKpl8Header(const uint8_t* data, size_t size, int32_t& width, int32_t& height);
// The whole file size of an 8-bit picture of that size.
inline size_t Kpl8FileSize(int32_t width, int32_t height) {
    return Kpl8PixelsOffset + static_cast<size_t>(width) * static_cast<size_t>(height);
}
// Colour `index` of palette `palette` in an 8-bit picture's block (5-6-5 as stored, or as
// converted when loaded on a 5-5-5 display).
inline uint16_t Kpl8PaletteColour(const uint8_t* block, int32_t palette, uint8_t index) {
    const uint8_t* p = block + Kpl8HeaderSize + (static_cast<size_t>(palette) * 256 + index) * 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
