/*
 * Provides the drawing calls of RgbImage, encoders for BMP and Kpl8 images, and the writer that
 * gathers catalogue records and image files. Records are kept in tables numbered from 1, and image
 * bytes wait in a list of members, each with its archive's name. Nothing reaches the disk until
 * Write, which first adds the members to their archives and then saves the catalogue. The encoders
 * only return bytes, so a caller passes their result on to the writer.
 */
#include "sample/graphics/catalogue_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "frame/archives/archive_format.h"
#include "frame/archives/archive_manager.h"
#include "graphics/pictures/picture_formats.h"
#include "platform/bytes/bytes.h"

namespace fs = std::filesystem;
using tess::bytes::ByteWriter;

// Both sides are widened before they are multiplied, so that a large image does not overflow 32
// bits. Negative sizes would turn into huge counts and must not be passed.
RgbImage::RgbImage(int32_t w, int32_t h, Rgb24 fill)
    : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}

// Clips the rectangle to the image, with the right and bottom edges exclusive. x = -2 and w = 5
// colour columns 0 to 2, and an empty or negative size colours nothing.
void RgbImage::Fill(int32_t x, int32_t y, int32_t w, int32_t h, Rgb24 colour) {
    for (int32_t row = std::max(0, y); row < std::min(height, y + h); ++row) {
        for (int32_t col = std::max(0, x); col < std::min(width, x + w); ++col) {
            At(col, row) = colour;
        }
    }
}

// Interpolates each channel by row, so that the first row is exactly top and the last exactly
// bottom. Going from 64 to 16 over 160 rows, row 53 gets 64 - 48 * 53 / 159 = 48.
void RgbImage::Gradient(int32_t x, int32_t y, int32_t w, int32_t h, Rgb24 top, Rgb24 bottom) {
    for (int32_t k = 0; k < h; ++k) {
        auto channel = [&](int shift) {
            const int32_t a = (top >> shift) & 0xFF;
            const int32_t b = (bottom >> shift) & 0xFF;
            // The lower bound of 1 avoids a division by zero for a gradient one row high, which
            // then shows just the top colour.
            return static_cast<Rgb24>(a + (b - a) * k / std::max(1, h - 1)) << shift;
        };
        Fill(x, y + k, w, 1, channel(16) | channel(8) | channel(0));
    }
}

// The one-pixel lines lie inside the rectangle, so a frame with the same numbers as a Fill borders
// it without growing it. Clipping comes from Fill.
void RgbImage::Frame(int32_t x, int32_t y, int32_t w, int32_t h, Rgb24 colour) {
    Fill(x, y, w, 1, colour);
    Fill(x, y + h - 1, w, 1, colour);
    Fill(x, y, 1, h, colour);
    Fill(x + w - 1, y, 1, h, colour);
}

// Tests each point of the enclosing square, which makes the disc 2 * radius + 1 pixels wide.
// Radius 0 gives a single pixel and a negative one gives nothing.
void RgbImage::Disc(int32_t cx, int32_t cy, int32_t radius, Rgb24 colour) {
    for (int32_t dy = -radius; dy <= radius; ++dy) {
        for (int32_t dx = -radius; dx <= radius; ++dx) {
            if (dx * dx + dy * dy > radius * radius) continue;
            const int32_t px = cx + dx;
            const int32_t py = cy + dy;
            if (px >= 0 && py >= 0 && px < width && py < height) At(px, py) = colour;
        }
    }
}

namespace {

// The 54 header bytes of a BMP of `width` x `height` (bottom-up) with `extra` bytes of palette.
void WriteBmpHeader(ByteWriter& w, int32_t width, int32_t height, uint16_t bits, uint32_t extra) {
    // Counts whole rows with their padding. The encoders must write exactly this many bytes after
    // the palette, since the file size and the image size below both rest on it.
    const uint32_t pixelBytes = static_cast<uint32_t>(BmpRowBytes(width, bits) * height);
    w.U8('B');
    w.U8('M');
    w.U32(static_cast<uint32_t>(BmpHeaderSize) + extra + pixelBytes);
    w.U32(0);
    // The offset at which the pixels start, so `extra` must equal the palette bytes that the
    // caller writes next.
    w.U32(static_cast<uint32_t>(BmpHeaderSize) + extra);
    w.U32(40);
    w.I32(width);
    // A positive height tells readers that the bottom row comes first, which is why the BMP
    // encoders count y downwards.
    w.I32(height);
    w.U16(1);
    w.U16(bits);
    w.U32(0);
    w.U32(pixelBytes);
    w.U32(2835);
    w.U32(2835);
    // For a format with a palette, zero means the full count for the bit depth, so a 4-bit file
    // still has 16 entries.
    w.U32(bits == 8 ? 256 : 0);
    w.U32(0);
}

// BMP rows fill up to a multiple of four bytes: three 24-bit pixels take 9 bytes and need 3 more.
// `written` must not exceed `rowBytes`, as the difference is cast to an unsigned size.
void PadRow(ByteWriter& w, int64_t written, int64_t rowBytes) {
    w.Zeros(static_cast<size_t>(rowBytes - written));
}

}  // namespace

std::vector<uint8_t> EncodeBmp24(const RgbImage& image) {
    ByteWriter w;
    WriteBmpHeader(w, image.width, image.height, 24, 0);
    const int64_t rowBytes = BmpRowBytes(image.width, 24);
    for (int32_t y = image.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const Rgb24 c = image.At(x, y);
            // BMP stores blue first, and blue is the low byte of an Rgb24.
            w.U8(static_cast<uint8_t>(c));
            w.U8(static_cast<uint8_t>(c >> 8));
            w.U8(static_cast<uint8_t>(c >> 16));
        }
        PadRow(w, int64_t{image.width} * 3, rowBytes);
    }
    return w.Take();
}

std::vector<uint8_t> EncodeBmp16(const RgbImage& image) {
    ByteWriter w;
    WriteBmpHeader(w, image.width, image.height, 16, 0);
    const int64_t rowBytes = BmpRowBytes(image.width, 16);
    for (int32_t y = image.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const Rgb24 c = image.At(x, y);
            // Keeps the top five bits of each channel, red highest, which is the layout of an
            // uncompressed 16-bit BMP. 0xFF8040 becomes 31, 16 and 8, packed as 0x7E08.
            w.U16(static_cast<uint16_t>((((c >> 19) & 31) << 10) | (((c >> 11) & 31) << 5) |
                                        ((c >> 3) & 31)));
        }
        PadRow(w, int64_t{image.width} * 2, rowBytes);
    }
    return w.Take();
}

// The indices come top row first and must number at least width * height. The palette may be of
// any length: missing entries become black and those past 256 are dropped.
std::vector<uint8_t> EncodeBmp8(int32_t width, int32_t height, const std::vector<Rgb24>& palette,
                                const std::vector<uint8_t>& indices) {
    ByteWriter w;
    WriteBmpHeader(w, width, height, 8, 1024);
    for (size_t i = 0; i < 256; ++i) {
        const Rgb24 c = i < palette.size() ? palette[i] : 0;
        w.U8(static_cast<uint8_t>(c));
        w.U8(static_cast<uint8_t>(c >> 8));
        w.U8(static_cast<uint8_t>(c >> 16));
        w.U8(0);
    }
    const int64_t rowBytes = BmpRowBytes(width, 8);
    for (int32_t y = height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < width; ++x) w.U8(indices[static_cast<size_t>(y) * width + x]);
        PadRow(w, width, rowBytes);
    }
    return w.Take();
}

// Makes an all-black picture: 16 zeroed palette entries of four bytes, then pixels that all point
// at the first of them.
std::vector<uint8_t> EncodeBmp4(int32_t width, int32_t height) {
    ByteWriter w;
    WriteBmpHeader(w, width, height, 4, 64);
    w.Zeros(64);
    w.Zeros(static_cast<size_t>(BmpRowBytes(width, 4) * height));
    return w.Take();
}

// Unlike the BMP encoders, this keeps the rows in the order given and does not pad them. Short
// palettes or indices are filled up with zeros, so the length depends on the size alone. Width and
// height are stored in 16 bits each.
std::vector<uint8_t> EncodeKpl8(int32_t width, int32_t height,
                                const std::vector<uint16_t>& palettes,
                                const std::vector<uint8_t>& indices) {
    ByteWriter w;
    w.Text(Kpl8Signature, 8);
    w.U16(static_cast<uint16_t>(width));
    w.U16(static_cast<uint16_t>(height));
    w.Zeros(8);
    for (size_t i = 0; i < Kpl8PaletteBytes / 2; ++i) w.U16(i < palettes.size() ? palettes[i] : 0);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) w.U8(i < indices.size() ? indices[i] : 0);
    return w.Take();
}

namespace {

// Puts a record at a number counted from 1 and grows the table when needed, with filler in the
// gap. Setting number 518 in an empty table makes 518 entries, the first 517 of them filler.
// Numbers below 1 are ignored.
template <typename Record>
void SetNumbered(std::vector<Record>& table, int32_t number, const Record& record,
                 const Record& filler) {
    if (number < 1) return;
    if (static_cast<size_t>(number) > table.size())
        table.resize(static_cast<size_t>(number), filler);
    table[static_cast<size_t>(number) - 1] = record;
}

// Stands in for picture numbers that were skipped. It measures 1 x 1 rather than 0 x 0 and names
// no file.
PictureRecord BlankFiller() {
    PictureRecord r;
    r.width = 1;
    r.height = 1;
    r.purgeable = 1;
    return r;
}

}  // namespace

void CatalogueWriter::SetPicture(int32_t number, const PictureRecord& record) {
    SetNumbered(pictures_, number, record, BlankFiller());
}

// After the append, the count is also the new record's number, because numbering starts at 1.
int32_t CatalogueWriter::AddPicture(const PictureRecord& record) {
    pictures_.push_back(record);
    return PictureCount();
}

void CatalogueWriter::SetPictureFile(int32_t number, PictureRecord record,
                                     std::vector<uint8_t> file) {
    // The archive and file names in the record are the ones the member is stored under, so the
    // catalogue entry and the file stay tied together.
    AddMember(record.archiveName, record.fileName, std::move(file));
    SetPicture(number, record);
}

void CatalogueWriter::SetBlankPicture(int32_t number, const std::string& label, int32_t width,
                                      int32_t height, uint8_t colourKeyed) {
    PictureRecord r;
    r.label = label;
    r.width = width;
    r.height = height;
    r.colourKeyed = colourKeyed;
    r.purgeable = 1;
    SetPicture(number, r);
}

// The pointer leads into the table and allows changes in place. Adding a picture, or setting one
// past the end, can move the table and invalidate it.
PictureRecord* CatalogueWriter::Picture(int32_t number) {
    if (number < 1 || number > PictureCount()) return nullptr;
    return &pictures_[static_cast<size_t>(number) - 1];
}

void CatalogueWriter::SetCursor(int32_t number, const CursorRecord& record) {
    SetNumbered(cursors_, number, record, CursorRecord{});
}

int32_t CatalogueWriter::AddCursor(const CursorRecord& record) {
    cursors_.push_back(record);
    return CursorCount();
}

void CatalogueWriter::SetFont(int32_t number, const FontRecord& record) {
    SetNumbered(fonts_, number, record, FontRecord{});
}

int32_t CatalogueWriter::AddFont(const FontRecord& record) {
    fonts_.push_back(record);
    return FontCount();
}

void CatalogueWriter::SetAnimatedPicture(int32_t number, const AnimatedPictureRecord& record) {
    SetNumbered(animated_, number, record, AnimatedPictureRecord{});
}

int32_t CatalogueWriter::AddAnimatedPicture(const AnimatedPictureRecord& record) {
    animated_.push_back(record);
    return AnimatedPictureCount();
}

// Names are compared without regard to case. Adding the same member again replaces its bytes but
// keeps its place and first spelling, so Write adds it once.
void CatalogueWriter::AddMember(const std::string& archive, const std::string& member,
                                std::vector<uint8_t> bytes) {
    for (Member& m : members_) {
        if (tess::bytes::EqualsNoCase(m.archive, archive) &&
            tess::bytes::EqualsNoCase(m.name, member)) {
            m.bytes = std::move(bytes);
            return;
        }
    }
    members_.push_back({archive, member, std::move(bytes)});
}

std::vector<uint8_t> CatalogueWriter::CatalogueBytes() const {
    GraphicsCatalogue c;
    // The blank first record makes a record's index equal to its number. The pictures also get a
    // blank record at the end, which the other three tables do not.
    c.pictures.push_back({});
    c.pictures.insert(c.pictures.end(), pictures_.begin(), pictures_.end());
    c.pictures.push_back({});
    c.cursors.push_back({});
    c.cursors.insert(c.cursors.end(), cursors_.begin(), cursors_.end());
    c.fonts.push_back({});
    c.fonts.insert(c.fonts.end(), fonts_.begin(), fonts_.end());
    c.animatedPictures.push_back({});
    c.animatedPictures.insert(c.animatedPictures.end(), animated_.begin(), animated_.end());
    return WriteGraphicsCatalogue(c);
}

namespace {

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// An archive without members.
std::vector<uint8_t> EmptyArchive() {
    ByteWriter w;
    WriteArchiveHeader(w, 0, static_cast<uint32_t>(ArchiveHeaderSize));
    return w.Take();
}

}  // namespace

// Archives already in the folder are kept and added to. A failure returns at once, before the
// catalogue is written, and members added up to then stay in their archives.
bool CatalogueWriter::Write(const std::string& folder, std::string* error,
                            const std::string& catalogueName) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::error_code ec;
    const fs::path root(folder);
    // The error code keeps this call from throwing. If the folder cannot be made, the writes
    // further down fail and give the message.
    fs::create_directories(root, ec);
    if (!members_.empty()) {
        // Each member goes through a file of its own name in a work folder, from which the
        // archive manager adds it.
        const fs::path work = root / ".graphics-members";
        // Clears what an earlier run may have left in the work folder before new files go in.
        fs::remove_all(work, ec);
        fs::create_directories(work, ec);
        ArchiveManager archives;
        archives.InitArchiveManager();
        for (const Member& m : members_) {
            const fs::path archive = root / m.archive;
            if (!fs::exists(archive) && !WriteBytes(archive, EmptyArchive())) {
                return fail("cannot create " + archive.string());
            }
            const fs::path file = work / m.name;
            // Each file is added right after it is written. Members of the same name in different
            // archives share one path here, so writing them all first would lose some.
            if (!WriteBytes(file, m.bytes)) return fail("cannot write " + file.string());
            if (!archives.AddArchiveEntry(archive.string(), file.string(), 0, 1, 0)) {
                return fail(archives.GetArchiveErrorText());
            }
        }
        archives.ShutdownArchiveManager();
        fs::remove_all(work, ec);
    }
    // The catalogue is written even when there are no members, as blank pictures need a record but
    // no file.
    const fs::path catalogue = root / catalogueName;
    if (!WriteBytes(catalogue, CatalogueBytes())) return fail("cannot write " + catalogue.string());
    return true;
}
