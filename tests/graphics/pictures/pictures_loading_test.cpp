// Loading catalogue pictures from their archive: each file format in both pixel layouts, damaged
// files refused with their error codes, locks, colour keys and file replacement.
#include <gtest/gtest.h>

#include "graphics/pictures/picture_formats.h"
#include "graphics/pictures/picture_tables.h"
#include "graphics/pictures/pixel_colour.h"
#include "platform/bytes/bytes.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using graphicstest::GraphicsLayoutTest;
using graphicstest::TestArchive;

// Checks the display's picture loading end to end. A test fills a CatalogueWriter with numbered
// records and the bytes of their files, starts the fixture once, then asks the Display for
// pictures by number and compares pixels, error codes and the count of bytes in use. Records must
// be written before Start, because the display works on the catalogue it was started with. The
// tests run in both pixel layouts, and expectations that depend on the layout branch on Is555().
PictureRecord FileRecord(const std::string& file, uint8_t keyed = 0) {
    PictureRecord r;
    r.archiveName = TestArchive;
    r.fileName = file;
    r.width = 1;  // the loaders take the size from the file
    r.height = 1;
    r.colourKeyed = keyed;
    r.purgeable = 1;
    return r;
}

// Takes the bytes by value, so the caller's good file stays whole and can serve the next damaged
// copy.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

using PictureLoading = GraphicsLayoutTest;
TESS_GRAPHICS_LAYOUTS(PictureLoading);

TEST_P(PictureLoading, EveryBitCountBecomesDisplayColours) {
    const bool is555 = fixture_.Is555();
    RgbImage image(3, 2, 0);
    image.At(0, 0) = 0xFF0000;
    image.At(1, 0) = 0x00FF00;
    image.At(2, 1) = 0x0000FF;  // bottom right: the file's first row
    // 8 bits, width 3: one byte of padding a row; 24 bits: 12 bytes a row.
    const std::vector<uint8_t> indices = {1, 2, 0, 0, 0, 3};
    // Index 1 is red, 2 green and 3 blue, so the indices above spell the same picture as the RGB
    // image, and one loop can check the 24-bit and 8-bit files together.
    const std::vector<Rgb24> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

    CatalogueWriter writer;
    // The file endings come in upper, lower and mixed case, and the loader has to recognise them
    // all.
    writer.SetPictureFile(1, FileRecord("P24.BMP"), EncodeBmp24(image));
    writer.SetPictureFile(2, FileRecord("p8.bmp"), EncodeBmp8(3, 2, palette, indices));
    writer.SetPictureFile(3, FileRecord("P16.Bmp"), EncodeBmp16(image));
    writer.SetPictureFile(4, FileRecord("P4.BMP"), EncodeBmp4(5, 4));
    ASSERT_TRUE(fixture_.Start(writer)) << fixture_.Failure();
    Display& d = fixture_.display();

    // On 5-5-5 a loaded pixel carries bit 15 above its 15 colour bits: red is 0x7C00 + 0x8000 =
    // 0xFC00, and black is 0x8000 rather than 0. On 5-6-5 all 16 bits hold colour.
    const uint16_t red = is555 ? 0xFC00 : 0xF800;
    const uint16_t green = is555 ? 0x83E0 : 0x07E0;
    const uint16_t blue = is555 ? 0x801F : 0x001F;
    const uint16_t black = is555 ? 0x8000 : 0x0000;
    for (int32_t picture : {1, 2}) {
        SCOPED_TRACE(picture);
        int32_t w = 0;
        int32_t h = 0;
        // Nothing has loaded the picture yet: asking for the size does it, and the answer is the
        // file's 3 x 2, not the 1 x 1 of the record.
        ASSERT_TRUE(d.GetPictureSize(picture, &w, &h));
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(fixture_.Pixel(picture, 0, 0), red);
        EXPECT_EQ(fixture_.Pixel(picture, 1, 0), green);
        EXPECT_EQ(fixture_.Pixel(picture, 2, 0), black);
        EXPECT_EQ(fixture_.Pixel(picture, 2, 1), blue);
    }
    // 16 bits: 5-5-5 in the file; red 0x7C00 becomes 0xF800 and green 0x03E0 0x07C0 on 5-6-5.
    ASSERT_TRUE(d.EnsurePictureLoaded(3));
    EXPECT_EQ(fixture_.Pixel(3, 0, 0), is555 ? 0xFC00 : 0xF800);
    // Green 31 of 5 bits is shifted to 62 of 6 bits, not stretched to 63, so it ends one step
    // below the 0x07E0 that the 24-bit file gives.
    EXPECT_EQ(fixture_.Pixel(3, 1, 0), is555 ? 0x83E0 : 0x07C0);
    // 4 bits: loads, the surface is left as made.
    int32_t w = 0;
    int32_t h = 0;
    EXPECT_TRUE(d.GetPictureSize(4, &w, &h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 4);
    // Two bytes a pixel: three pictures of 3 x 2 make 36 and the 5 x 4 one 40, 76 in all. The sum
    // also shows that loading one picture did not drop another.
    EXPECT_EQ(d.PictureBytesInUse(), 3 * 2 * 2 * 3 + 5 * 4 * 2);
}

TEST_P(PictureLoading, PalettedPicturesKeepTheirBlockInTheDisplayLayout) {
    std::vector<uint16_t> palettes(32 * 256, 0);
    // Palettes lie one after another with 256 entries each, so this is entry 4 * 256 + 7 = 1031.
    palettes[4 * 256 + 7] = 0xF800;  // palette 4, index 7: red (5-6-5 in the file)
    std::vector<uint8_t> indices = {0, 7, 7, 0};
    CatalogueWriter writer;
    writer.SetPictureFile(1, FileRecord("Pal.KPS"), EncodeKpl8(2, 2, palettes, indices));
    ASSERT_TRUE(fixture_.Start(writer)) << fixture_.Failure();
    Display& d = fixture_.display();
    ASSERT_TRUE(d.EnsurePictureLoaded(1));
    const uint8_t* block = d.GetPalettedPictureData(1);
    ASSERT_NE(block, nullptr);
    // Palette colours are converted to the layout but keep bit 15 clear on 5-5-5: 0x7C00 here,
    // where a bitmap's red pixel is 0xFC00.
    EXPECT_EQ(Kpl8PaletteColour(block, 4, 7), fixture_.Is555() ? 0x7C00 : 0xF800);
    // Only the 2 x 2 index bytes are counted; the palettes add nothing to the total.
    EXPECT_EQ(d.PictureBytesInUse(), 4);
    EXPECT_EQ(d.GetPictureSurface(1), nullptr);
    EXPECT_EQ(d.LockPicture(1, nullptr, nullptr), nullptr);  // read through the block only
}

TEST_P(PictureLoading, DamagedPicturesAreRefusedWithTheirErrorCode) {
    RgbImage image(4, 4, 0x808080);
    const std::vector<uint8_t> bmp = EncodeBmp24(image);
    std::vector<uint8_t> bigger = bmp;  // announces a file larger than the member
    // In a bitmap header offset 2 holds the file size, 18 the width, 22 the height and 28 the bit
    // count.
    tess::bytes::StoreU32(bigger.data() + 2, static_cast<uint32_t>(bmp.size() + 100));
    std::vector<uint8_t> wide = bmp;  // rows the block does not hold
    // 4000 pixels of 3 bytes ask for 12,000 bytes a row, while the file holds 4 rows of 12 bytes.
    tess::bytes::StoreU32(wide.data() + 18, 4000);
    std::vector<uint8_t> huge = bmp;
    // The largest positive 32-bit width: multiplied by the bytes per pixel it would overflow 32
    // bits, so it has to be refused before such a product is trusted.
    tess::bytes::StoreU32(huge.data() + 18, 0x7FFFFFFF);
    std::vector<uint8_t> notBm = bmp;
    notBm[1] = 'X';
    const std::vector<uint8_t> kps = EncodeKpl8(8, 8, {}, {});
    std::vector<uint8_t> badSignature = kps;
    badSignature[7] = 'x';
    // A header alone, announcing no pixels: the sides and bit count decide what it asks for.
    const auto headerOnly = [](int32_t width, int32_t height, uint16_t bits) {
        std::vector<uint8_t> h = Truncated(EncodeBmp4(1, 1), BmpHeaderSize);
        // The size field is set to match the shortened file, so the check of the file size passes
        // and the refusal must come from the sides, the bit count or the absent rows. Without it a
        // few dozen bytes at 4096 x 4096 would claim a surface of 32 MiB.
        tess::bytes::StoreU32(h.data() + 2, BmpHeaderSize);
        tess::bytes::StoreU32(h.data() + 18, static_cast<uint32_t>(width));
        tess::bytes::StoreU32(h.data() + 22, static_cast<uint32_t>(height));
        tess::bytes::StoreU16(h.data() + 28, bits);
        return h;
    };

    struct Case {
        const char* name;
        std::string file;
        // Left empty, it means that the record names a member the archive does not hold.
        std::vector<uint8_t> bytes;
        uint32_t code;
    };
    const std::vector<Case> cases = {
        {"another ending", "Pict.PNG", bmp, DisplayErrorPictureFile},
        {"not BM", "NotBm.BMP", notBm, DisplayErrorPictureFile},
        {"short header", "Short.BMP", Truncated(bmp, 40), DisplayErrorPictureFile},
        {"file size past the member", "Bigger.BMP", bigger, DisplayErrorPictureFile},
        {"rows past the block", "Wide.BMP", wide, DisplayErrorPictureFile},
        {"width beyond any surface", "Huge.BMP", huge, DisplayErrorPictureFile},
        {"4 bits, 32767 a side, no rows", "Vast4.BMP", headerOnly(32767, 32767, 4),
         DisplayErrorPictureFile},
        {"4 bits within the limit, no rows", "Rowless.BMP", headerOnly(4096, 4096, 4),
         DisplayErrorPictureFile},
        {"bit count 0, no rows", "Zero.BMP", headerOnly(64, 64, 0), DisplayErrorPictureFile},
        {"every row present, one column above the limit", "Over.BMP",
         EncodeBmp24(RgbImage(MaxPictureSide + 1, 1, 0)), DisplayErrorPictureFile},
        {"8-bit picture above the limit", "Over.KPS", EncodeKpl8(1, MaxPictureSide + 1, {}, {}),
         DisplayErrorPictureFile},
        {"pixels cut short", "Cut.BMP", Truncated(bmp, bmp.size() - 5), DisplayErrorPictureFile},
        {"8-bit signature", "Sig.KPS", badSignature, DisplayErrorPictureFile},
        {"8-bit header cut", "Head.KPS", Truncated(kps, 12), DisplayErrorPictureFile},
        {"8-bit indices cut", "Cut.KPS", Truncated(kps, kps.size() - 1), DisplayErrorPictureFile},
        {"member missing", "", {}, ArchiveErrorNoMember},
    };
    CatalogueWriter writer;
    // Picture numbers start at 1. This loop and the checking loop below walk the cases in the same
    // order, so a number stands for the same case in both.
    int32_t number = 0;
    for (const Case& c : cases) {
        ++number;
        if (c.bytes.empty()) {
            writer.SetPicture(number, FileRecord("Absent.BMP"));
        } else {
            writer.SetPictureFile(number, FileRecord(c.file), c.bytes);
        }
    }
    ASSERT_TRUE(fixture_.Start(writer)) << fixture_.Failure();
    Display& d = fixture_.display();
    number = 0;
    for (const Case& c : cases) {
        ++number;
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(d.EnsurePictureLoaded(number));
        EXPECT_EQ(d.ErrorCode(), c.code);
        // The sub-code is the picture's number only when its file was refused; a missing member
        // reports the archive's own code instead.
        if (c.code == DisplayErrorPictureFile) {
            EXPECT_EQ(d.ErrorSubCode(), static_cast<uint32_t>(number));
        }
        // Starting from -1 shows that a failing call writes zeros itself and does not leave the
        // caller's values alone.
        int32_t w = -1;
        int32_t h = -1;
        EXPECT_FALSE(d.GetPictureSize(number, &w, &h));
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
    }
    EXPECT_EQ(d.PictureBytesInUse(), 0);
}

TEST_P(PictureLoading, PicturesAtTheLargestSideLoad) {
    CatalogueWriter writer;
    writer.SetPictureFile(1, FileRecord("Long.BMP"), EncodeBmp24(RgbImage(MaxPictureSide, 1, 0)));
    writer.SetPictureFile(2, FileRecord("Tall.KPS"), EncodeKpl8(1, MaxPictureSide, {}, {}));
    writer.SetBlankPicture(3, "blank", MaxPictureSide, 2, 0);
    writer.SetBlankPicture(4, "too wide", MaxPictureSide + 1, 2, 0);
    ASSERT_TRUE(fixture_.Start(writer)) << fixture_.Failure();
    Display& d = fixture_.display();
    // With a limit of 2^40 bytes no picture has to go to make room, so the sum below can count all
    // three.
    d.SetCacheLimit(int64_t{1} << 40);
    EXPECT_TRUE(d.EnsurePictureLoaded(1));
    EXPECT_TRUE(d.EnsurePictureLoaded(2));
    EXPECT_TRUE(d.EnsurePictureLoaded(3));
    // The bitmap takes 2 bytes for each of its pixels, the paletted picture 1, and the blank one 2
    // rows of 2 bytes a pixel: 7 * MaxPictureSide together.
    EXPECT_EQ(d.PictureBytesInUse(), MaxPictureSide * 2 + MaxPictureSide + MaxPictureSide * 4);
    EXPECT_FALSE(d.EnsurePictureLoaded(4));
    // A blank picture has no file to blame, so the side limit shows up as a surface error.
    EXPECT_EQ(d.ErrorCode(), DisplayErrorSurface);
}

TEST_P(PictureLoading, BlankPicturesLocksAndColourKeys) {
    CatalogueWriter writer;
    writer.SetBlankPicture(1, "keyed", 8, 4, 1);
    writer.SetBlankPicture(2, "plain", 8, 4, 0);
    ASSERT_TRUE(fixture_.Start(writer)) << fixture_.Failure();
    Display& d = fixture_.display();
    // The key has bit 15 set on 5-5-5 just as loaded pixels do; without it the key would match
    // none of them.
    const uint16_t magenta = fixture_.Is555() ? 0xFC1F : 0xF81F;

    // Locking does not load a picture that was never loaded, unlike asking for its size.
    EXPECT_EQ(d.LockPicture(1, nullptr, nullptr), nullptr);
    EXPECT_EQ(d.ErrorCode(), DisplayErrorNotLoaded);
    ASSERT_TRUE(d.EnsurePictureLoaded(1));
    EXPECT_EQ(d.PictureBytesInUse(), 8 * 4 * 2);
    ASSERT_NE(d.GetPictureSurface(1), nullptr);
    EXPECT_TRUE(d.GetPictureSurface(1)->HasColorKey());
    EXPECT_EQ(d.GetPictureSurface(1)->ColorKey(), magenta);
    ASSERT_TRUE(d.EnsurePictureLoaded(2));
    EXPECT_FALSE(d.GetPictureSurface(2)->HasColorKey());
    // The components are 5-bit values, 0 to 31, in both layouts, and give the same magenta that
    // the record's key flag gives picture 1.
    d.SetPictureColorKeyRGB(2, 31, 0, 31);
    EXPECT_EQ(d.GetPictureSurface(2)->ColorKey(), magenta);
    d.SetPictureColorKey(2, nullptr);
    EXPECT_FALSE(d.GetPictureSurface(2)->HasColorKey());

    int32_t pitch = 0;
    const DisplayRect part{2, 1, 4, 2};
    uint8_t* bits = d.LockPicture(1, &part, &pitch);
    ASSERT_NE(bits, nullptr);
    // The pitch is that of the whole surface, at least 8 pixels * 2 bytes, even when only a part
    // is locked. Rows may be padded, so step by the pitch and not by the width.
    EXPECT_GE(pitch, 16);
    EXPECT_EQ(d.LockPicture(1, nullptr, nullptr), nullptr);
    EXPECT_EQ(d.ErrorCode(), DisplayErrorAlreadyLocked);
    // One unlock is enough: the refused second lock left nothing to undo.
    d.UnlockPicture(1);
    EXPECT_NE(d.LockPicture(1, nullptr, nullptr), nullptr);
    d.UnlockPicture(1);

    // A lost surface is restored (and its picture loaded anew) by the next lock.
    d.GetPictureSurface(1)->MarkLost();
    EXPECT_NE(d.LockPicture(1, nullptr, nullptr), nullptr);
    d.UnlockPicture(1);
    // Both pictures at 64 bytes each: the reload after the loss is not charged a second time.
    EXPECT_EQ(d.PictureBytesInUse(), 2 * 8 * 4 * 2);
}

TEST_P(PictureLoading, SetPictureFileLoadsTheNewFileAtNextUse) {
    CatalogueWriter writer;
    writer.SetPictureFile(1, FileRecord("Small.BMP"), EncodeBmp24(RgbImage(2, 2, 0xFFFFFF)));
    // Stored in the archive with no catalogue record, so it can be reached only by giving its name
    // to a picture.
    writer.AddMember(TestArchive, "Large.BMP", EncodeBmp24(RgbImage(6, 5, 0)));
    ASSERT_TRUE(fixture_.Start(writer)) << fixture_.Failure();
    Display& d = fixture_.display();
    ASSERT_TRUE(d.EnsurePictureLoaded(1));
    ASSERT_TRUE(d.SetPictureFile(1, "Large.BMP"));
    // Changing the file drops the loaded picture at once; the size query below then reads the new
    // one.
    EXPECT_EQ(d.PictureBytesInUse(), 0);
    int32_t w = 0;
    int32_t h = 0;
    ASSERT_TRUE(d.GetPictureSize(1, &w, &h));
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 5);
}

}  // namespace
