// The catalogue file: its records survive a round trip, and damaged files are refused with the
// error code and sub-code that say which table failed.
#include <gtest/gtest.h>

#include "graphics/pictures/picture_tables.h"
#include "platform/bytes/bytes.h"
#include "sample/graphics/catalogue_writer.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

// Builds a catalogue with one meaningful record in each of the four tables. The tests below reuse
// its bytes as the sound file from which they make damaged ones, so changing a record here also
// changes the sizes, offsets and values they expect.
CatalogueWriter SmallCatalogue() {
    CatalogueWriter writer;
    PictureRecord picture;
    picture.label = "Panel";
    picture.archiveName = "Interface.rsq";
    picture.fileName = "Panel.BMP";
    picture.width = 64;
    picture.height = 48;
    picture.releasePriority = 3;
    picture.colourKeyed = 1;
    picture.purgeable = 1;
    picture.memoryKind = 2;
    // Number 2 rather than 1 leaves a gap that the writer fills with a blank record, so the file
    // holds two picture records. The cursor, font and animated picture all refer to this number.
    writer.SetPicture(2, picture);

    CursorRecord cursor;
    cursor.picture = 2;
    cursor.width = 32;
    cursor.height = 32;
    cursor.frameCount = 2;
    cursor.hotSpotX = 3;
    cursor.hotSpotY = 4;
    // Only the second frame is set: a reader that returned frame 0 for every index would fail the
    // check on sourceX 32 and time 120.
    cursor.frames[1] = {32, 0, 120};
    writer.AddCursor(cursor);

    FontRecord font;
    font.picture = 2;
    font.baseline = 11;
    font.spaceWidth = 4;
    font.spacing = 1;
    // The last value, the left bearing, is negative so that the round trip also proves its sign is
    // kept.
    font.glyphs['A'] = {10, 20, 7, 9, 8, 8, -1};
    writer.AddFont(font);

    AnimatedPictureRecord animated;
    animated.picture = 2;
    animated.colourKeyed = 1;
    animated.frameCount = 3;
    animated.width = 16;
    animated.height = 8;
    animated.frames[0] = {0, 0, 100};
    animated.frames[1] = {16, 0, 50};
    animated.frames[2] = {32, 0, 150};
    writer.AddAnimatedPicture(animated);
    return writer;
}

TEST(PictureCatalogue, RecordsSurviveTheRoundTrip) {
    const std::vector<uint8_t> bytes = SmallCatalogue().CatalogueBytes();
    // The screen and the spare picture are not stored in the file: two picture records are counted
    // here, while the reader returns four entries.
    ASSERT_EQ(bytes.size(), CatalogueHeaderSize + 2 * PictureRecordSize + CursorRecordSize +
                                FontRecordSize + AnimatedPictureRecordSize);
    GraphicsCatalogue c;
    CatalogueError error;
    ASSERT_TRUE(ReadGraphicsCatalogue(bytes.data(), bytes.size(), "Vor4Gfx.rsg", c, error))
        << error.text;

    ASSERT_EQ(c.pictures.size(), 4u);  // screen, two records, spare picture
    const PictureRecord& p = c.pictures[2];
    EXPECT_EQ(p.archiveName, "Interface.rsq");
    EXPECT_EQ(p.fileName, "Panel.BMP");
    EXPECT_EQ(p.width, 64);
    EXPECT_EQ(p.height, 48);
    EXPECT_EQ(p.releasePriority, 3);
    EXPECT_EQ(p.colourKeyed, 1);
    EXPECT_EQ(p.purgeable, 1);
    EXPECT_EQ(p.memoryKind, 2);
    EXPECT_TRUE(c.pictures[1].fileName.empty());  // the blank filler
    EXPECT_TRUE(c.pictures[3].fileName.empty());

    // Entry 0 is a placeholder in this table, as in the font and animated picture tables, so one
    // stored record gives a size of two and is found at index 1.
    ASSERT_EQ(c.cursors.size(), 2u);
    EXPECT_EQ(c.cursors[1].hotSpotY, 4);
    EXPECT_EQ(c.cursors[1].frames[1].sourceX, 32);
    EXPECT_EQ(c.cursors[1].frames[1].time, 120);
    ASSERT_EQ(c.fonts.size(), 2u);
    EXPECT_EQ(c.fonts[1].baseline, 11);
    EXPECT_EQ(c.fonts[1].glyphs['A'].sourceY, 20);
    EXPECT_EQ(c.fonts[1].glyphs['A'].leftBearing, -1);
    ASSERT_EQ(c.animatedPictures.size(), 2u);
    EXPECT_EQ(c.animatedPictures[1].colourKeyed, 1);
    EXPECT_EQ(c.animatedPictures[1].frames[2].sourceX, 32);

    // Cumulative frame times 100, 150, 300 and the total 300.
    const AnimatedPictureTimes& t = c.animatedTimes[1];
    EXPECT_EQ(t.cumulative[0], 100u);
    EXPECT_EQ(t.cumulative[1], 150u);
    EXPECT_EQ(t.cumulative[2], 300u);
    EXPECT_EQ(t.total, 300u);
}

TEST(PictureCatalogue, AnEmptyCatalogueHoldsTheScreenAndTheSparePicture) {
    // With no records at all, pictures still get entry 0 and one spare, and each other table keeps
    // just its entry 0.
    const std::vector<uint8_t> bytes = CatalogueWriter().CatalogueBytes();
    GraphicsCatalogue c;
    CatalogueError error;
    ASSERT_TRUE(ReadGraphicsCatalogue(bytes.data(), bytes.size(), "x", c, error));
    EXPECT_EQ(c.pictures.size(), 2u);
    EXPECT_EQ(c.cursors.size(), 1u);
    EXPECT_EQ(c.fonts.size(), 1u);
    EXPECT_EQ(c.animatedPictures.size(), 1u);
}

TEST(PictureCatalogue, FrameCountsBeyondTheTableStopAtSixteen) {
    AnimatedPictureRecord r;
    r.frameCount = 1000;
    // Every entry gets a time, so the total shows how many were added up: 16 x 10 = 160, not the
    // 10000 that a count of 1000 would suggest.
    for (auto& f : r.frames) f.time = 10;
    EXPECT_EQ(MakeAnimatedPictureTimes(r).total, 160u);
    // A negative count adds no frames; taken as unsigned it would have become a huge one.
    r.frameCount = -5;
    EXPECT_EQ(MakeAnimatedPictureTimes(r).total, 0u);
}

// Patches a 32-bit field of a catalogue file.
std::vector<uint8_t> WithField(std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
    // The vector is passed by value, so the caller's bytes stay intact and calls can be nested to
    // patch two fields. The offset is not checked: four bytes must exist from there on.
    tess::bytes::StoreU32(bytes.data() + offset, value);
    return bytes;
}

TEST(PictureCatalogue, DamagedFilesAreRefusedWithTheirSubCode) {
    const std::vector<uint8_t> good = SmallCatalogue().CatalogueBytes();
    std::vector<uint8_t> otherVersion = good;
    otherVersion[12] = '1';  // "rsg File 1.01"
    std::vector<uint8_t> upperCase = good;
    // Subtracting 32 turns the lower-case ASCII letters "rsg" into "RSG".
    for (int i = 0; i < 3; ++i) upperCase[i] = static_cast<uint8_t>(upperCase[i] - 32);
    // Sub-code for a failure in the header, before any table is reached. Tables count from 0:
    // pictures, cursors, fonts, animated pictures.
    const uint32_t minusOne = static_cast<uint32_t>(-1);
    // The cursor record follows the header and two picture records.
    const size_t cursorWidth = CatalogueHeaderSize + 2 * PictureRecordSize + 72;
    // The height directly follows the four-byte width, which lies at offset 420 in this file, as
    // the expected error text below says. A change to the record layout or to the number of
    // pictures moves both.
    const size_t cursorHeight = cursorWidth + 4;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool accepted;
        uint32_t subCode;
        const char* named = "Vor4Gfx.rsg";  // what the error text names
    };
    // The counts at offsets 28, 32 and 36 belong to pictures, cursors and fonts. A cursor side may
    // be at most 256: 256 x 256 passes and 257 fails. 0xFFFFFFF0 reads as -16 when signed. Cutting
    // the final byte damages the animated pictures, the last table, hence sub-code 3.
    const Case cases[] = {
        {"magic differing in case", upperCase, true, 0},
        {"other version", otherVersion, false, minusOne},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 60), false, minusOne},
        {"empty file", {}, false, minusOne},
        {"negative picture count", WithField(good, 28, 0xFFFFFFFF), false, 0},
        {"picture count past the end", WithField(good, 28, 100), false, 0},
        {"huge picture count", WithField(good, 28, 0x7FFFFFFF), false, 0},
        {"cursor count past the end", WithField(good, 32, 100), false, 1},
        {"font count past the end", WithField(good, 36, 0x40000000), false, 2},
        {"last record cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), false, 3},
        {"cursor of the largest size",
         WithField(WithField(good, cursorWidth, 256), cursorHeight, 256), true, 0},
        {"cursor two billion wide", WithField(good, cursorWidth, 2000000000), false, 1,
         "cursor record 1, field 'width' at offset 420"},
        {"cursor one line too tall", WithField(good, cursorHeight, 257), false, 1,
         "cursor record 1, field 'height'"},
        {"cursor of negative width", WithField(good, cursorWidth, 0xFFFFFFF0), false, 1,
         "cursor record 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphicsCatalogue out;
        CatalogueError error;
        const bool ok =
            ReadGraphicsCatalogue(c.bytes.data(), c.bytes.size(), "Vor4Gfx.rsg", out, error);
        EXPECT_EQ(ok, c.accepted);
        // An accepted file has no error to compare, so the sub-code in its case is unused.
        if (c.accepted) continue;
        // Every refusal shares this code, even a wrong version; only the sub-code tells the causes
        // apart.
        EXPECT_EQ(error.code, DisplayErrorShortRead);
        EXPECT_EQ(error.subCode, c.subCode);
        EXPECT_NE(error.text.find("Vor4Gfx.rsg"), std::string::npos) << error.text;
        EXPECT_NE(error.text.find(c.named), std::string::npos) << error.text;
        // A refusal in a later table must not leave pictures that were already read in the output.
        EXPECT_TRUE(out.pictures.empty());
    }
}

TEST(PictureCatalogue, TheDisplayRefusesAMissingOrDamagedCatalogue) {
    {
        graphicstest::GraphicsFixture f(tess::display::PixelFormat::Rgb565);
        std::vector<uint8_t> bytes = SmallCatalogue().CatalogueBytes();
        // Breaks the signature itself, so the header is refused and the sub-code is -1.
        bytes[0] = 'x';
        EXPECT_FALSE(f.StartWithCatalogueBytes(bytes));
        EXPECT_EQ(f.display().ErrorCode(), DisplayErrorShortRead);
        EXPECT_EQ(f.display().ErrorSubCode(), static_cast<uint32_t>(-1));
    }
    // This display was never started: loading a catalogue needs no window or screen device.
    Display display;
    EXPECT_FALSE(display.LoadGraphicsCatalogue("/nonexistent-folder/Vor4Gfx.rsg"));
    EXPECT_EQ(display.ErrorCode(), DisplayErrorFileNotOpened);
    // The sub-code equals that of a bad header, so the error code alone separates a missing file
    // from a damaged one.
    EXPECT_EQ(display.ErrorSubCode(), static_cast<uint32_t>(-1));
    // An empty name gives the two empty picture slots and nothing else.
    EXPECT_TRUE(display.LoadGraphicsCatalogue(""));
    // The count leaves out the screen and the spare picture, yet the spare's number, count + 1, is
    // valid: here 1 is accepted and 2 is not.
    EXPECT_EQ(display.GetPictureCount(), 0);
    EXPECT_TRUE(display.IsPictureNumber(1));
    EXPECT_FALSE(display.IsPictureNumber(2));
    EXPECT_EQ(display.GetCursorRecord(1), nullptr);
}

}  // namespace
