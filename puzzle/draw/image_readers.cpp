/*
 * Turns the bytes of a TGA or BMP file into a Picture with its top row first. Both decoders work
 * in the same order: they pull the header through a HeaderReader in file order, refuse values they
 * do not support, compare the pixel bytes needed with the bytes left, and only then write to the
 * output. A refused file therefore leaves the caller's Picture as it was. ReadPictureFile is the
 * separate step that loads the bytes and caps their number.
 */
#include "puzzle/draw/image_readers.h"

#include <cstdio>

#include "puzzle/draw/textures.h"

namespace {

// Little-endian fields of a picture header, each read checked against the end of the data.
class HeaderReader {
public:
    // Source and error are kept as references, so both must outlive the reader.
    HeaderReader(std::span<const uint8_t> data, const std::string& source, std::string& error)
        : data_(data), source_(source), error_(error) {}

    // On failure out keeps its value and the message is set. Callers chain the reads with ||, so
    // the first field that fails ends the chain and its message stands.
    bool U8(uint32_t& out, const char* field) { return Read(out, 1, field); }
    bool U16(uint32_t& out, const char* field) { return Read(out, 2, field); }
    bool U32(uint32_t& out, const char* field) { return Read(out, 4, field); }
    // Reinterprets the four bytes as signed, so FF FF FF FF reads as -1. BMP needs this for its
    // negative heights.
    bool I32(int32_t& out, const char* field) {
        uint32_t raw = 0;
        if (!Read(raw, 4, field)) return false;
        out = static_cast<int32_t>(raw);
        return true;
    }
    size_t Offset() const { return offset_; }

    // Reports a field that was read but holds a value the reader refuses.
    bool Refuse(const char* field, size_t offset, const std::string& what) {
        error_ =
            source_ + ": field \"" + field + "\" at offset " + std::to_string(offset) + ": " + what;
        // Always false, so a caller can report and fail in one return statement.
        return false;
    }

private:
    bool Read(uint32_t& out, size_t count, const char* field) {
        // offset_ never passes the end of the data, so the subtraction cannot wrap. A failed read
        // does not move offset_, and the message gives the start of the field.
        if (count > data_.size() - offset_)
            return Refuse(field, offset_,
                          "needs " + std::to_string(count) + " bytes, " +
                              std::to_string(data_.size() - offset_) + " left");
        out = 0;
        // The lowest byte comes first: 42 4D reads as 0x4D42. The cast to uint32_t keeps the shift
        // by 24 out of signed arithmetic.
        for (size_t i = 0; i < count; ++i) out |= uint32_t(data_[offset_ + i]) << (8 * i);
        offset_ += count;
        return true;
    }

    std::span<const uint8_t> data_;
    const std::string& source_;
    std::string& error_;
    size_t offset_ = 0;
};

}  // namespace

bool DecodeTga(std::span<const uint8_t> bytes, const std::string& source, Picture& out,
               std::string& error) {
    HeaderReader r(bytes, source, error);
    uint32_t idLength = 0, mapType = 0, imageType = 0, mapStart = 0, mapLength = 0;
    uint32_t mapEntryBits = 0, xOrigin = 0, yOrigin = 0, width = 0, height = 0, depth = 0;
    uint32_t descriptor = 0;
    // The order of the reads is the file layout. These twelve fields take 18 bytes, the same 18
    // that pixelsOffset starts from, and the offsets given to Refuse below follow from it.
    if (!r.U8(idLength, "identifier length") || !r.U8(mapType, "colour-map type") ||
        !r.U8(imageType, "image type") || !r.U16(mapStart, "colour-map start") ||
        !r.U16(mapLength, "colour-map length") || !r.U8(mapEntryBits, "colour-map entry size") ||
        !r.U16(xOrigin, "x origin") || !r.U16(yOrigin, "y origin") || !r.U16(width, "width") ||
        !r.U16(height, "height") || !r.U8(depth, "pixel depth") || !r.U8(descriptor, "descriptor"))
        return false;
    (void)mapStart;
    (void)xOrigin;
    (void)yOrigin;
    // Only uncompressed true-colour pictures are read; a colour map present beside them is
    // skipped.
    if (mapType > 1)
        return r.Refuse("colour-map type", 1, "unknown type " + std::to_string(mapType));
    if (imageType != 2)
        return r.Refuse(
            "image type", 2,
            "type " + std::to_string(imageType) + " is not an uncompressed true-colour picture");
    if (width == 0 || width > uint32_t(MaxPictureSide))
        return r.Refuse("width", 12, "width " + std::to_string(width) + " is out of range");
    if (height == 0 || height > uint32_t(MaxPictureSide))
        return r.Refuse("height", 14, "height " + std::to_string(height) + " is out of range");
    // The low four bits of the descriptor count the alpha bits. They decide only for 32-bit
    // pixels; a 24-bit picture is taken whatever they say.
    const uint32_t alphaBits = descriptor & 0x0F;
    if (depth != 24 && !(depth == 32 && alphaBits == 8))
        return r.Refuse("pixel depth", 16,
                        std::to_string(depth) + " bits with " + std::to_string(alphaBits) +
                            " alpha bits is not supported (24, or 32 with 8 alpha bits)");

    // The identifier and the colour map lie between header and pixels. Entry sizes round up to
    // whole bytes: 256 entries of 15 bits take 2 bytes each, so without an identifier the pixels
    // start at 18 + 512 = 530.
    const size_t pixelsOffset =
        size_t(18) + idLength + size_t(mapLength) * ((mapEntryBits + 7) / 8);
    const size_t pixelBytes = depth / 8;
    // The side limits checked above keep this at 4096 * 4096 * 4 bytes or less, so the product
    // cannot overflow.
    const size_t needed = size_t(width) * height * pixelBytes;
    // The first test must come first: it keeps the subtraction in the second from wrapping.
    if (pixelsOffset > bytes.size() || needed > bytes.size() - pixelsOffset)
        return r.Refuse(
            "pixels", pixelsOffset,
            "needs " + std::to_string(needed) + " bytes, " +
                std::to_string(bytes.size() > pixelsOffset ? bytes.size() - pixelsOffset : 0) +
                " left");

    const int origin = int(descriptor >> 4) & 3;  // 0 bottom-left, 1 bottom-right, 2 top-left,
    const bool fromRight = origin & 1;            // 3 top-right
    const bool fromTop = origin & 2;
    out.width = int(width);
    out.height = int(height);
    // From here on nothing can fail, so the output is changed only for a picture that is accepted.
    out.texels.assign(size_t(width) * height, 0);
    const uint8_t* p = bytes.data() + pixelsOffset;
    for (uint32_t row = 0; row < height; ++row) {
        // The file is walked in stored order and the destination is computed. With a bottom origin
        // and height 3, stored row 0 goes to y 2.
        const uint32_t y = fromTop ? row : height - 1 - row;
        for (uint32_t column = 0; column < width; ++column) {
            const uint32_t x = fromRight ? width - 1 - column : column;
            const uint32_t alpha = depth == 32 ? p[3] : 255;
            out.texels[size_t(y) * width + x] = PackTexel(p[2], p[1], p[0], alpha);
            // TGA rows have no padding, so one pointer runs through the whole picture.
            p += pixelBytes;
        }
    }
    return true;
}

bool DecodeBmp24(std::span<const uint8_t> bytes, const std::string& source, Picture& out,
                 std::string& error) {
    HeaderReader r(bytes, source, error);
    uint32_t magic = 0, fileSize = 0, reserved1 = 0, reserved2 = 0, dataOffset = 0, infoSize = 0;
    uint32_t planes = 0, bits = 0, compression = 0;
    int32_t width = 0, height = 0;
    if (!r.U16(magic, "signature")) return false;
    // Tested before the remaining fields are read, so a short file of another kind is reported by
    // its signature and not as cut off.
    if (magic != 0x4D42) return r.Refuse("signature", 0, "not \"BM\"");
    if (!r.U32(fileSize, "file size") || !r.U16(reserved1, "reserved") ||
        !r.U16(reserved2, "reserved") || !r.U32(dataOffset, "pixel data offset") ||
        !r.U32(infoSize, "information header size"))
        return false;
    (void)fileSize;
    (void)reserved1;
    (void)reserved2;
    // Must precede the reads below: the older, smaller header stores width and height in 16 bits,
    // so they would be misread.
    if (infoSize < 40)
        return r.Refuse("information header size", 14, std::to_string(infoSize) + " is below 40");
    if (!r.I32(width, "width") || !r.I32(height, "height") || !r.U16(planes, "planes") ||
        !r.U16(bits, "bits per pixel") || !r.U32(compression, "compression"))
        return false;
    if (width <= 0 || width > MaxPictureSide)
        return r.Refuse("width", 18, "width " + std::to_string(width) + " is out of range");
    if (height == 0 || height < -MaxPictureSide || height > MaxPictureSide)
        return r.Refuse("height", 22, "height " + std::to_string(height) + " is out of range");
    if (planes != 1) return r.Refuse("planes", 26, std::to_string(planes) + " is not 1");
    if (bits != 24) return r.Refuse("bits per pixel", 28, std::to_string(bits) + " bits is not 24");
    if (compression != 0)
        return r.Refuse("compression", 30,
                        "method " + std::to_string(compression) + " is not uncompressed");
    const bool topDown = height < 0;
    // Widened before the sign change, since the negative of the lowest int32_t does not fit in 32
    // bits.
    const size_t rows = size_t(topDown ? -int64_t(height) : height);
    // A width of 5 has 15 bytes of pixels: (15 + 3) / 4 * 4 = 16 bytes per row.
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;  // rows are padded to 4 bytes
    // Pixels may not start inside the 14-byte file header or the information header, so with a
    // 40-byte one the lowest offset is 54. The upper bound keeps the subtraction below from
    // wrapping.
    if (dataOffset < 14 + size_t(infoSize) || dataOffset > bytes.size())
        return r.Refuse("pixel data offset", 10,
                        "offset " + std::to_string(dataOffset) + " lies outside the file");
    // The last row need not carry its padding.
    const size_t needed = stride * (rows - 1) + size_t(width) * 3;
    if (needed > bytes.size() - dataOffset)
        return r.Refuse("pixels", dataOffset,
                        "needs " + std::to_string(needed) + " bytes, " +
                            std::to_string(bytes.size() - dataOffset) + " left");

    out.width = width;
    out.height = int(rows);
    out.texels.assign(size_t(width) * rows, 0);
    for (size_t y = 0; y < rows; ++y) {
        // Output rows run from the top; a bottom-up file of 3 rows gives its stored row 2 to y 0.
        const size_t fileRow = topDown ? y : rows - 1 - y;
        // Found afresh from the stride for each row, which steps over the padding that the pixel
        // loop leaves unread.
        const uint8_t* p = bytes.data() + dataOffset + fileRow * stride;
        uint32_t* row = out.texels.data() + y * size_t(width);
        for (int x = 0; x < width; ++x, p += 3) row[x] = PackTexel(p[2], p[1], p[0], 255);
    }
    return true;
}

bool ReadPictureFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // *error is not touched here, so a caller that tells a missing file from an unreadable one
    // must clear it beforehand.
    if (file == nullptr) return false;
    bool ok = true;
    uint8_t chunk[65536];
    while (ok) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        // Checked before the chunk is added, so the vector never grows past the limit. A file of
        // exactly the limit is accepted.
        if (bytes.size() + got > MaxPictureFileBytes) {
            if (error != nullptr)
                *error = path + ": larger than " + std::to_string(MaxPictureFileBytes) + " bytes";
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        // A short read means the end or an error, and ferror tells which. A file whose size is a
        // multiple of the chunk takes one more read, which returns 0.
        if (got < sizeof chunk) {
            if (std::ferror(file)) {
                if (error != nullptr) *error = path + ": read error";
                ok = false;
            }
            break;
        }
    }
    std::fclose(file);
    // A failed read leaves no partial data behind.
    if (!ok) bytes.clear();
    return ok;
}
