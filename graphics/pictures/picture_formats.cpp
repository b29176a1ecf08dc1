/*
 * Checks picture headers and turns BMP pixels into 16-bit rows for a display surface. A BMP passes
 * through three steps that share one BmpHeader: ParseBmpHeader fills it, BmpBlockHoldsPixels tests
 * its sides against the block's length, and DecodeBmpPixels then walks the rows at the stride
 * BmpRowBytes gives. For the paletted format only the header is read here; its palettes and
 * indices are left to the caller.
 */
#include "graphics/pictures/picture_formats.h"

#include <algorithm>
#include <cstring>

#include "graphics/pictures/pixel_colour.h"
#include "platform/bytes/bytes.h"

bool ParseBmpHeader(const uint8_t* data, size_t size, BmpHeader& out, std::string* error) {
    tess::bytes::ByteReader in(data, size, "BMP picture");
    const uint8_t b = in.U8("type");
    const uint8_t m = in.U8("type");
    // Tested only while the reader is still good, so that the message for a short file is not
    // replaced by one about the type.
    if (in.Ok() && (b != 'B' || m != 'M')) in.Fail("type", "not \"BM\"");
    out.fileSize = in.U32("file size");
    in.Skip(8, "reserved and pixel offset");
    in.Skip(4, "information header size");
    out.width = in.I32("width");
    out.height = in.I32("height");
    in.Skip(2, "planes");
    out.bitCount = in.U16("bit count");
    in.Skip(24, "rest of the information header");
    if (!in.Ok()) {
        if (error) *error = in.Error();
        return false;
    }
    return true;
}

int64_t BmpRowBytes(int32_t width, uint16_t bitCount) {
    // Widened to 64 bits before multiplying, then rounded up to whole 32-bit words: 3 pixels of 24
    // bits are 72 bits, so 3 words or 12 bytes.
    const int64_t bits = int64_t{width} * bitCount;
    return ((bits + 31) / 32) * 4;
}

namespace {

int64_t AbsHeight(int32_t height) {
    // Widened before the sign is changed, since -2,147,483,648 has no positive counterpart in
    // int32_t.
    return height < 0 ? -int64_t{height} : int64_t{height};
}

// Bytes of the block before the first row: the palette of 8-bit pictures.
size_t PixelStart(uint16_t bitCount) {
    return bitCount == 8 ? 1024 : 0;
}

bool Decodable(uint16_t bitCount) {
    return bitCount == 8 || bitCount == 15 || bitCount == 16 || bitCount == 24;
}

}  // namespace

bool BmpBlockHoldsPixels(const BmpHeader& header, size_t blockSize) {
    if (header.width < 0 || header.width > MaxPictureSide) return false;
    if (AbsHeight(header.height) > MaxPictureSide) return false;
    // Bit counts that are not decoded still need their rows: a header alone must not be able to
    // ask for a surface of any size.
    const uint16_t bits = std::max<uint16_t>(header.bitCount, 1);
    // An 8-bit picture of 100 x 50 needs 1024 + 100 * 50 = 6024 bytes. The side limits tested
    // above keep the product far from overflow.
    const int64_t need = int64_t(PixelStart(header.bitCount)) +
                         BmpRowBytes(header.width, bits) * AbsHeight(header.height);
    return need <= static_cast<int64_t>(blockSize);
}

void DecodeBmpPixels(const BmpHeader& header, const uint8_t* block, size_t blockSize, bool is555,
                     uint8_t* dest, int32_t destPitchBytes) {
    // The loops below index the block without further tests and rely on this one.
    if (!Decodable(header.bitCount) || !BmpBlockHoldsPixels(header, blockSize)) return;
    const int32_t width = header.width;
    const int32_t height = static_cast<int32_t>(AbsHeight(header.height));
    const bool bottomUp = header.height > 0;
    const int64_t rowBytes = BmpRowBytes(width, header.bitCount);
    const uint8_t* pixels = block + PixelStart(header.bitCount);

    uint16_t palette[256] = {};
    if (header.bitCount == 8) {
        for (int i = 0; i < 256; ++i) {
            const uint8_t* e = block + i * 4;
            // Entries are stored blue, green, red, so the bytes are passed in reverse.
            palette[i] = PackDisplayColour(e[2], e[1], e[0], is555);
        }
    }
    for (int32_t row = 0; row < height; ++row) {
        // File row `row` holds picture row height - 1 - row when stored bottom-up.
        const int32_t y = bottomUp ? height - 1 - row : row;
        const uint8_t* src = pixels + rowBytes * row;
        uint8_t* out = dest + static_cast<int64_t>(destPitchBytes) * y;
        for (int32_t x = 0; x < width; ++x) {
            uint16_t p = 0;
            switch (header.bitCount) {
                case 8:
                    p = palette[src[x]];
                    break;
                case 15:
                case 16:
                    p = tess::bytes::LoadU16(src + x * 2);
                    // On 5-5-5 bit 15 is set as in every other packed colour, so that file
                    // magenta equals the colour key.
                    p = is555 ? static_cast<uint16_t>(p | 0x8000) : Convert555To565(p);
                    break;
                default:  // 24
                    p = PackDisplayColour(src[x * 3 + 2], src[x * 3 + 1], src[x * 3], is555);
                    break;
            }
            tess::bytes::StoreU16(out + x * 2, p);
        }
    }
}

bool ParseKpl8Header(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
    if (size < Kpl8HeaderSize) return false;
    // Eight bytes take in the terminator after the seven characters, so a longer word that begins
    // alike is refused.
    if (std::memcmp(data, Kpl8Signature, 8) != 0) return false;
    width = tess::bytes::LoadU16(data + 8);
    height = tess::bytes::LoadU16(data + 10);
    return true;
}
