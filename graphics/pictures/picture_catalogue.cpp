// The catalogue file: its records, read and written field by field, and the display's tables.
#include <algorithm>
#include <limits>

#include "graphics/display/display.h"
#include "graphics/pictures/picture_tables.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

// The stored frame count is clamped before it limits a loop over the fixed frames array: -3 gives
// 0, and anything above PictureFrameCapacity gives the capacity. The record keeps the raw value.
int32_t UsableFrameCount(int32_t frameCount) {
    return std::clamp<int32_t>(frameCount, 0, PictureFrameCapacity);
}

namespace {

// Reads PictureFrameCapacity entries whatever the record's frame count says, because the array
// takes a fixed space in the file. Stopping earlier would shift every field read afterwards.
void ReadFrames(ByteReader& in, std::array<PictureFrame, PictureFrameCapacity>& frames) {
    for (PictureFrame& f : frames) {
        f.sourceX = in.I32("frame source x");
        f.sourceY = in.I32("frame source y");
        f.time = in.I32("frame time");
    }
}

void WriteFrames(ByteWriter& out, const std::array<PictureFrame, PictureFrameCapacity>& frames) {
    for (const PictureFrame& f : frames) {
        out.I32(f.sourceX);
        out.I32(f.sourceY);
        out.I32(f.time);
    }
}

}  // namespace

// The order of the calls is the file layout, so it must match WritePictureRecord and add up to
// PictureRecordSize, by which ReadTable checks the count. The label is skipped, so r.label keeps
// the value it had.
void ReadPictureRecord(ByteReader& in, PictureRecord& r) {
    in.Skip(RecordLabelSize, "picture label");
    r.archiveName = in.Text(PictureNameFieldSize, "archive name");
    r.fileName = in.Text(PictureNameFieldSize, "file name");
    r.width = in.I32("width");
    r.height = in.I32("height");
    r.releasePriority = in.I32("release priority");
    r.colourKeyed = in.U8("colour keyed");
    r.purgeable = in.U8("purgeable");
    r.unused = in.U8("unused");
    r.memoryKind = in.U8("memory kind");
}

void WritePictureRecord(ByteWriter& out, const PictureRecord& r) {
    out.Text(r.label, RecordLabelSize);
    out.Text(r.archiveName, PictureNameFieldSize);
    out.Text(r.fileName, PictureNameFieldSize);
    out.I32(r.width);
    out.I32(r.height);
    out.I32(r.releasePriority);
    out.U8(r.colourKeyed);
    out.U8(r.purgeable);
    out.U8(r.unused);
    out.U8(r.memoryKind);
}

void ReadCursorRecord(ByteReader& in, CursorRecord& r) {
    in.Skip(RecordLabelSize, "cursor label");
    r.picture = in.I32("picture");
    // The content of these bytes is dropped; WriteCursorRecord puts 32 zeros in their place, so
    // that the later fields keep their offsets.
    in.Skip(32, "cursor reserved");
    // CursorSizesFit names width and height by the offsets 72 and 76 within the record, so moving
    // a field before them means changing those numbers too.
    r.width = in.I32("width");
    r.height = in.I32("height");
    r.frameCount = in.I32("frame count");
    r.hotSpotX = in.I32("hot spot x");
    r.hotSpotY = in.I32("hot spot y");
    ReadFrames(in, r.frames);
}

void WriteCursorRecord(ByteWriter& out, const CursorRecord& r) {
    out.Text(r.label, RecordLabelSize);
    out.I32(r.picture);
    out.Zeros(32);
    out.I32(r.width);
    out.I32(r.height);
    out.I32(r.frameCount);
    out.I32(r.hotSpotX);
    out.I32(r.hotSpotY);
    WriteFrames(out, r.frames);
}

// Glyphs are stored without a count, so the loop covers the whole of r.glyphs and the length of
// that array is part of the file format.
void ReadFontRecord(ByteReader& in, FontRecord& r) {
    in.Skip(RecordLabelSize, "font label");
    r.picture = in.I32("picture");
    in.Skip(32, "font reserved");
    r.baseline = in.I32("baseline");
    r.spaceWidth = in.I32("space width");
    r.spacing = in.I32("spacing");
    for (GlyphRecord& g : r.glyphs) {
        in.Skip(4, "glyph reserved");
        g.sourceX = in.I32("glyph source x");
        g.sourceY = in.I32("glyph source y");
        g.width = in.I32("glyph width");
        g.height = in.I32("glyph height");
        g.topOffset = in.I32("glyph top offset");
        g.advance = in.I32("glyph advance");
        g.leftBearing = in.I32("glyph left bearing");
    }
}

void WriteFontRecord(ByteWriter& out, const FontRecord& r) {
    out.Text(r.label, RecordLabelSize);
    out.I32(r.picture);
    out.Zeros(32);
    out.I32(r.baseline);
    out.I32(r.spaceWidth);
    out.I32(r.spacing);
    for (const GlyphRecord& g : r.glyphs) {
        out.Zeros(4);
        out.I32(g.sourceX);
        out.I32(g.sourceY);
        out.I32(g.width);
        out.I32(g.height);
        out.I32(g.topOffset);
        out.I32(g.advance);
        out.I32(g.leftBearing);
    }
}

void ReadAnimatedPictureRecord(ByteReader& in, AnimatedPictureRecord& r) {
    in.Skip(RecordLabelSize, "animated picture label");
    r.picture = in.I32("picture");
    in.Skip(32, "animated picture reserved");
    r.colourKeyed = in.U8("colour keyed");
    in.Skip(3, "animated picture padding");
    r.frameCount = in.I32("frame count");
    r.width = in.I32("width");
    r.height = in.I32("height");
    ReadFrames(in, r.frames);
}

void WriteAnimatedPictureRecord(ByteWriter& out, const AnimatedPictureRecord& r) {
    out.Text(r.label, RecordLabelSize);
    out.I32(r.picture);
    out.Zeros(32);
    out.U8(r.colourKeyed);
    out.Zeros(3);
    out.I32(r.frameCount);
    out.I32(r.width);
    out.I32(r.height);
    WriteFrames(out, r.frames);
}

// Turns the frames' durations into running end times: 100, 50 and 200 give 100, 150 and 350, with
// a total of 350. Entries past the usable count keep their initial value.
AnimatedPictureTimes MakeAnimatedPictureTimes(const AnimatedPictureRecord& record) {
    AnimatedPictureTimes times;
    // Unsigned, so that overflow wraps where a signed sum would be undefined. A negative time then
    // subtracts: 100 followed by -1 gives 99.
    uint32_t total = 0;
    const int32_t frames = UsableFrameCount(record.frameCount);
    for (int32_t j = 0; j < frames; ++j) {
        total += static_cast<uint32_t>(record.frames[j].time);
        times.cumulative[j] = total;
    }
    times.total = total;
    return times;
}

namespace {

// Reads `count` records of `recordSize` bytes into entries 1..count of a table of
// count + extra entries; the count is checked against what the file still holds first.
template <typename Record, typename ReadFn>
bool ReadTable(ByteReader& in, int32_t count, size_t recordSize, size_t extra, uint32_t subCode,
               const char* what, std::vector<Record>& table, CatalogueError& error,
               ReadFn readRecord) {
    // Tested before the allocation, so that a damaged count cannot ask for a huge table. With 250
    // bytes left and records of 100, a count of 2 passes and 3 is refused. A negative count is
    // caught first, since the cast would turn it into a very large number.
    if (count < 0 || static_cast<uint64_t>(count) * recordSize > in.Remaining()) {
        error.code = DisplayErrorShortRead;
        error.subCode = subCode;
        error.text = std::string("catalogue: ") + what + " count " + std::to_string(count) +
                     " at offset " + std::to_string(in.Offset()) + " needs more than the " +
                     std::to_string(in.Remaining()) + " bytes left";
        return false;
    }
    // Entry 0 is made but not read from the file, so that record numbers serve as indices: 5
    // cursors with extra 1 give entries 0..5, 5 pictures with extra 2 give 0..6.
    table.assign(static_cast<size_t>(count) + extra, Record{});
    for (int32_t i = 1; i <= count; ++i) readRecord(in, table[static_cast<size_t>(i)]);
    if (!in.Ok()) {
        error.code = DisplayErrorShortRead;
        error.subCode = subCode;
        error.text = in.Error();
        return false;
    }
    return true;
}

// The first cursor record whose width or height lies outside 0..MaxCursorSide, with the field
// and its offset in the file; true when every cursor fits.
bool CursorSizesFit(const std::vector<CursorRecord>& cursors, size_t firstOffset,
                    const std::string& fileName, CatalogueError& error) {
    for (size_t i = 1; i < cursors.size(); ++i) {
        const CursorRecord& c = cursors[i];
        const struct {
            const char* field;
            int32_t value;
            size_t offset;
        } sides[] = {{"width", c.width, 72}, {"height", c.height, 76}};
        for (const auto& side : sides) {
            if (side.value >= 0 && side.value <= MaxCursorSide) continue;
            error.code = DisplayErrorShortRead;
            error.subCode = 1;
            // Records are numbered from 1, hence i - 1: the width of record 3 lies at firstOffset
            // plus two whole records plus 72.
            error.text = fileName + ": cursor record " + std::to_string(i) + ", field '" +
                         side.field + "' at offset " +
                         std::to_string(firstOffset + (i - 1) * CursorRecordSize + side.offset) +
                         ": " + std::to_string(side.value) + " is not within 0.." +
                         std::to_string(MaxCursorSide);
            return false;
        }
    }
    return true;
}

}  // namespace

// Checks the header, reads the four tables in file order, then derives the animation times. On
// false `out` is empty and subCode tells the place: 0 pictures, 1 cursors, 2 fonts, 3 animated
// pictures, and -1 as unsigned for the header.
bool ReadGraphicsCatalogue(const uint8_t* data, size_t size, const std::string& fileName,
                           GraphicsCatalogue& out, CatalogueError& error) {
    out = GraphicsCatalogue{};
    ByteReader in(data, size, fileName);
    const std::string magic = in.Text(CatalogueMagicSize, "magic");
    const int32_t pictures = in.I32("picture count");
    const int32_t cursors = in.I32("cursor count");
    const int32_t fonts = in.I32("font count");
    const int32_t animated = in.I32("animated picture count");
    in.Skip(40, "header reserved");
    if (!in.Ok() || !tess::bytes::EqualsNoCase(magic, CatalogueMagic)) {
        error.code = DisplayErrorShortRead;
        error.subCode = static_cast<uint32_t>(-1);
        error.text = in.Ok()
                         ? fileName + ": field 'magic' at offset 0: not \"" + CatalogueMagic + "\""
                         : in.Error();
        return false;
    }
    // The picture table also holds the screen (slot 0) and the spare picture (N + 1).
    if (pictures == std::numeric_limits<int32_t>::max()) {
        // The spare picture's number, count + 1, must itself fit an int32_t, which 2,147,483,647 +
        // 1 does not.
        error.code = DisplayErrorShortRead;
        error.subCode = 0;
        error.text = fileName + ": picture count too large";
        return false;
    }
    // The chain stops at the first failure, and its order is that of the tables in the file, each
    // read going on where the last one ended. CursorSizesFit runs after the picture table was
    // accepted, so the picture count is not negative when the offset is formed from it.
    if (!ReadTable(in, pictures, PictureRecordSize, 2, 0, "picture", out.pictures, error,
                   ReadPictureRecord) ||
        !ReadTable(in, cursors, CursorRecordSize, 1, 1, "cursor", out.cursors, error,
                   ReadCursorRecord) ||
        !CursorSizesFit(out.cursors,
                        CatalogueHeaderSize + static_cast<size_t>(pictures) * PictureRecordSize,
                        fileName, error) ||
        !ReadTable(in, fonts, FontRecordSize, 1, 2, "font", out.fonts, error, ReadFontRecord) ||
        !ReadTable(in, animated, AnimatedPictureRecordSize, 1, 3, "animated picture",
                   out.animatedPictures, error, ReadAnimatedPictureRecord)) {
        // Searching backwards from position 0 tests whether the text starts with the file name.
        // CursorSizesFit has already put it there, the count message of ReadTable has not.
        if (error.text.rfind(fileName, 0) != 0) error.text = fileName + ": " + error.text;
        out = GraphicsCatalogue{};
        return false;
    }
    out.animatedTimes.assign(out.animatedPictures.size(), AnimatedPictureTimes{});
    for (size_t i = 1; i < out.animatedPictures.size(); ++i) {
        out.animatedTimes[i] = MakeAnimatedPictureTimes(out.animatedPictures[i]);
    }
    return true;
}

std::vector<uint8_t> WriteGraphicsCatalogue(const GraphicsCatalogue& c) {
    const auto count = [](size_t entries, size_t extra) {
        // Compared before subtracting because size_t would wrap below zero: 7 entries less 2 give
        // 5, an empty table gives 0.
        return static_cast<int32_t>(entries > extra ? entries - extra : 0);
    };
    const int32_t pictures = count(c.pictures.size(), 2);
    const int32_t cursors = count(c.cursors.size(), 1);
    const int32_t fonts = count(c.fonts.size(), 1);
    const int32_t animated = count(c.animatedPictures.size(), 1);
    ByteWriter out;
    out.Text(CatalogueMagic, CatalogueMagicSize);
    out.I32(pictures);
    out.I32(cursors);
    out.I32(fonts);
    out.I32(animated);
    out.Zeros(40);
    for (int32_t i = 1; i <= pictures; ++i) WritePictureRecord(out, c.pictures[i]);
    for (int32_t i = 1; i <= cursors; ++i) WriteCursorRecord(out, c.cursors[i]);
    for (int32_t i = 1; i <= fonts; ++i) WriteFontRecord(out, c.fonts[i]);
    for (int32_t i = 1; i <= animated; ++i) WriteAnimatedPictureRecord(out, c.animatedPictures[i]);
    return out.Take();
}

// Stands where picture_tables.h has made PictureTables a complete type, so that its destructor is
// run.
void Display::PictureTablesDeleter::operator()(PictureTables* tables) const {
    delete tables;
}

// Makes an empty catalogue on first use, so that callers need no null test. Its two entries are
// the screen at 0 and, there being no pictures, the spare at 1.
PictureTables& Display::Tables() {
    if (!pictureTables_) {
        pictureTables_.reset(new PictureTables);
        pictureTables_->catalogue.pictures.resize(2);
        pictureTables_->slots.resize(2);
    }
    return *pictureTables_;
}

bool Display::LoadGraphicsCatalogue(const char* fileName) {
    // The old catalogue goes first and does not come back if the new file fails; Tables() then
    // makes an empty one when next called.
    FreeGraphicsCatalogue();
    if (!fileName || !*fileName) {
        Tables();
        return true;
    }
    tess::files::File file;
    if (!file.Open(fileName, "rb")) {
        SetError(DisplayErrorFileNotOpened, static_cast<uint32_t>(-1));
        return false;
    }
    // The records are read from the whole file at once; the counts are checked against its
    // size before any table is made.
    const int64_t size = file.Size();
    std::vector<uint8_t> bytes;
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        const int64_t got = file.Read(bytes.data(), bytes.size());
        // Shrunk to what was really read, so that the parser does not take the zeros after a short
        // read for records.
        bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    file.Close();

    // Filled aside and moved into place only after a complete read, so that the display does not
    // get half-read tables.
    auto tables = std::unique_ptr<PictureTables, PictureTablesDeleter>(new PictureTables);
    CatalogueError error;
    if (!ReadGraphicsCatalogue(bytes.data(), bytes.size(), fileName, tables->catalogue, error)) {
        SetError(error.code, error.subCode);
        catalogueError_ = error.text;
        return false;
    }
    // Less the screen and the spare: 5 pictures in the file give 7 entries, a count of 5 and 7
    // slots.
    tables->pictureCount = static_cast<int32_t>(tables->catalogue.pictures.size()) - 2;
    tables->slots.resize(tables->catalogue.pictures.size());
    pictureTables_ = std::move(tables);
    pictureBytesInUse_ = 0;
    return true;
}

void Display::FreeGraphicsCatalogue() {
    if (pictureTables_) {
        // Slot 0 is passed over because it stands for the screen, whose surface is held by the
        // display and not by a slot.
        for (int32_t p = 1; p < static_cast<int32_t>(pictureTables_->slots.size()); ++p) {
            UnloadPicture(p);
        }
    }
    pictureTables_.reset();
    pictureBytesInUse_ = 0;
}

int32_t Display::GetPictureCount() const {
    return pictureTables_ ? pictureTables_->pictureCount : 0;
}

// Accepts the screen, the catalogue's pictures and the spare: 0..6 with 5 pictures. Without tables
// only 0 passes, so a true result alone does not allow indexing the slots.
bool Display::IsPictureNumber(int32_t picture) const {
    const int32_t slots = pictureTables_ ? static_cast<int32_t>(pictureTables_->slots.size()) : 1;
    return picture >= 0 && picture < slots;
}

// Numbers run from 1 to the count. The pointer leads into the catalogue's own vector, so it must
// not be kept across LoadGraphicsCatalogue or FreeGraphicsCatalogue.
const CursorRecord* Display::GetCursorRecord(int32_t cursor) const {
    if (!pictureTables_ || cursor < 1 || cursor >= GetCursorCount() + 1) return nullptr;
    return &pictureTables_->catalogue.cursors[static_cast<size_t>(cursor)];
}

const FontRecord* Display::GetFontRecord(int32_t font) const {
    if (!pictureTables_ || font < 1 || font >= GetFontCount() + 1) return nullptr;
    return &pictureTables_->catalogue.fonts[static_cast<size_t>(font)];
}

const AnimatedPictureRecord* Display::GetAnimatedPictureRecord(int32_t animated) const {
    if (!pictureTables_ || animated < 1 || animated >= GetAnimatedPictureCount() + 1) {
        return nullptr;
    }
    return &pictureTables_->catalogue.animatedPictures[static_cast<size_t>(animated)];
}

// Entry 0 is not counted. An empty table is tested apart because its size less one would give -1.
int32_t Display::GetCursorCount() const {
    if (!pictureTables_ || pictureTables_->catalogue.cursors.empty()) return 0;
    return static_cast<int32_t>(pictureTables_->catalogue.cursors.size()) - 1;
}

int32_t Display::GetFontCount() const {
    if (!pictureTables_ || pictureTables_->catalogue.fonts.empty()) return 0;
    return static_cast<int32_t>(pictureTables_->catalogue.fonts.size()) - 1;
}

int32_t Display::GetAnimatedPictureCount() const {
    if (!pictureTables_ || pictureTables_->catalogue.animatedPictures.empty()) return 0;
    return static_cast<int32_t>(pictureTables_->catalogue.animatedPictures.size()) - 1;
}
