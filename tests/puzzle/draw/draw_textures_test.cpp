// Texture slots: the TGA and BMP readers (corrupt files refused, every origin and depth read),
// the font, the background tiles and the generated and tinted textures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "puzzle/draw/image_readers.h"
#include "puzzle/io/data_files.h"
#include "puzzle/sim/random.h"
#include "tests/puzzle/draw/draw_support.h"

namespace fs = std::filesystem;

namespace {

// Writes the value low byte first over bytes that are already there; the vector must reach at
// least at + 2 bytes, as it is not grown.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
// Low byte first, like Put16. Negative numbers are passed as uint32_t and so arrive in two's
// complement, which is how the BMP tests store negative sizes.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// An uncompressed true-colour TGA of width x height whose pixel k (in stored order) is
// (blue k, green 100 + k, red 200 - k, alpha 50 + k).
std::vector<uint8_t> MakeTga(int width, int height, int depth, int descriptor) {
    // The 18 header bytes start as zero, which means no identifier and no colour map, so the
    // pixels begin at byte 18.
    std::vector<uint8_t> b(18, 0);
    b[2] = 2;
    Put16(b, 12, uint32_t(width));
    Put16(b, 14, uint32_t(height));
    b[16] = uint8_t(depth);
    // The low four bits of the descriptor give the number of alpha bits and bits 4 and 5 the
    // origin. A 32-bit picture needs 8 in the low bits, or DecodeTga refuses it.
    b[17] = uint8_t(descriptor);
    for (int k = 0; k < width * height; ++k) {
        b.push_back(uint8_t(k));
        b.push_back(uint8_t(100 + k));
        b.push_back(uint8_t(200 - k));
        if (depth == 32) b.push_back(uint8_t(50 + k));
    }
    return b;
}

// A 24-bit BMP whose pixel (x, y) from the top is colour(x, y) (PackTexel form, alpha ignored).
std::vector<uint8_t> MakeBmp(int width, int height, bool topDown,
                             const std::function<uint32_t(int, int)>& colour) {
    // BMP rows are padded to a multiple of four bytes: a width of 3 makes 9 bytes and a stride of
    // 12, a width of 5 makes 15 and a stride of 16.
    const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
    // 54 is the 14-byte file header plus the 40-byte information header. Zeroing everything also
    // sets the compression field to "none" and fills the row padding.
    std::vector<uint8_t> b(54 + stride * size_t(height), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, uint32_t(width));
    // A negative height is the format's mark for rows stored from the top down.
    Put32(b, 22, uint32_t(topDown ? -height : height));
    Put16(b, 26, 1);
    Put16(b, 28, 24);
    for (int y = 0; y < height; ++y) {
        // Without that mark the bottom row comes first, so in a picture of height 2 the top row is
        // file row 1.
        const int fileRow = topDown ? y : height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            uint8_t* p = b.data() + 54 + size_t(fileRow) * stride + size_t(x) * 3;
            p[0] = uint8_t(TexelBlue(c));
            p[1] = uint8_t(TexelGreen(c));
            p[2] = uint8_t(TexelRed(c));
        }
    }
    return b;
}

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before a loader opens it. In the folder tests a plain name lands in the temporary folder, which
// is the current directory there.
void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Runs the test in a fresh temporary folder as the current directory.
class PuzzleDrawFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "puzzle_draw_XXXXXX").string();
        // mkdtemp replaces the X characters inside pattern itself and returns a pointer into it,
        // hence the writable string. folder_ keeps its own copy of the path.
        folder_ = ::mkdtemp(pattern.data());
        old_ = fs::current_path();
        fs::current_path(folder_);
        // Clears the texture slots, which outlive a single test, so that checks for empty slots do
        // not see textures from the test before.
        UseSoftwareScreen();
    }
    void TearDown() override {
        // The process must leave the folder before it is deleted; otherwise its current directory
        // would no longer exist and the next SetUp could not read it.
        fs::current_path(old_);
        fs::remove_all(folder_);
    }
    fs::path folder_, old_;
};

// The slot must hold a texture and (x, y) must lie inside it, as neither is checked. Texels are
// stored row by row, so (5, 9) of a tile 128 wide is element 9 * 128 + 5 = 1157.
uint32_t SlotTexel(int slot, int x, int y) {
    const TextureSlot& t = *FindTexture(slot);
    return t.texels[size_t(y) * size_t(t.width) + size_t(x)];
}

}  // namespace

// Each case damages one thing in a picture that is otherwise valid, so the field named in the
// message has to come from that damage.
TEST(PuzzleDrawImages, CorruptTgaFilesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* field;
    };
    // A header of 9 bytes ends in the middle of the x origin, which takes bytes 8 and 9, so that
    // is the first field that cannot be read. The valid file has 18 + 4 * 3 * 4 = 66 bytes, so an
    // identifier of 255 bytes pushes the pixels past its end.
    const Case cases[] = {
        {"header cut off", [](auto& b) { b.resize(9); }, "x origin"},
        {"run-length compressed", [](auto& b) { b[2] = 10; }, "image type"},
        {"colour-mapped", [](auto& b) { b[2] = 1; }, "image type"},
        {"grey", [](auto& b) { b[2] = 3; }, "image type"},
        {"unknown colour-map type", [](auto& b) { b[1] = 7; }, "colour-map type"},
        {"16 bits", [](auto& b) { b[16] = 16; }, "pixel depth"},
        {"32 bits without alpha bits", [](auto& b) { b[17] = 0; }, "pixel depth"},
        {"width 0", [](auto& b) { Put16(b, 12, 0); }, "width"},
        {"width 60000", [](auto& b) { Put16(b, 12, 60000); }, "width"},
        {"height 0", [](auto& b) { Put16(b, 14, 0); }, "height"},
        {"pixels cut off", [](auto& b) { b.pop_back(); }, "pixels"},
        {"identifier beyond the file", [](auto& b) { b[0] = 255; }, "pixels"},
        {"colour map beyond the file",
         [](auto& b) {
             // 40000 entries of 32 bits claim 160000 bytes. The colour-map type stays 0 here, so
             // the refusal rests on the length and entry size alone.
             Put16(b, 5, 40000);
             b[7] = 32;
         },
         "pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case because spoil changes the bytes in place.
        std::vector<uint8_t> bytes = MakeTga(4, 3, 32, 8);
        c.spoil(bytes);
        Picture picture;
        std::string error;
        EXPECT_FALSE(DecodeTga(bytes, "1.tga", picture, error));
        EXPECT_NE(error.find("1.tga"), std::string::npos) << error;
        // The quotes are part of the search, so the message has to name the whole field and not
        // merely contain the word.
        EXPECT_NE(error.find(std::string("\"") + c.field + "\""), std::string::npos) << error;
        EXPECT_NE(error.find("offset"), std::string::npos) << error;
    }
}

TEST(PuzzleDrawImages, TgaOriginsAndDepths) {
    // Stored pixels 0, 1 (first stored row), 2, 3; where they land depends on the origin.
    struct Case {
        int descriptorOrigin;
        int stored[4];  // the stored pixel shown at top-left, top-right, bottom-left, bottom-right
    };
    // With origin bits 0x00 the bottom row is stored first, so stored pixel 2 appears at the top
    // left. 0x10 reverses the order within a row and 0x20 puts the top row first; 0x30 does both,
    // so the top left shows stored pixel 1.
    const Case cases[] = {
        {0x00, {2, 3, 0, 1}},  // bottom-left
        {0x10, {3, 2, 1, 0}},  // bottom-right
        {0x20, {0, 1, 2, 3}},  // top-left
        {0x30, {1, 0, 3, 2}},  // top-right
    };
    for (int depth : {24, 32}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << depth << " bits, origin " << c.descriptorOrigin);
            const std::vector<uint8_t> bytes =
                MakeTga(2, 2, depth, c.descriptorOrigin | (depth == 32 ? 8 : 0));
            Picture picture;
            std::string error;
            ASSERT_TRUE(DecodeTga(bytes, "2.tga", picture, error)) << error;
            ASSERT_EQ(picture.width, 2);
            ASSERT_EQ(picture.height, 2);
            for (int i = 0; i < 4; ++i) {
                const int k = c.stored[i];
                // A 24-bit picture has no alpha of its own and must come out fully opaque.
                const uint32_t alpha = depth == 32 ? uint32_t(50 + k) : 255;
                EXPECT_EQ(picture.texels[size_t(i)],
                          PackTexel(uint32_t(200 - k), uint32_t(100 + k), uint32_t(k), alpha))
                    << i;
            }
        }
    }
    // An identifier and a colour map beside the true-colour pixels are skipped.
    std::vector<uint8_t> bytes = MakeTga(2, 2, 24, 0x20);
    // Three identifier bytes and two colours of 24 bits make 3 + 2 * 3 = 9 bytes between header
    // and pixels, so the first pixel moves from byte 18 to byte 27. The filler 0xEE would show up
    // in texel 0 if either block were not skipped in full.
    bytes[0] = 3;
    bytes[1] = 1;
    Put16(bytes, 5, 2);
    bytes[7] = 24;
    bytes.insert(bytes.begin() + 18, 3 + 2 * 3, 0xEE);
    Picture picture;
    std::string error;
    ASSERT_TRUE(DecodeTga(bytes, "3.tga", picture, error)) << error;
    EXPECT_EQ(picture.texels[0], PackTexel(200, 100, 0, 255));
}

TEST(PuzzleDrawImages, CorruptBmpFilesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* field;
    };
    // Twenty bytes end inside the width, which takes bytes 18 to 21. INT_MIN has no positive
    // counterpart in an int, so it has to be refused rather than turned into a top-down height.
    // Four bytes are cut from the pixels because the last byte of each 16-byte row is only
    // padding; the other three are a real pixel.
    const Case cases[] = {
        {"not a BMP", [](auto& b) { b[0] = 'X'; }, "signature"},
        {"header cut off", [](auto& b) { b.resize(20); }, "width"},
        {"small information header", [](auto& b) { Put32(b, 14, 12); }, "information header size"},
        {"8 bits", [](auto& b) { Put16(b, 28, 8); }, "bits per pixel"},
        {"32 bits", [](auto& b) { Put16(b, 28, 32); }, "bits per pixel"},
        {"compressed", [](auto& b) { Put32(b, 30, 1); }, "compression"},
        {"two planes", [](auto& b) { Put16(b, 26, 2); }, "planes"},
        {"width 0", [](auto& b) { Put32(b, 18, 0); }, "width"},
        {"negative width", [](auto& b) { Put32(b, 18, uint32_t(-5)); }, "width"},
        {"height 0", [](auto& b) { Put32(b, 22, 0); }, "height"},
        {"smallest height", [](auto& b) { Put32(b, 22, uint32_t(INT_MIN)); }, "height"},
        {"huge height", [](auto& b) { Put32(b, 22, 100000); }, "height"},
        {"pixel data beyond the file", [](auto& b) { Put32(b, 10, 1u << 30); },
         "pixel data offset"},
        {"pixel data inside the headers", [](auto& b) { Put32(b, 10, 20); }, "pixel data offset"},
        {"pixels cut off", [](auto& b) { b.resize(b.size() - 4); }, "pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = MakeBmp(5, 4, false, [](int, int) { return 0u; });
        c.spoil(bytes);
        Picture picture;
        std::string error;
        EXPECT_FALSE(DecodeBmp24(bytes, "bg.bmp", picture, error));
        EXPECT_NE(error.find("bg.bmp"), std::string::npos) << error;
        EXPECT_NE(error.find(std::string("\"") + c.field + "\""), std::string::npos) << error;
    }
}

TEST(PuzzleDrawImages, BmpRowsWithPaddingBothWaysUp) {
    // The colour depends on both x and y, so swapped rows or a row shifted by its padding would
    // show. The alpha is 0 here, yet the decoded texels must be opaque, since a 24-bit BMP stores
    // none.
    auto colour = [](int x, int y) { return PackTexel(uint32_t(10 * x), uint32_t(20 * y), 7, 0); };
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown);
        // Three pixels make nine bytes a row, padded to twelve.
        std::vector<uint8_t> bytes = MakeBmp(3, 2, topDown, colour);
        Picture picture;
        std::string error;
        ASSERT_TRUE(DecodeBmp24(bytes, "pelmoran.bmp", picture, error)) << error;
        ASSERT_EQ(picture.width, 3);
        ASSERT_EQ(picture.height, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(picture.texels[size_t(y * 3 + x)], colour(x, y) | 0xFF000000u)
                    << x << "," << y;
    }
}

TEST_F(PuzzleDrawFolder, BackgroundTilesCoverThePicture) {
    // Red and green hold the low eight bits of x and y, and blue holds the bits above them.
    // Picture pixel (517, 9), for example, is red 5, green 9, blue 2 before it is converted.
    auto colour = [](int x, int y) {
        return PackTexel(uint32_t(x & 255), uint32_t(y & 255), uint32_t((x >> 8) | (y >> 8) << 2),
                         255);
    };
    WriteFile("bg.bmp", MakeBmp(640, 480, false, colour));
    LoadBackground(100, "bg.bmp");
    struct Case {
        int tile, tx, ty, px, py;  // texel (tx, ty) of a tile shows picture pixel (px, py)
    };
    // The tiles form four rows of five, numbered row by row, each 128 texels square. The picture
    // is only 480 high, so the last row starts at 480 - 128 = 352 and overlaps the row above it.
    // Tile 17 is in row 3, column 2, so its texel (3, 100) shows pixel (256 + 3, 352 + 100) =
    // (259, 452).
    const Case cases[] = {
        {0, 0, 0, 0, 0},          {0, 127, 127, 127, 127},  {4, 5, 9, 517, 9},
        {7, 1, 2, 257, 130},      {14, 127, 127, 639, 383}, {15, 0, 0, 0, 352},
        {19, 127, 127, 639, 479}, {17, 3, 100, 259, 452},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        ASSERT_EQ(FindTexture(100 + c.tile)->width, 128);
        // The software renderer keeps the tiles converted.
        EXPECT_EQ(SlotTexel(100 + c.tile, c.tx, c.ty), To565Texel(colour(c.px, c.py)));
    }
    // Twenty tiles fill slots 100 to 119, and the loader must not touch the slot after them.
    EXPECT_FALSE(TextureSlotInUse(120));

    // Drawn back, each tile starts with its first texel where the picture has it.
    DrawBackground(100);
    // The points at y 384 belong to row 32 of the bottom tiles, because those begin at picture row
    // 352.
    for (auto [x, y] : {std::pair{0, 0}, {128, 128}, {256, 0}, {512, 256}, {0, 384}, {512, 384}})
        EXPECT_EQ(Drawing().back.At(x, y), uint16_t(To565Texel(colour(x, y)))) << x << "," << y;
}

TEST_F(PuzzleDrawFolder, UnusableBackgroundsGiveBlackTilesAndMissingOnesNothing) {
    LoadBackground(80, "bgtitle.bmp");  // missing: the slots stay empty
    EXPECT_FALSE(TextureSlotInUse(80));
    // The pictures in this test are white, so black tiles cannot have come from their pixels.
    std::vector<uint8_t> eightBit = MakeBmp(640, 480, false, [](int, int) { return ~0u; });
    Put16(eightBit, 28, 8);
    WriteFile("bgtitle.bmp", eightBit);
    LoadBackground(80, "bgtitle.bmp");
    // This file decodes well but has the wrong size, which must end the same way as the 8-bit file
    // that the reader refuses.
    WriteFile("bg.bmp", MakeBmp(320, 240, false, [](int, int) { return ~0u; }));
    LoadBackground(100, "bg.bmp");
    // The first and last of the twenty slots of each background.
    for (int slot : {80, 99, 100, 119}) {
        ASSERT_TRUE(TextureSlotInUse(slot)) << slot;
        EXPECT_EQ(SlotTexel(slot, 64, 64), 0xFF000000u) << slot;
    }
}

TEST_F(PuzzleDrawFolder, FontTakesItsCoverageFromRed) {
    // Only red varies; green and blue stay at 9, so coverage taken from another channel would be 9
    // everywhere.
    auto colour = [](int x, int y) { return PackTexel(uint32_t((x ^ y) & 255), 9, 9, 0); };
    WriteFile("font.bmp", MakeBmp(256, 128, false, colour));
    LoadFont();
    ASSERT_EQ(FindTexture(SlotFont)->width, 256);
    ASSERT_EQ(FindTexture(SlotFont)->height, 256);
    // The glyph colour is always white and the picture's red becomes the alpha: 3 ^ 5 = 6 here and
    // 255 ^ 127 = 128 below. The file fills only the upper 128 rows of the texture, so row 200 has
    // no coverage.
    EXPECT_EQ(SlotTexel(SlotFont, 3, 5), PackTexel(255, 255, 255, 3 ^ 5));
    EXPECT_EQ(SlotTexel(SlotFont, 255, 127), PackTexel(255, 255, 255, 128));
    EXPECT_EQ(SlotTexel(SlotFont, 10, 200), PackTexel(255, 255, 255, 0));

    // A missing font, or one of another size, leaves a defined, empty font.
    for (bool present : {false, true}) {
        // The first pass deletes the good font and the second finds nothing to delete, which
        // fs::remove accepts. As a full font was loaded before, the check also shows that a failed
        // load replaces the old glyphs.
        fs::remove("font.bmp");
        if (present) WriteFile("font.bmp", MakeBmp(128, 128, false, colour));
        LoadFont();
        ASSERT_EQ(FindTexture(SlotFont)->width, 256);
        for (uint32_t texel : FindTexture(SlotFont)->texels) ASSERT_EQ(TexelAlpha(texel), 0u);
    }
}

TEST_F(PuzzleDrawFolder, BlockPicturesAreTintedWithTheBlockColours) {
    // 2 by 2 pictures, top-left origin: white, grey 128, transparent white, (200, 100, 50).
    auto picture = [](uint8_t marker) {
        // 0x28 combines the top-left origin, 0x20, with the 8 alpha bits that a 32-bit picture
        // needs.
        std::vector<uint8_t> b = MakeTga(2, 2, 32, 0x28);
        // The bytes are in stored order, blue first, so the last pixel is red 200, green 100, blue
        // 50. Its alpha is the marker that tells the three files apart.
        const uint8_t pixels[4][4] = {
            {255, 255, 255, 255}, {128, 128, 128, 255}, {255, 255, 255, 0}, {50, 100, 200, marker}};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 4; ++i) b[18 + size_t(k) * 4 + size_t(i)] = pixels[k][i];
        return b;
    };
    WriteFile("1.tga", picture(255));
    WriteFile("2.tga", picture(254));
    WriteFile("3.tga", picture(253));
    // The tints are read from here when the textures are generated, so the colours have to be set
    // first.
    Files().colours = DefaultBlockColours();
    GenerateTextures();

    const BlockColours& colours = Files().colours;
    for (int k = 0; k < 8; ++k) {
        // A block colour is packed with red in the top byte, then green and blue; the lowest byte
        // plays no part in the tint.
        const uint32_t cr = colours[size_t(k)] >> 24, cg = (colours[size_t(k)] >> 16) & 255,
                       cb = (colours[size_t(k)] >> 8) & 255;
        for (int base : {SlotBlocks, SlotHitBlocks, SlotLitBlocks}) {
            SCOPED_TRACE(testing::Message() << "slot " << base + k);
            EXPECT_EQ(SlotTexel(base + k, 0, 0),
                      To565Texel(PackTexel(255 * cr / 256, 255 * cg / 256, 255 * cb / 256, 255)));
            // Slot bases 0, 20 and 40 give 255 - base / 20 = 255, 254 and 253, the markers of
            // 1.tga, 2.tga and 3.tga. This proves that each group was made from its own picture.
            EXPECT_EQ(SlotTexel(base + k, 1, 1),
                      To565Texel(PackTexel(200 * cr / 256, 100 * cg / 256, 50 * cb / 256,
                                           uint32_t(255 - base / 20))));
            EXPECT_EQ(TexelAlpha(SlotTexel(base + k, 0, 1)), 0u);
        }
    }
    // The grey block is tinted with 128 in each channel: 255 * 128 / 256 = 127 for the white pixel
    // and 128 * 128 / 256 = 64 for the grey one.
    EXPECT_EQ(SlotTexel(SlotGreyBlock, 0, 0), To565Texel(PackTexel(127, 127, 127, 255)));
    EXPECT_EQ(SlotTexel(SlotGreyBlock + 20, 1, 0), To565Texel(PackTexel(64, 64, 64, 255)));

    // A colour changed in the editor changes the three pictures of that colour, nothing else.
    std::vector<uint32_t> before[48];
    // The texels are copied because GenerateTextures fills the same slots again.
    for (int s = 0; s < 48; ++s) before[s] = FindTexture(s)->texels;
    Files().colours[3] = 0x20406080u;
    GenerateTextures();
    for (int s : {0, 3, 8, 12, 17, 20, 23, 34, 43, 47}) {
        // Colour 3 is used by slot 3 of each group, that is 0 + 3, 20 + 3 and 40 + 3.
        const bool changed = s == 3 || s == 23 || s == 43;
        if (s >= 8 && s <= 11) continue;  // the lightning is random each time
        EXPECT_EQ(FindTexture(s)->texels != before[s], changed) << s;
    }
    // The new colour has red 0x20, green 0x40 and blue 0x60, so white becomes (31, 63, 95) after
    // rounding down.
    EXPECT_EQ(SlotTexel(23, 0, 0),
              To565Texel(PackTexel(255 * 0x20 / 256, 255 * 0x40 / 256, 255 * 0x60 / 256, 255)));
    // The colours are shared by the whole program, so a test that runs later would otherwise see
    // the changed one.
    Files().colours = DefaultBlockColours();
}

TEST_F(PuzzleDrawFolder, BlockPicturesComeFromTheTextureFolderWhenThereIsOne) {
    std::vector<uint8_t> white = MakeTga(1, 1, 24, 0);
    // A 24-bit picture of one pixel is the 18-byte header plus three colour bytes. Black and white
    // tell which of the two files was read.
    white[18] = white[19] = white[20] = 255;
    std::vector<uint8_t> black = MakeTga(1, 1, 24, 0);
    black[18] = black[19] = black[20] = 0;
    WriteFile("1.tga", black);
    ASSERT_TRUE(ReadBlockPicture(5, "1.tga"));
    // ReadBlockPicture leaves its texel unconverted, so this is compared without To565Texel.
    EXPECT_EQ(SlotTexel(5, 0, 0), PackTexel(0, 0, 0, 255));
    // The folder's mere existence moves the search into it; the 1.tga beside it is no longer used
    // as a substitute.
    fs::create_directory("texture");
    EXPECT_FALSE(ReadBlockPicture(5, "1.tga"));  // the folder exists but lacks the picture
    // A failed read must leave the slot as it was, still holding the black picture.
    EXPECT_EQ(SlotTexel(5, 0, 0), PackTexel(0, 0, 0, 255));
    WriteFile("texture/1.tga", white);
    ASSERT_TRUE(ReadBlockPicture(5, "1.tga"));
    EXPECT_EQ(SlotTexel(5, 0, 0), PackTexel(255, 255, 255, 255));
}

TEST_F(PuzzleDrawFolder, GeneratedTexturesWithoutPictureFiles) {
    // The lightning draws on the random generator, so a fixed seed makes each run check the same
    // picture.
    SeedPuzzleRandom(7);
    GenerateTextures();
    // Missing block pictures leave their slots empty; the formula slots are all made.
    for (int s : {0, 7, 20, 27, 34, 40, 47, 54, 74}) EXPECT_FALSE(TextureSlotInUse(s)) << s;
    struct Size {
        int slot, width, height;
    };
    for (Size s : {Size{8, 256, 32},
                   {11, 256, 32},
                   {12, 128, 128},
                   {13, 128, 128},
                   {14, 32, 32},
                   {15, 128, 32},
                   {16, 32, 32},
                   {17, 256, 16},
                   {18, 128, 64},
                   {32, 128, 128},
                   {33, 128, 128}}) {
        EXPECT_EQ(FindTexture(s.slot)->width, s.width) << s.slot;
        EXPECT_EQ(FindTexture(s.slot)->height, s.height) << s.slot;
    }
    auto alpha = [](int slot, int x, int y) { return TexelAlpha(SlotTexel(slot, x, y)); };
    // Digits: 1 lights only its right bars; 8 lights all seven segments; cells 10 to 15 empty.
    EXPECT_EQ(alpha(SlotDigits, 16 + 12, 4), 255u);
    EXPECT_EQ(alpha(SlotDigits, 16 + 12, 1), 255u);  // the bar's tip
    EXPECT_EQ(alpha(SlotDigits, 16 + 4, 4), 0u);
    EXPECT_EQ(alpha(SlotDigits, 16 + 7, 7), 0u);
    // The "8" starts at 8 * 16 = 128. There is one point for each segment: the four upright bars,
    // then the top, middle and bottom ones. The point checked after the loop lies in the upper
    // opening between them.
    for (auto [x, y] : {std::pair{4, 4}, {12, 4}, {4, 11}, {12, 11}, {7, 1}, {5, 7}, {10, 14}})
        EXPECT_EQ(alpha(SlotDigits, 128 + x, y), 255u) << x << "," << y;
    EXPECT_EQ(alpha(SlotDigits, 128 + 8, 4), 0u);
    // Cell 10 begins at 10 * 16 = 160.
    for (int x = 160; x < 256; ++x)
        for (int y = 0; y < 16; ++y) ASSERT_EQ(alpha(SlotDigits, x, y), 0u);
    // The joint band keeps only its strong middle rows in the software renderer.
    EXPECT_EQ(alpha(SlotJoint, 0, 16), 224u);
    EXPECT_EQ(alpha(SlotJoint, 0, 10), 140u);
    EXPECT_EQ(alpha(SlotJoint, 0, 8), 0u);
    // Well cell, ramp, wildcard corners and the bonus plus.
    EXPECT_EQ(SlotTexel(SlotWellCell, 64, 5), To565Texel(PackTexel(36, 36, 36, 255)));
    EXPECT_EQ(SlotTexel(SlotWellCell, 5, 64), To565Texel(PackTexel(36, 36, 36, 255)));
    EXPECT_EQ(SlotTexel(SlotWellCell, 64, 120), To565Texel(PackTexel(24, 24, 24, 255)));
    EXPECT_EQ(SlotTexel(SlotGreyRamp, 0, 64), To565Texel(PackTexel(128, 128, 128, 255)));
    EXPECT_EQ(alpha(SlotWildcard, 0, 0), 0u);
    EXPECT_EQ(alpha(SlotWildcard, 20, 3), 192u);
    EXPECT_EQ(alpha(SlotWildcard, 64, 64), 0u);
    EXPECT_EQ(alpha(SlotBonus, 64, 64), 0u);   // inside the plus
    EXPECT_EQ(alpha(SlotBonus, 64, 28), 96u);  // its outline
    // The area around the plus is partly opaque, and the texture's outer corner is clear.
    EXPECT_EQ(alpha(SlotBonus, 20, 20), 192u);
    EXPECT_EQ(alpha(SlotBonus, 1, 1), 0u);
    EXPECT_EQ(SlotTexel(SlotArrow, 50, 32), To565Texel(PackTexel(0, 255, 0, 255)));
    EXPECT_EQ(alpha(SlotArrow, 50, 50), 0u);
    // Lightning: every column holds a bright core, rows far from it fade to nothing.
    for (int x = 0; x < 256; x += 17) {
        uint32_t best = 0;
        // The core's row is random, so the brightest of the column's 32 rows is tested instead of
        // a fixed one.
        for (int y = 0; y < 32; ++y) best = std::max(best, alpha(SlotLightning, x, y));
        EXPECT_GE(best, 189u) << x;
    }
}
