// Archive records written and read field by field.
#include <gtest/gtest.h>

#include <string>

#include "archivetool/archive_format.h"
#include "tests/archivetool/archive_fixture.h"

namespace {

// Field values differ from one another and from byte to byte, so swapped fields or a wrong byte
// order show up.
TEST(RsqFormat, HeaderAndEntryRoundTripAtTheirFixedSizes) {
    rsq::ArchiveHeader header;
    for (std::size_t i = 0; i < header.text.size(); ++i)
        header.text[i] = static_cast<std::uint8_t>(i + 1);
    for (std::size_t i = 0; i < header.rest.size(); ++i)
        header.rest[i] = static_cast<std::uint8_t>(0xA0 + i);
    header.count = 0x01020304;
    header.totalSize = 0xF1F2F3F4;
    rsq::ArchiveDirEntry entry;
    entry.name.fill('n');  // no zero byte: the name is all 256 characters
    entry.secondName[0] = 's';
    entry.dataOffset = 0x11223344;
    entry.dataSize = 0x55667788;
    for (std::size_t i = 0; i < entry.tail.size(); ++i)
        entry.tail[i] = static_cast<std::uint8_t>(0xC0 + i);

    rsq::ByteWriter writer;
    rsq::WriteArchiveHeaderFields(writer, header);
    rsq::WriteArchiveDirEntryFields(writer, entry);
    // Stops the test here on a wrong size, because the substr calls below throw if their start
    // lies past the end.
    ASSERT_EQ(writer.Bytes().size(), rsq::ArchiveHeaderSize + rsq::ArchiveDirEntrySize);
    const std::string bytes(writer.Bytes().begin(), writer.Bytes().end());
    // The expected bytes come from the fixture's own Le32: a byte order mistake made alike by
    // writer and reader would survive the round trip but not this check.
    EXPECT_EQ(bytes.substr(20, 8), rsqtest::Le32(0x01020304) + rsqtest::Le32(0xF1F2F3F4));
    // The entry starts at 28 and its two 256-byte names take 512, so the offset field is at 540.
    EXPECT_EQ(bytes.substr(28 + 512, 8), rsqtest::Le32(0x11223344) + rsqtest::Le32(0x55667788));

    rsq::ByteReader reader(writer.Bytes().data(), writer.Bytes().size());
    rsq::ArchiveHeader headerBack;
    rsq::ArchiveDirEntry entryBack;
    ASSERT_TRUE(rsq::ReadArchiveHeaderFields(reader, headerBack));
    // Uses the same reader, so the entry is found only if the header read consumed exactly its 28
    // bytes.
    ASSERT_TRUE(rsq::ReadArchiveDirEntryFields(reader, entryBack));
    EXPECT_EQ(headerBack.text, header.text);
    EXPECT_EQ(headerBack.rest, header.rest);
    EXPECT_EQ(headerBack.count, header.count);
    EXPECT_EQ(headerBack.totalSize, header.totalSize);
    EXPECT_EQ(entryBack.Name(), std::string(256, 'n'));
    EXPECT_EQ(entryBack.secondName, entry.secondName);
    EXPECT_EQ(entryBack.dataOffset, entry.dataOffset);
    EXPECT_EQ(entryBack.dataSize, entry.dataSize);
    EXPECT_EQ(entryBack.tail, entry.tail);

    // Nothing is left: a further read fails and does not move.
    std::uint32_t value = 0;
    EXPECT_FALSE(reader.ReadU32(value));
    // The end is at 28 + 532 = 560.
    EXPECT_EQ(reader.Offset(), bytes.size());
}

TEST(RsqFormat, ShortBlockFailsWithoutMoving) {
    const std::uint8_t bytes[3] = {1, 2, 3};
    rsq::ByteReader reader(bytes, sizeof bytes);
    // A nonzero start value shows whether the failed read wrote anything, even a zero.
    std::uint32_t value = 7;
    EXPECT_FALSE(reader.ReadU32(value));
    EXPECT_EQ(value, 7u);
    EXPECT_EQ(reader.Offset(), 0u);
    std::uint8_t out[3] = {};
    // All three bytes are still there after the failed read, and a read ending exactly at the
    // block's end succeeds.
    EXPECT_TRUE(reader.ReadBytes(out, 3));
    EXPECT_EQ(out[2], 3);
}

}  // namespace
