// Copying ranges of one file onto the end of another, through the kernel and through the buffer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archivetool/file_io.h"
#include "archivetool/member_checksum.h"
#include "tests/archivetool/archive_fixture.h"

namespace {

// The checksum taken in pieces of every length from every place in a word equals every byte
// XORed into its place in its little-endian word.
TEST(RsqChecksum, PiecesFromAnyPlaceMatchEachByteInItsWord) {
    std::vector<std::uint8_t> bytes(80);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + (i >> 3) * 11 + 1);
    for (std::size_t start = 0; start < 9; ++start) {
        for (std::size_t count = 0; start + count <= bytes.size(); ++count) {
            std::uint32_t expected = 0x5A5A1234;
            for (std::size_t i = start; i < start + count; ++i)
                expected ^= static_cast<std::uint32_t>(bytes[i]) << (i % 4 * 8);
            EXPECT_EQ(rsq::ChecksumUpdate(0x5A5A1234, start, bytes.data() + start, count), expected)
                << "from " << start << ", " << count << " bytes";
        }
    }
}

TEST(RsqFileIo, RangeCopierCopiesExactRangesAndReportsAShortInput) {
    rsqtest::TempFolder folder;
    const std::size_t block = rsq::RangeCopier::KernelCopyAlignment;
    std::string source;
    for (std::size_t i = 0; i < block + 20000; ++i) {
        source += static_cast<char>((i * 7 + i / 251) & 0xff);
    }
    folder.Write("in", source);

    for (const bool kernelCopy : {true, false}) {
        SCOPED_TRACE(kernelCopy ? "kernel copy" : "buffer only");
        rsq::FileHandle in(::open(folder.PathOf("in").c_str(), O_RDONLY));
        rsq::FileHandle out(
            ::open(folder.PathOf("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
        ASSERT_TRUE(in.IsOpen() && out.IsOpen());
        ASSERT_EQ(rsq::WriteAll(out.Get(), reinterpret_cast<const std::uint8_t*>("0123456789"), 10),
                  0);
        rsq::RangeCopier copier(kernelCopy);
        // At the same place in both files and across a large-page boundary.
        EXPECT_EQ(copier.Copy(in.Get(), 10, out.Get(), block + 5000), 0);
        // At different places (through the buffer: writes split at its size).
        EXPECT_EQ(copier.Copy(in.Get(), 7, out.Get(), 300000), 0);
        EXPECT_EQ(copier.Copy(in.Get(), 0, out.Get(), 0), 0);
        // Past the end of the input.
        EXPECT_EQ(copier.Copy(in.Get(), source.size() - 10, out.Get(), 20), -1);
        ASSERT_EQ(out.Close(), 0);

        const std::string expected = "0123456789" + source.substr(10, block + 5000) +
                                     source.substr(7, 300000) + source.substr(source.size() - 10);
        EXPECT_TRUE(folder.Read("out") == expected);
    }
}

}  // namespace
