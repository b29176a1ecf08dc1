// The graphics catalogue "Vor4Gfx.rsg" and the run-time state of its pictures.
//
// The catalogue is a header with four counts followed by fixed-size records of pictures, mouse
// cursors, bitmap fonts and animated pictures. Every item is addressed by its record number;
// entry 0 of every table stays empty. The picture table has two extra entries: slot 0 stands for
// the screen and slot N + 1 is the spare picture of layer transitions.
//
// Records are read and written field by field (ReadGraphicsCatalogue / WriteGraphicsCatalogue);
// every count is checked against the file's size before anything is allocated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/display/display.h"
#include "platform/display/display_device.h"

namespace tess::bytes {
class ByteReader;
class ByteWriter;
}  // namespace tess::bytes

inline constexpr size_t CatalogueHeaderSize = 84;
inline constexpr size_t CatalogueMagicSize = 28;
inline constexpr const char* CatalogueMagic = "rsg File 1.00";
inline constexpr size_t PictureRecordSize = 132;
inline constexpr size_t CursorRecordSize = 284;
inline constexpr size_t GlyphRecordSize = 32;
inline constexpr size_t FontGlyphCount = 256;
inline constexpr size_t FontRecordSize = 84 + GlyphRecordSize * FontGlyphCount;  // 8,276
inline constexpr size_t AnimatedPictureRecordSize = 280;
// Cursors and animated pictures hold at most this many frames.
inline constexpr int32_t PictureFrameCapacity = 16;
// The largest cursor width and height a catalogue may give: the cursor's two save surfaces are
// made at the largest size of all cursors.
inline constexpr int32_t MaxCursorSide = 256;
// Archive and file names of a picture record: 39 characters and the terminator.
inline constexpr size_t PictureNameFieldSize = 40;
// The leading bytes of every record, which the engine does not read (the writer puts the item's
// name there for people who look at the file).
inline constexpr size_t RecordLabelSize = 36;
static_assert(FontRecordSize == 8276);

// Picture kinds of a loaded slot.
inline constexpr uint8_t PictureKindBmp = 0;       // a surface loaded from a BMP file
inline constexpr uint8_t PictureKindPaletted = 1;  // an 8-bit block ("KPL8BMP")
inline constexpr uint8_t PictureKindBlank = 2;     // a blank or spare surface

struct PictureRecord {
    std::string label;        // not read by the engine
    std::string archiveName;  // the archive that holds the file
    std::string fileName;     // empty for a blank picture
    int32_t width = 0;        // overwritten from the file when loaded
    int32_t height = 0;
    int32_t releasePriority = 0;  // 0 (dropped first) .. 4 (dropped last)
    uint8_t colourKeyed = 0;      // magenta is transparent
    uint8_t purgeable = 0;        // the cache may unload it
    uint8_t unused = 0;
    uint8_t memoryKind = 0;  // 0..4: where the surface's memory comes from
};

// One frame of a cursor or an animated picture: where it lies in the picture, and how long it
// is shown in milliseconds.
struct PictureFrame {
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    int32_t time = 0;
};

struct CursorRecord {
    std::string label;
    int32_t picture = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameCount = 0;
    int32_t hotSpotX = 0;
    int32_t hotSpotY = 0;
    std::array<PictureFrame, PictureFrameCapacity> frames{};
};

struct AnimatedPictureRecord {
    std::string label;
    int32_t picture = 0;
    uint8_t colourKeyed = 0;
    int32_t frameCount = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::array<PictureFrame, PictureFrameCapacity> frames{};
};

struct GlyphRecord {
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t topOffset = 0;  // drawn at baseline - top offset
    int32_t advance = 0;
    int32_t leftBearing = 0;
};

struct FontRecord {
    std::string label;
    int32_t picture = 0;
    int32_t baseline = 0;
    int32_t spaceWidth = 0;
    int32_t spacing = 0;  // added after every character
    std::array<GlyphRecord, FontGlyphCount> glyphs{};
};

// Built when the catalogue is read: entry j is the sum of the times of frames 0..j.
struct AnimatedPictureTimes {
    std::array<uint32_t, PictureFrameCapacity> cumulative{};
    uint32_t total = 0;
};

// A frame count as far as the 16-entry frame tables reach (negative counts are 0).
int32_t UsableFrameCount(int32_t frameCount);

// The run-time state of one picture.
struct PictureSlot {
    std::unique_ptr<tess::display::Surface> surface;  // null for 8-bit pictures
    uint32_t idleCount = 0;
    uint8_t loaded = 0;
    uint8_t locked = 0;
    uint8_t colourKeySet = 0;
    uint8_t lockedWithRect = 0;
    std::array<uint8_t, 4> colourKeyRgb{};  // r, g, b (5 bits each), 0
    uint16_t colourKey = 0;                 // the key as a display colour
    uint8_t* pixels = nullptr;              // while locked
    std::vector<uint8_t> data;              // the whole file of an 8-bit picture
    int32_t pitch = 0;                      // bytes
    uint8_t kind = PictureKindBlank;
    DisplayRect lockRect{};
    int64_t size = 0;  // bytes charged to the cache
};

// A picture as LoadPicture reads and decodes it before it goes into its slot.
struct Display::PreparedPicture {
    uint8_t kind = PictureKindBlank;
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<tess::display::Surface> surface;  // surface kinds
    std::vector<uint8_t> data;                        // the block of an 8-bit picture
    int32_t pitch = 0;
    int64_t size = 0;  // bytes to charge to the cache
};

// What the catalogue file holds, with the tables sized as the display keeps them.
struct GraphicsCatalogue {
    std::vector<PictureRecord> pictures;                  // N + 2
    std::vector<CursorRecord> cursors;                    // C + 1
    std::vector<FontRecord> fonts;                        // F + 1
    std::vector<AnimatedPictureRecord> animatedPictures;  // A + 1
    std::vector<AnimatedPictureTimes> animatedTimes;      // A + 1
};

// The display's tables: the catalogue and one slot per picture.
struct PictureTables {
    GraphicsCatalogue catalogue;
    std::vector<PictureSlot> slots;  // N + 2
    int32_t pictureCount = 0;        // N
};

// Why a catalogue was refused: the display's error code and sub-code, and a text naming the
// file, the field and the offset.
struct CatalogueError {
    uint32_t code = 0;
    uint32_t subCode = 0;
    std::string text;
};

// Reads a whole catalogue file. Refuses a wrong magic text or a short header (5008, sub-code
// -1), any table whose count is negative or reaches past the file's end (5008, sub-code 0
// pictures, 1 cursors, 2 fonts, 3 animated pictures) and a cursor wider or taller than
// MaxCursorSide or of a negative size (5008, sub-code 1; the text names the record).
bool ReadGraphicsCatalogue(const uint8_t* data, size_t size, const std::string& fileName,
                           GraphicsCatalogue& out, CatalogueError& error);
// The file form of the tables (entries 0 and the spare picture are not written).
std::vector<uint8_t> WriteGraphicsCatalogue(const GraphicsCatalogue& catalogue);

// Single records, for the catalogue and its round-trip tests.
void ReadPictureRecord(tess::bytes::ByteReader& in, PictureRecord& record);
void WritePictureRecord(tess::bytes::ByteWriter& out, const PictureRecord& record);
void ReadCursorRecord(tess::bytes::ByteReader& in, CursorRecord& record);
void WriteCursorRecord(tess::bytes::ByteWriter& out, const CursorRecord& record);
void ReadFontRecord(tess::bytes::ByteReader& in, FontRecord& record);
void WriteFontRecord(tess::bytes::ByteWriter& out, const FontRecord& record);
void ReadAnimatedPictureRecord(tess::bytes::ByteReader& in, AnimatedPictureRecord& record);
void WriteAnimatedPictureRecord(tess::bytes::ByteWriter& out, const AnimatedPictureRecord& record);
AnimatedPictureTimes MakeAnimatedPictureTimes(const AnimatedPictureRecord& record);
