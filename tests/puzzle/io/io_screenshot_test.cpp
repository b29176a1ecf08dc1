/*
 * Checks the bytes of an encoded BMP screenshot and the rule that picks a file name for it. The
 * encoder returns a plain byte vector, which is read back at fixed header offsets or compared
 * pixel by pixel, so those tests need no disk. The naming test hands an encoded image to the
 * writer inside a temporary folder that is deleted when its owner goes out of scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "puzzle/io/screenshot.h"

namespace fs = std::filesystem;

namespace {

// BMP numbers are little-endian. Each byte is widened to 32 unsigned bits before its shift, so a
// top byte of 0x80 or more does not shift into a sign bit.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

uint16_t U16At(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

struct TempFolder {
    fs::path path;
    TempFolder() {
        // mkdtemp writes the chosen letters over the six X's, so it needs this writable string
        // rather than a constant.
        std::string pattern = (fs::temp_directory_path() / "puzzle_shot_XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
};

}  // namespace

TEST(PuzzleIoScreenshot, HeadersOfAn800By600Shot) {
    std::vector<uint8_t> rgba(800 * 600 * 4, 7);
    std::vector<uint8_t> bmp = EncodeScreenshotBmp(800, 600, rgba);
    // 54 header bytes plus 600 rows of 800 * 3 = 2400 bytes; 2400 is already a multiple of 4, so
    // no row is padded.
    ASSERT_EQ(bmp.size(), 1440054u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(U32At(bmp, 2), 1440054u);
    EXPECT_EQ(U32At(bmp, 6), 0u);
    EXPECT_EQ(U32At(bmp, 10), 54u);
    EXPECT_EQ(U32At(bmp, 14), 40u);
    EXPECT_EQ(U32At(bmp, 18), 800u);
    EXPECT_EQ(U32At(bmp, 22), 600u);
    EXPECT_EQ(U16At(bmp, 26), 1);
    EXPECT_EQ(U16At(bmp, 28), 24);
    EXPECT_EQ(U32At(bmp, 30), 0u);
    EXPECT_EQ(U32At(bmp, 34), 1440000u);
    for (size_t i = 38; i < 54; ++i) EXPECT_EQ(bmp[i], 0) << i;
}

TEST(PuzzleIoScreenshot, PixelsAreBgrWithPaddedRowsInReadOrder) {
    // 3 by 2 pixels: rows of 9 bytes padded to 12; the first row given is the bottom row and is
    // written first.
    const std::vector<uint8_t> rgba = {
        1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  255,  // bottom row
        10, 11, 12, 0,   13, 14, 15, 0,   16, 17, 18, 0,    // top row
    };
    std::vector<uint8_t> bmp = EncodeScreenshotBmp(3, 2, rgba);
    ASSERT_EQ(bmp.size(), 54u + 24u);
    EXPECT_EQ(U32At(bmp, 34), 24u);
    const std::vector<uint8_t> pixels(bmp.begin() + 54, bmp.end());
    const std::vector<uint8_t> expected = {3,  2,  1,  6,  5,  4,  9,  8,  7,  0, 0, 0,
                                           12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0};
    EXPECT_EQ(pixels, expected);
}

TEST(PuzzleIoScreenshot, RefusesBadSizes) {
    // 16 bytes are exactly 2 by 2 pixels of 4 bytes, while 3 by 2 pixels would need 24.
    std::vector<uint8_t> rgba(16, 0);
    EXPECT_TRUE(EncodeScreenshotBmp(0, 2, rgba).empty());
    EXPECT_TRUE(EncodeScreenshotBmp(2, -1, rgba).empty());
    EXPECT_TRUE(EncodeScreenshotBmp(3, 2, rgba).empty());  // too few pixels
    EXPECT_FALSE(EncodeScreenshotBmp(2, 2, rgba).empty());
}

TEST(PuzzleIoScreenshot, TakesTheNextFreeNumberAndNeverOverwrites) {
    EXPECT_EQ(ScreenshotName(0), "scsht000.bmp");
    EXPECT_EQ(ScreenshotName(42), "scsht042.bmp");
    EXPECT_EQ(ScreenshotName(999), "scsht999.bmp");

    TempFolder dir;
    // Each old file holds 4 bytes, so a later size of 4 shows it was left alone. The gap at 002
    // has to be filled before 004 is used.
    std::ofstream(dir.path / "scsht000.bmp") << "old0";
    std::ofstream(dir.path / "scsht001.bmp") << "old1";
    std::ofstream(dir.path / "scsht003.bmp") << "old3";
    const std::vector<uint8_t> bmp = EncodeScreenshotBmp(1, 1, std::vector<uint8_t>{1, 2, 3, 4});
    EXPECT_EQ(WriteScreenshotFile(bmp, dir.path.string()), (dir.path / "scsht002.bmp").string());
    EXPECT_EQ(WriteScreenshotFile(bmp, dir.path.string()), (dir.path / "scsht004.bmp").string());
    EXPECT_EQ(fs::file_size(dir.path / "scsht002.bmp"), bmp.size());
    EXPECT_EQ(fs::file_size(dir.path / "scsht000.bmp"), 4u);
    EXPECT_EQ(fs::file_size(dir.path / "scsht003.bmp"), 4u);

    // With every number taken nothing is written.
    for (int n = 5; n < MaxScreenshots; ++n) std::ofstream(dir.path / ScreenshotName(n));
    EXPECT_EQ(WriteScreenshotFile(bmp, dir.path.string()), "");
    // Opening a stream without writing leaves an empty file, so a size of 0 shows that the last
    // number was not reused.
    EXPECT_EQ(fs::file_size(dir.path / "scsht999.bmp"), 0u);
    EXPECT_FALSE(fs::exists(dir.path / "scsht1000.bmp"));
}
