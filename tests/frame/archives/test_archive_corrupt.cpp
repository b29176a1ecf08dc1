// Damaged archives fail to open with their error code, name the problem, and leave no slot open.
#include <gtest/gtest.h>

#include <functional>

#include "frame/archives/archive_manager.h"
#include "tests/frame/frame_test_util.h"

using namespace frametest;

namespace {

// One way of damaging a valid archive and the failure it must give. The detail is the one-based
// number of the directory entry at fault, or 0 when the header itself fails, and textMentions is a
// piece of text the error message must contain.
struct CorruptCase {
    const char* what;
    std::function<void(Bytes&)> damage;
    uint32_t error;
    uint32_t detail;
    const char* textMentions;
};

// Stores v with its lowest byte first, so 5000 (0x1388) becomes 88 13 00 00. The checked at()
// throws when the field lies outside the bytes, so a wrong offset in a case cannot write past the
// buffer.
void SetU32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

class FrameArchiveCorrupt : public ::testing::TestWithParam<CorruptCase> {};

// Two members of 100 and 300 bytes: the data runs from 1092 to 1492.
Bytes ValidArchive() {
    // The header takes 28 bytes and each directory entry 532, so the data starts at 28 + 2 * 532 =
    // 1092. The first member fills 1092 to 1192 and the second 1192 to 1492, the end of the file,
    // which leaves no slack for the boundary cases below.
    return BuildArchive({{"first.txt", "first.txt", Pattern(100, 1)},
                         {"second.txt", "second.txt", Pattern(300, 2)}});
}

TEST_P(FrameArchiveCorrupt, FailsCleanly) {
    const CorruptCase& c = GetParam();
    TempWorkFolder folder;
    Bytes bytes = ValidArchive();
    c.damage(bytes);
    WriteBytes("broken.rsq", bytes);

    ArchiveManager am;
    am.InitArchiveManager();
    EXPECT_EQ(am.OpenArchive("broken.rsq", false, false), -1);
    EXPECT_EQ(am.GetArchiveError(), c.error);
    EXPECT_EQ(am.GetArchiveErrorDetail(), c.detail);
    EXPECT_NE(am.GetArchiveErrorText().find("broken.rsq"), std::string::npos)
        << am.GetArchiveErrorText();
    EXPECT_NE(am.GetArchiveErrorText().find(c.textMentions), std::string::npos)
        << am.GetArchiveErrorText();
    // A failed open must give its slot back, and this covers the slot that the rewriting
    // operations use as well.
    for (int i = 0; i < ArchiveSlotCount; ++i) EXPECT_FALSE(am.GetSlot(i)->inUse);
    // The rewriting operations refuse it the same way and leave it alone.
    WriteBytes("new.txt", Text("new"));
    EXPECT_FALSE(am.AddArchiveEntry("broken.rsq", "new.txt", 0, 0, 0));
    EXPECT_EQ(am.GetArchiveError(), c.error);
    // Comparing the whole file shows that the refused add wrote nothing, not even a new header.
    EXPECT_EQ(ReadBytes("broken.rsq"), bytes);
}

// The constants count entries from one, as the error detail does, while EntryAt counts from zero.
const size_t kEntry1 = EntryAt(0), kEntry2 = EntryAt(1);

// Several cases sit exactly on a limit. 27 bytes is one short of the header. A third directory
// entry would run from 1092 to 1624, past the end at 1492. A second member of 301 bytes would end
// at 1192 + 301 = 1493, one byte too far.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameArchiveCorrupt,
    ::testing::Values(
        CorruptCase{"empty file", [](Bytes& b) { b.clear(); }, ArchiveErrorShortRead, 0, "header"},
        CorruptCase{"truncated header", [](Bytes& b) { b.resize(27); }, ArchiveErrorShortRead, 0,
                    "header"},
        CorruptCase{"wrong magic", [](Bytes& b) { b[0] = 'x'; }, ArchiveErrorBadMagic, 0, "magic"},
        CorruptCase{"magic without terminator",
                    [](Bytes& b) { std::fill(b.begin(), b.begin() + 20, 'A'); },
                    ArchiveErrorBadMagic, 0, "magic"},
        CorruptCase{"huge member count", [](Bytes& b) { SetU32(b, 20, 0xFFFFFFFF); },
                    ArchiveErrorShortRead, 3, "member count"},
        CorruptCase{"count one too many", [](Bytes& b) { SetU32(b, 20, 3); }, ArchiveErrorShortRead,
                    3, "entry 3"},
        CorruptCase{"directory cut short", [](Bytes& b) { b.resize(kEntry2 + 100); },
                    ArchiveErrorShortRead, 2, "entry 2"},
        CorruptCase{"offset past the end",
                    [](Bytes& b) { SetU32(b, kEntry2 + kOffsetField, 5000); },
                    ArchiveErrorShortRead, 2, "data offset"},
        CorruptCase{"size past the end", [](Bytes& b) { SetU32(b, kEntry2 + kSizeField, 301); },
                    ArchiveErrorShortRead, 2, "data offset"},
        CorruptCase{"offset plus size wraps at 32 bits",
                    [](Bytes& b) {
                        // 0xFFFFFF00 + 0x200 is 0x100000100, which is only 0x100 when cut to 32
                        // bits. That would look like an end inside the file, so the range check
                        // must not add the two in 32 bits.
                        SetU32(b, kEntry1 + kOffsetField, 0xFFFFFF00);
                        SetU32(b, kEntry1 + kSizeField, 0x200);
                    },
                    ArchiveErrorShortRead, 1, "data offset"},
        CorruptCase{"offset inside the directory",
                    [](Bytes& b) { SetU32(b, kEntry1 + kOffsetField, 28); }, ArchiveErrorShortRead,
                    1, "data offset"},
        CorruptCase{"data cut off", [](Bytes& b) { b.resize(b.size() - 1); }, ArchiveErrorShortRead,
                    2, "data offset"},
        CorruptCase{
            "unterminated member name",
            [](Bytes& b) { std::fill(b.begin() + kEntry1, b.begin() + kEntry1 + 256, 'n'); },
            ArchiveErrorShortRead, 1, "member name"},
        CorruptCase{
            "unterminated source path",
            [](Bytes& b) { std::fill(b.begin() + kEntry2 + 256, b.begin() + kEntry2 + 512, 's'); },
            ArchiveErrorShortRead, 2, "source path"}),
    [](const ::testing::TestParamInfo<CorruptCase>& info) {
        std::string name;
        // GoogleTest accepts only letters, digits and underscores in these names, so "empty file"
        // becomes "empty_file". Two descriptions must not become equal this way, since the names
        // have to be unique.
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(*p) ? *p : '_';
        return name;
    });

TEST(FrameArchiveFormat, MagicIsComparedIgnoringCase) {
    TempWorkFolder folder;
    Bytes bytes = ValidArchive();
    const char upper[] = "RSQ FILE 1.00";
    // The terminating zero is copied too, 14 bytes in all, because a magic without its terminator
    // is refused.
    std::copy(upper, upper + sizeof upper, bytes.begin());
    WriteBytes("upper.rsq", bytes);
    ArchiveManager am;
    am.InitArchiveManager();
    ASSERT_EQ(am.OpenArchive("upper.rsq", false, false), 0) << am.GetArchiveErrorText();
    EXPECT_EQ(am.GetSlot(0)->memberCount, 2);
    EXPECT_EQ(am.GetArchiveMemberSize("upper.rsq", "second.txt"), 300);
}

TEST(FrameArchiveFormat, DirectoryEntryRoundTrip) {
    ArchiveDirEntry e;
    // The four bytes all differ, so a wrong byte order would show in the checks below.
    e.dataOffset = 0x01020304;
    e.name = "Army.cfg";
    e.sourcePath = "C:\\Data\\Army.cfg";
    e.size = 77;
    e.value = 0xCAFEBABE;
    e.checksum = 0x11223344;
    e.verify = 1;
    e.scrambled = 1;
    tess::bytes::ByteWriter out;
    WriteArchiveDirEntry(out, e);
    ASSERT_EQ(out.Size(), ArchiveDirEntrySize);
    // The data offset comes after the two names in the file, whatever order the record keeps.
    EXPECT_EQ(GetU32(out.Buffer(), kOffsetField), 0x01020304u);
    EXPECT_EQ(out.Buffer()[kScrambledField], 1);
    tess::bytes::ByteReader in(out.Buffer().data(), out.Size(), "entry");
    ArchiveDirEntry back = ReadArchiveDirEntry(in);
    // The reader must not have run short, otherwise the fields compared below would mean nothing.
    ASSERT_TRUE(in.Ok());
    EXPECT_EQ(back.name, e.name);
    EXPECT_EQ(back.sourcePath, e.sourcePath);
    EXPECT_EQ(back.dataOffset, e.dataOffset);
    EXPECT_EQ(back.size, e.size);
    EXPECT_EQ(back.value, e.value);
    EXPECT_EQ(back.checksum, e.checksum);
    EXPECT_EQ(back.verify, 1);
    EXPECT_EQ(back.scrambled, 1);
}

}  // namespace
