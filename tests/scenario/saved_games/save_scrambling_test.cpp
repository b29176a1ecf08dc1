/*
 * Checks that scrambled content grows by one check value per block, comes back byte for byte, and
 * is refused when a block is damaged or incomplete. The tests share no state and take their input
 * from one repeatable byte generator, so a failure shows the same bytes on each run. Four of them
 * work on buffers in memory; the last sends the same steps through files on disk. The final size
 * argument of the unscrambler picks between the whole content (0) and a head that ends on a block
 * boundary.
 */
#include "scenario/saved_games/save_scrambling.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/files.h"
#include "scenario/saved_games/saved_game_format.h"

namespace {

// A linear congruential generator with a fixed seed, so equal lengths give equal bytes and a
// shorter pattern is a prefix of a longer one. Bits 16 to 23 are taken because the low bits of
// such a generator repeat after short periods.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t x = 12345;
    for (uint8_t& b : v) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return v;
}

TEST(SaveScrambling, RoundTripsEveryLengthInWholeBlocks) {
    for (size_t n :
         {size_t{0}, size_t{1}, size_t{2047}, size_t{2048}, size_t{2049}, SavedGameHeaderSize}) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> plain = Pattern(n);
        const std::vector<uint8_t> scrambled = ScrambleSaveContent(plain.data(), plain.size());
        // Rounds up, so a partly filled last block counts as one: n = 0 gives no block and an
        // empty result, n = 1 gives one block and 1 + ScrambleCheckSize bytes.
        const size_t blocks = (n + ScrambleBlockSize - 1) / ScrambleBlockSize;
        EXPECT_EQ(scrambled.size(), n + blocks * ScrambleCheckSize);
        // The ranges below reach 16 scrambled and 12 plain bytes, which the lengths 0 and 1 do not
        // have.
        if (n >= 16) {
            // Scrambled: the plain bytes do not show through.
            EXPECT_NE(std::vector<uint8_t>(scrambled.begin() + 4, scrambled.begin() + 16),
                      std::vector<uint8_t>(plain.begin(), plain.begin() + 12));
        }
        std::vector<uint8_t> back;
        ASSERT_TRUE(UnscrambleSaveContent(scrambled.data(), scrambled.size(), back, 0));
        EXPECT_EQ(back, plain);
    }
}

TEST(SaveScrambling, AChangedByteFailsAtItsBlock) {
    const std::vector<uint8_t> plain = Pattern(3 * ScrambleBlockSize + 100);
    for (size_t block : {size_t{0}, size_t{2}, size_t{3}}) {
        std::vector<uint8_t> scrambled = ScrambleSaveContent(plain.data(), plain.size());
        // Lands 11 bytes into the chosen block; block 3 is the last one, with only 100 plain
        // bytes, and still contains that position.
        const size_t at = block * (ScrambleBlockSize + ScrambleCheckSize) + 4 + 7;
        scrambled[at] ^= 0x20;
        std::vector<uint8_t> back;
        std::string error;
        EXPECT_FALSE(UnscrambleSaveContent(scrambled.data(), scrambled.size(), back, 0, &error));
        // The reported offset counts scrambled bytes, check values included, so it is larger than
        // the plain offset for any block after the first.
        EXPECT_NE(error.find("block " + std::to_string(block) + " at offset " +
                             std::to_string(block * (ScrambleBlockSize + ScrambleCheckSize))),
                  std::string::npos)
            << error;
    }
}

TEST(SaveScrambling, TheHeadReaderStopsAfterWholeBlocks) {
    const std::vector<uint8_t> longer = Pattern(200000);
    const std::vector<uint8_t> scrambled = ScrambleSaveContent(longer.data(), longer.size());
    std::vector<uint8_t> head;
    ASSERT_TRUE(
        UnscrambleSaveContent(scrambled.data(), scrambled.size(), head, SavedGameHeaderSize));
    // The wanted head size is rounded up to whole blocks, since a check value covers a block and
    // not a part of it.
    EXPECT_EQ(head.size(), 42 * ScrambleBlockSize);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), longer.begin()));

    const std::vector<uint8_t> shorter = Pattern(5000);
    const std::vector<uint8_t> s2 = ScrambleSaveContent(shorter.data(), shorter.size());
    // Content that ends before the wanted size is no failure: all of it comes back. The reused
    // vector also shows that earlier output is replaced, not appended to.
    ASSERT_TRUE(UnscrambleSaveContent(s2.data(), s2.size(), head, SavedGameHeaderSize));
    EXPECT_EQ(head, shorter);
}

TEST(SaveScrambling, AFileCutAfterAWholeBlockIsShorterAndOneCutInsideFails) {
    const std::vector<uint8_t> plain = Pattern(5000);
    std::vector<uint8_t> scrambled = ScrambleSaveContent(plain.data(), plain.size());
    std::vector<uint8_t> back;
    const size_t oneBlock = ScrambleBlockSize + ScrambleCheckSize;
    // No total length is checked, so a cut on a block boundary passes as shorter content; a rest
    // of 2 or 100 bytes is an incomplete block and fails.
    ASSERT_TRUE(UnscrambleSaveContent(scrambled.data(), oneBlock, back, 0));
    EXPECT_EQ(back.size(), ScrambleBlockSize);
    EXPECT_FALSE(UnscrambleSaveContent(scrambled.data(), oneBlock + 2, back, 0));
    EXPECT_FALSE(UnscrambleSaveContent(scrambled.data(), oneBlock + 100, back, 0));
}

}  // namespace

namespace {

TEST(SaveScrambling, TheFileFormsGoThroughTheDisk) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scramble-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> plain = Pattern(100000);
    const std::string plainPath = (folder / "plain").string(), saved = (folder / "x.ZV2").string();
    ASSERT_TRUE(tess::files::WriteFileAtomically(plainPath, plain.data(), plain.size()));
    ASSERT_TRUE(ScrambleSaveFile(plainPath, saved));
    const std::string back = (folder / "back").string(), head = (folder / "head").string();
    ASSERT_TRUE(UnscrambleSaveFile(saved, back));
    ASSERT_TRUE(UnscrambleSaveFileHead(saved, head, SavedGameHeaderSize));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tess::files::ReadWholeFile(back, bytes, 1 << 20));
    EXPECT_EQ(bytes, plain);
    ASSERT_TRUE(tess::files::ReadWholeFile(head, bytes, 1 << 20));
    EXPECT_EQ(bytes.size(), 42 * ScrambleBlockSize);
    EXPECT_FALSE(UnscrambleSaveFile((folder / "missing").string(), back));
    std::filesystem::remove_all(folder);
}

}  // namespace
