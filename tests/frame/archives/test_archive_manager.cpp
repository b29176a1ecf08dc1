/*
 * Exercises the archive manager from opening and reading members to rewriting whole archives, with
 * real files in a temporary work folder. Most tests build an archive's bytes with BuildArchive,
 * write them out, and then work through slots (open archives) and handles (open members). Both are
 * handed out lowest free number first, so many expectations name exact numbers and depend on what
 * earlier steps left open. Rewriting needs the archive closed, and its result is mostly compared
 * byte for byte with a freshly built archive. The unscrambling routines are also tested directly
 * against a plain table lookup.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <array>
#include <set>
#include <thread>

#include "frame/archives/archive_manager.h"
#include "frame/archives/unscramble.h"
#include "tests/frame/frame_test_util.h"

using namespace frametest;

namespace {

class FrameArchive : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a manager that
    // did not start.
    void SetUp() override { ASSERT_TRUE(am.InitArchiveManager()); }

    // Reads a whole member through a fresh handle.
    Bytes ReadMember(const std::string& archive, const std::string& member) {
        int h = am.OpenArchiveEntry(archive, member);
        EXPECT_GE(h, 0) << am.GetArchiveErrorText();
        // The helper returns a value, so it cannot use the ASSERT macros, which return nothing. It
        // records the failure and gives back empty bytes instead.
        if (h < 0) return {};
        Bytes out(static_cast<size_t>(am.GetArchiveEntrySize(h)));
        // An empty member is opened and closed but not read, since an empty vector may have no
        // buffer to pass.
        if (!out.empty()) {
            EXPECT_EQ(am.ReadArchiveEntry(h, out.data(), static_cast<uint32_t>(out.size())),
                      static_cast<int64_t>(out.size()));
        }
        am.CloseArchiveEntry(h);
        return out;
    }

    // The folder is declared before the manager, so it exists first and goes last: the manager is
    // destroyed while the files it may have open are still in place.
    TempWorkFolder folder;
    ArchiveManager am;
};

TEST_F(FrameArchive, ReadsSeeksAndStopsAtTheMemberEnd) {
    Bytes a = Pattern(10, 1), b = Pattern(3000, 9);
    WriteBytes("Game.rsq", BuildArchive({{"a.txt", "src\\a.txt", a, 7},
                                         {"empty.dat", "empty.dat", {}, 0},
                                         {"B.bin", "B.bin", b, 0}}));
    // The file on disk is Game.rsq, so opening must find it whatever the case of the given name.
    ASSERT_EQ(am.OpenArchive("game.RSQ", false, false), 0) << am.GetArchiveErrorText();
    EXPECT_EQ(am.GetArchiveMemberSize("Game.rsq", "b.BIN"), 3000);
    EXPECT_EQ(am.GetArchiveSlotMemberSize(0, "empty.dat"), 0);
    EXPECT_TRUE(am.ArchiveHasEntry("Game.rsq", "A.TXT"));
    EXPECT_TRUE(am.ArchiveHasEntry("Game.rsq", "src\\A.txt"));  // by source path too
    EXPECT_FALSE(am.ArchiveHasEntry("Game.rsq", "c.txt"));
    EXPECT_EQ(ReadMember("Game.rsq", "b.bin"), b);
    EXPECT_EQ(ReadMember("Game.rsq", "empty.dat"), Bytes{});

    // Seeking returns positions in the archive file, not in the member. With three directory
    // entries the first member's data starts at 28 + 3 * 532 = 1624.
    const int64_t aStart = 28 + 3 * 532;
    int h = am.OpenArchiveEntry("Game.rsq", "a.txt");
    ASSERT_GE(h, 0);
    std::array<uint8_t, 16> buf;
    EXPECT_EQ(am.ReadArchiveEntry(h, buf.data(), 4), 4);
    EXPECT_EQ(Bytes(buf.begin(), buf.begin() + 4), Bytes(a.begin(), a.begin() + 4));
    // Mode 1 counts from the current position, so a distance of 0 just asks where the handle
    // stands. Mode 0 counts from the member's start and mode 2 back from its end: 3 back in a
    // member of 10 bytes is offset 7.
    EXPECT_EQ(am.SeekArchiveEntry(h, 0, 1), aStart + 4);
    EXPECT_EQ(am.SeekArchiveEntry(h, 3, 2), aStart + 7);  // counted back from the end
    // Exactly up to the last byte works; one byte more reads nothing and zero-fills.
    EXPECT_EQ(am.ReadArchiveEntry(h, buf.data(), 3), 3);
    EXPECT_EQ(buf[2], a[9]);
    EXPECT_EQ(am.SeekArchiveEntry(h, 7, 0), aStart + 7);
    buf.fill(0xEE);
    // Four bytes from offset 7 would end at 11 in a member of 10. The read gives none of the three
    // bytes that exist, clears exactly the four requested, and leaves buf[4] alone.
    EXPECT_EQ(am.ReadArchiveEntry(h, buf.data(), 4), -2);
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorPastEnd);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[3], 0);
    EXPECT_EQ(buf[4], 0xEE);
    // Seeking is unchecked, but reads outside the member never serve other bytes of the file.
    EXPECT_EQ(am.SeekArchiveEntry(h, -20, 0), aStart - 20);
    EXPECT_EQ(am.ReadArchiveEntry(h, buf.data(), 1), -2);
    // One byte before the start of the archive file itself: a negative file position is the case
    // where the seek fails.
    EXPECT_EQ(am.SeekArchiveEntry(h, -aStart - 1, 0), -1);
    EXPECT_EQ(am.SeekArchiveEntry(h, 0, 3), -1);
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorBadSeekMode);
    EXPECT_TRUE(am.CloseArchiveEntry(h));
    // A closed handle gives -1, while a read outside an open member gives -2.
    EXPECT_EQ(am.ReadArchiveEntry(h, buf.data(), 1), -1);
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNoMember);
    EXPECT_TRUE(am.CloseArchiveEntry(h));  // closing a closed handle is fine

    EXPECT_EQ(am.OpenArchiveEntry("Game.rsq", "missing"), -1);
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNoMember);
    // A missing archive and a missing member have different codes: NotFound when no open archive
    // has the name, NoMember when the archive is open but lacks the member.
    EXPECT_EQ(am.OpenArchiveEntry("Other.rsq", "a.txt"), -1);
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNotFound);
    EXPECT_TRUE(am.CloseArchive("GAME.rsq"));
    EXPECT_FALSE(am.CloseArchive("Game.rsq"));
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNotFound);
}

// The render thread loads pictures from the archives while the main thread reads sounds and data
// from them: two threads opening, reading and closing members at once each get their own
// member's bytes (without the manager's lock both take the same free handle).
TEST_F(FrameArchive, TwoThreadsReadTheirOwnMembersAtOnce) {
    // The members differ in length and content, so a thread that got the other's handle would see
    // a wrong count or wrong bytes.
    const Bytes a = Pattern(5000, 3), b = Pattern(7000, 11);
    WriteBytes("Two.rsq", BuildArchive({{"a.bin", "a.bin", a, 0}, {"b.bin", "b.bin", b, 0}}));
    ASSERT_EQ(am.OpenArchive("Two.rsq", false, false), 0) << am.GetArchiveErrorText();
    auto reader = [this](const char* member, const Bytes& expected, int& wrong) {
        for (int i = 0; i < 2000; ++i) {
            const int h = am.OpenArchiveEntry("Two.rsq", member);
            if (h < 0) {
                // Failures are counted and the loop goes on. Each thread has its own counter, so
                // the counting itself needs no lock.
                ++wrong;
                continue;
            }
            Bytes out(expected.size());
            const int64_t n = am.ReadArchiveEntry(h, out.data(), static_cast<uint32_t>(out.size()));
            if (n != static_cast<int64_t>(out.size()) || out != expected) ++wrong;
            am.CloseArchiveEntry(h);
        }
    };
    int wrongA = 0, wrongB = 0;
    std::thread other([&] { reader("b.bin", b, wrongB); });
    reader("a.bin", a, wrongA);
    // The join must come before wrongB is read, since the other thread writes it until it ends.
    other.join();
    EXPECT_EQ(wrongA, 0);
    EXPECT_EQ(wrongB, 0);
}

TEST_F(FrameArchive, BaseNameMatchingAndDoubleOpens) {
    WriteBytes("English/Text.rsq", BuildArchive({{"t.txt", "t.txt", Text("hello")}}));
    WriteBytes("Plain.rsq", BuildArchive({}));
    int slot = am.OpenArchive("English\\Text.rsq", false, true);
    ASSERT_EQ(slot, 0) << am.GetArchiveErrorText();
    // The slot keeps only the last part of the path. Lookups compare that part, which is why both
    // the bare name and one with a folder in front find the archive.
    EXPECT_EQ(am.GetSlot(slot)->baseName, "Text.rsq");
    EXPECT_TRUE(am.ArchiveHasEntry("text.rsq", "t.txt"));
    EXPECT_TRUE(am.ArchiveHasEntry("english\\TEXT.rsq", "t.txt"));
    // Both spellings end in the same base name, and one base name can be open only once.
    for (const char* again : {"Text.rsq", "English\\Text.rsq"}) {
        EXPECT_EQ(am.OpenArchive(again, false, true), -1) << again;
        EXPECT_EQ(am.GetArchiveError(), ArchiveErrorAlreadyOpen);
    }
    ASSERT_EQ(am.OpenArchive("Plain.rsq", false, false), 1);
    EXPECT_FALSE(am.ArchiveHasEntry("Plain.rsq", "t.txt"));  // no members at all
    EXPECT_EQ(am.OpenArchiveEntry("Plain.rsq", "t.txt"), -1);
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNoMember);

    // An empty name fails without touching the error code.
    EXPECT_EQ(am.OpenArchive("", false, false), -1);
    // This is still the code left by the failed member lookup in Plain.rsq above, so no call that
    // sets another error may come between them.
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNoMember);
    EXPECT_EQ(am.OpenArchive("Missing.rsq", false, false), -1);
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNotFound);
}

TEST_F(FrameArchive, SlotsHandlesAndTheLastSlotForRewrites) {
    Bytes archive = BuildArchive({{"m.txt", "m.txt", Text("member")}});
    for (int i = 0; i < 17; ++i) WriteBytes("a" + std::to_string(i) + ".rsq", archive);
    WriteBytes("m.txt", Text("new content"));
    // Ordinary opens can fill slots 0 to 15. The seventeenth archive is refused although slot 16
    // is still free, because that one is kept for rewriting.
    for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(am.OpenArchive("a" + std::to_string(i) + ".rsq", false, false), i);
    }
    EXPECT_EQ(am.OpenArchive("a16.rsq", false, false), -1);
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNoFreeSlot);
    // The rewriting operations still find slot 16 and give it back.
    EXPECT_TRUE(am.AddArchiveEntry("a16.rsq", "m.txt", 0, 0, 0)) << am.GetArchiveErrorText();
    EXPECT_FALSE(am.GetSlot(16)->inUse);

    std::vector<int> handles;
    for (int i = 0; i < 32; ++i) {
        // Two rounds over 16 slots use up all 32 handles. Handle i belongs to slot i % 16, so slot
        // 3 holds handles 3 and 19.
        handles.push_back(am.OpenArchiveEntryInSlot(i % 16, "m.txt"));
        ASSERT_EQ(handles.back(), i);
    }
    EXPECT_EQ(am.OpenArchiveEntryInSlot(0, "m.txt"), -1);
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNoFreeSlot);
    // Closing a slot closes its members and frees their handles.
    EXPECT_TRUE(am.CloseArchiveSlot(3));
    EXPECT_EQ(am.ReadArchiveEntry(3, nullptr, 0), -1);
    EXPECT_EQ(am.ReadArchiveEntry(19, nullptr, 0), -1);
    // Handles 3 and 19 were freed with slot 3, and the lower one is handed out first.
    EXPECT_EQ(am.OpenArchiveEntryInSlot(0, "m.txt"), 3);
    EXPECT_EQ(am.OpenArchiveEntryInSlot(3, "m.txt"), -1);
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNotFound);

    EXPECT_TRUE(am.ShutdownArchiveManager());
    EXPECT_FALSE(am.GetSlot(0)->inUse);
    EXPECT_EQ(am.ReadArchiveEntry(0, nullptr, 0), -1);
    // After a shutdown the manager refuses to open archives until it is initialised again.
    EXPECT_EQ(am.OpenArchive("a0.rsq", false, false), -1);
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNotInitialised);
}

// The checksum XORs the data as 32-bit words, lowest byte first, with a short last word filled up
// with zeros. Five bytes 01 to 05 give 0x04030201 ^ 0x00000005 = 0x04030204.
TEST_F(FrameArchive, ChecksumOfShortAndWholeWords) {
    struct Case {
        Bytes data;
        uint32_t checksum;
    } cases[] = {
        {{}, 0},
        {{0x11}, 0x11},
        {{0x11, 0x22}, 0x2211},
        {{0x11, 0x22, 0x33}, 0x332211},
        {{0x01, 0x02, 0x03, 0x04}, 0x04030201},
        {{0x01, 0x02, 0x03, 0x04, 0x05}, 0x04030201 ^ 0x05},
    };
    WriteBytes("c.rsq", BuildArchive({}));
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeArchiveChecksum(c.data.data(), c.data.size()), c.checksum);
        // In pieces that split words, the sum is the same.
        ArchiveChecksum pieces;
        // One byte at a time means that nearly every word is split between calls, so the running
        // sum has to remember its place within the word.
        for (uint8_t byte : c.data) pieces.Add(&byte, 1);
        EXPECT_EQ(pieces.Value(), c.checksum);
        // The directory of a written archive carries it.
        WriteBytes("f.bin", c.data);
        // Every round adds the same path, so the entry of the round before is replaced and the
        // member stays at index 0.
        ASSERT_TRUE(am.AddArchiveEntry("c.rsq", "f.bin", 0, 1, 0)) << am.GetArchiveErrorText();
        EXPECT_EQ(GetU32(ReadBytes("c.rsq"), EntryAt(0) + kChecksumField), c.checksum);
    }
}

TEST_F(FrameArchive, VerifiedMembersAreCheckedWhenOpened) {
    Bytes good = Pattern(101, 3), bad = Pattern(50, 4);
    // The stored checksum of "bad" is off by a single bit. "unchecked" has its verify flag at 0,
    // which lets it open with an arbitrary checksum.
    WriteBytes("v.rsq", BuildArchive({{"good", "good", good, 0, 1},
                                      {"bad", "bad", bad, 0, 1, 0, XorWords(bad) ^ 1},
                                      {"unchecked", "unchecked", bad, 0, 0, 0, 12345}}));
    ASSERT_EQ(am.OpenArchive("v.rsq", false, false), 0);
    EXPECT_EQ(am.OpenArchiveEntry("v.rsq", "bad"), -1);
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorChecksum);
    int h = am.OpenArchiveEntry("v.rsq", "good");
    EXPECT_EQ(h, 0);  // the failed open gave its handle back
    std::array<uint8_t, 5> buf;
    EXPECT_EQ(am.ReadArchiveEntry(h, buf.data(), 5), 5);  // starts at the first byte
    EXPECT_EQ(buf[0], good[0]);
    EXPECT_TRUE(am.VerifyArchiveEntry(h));
    // "good" is the first member, so its data starts at 28 + 3 * 532 = 1624, and five bytes were
    // read: 1629. Verifying goes over the whole member and must put the position back.
    EXPECT_EQ(am.SeekArchiveEntry(h, 0, 1), 28 + 3 * 532 + 5);  // position kept
    int u = am.OpenArchiveEntry("v.rsq", "unchecked");
    ASSERT_GE(u, 0);
    // Opening did not look at the checksum of this member, but an explicit check still reports it
    // as not matching. Handle 31 below was never opened and also gives false.
    EXPECT_FALSE(am.VerifyArchiveEntry(u));
    EXPECT_FALSE(am.VerifyArchiveEntry(31));
}

TEST_F(FrameArchive, AddReplaceAppendAndRemoveKeepOffsetsExact) {
    WriteBytes("Heroes.rsq", BuildArchive({}));
    ASSERT_EQ(ReadBytes("Heroes.rsq").size(), 28u);
    Bytes a = Pattern(40, 1), b = Pattern(1234, 2), a2 = Pattern(900, 3), c = Pattern(3, 4);
    WriteBytes("in/a.hro", a);
    WriteBytes("in/b.hro", b);
    WriteBytes("in/c.hro", c);

    ASSERT_TRUE(am.AddArchiveEntry("Heroes.rsq", "in/a.hro", 11, 0, 0)) << am.GetArchiveErrorText();
    // The member is named after the last part of the path, while the path is stored as it was
    // given.
    EXPECT_EQ(ReadBytes("Heroes.rsq"), BuildArchive({{"a.hro", "in/a.hro", a, 11}}));
    ASSERT_TRUE(am.AddArchiveEntry("Heroes.rsq", "in/b.hro", 22, 1, 0));
    ASSERT_TRUE(am.AddArchiveEntry("Heroes.rsq", "in/c.hro", 33, 0, 0));
    Bytes three = ReadBytes("Heroes.rsq");
    EXPECT_EQ(three, BuildArchive({{"a.hro", "in/a.hro", a, 11},
                                   {"b.hro", "in/b.hro", b, 22, 1},
                                   {"c.hro", "in/c.hro", c, 33}}));
    // Every added entry lengthens the directory by 532 bytes, so the data of the members already
    // there moves and their offsets have to be rewritten.
    EXPECT_EQ(GetU32(three, EntryAt(0) + kOffsetField), 28u + 3 * 532);

    // Same source path (in another case): replaced in place, later offsets move by the difference.
    WriteBytes("in/a.hro", a2);
    // The new spelling replaces both stored names, although the file on disk is still in/a.hro.
    ASSERT_TRUE(am.AddArchiveEntry("Heroes.rsq", "IN/A.hro", 44, 0, 0));
    Bytes replaced = ReadBytes("Heroes.rsq");
    EXPECT_EQ(replaced, BuildArchive({{"A.hro", "IN/A.hro", a2, 44},
                                      {"b.hro", "in/b.hro", b, 22, 1},
                                      {"c.hro", "in/c.hro", c, 33}}));
    // The first member grows from 40 to 900 bytes, so the third one moves by 860: from 1624 + 40 +
    // 1234 = 2898 to 3758.
    EXPECT_EQ(GetU32(replaced, EntryAt(2) + kOffsetField),
              GetU32(three, EntryAt(2) + kOffsetField) + (900 - 40));
    // The header holds the size of the whole file at byte 24, which each rewrite must bring up to
    // date.
    EXPECT_EQ(GetU32(replaced, 24), replaced.size());

    ASSERT_TRUE(am.RemoveArchiveEntry("Heroes.rsq", "B.HRO"));
    EXPECT_EQ(ReadBytes("Heroes.rsq"),
              BuildArchive({{"A.hro", "IN/A.hro", a2, 44}, {"c.hro", "in/c.hro", c, 33}}));
    Bytes before = ReadBytes("Heroes.rsq");
    // Removing a name that is not there fails and must leave the file as it is.
    EXPECT_FALSE(am.RemoveArchiveEntry("Heroes.rsq", "b.hro"));
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNoMember);
    EXPECT_EQ(ReadBytes("Heroes.rsq"), before);
    ASSERT_TRUE(am.RemoveArchiveEntry("Heroes.rsq", "a.hro"));
    ASSERT_TRUE(am.RemoveArchiveEntry("Heroes.rsq", "c.hro"));
    // Removing the last member leaves a valid archive with only its header, not an empty or
    // deleted file.
    EXPECT_EQ(ReadBytes("Heroes.rsq"), BuildArchive({}));
    EXPECT_FALSE(am.RemoveArchiveEntry("Heroes.rsq", "c.hro"));
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNoMember);

    // No temporary file is left beside the archive.
    std::set<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(".")) names.insert(e.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"Heroes.rsq", "in"}));
    for (int i = 0; i < ArchiveSlotCount; ++i) EXPECT_FALSE(am.GetSlot(i)->inUse);
}

TEST_F(FrameArchive, DuplicateNamesOpenTheFirstAndRemoveTheLast) {
    // The texts have 5 and 7 bytes, so the size alone tells which of the two was found.
    WriteBytes("d.rsq", BuildArchive({{"x.txt", "one\\x.txt", Text("first")},
                                      {"x.txt", "two\\x.txt", Text("second!")}}));
    ASSERT_EQ(am.OpenArchive("d.rsq", false, false), 0);
    EXPECT_EQ(am.GetArchiveMemberSize("d.rsq", "x.txt"), 5);
    EXPECT_EQ(ReadMember("d.rsq", "x.txt"), Text("first"));
    // The rewrite refuses an archive that is open, so it has to be closed before the removal.
    ASSERT_TRUE(am.CloseArchive("d.rsq"));
    ASSERT_TRUE(am.RemoveArchiveEntry("d.rsq", "X.TXT"));
    EXPECT_EQ(ReadBytes("d.rsq"), BuildArchive({{"x.txt", "one\\x.txt", Text("first")}}));
}

// Many members, found by name or source path in any case: the first of a name wins, a source
// path is no name, and names that are not there are not found.
TEST_F(FrameArchive, ManyMembersAreFoundByNameAndSourcePathIgnoringCase) {
    constexpr int Count = 300;
    std::vector<Member> members;
    for (int i = 0; i < Count; ++i) {
        const std::string n = std::to_string(i);
        members.emplace_back("Name" + n + ".dat", "dir\\name" + n + ".DAT", Text("m" + n));
    }
    // Later members whose names repeat earlier ones in another case, one whose name is another's
    // source path, and one whose name and source path are the same.
    members.emplace_back("NAME7.DAT", "later\\NAME7.DAT", Text("later 7"));
    members.emplace_back("name299.dat", "name299.dat", Text("later 299"));
    members.emplace_back("dir\\name5.dat", "other", Text("path-like"));
    members.emplace_back("same.txt", "SAME.txt", Text("same"));
    WriteBytes("many.rsq", BuildArchive(members));
    ASSERT_EQ(am.OpenArchive("many.rsq", false, false), 0) << am.GetArchiveErrorText();
    for (int i = 0; i < Count; ++i) {
        const std::string n = std::to_string(i);
        SCOPED_TRACE("member " + n);
        EXPECT_EQ(ReadMember("many.rsq", (i % 2 ? "nAmE" : "NAME") + n + ".Dat"), Text("m" + n));
        EXPECT_TRUE(am.ArchiveHasEntry("many.rsq", "DIR\\Name" + n + ".dat"));
        // A source path does not open a member. Number 5 is the exception, because another member
        // has that very path as its name, and it gets handle 0 since nothing else is open.
        EXPECT_EQ(am.OpenArchiveEntry("many.rsq", "dir\\name" + n + ".DAT"), i == 5 ? 0 : -1);
        // For the failed opens this closes a handle that is not open, which is harmless.
        am.CloseArchiveEntry(0);
    }
    EXPECT_EQ(ReadMember("many.rsq", "dir\\NAME5.dat"), Text("path-like"));
    EXPECT_EQ(ReadMember("many.rsq", "Same.TXT"), Text("same"));
    struct Absent {
        const char* member;
    };
    // These are near misses: a number past the last, a name cut at its end, one cut at its start,
    // the empty name, and a source path that no member has.
    for (const Absent& absent : {Absent{"Name300.dat"}, Absent{"Name7.da"}, Absent{"ame7.dat"},
                                 Absent{""}, Absent{"dir\\name300.DAT"}}) {
        SCOPED_TRACE(absent.member);
        EXPECT_FALSE(am.ArchiveHasEntry("many.rsq", absent.member));
        EXPECT_EQ(am.OpenArchiveEntry("many.rsq", absent.member), -1);
        EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNoMember);
    }
    // The first member 7 holds "m7", 2 bytes, while the later one of the same name holds 7. The
    // later one can still be found by its source path, as the next check shows.
    EXPECT_EQ(am.GetArchiveMemberSize("many.rsq", "name7.dat"), 2);
    EXPECT_TRUE(am.ArchiveHasEntry("many.rsq", "LATER\\name7.dat"));
}

TEST_F(FrameArchive, ScrambledMembersAreStoredPermutedAndReadPlain) {
    const auto& scramble = ScrambleTable();
    const auto& unscramble = UnscrambleTable();
    std::set<uint8_t> values(scramble.begin(), scramble.end());
    // All 256 values occur once, so scrambling loses nothing and can be undone. The loop below
    // then checks that the second table is its exact inverse.
    EXPECT_EQ(values.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(unscramble[scramble[i]], i);
    // The table is part of the archive format: a change would make stored archives unreadable.
    EXPECT_EQ((std::array<uint8_t, 6>{scramble[0], scramble[1], scramble[2], scramble[3],
                                      scramble[4], scramble[255]}),
              (std::array<uint8_t, 6>{0xED, 0x1D, 0x41, 0xF2, 0xC8, 0x98}));

    Bytes plain = Pattern(5000, 8);
    WriteBytes("secret.dat", plain);
    WriteBytes("s.rsq", BuildArchive({}));
    ASSERT_TRUE(am.AddArchiveEntry("s.rsq", "secret.dat", 5, 1, 1)) << am.GetArchiveErrorText();
    Bytes stored(plain.size());
    // Each byte is replaced on its own, whatever its position, so any piece of a member can be
    // read without the bytes before it.
    for (size_t i = 0; i < plain.size(); ++i) stored[i] = scramble[plain[i]];
    EXPECT_EQ(ReadBytes("s.rsq"), BuildArchive({{"secret.dat", "secret.dat", stored, 5, 1, 1}}));

    ASSERT_EQ(am.OpenArchive("s.rsq", false, false), 0);
    EXPECT_EQ(ReadMember("s.rsq", "secret.dat"), plain);  // verified on open, then unscrambled
    int h = am.OpenArchiveEntry("s.rsq", "secret.dat");
    uint8_t piece[3];
    // Scrambling keeps the length: 3 back from the end of 5000 bytes is offset 4997, after one
    // header and one directory entry.
    EXPECT_EQ(am.SeekArchiveEntry(h, 3, 2), 28 + 532 + 4997);
    EXPECT_EQ(am.ReadArchiveEntry(h, piece, 3), 3);
    EXPECT_EQ(Bytes(piece, piece + 3), Bytes(plain.end() - 3, plain.end()));
    // No work file is left behind.
    EXPECT_FALSE(std::filesystem::exists("tempfile.rsq"));
}

TEST_F(FrameArchive, RewriteRefusals) {
    Bytes original = BuildArchive({{"k.txt", "k.txt", Text("keep")}});
    WriteBytes("r.rsq", original);
    WriteBytes("k.txt", Text("changed"));
    EXPECT_FALSE(am.AddArchiveEntry("none.rsq", "k.txt", 0, 0, 0));
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNotFound);
    EXPECT_FALSE(am.AddArchiveEntry("r.rsq", "no-such-file", 0, 0, 0));
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNotFound);
    // The input file was missing, and the slot taken for the rewrite must be free again after that
    // failure too.
    EXPECT_FALSE(am.GetSlot(16)->inUse);
    ASSERT_EQ(am.OpenArchive("r.rsq", false, true), 0);
    EXPECT_FALSE(am.AddArchiveEntry("R.rsq", "k.txt", 0, 0, 0));
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorAlreadyOpen);
    EXPECT_FALSE(am.RemoveArchiveEntry("r.rsq", "k.txt"));
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorAlreadyOpen);
    EXPECT_EQ(ReadBytes("r.rsq"), original);
    ASSERT_TRUE(am.CloseArchiveSlot(0));
    // The text has 38 bytes, more than the 28 of a header, so it fails on its magic and not as a
    // short read.
    WriteBytes("bad.rsq", Text("not an archive at all, but long enough"));
    EXPECT_FALSE(am.AddArchiveEntry("bad.rsq", "k.txt", 0, 0, 0));
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorBadMagic);
}

// A disk that fills up in the middle of a rewrite leaves the archive as it was.
TEST_F(FrameArchive, FailedRewriteKeepsTheOldArchive) {
    Bytes original = BuildArchive(
        {{"a.hro", "a.hro", Pattern(20000, 1)}, {"b.hro", "b.hro", Pattern(20000, 2)}});
    WriteBytes("HeroData.rsq", original);
    WriteBytes("c.hro", Pattern(30000, 3));

    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the manager can handle.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // The old archive has 28 + 2 * 532 + 40000 = 41092 bytes and fits. The new one would need 532
    // + 30000 more, 71624 in all, so the rewrite fails partway.
    small.rlim_cur = 50000;  // a write past 50000 bytes fails as on a full disk
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later. A failing ASSERT here would leave the test with the
    // limit and the signal still changed for the tests that follow.
    bool added = am.AddArchiveEntry("HeroData.rsq", "c.hro", 0, 0, 0);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(added);
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorSizeMismatch);
    EXPECT_EQ(ReadBytes("HeroData.rsq"), original);
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(".")) files += e.is_regular_file();
    // The two files are the archive and c.hro, the file that was to be added.
    EXPECT_EQ(files, 2u);  // no temporary file left
    EXPECT_FALSE(am.GetSlot(16)->inUse);
}

TEST_F(FrameArchive, ExtractFromSystemArchiveCopiesAMember) {
    Bytes army = Pattern(2500, 6);  // more than two 1024-byte pieces
    WriteBytes("SYSTEM.RSQ", BuildArchive({{"Army.cfg", "Army.cfg", army}}));
    ASSERT_TRUE(am.ExtractFromSystemArchive("army.cfg", "Tempfile.dat"))
        << am.GetArchiveErrorText();
    EXPECT_EQ(ReadBytes("Tempfile.dat"), army);
    EXPECT_FALSE(am.ExtractFromSystemArchive("Item.cfg", "Tempfile2.dat"));
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNoMember);
    // A member that is not found must not leave an empty output file behind.
    EXPECT_FALSE(std::filesystem::exists("Tempfile2.dat"));
    // Here the member exists but the output cannot be created, so the archive and the member are
    // already open when it fails. The two loops below check that both are closed again.
    EXPECT_FALSE(am.ExtractFromSystemArchive("Army.cfg", "no/such/folder/out.dat"));
    for (int i = 0; i < ArchiveSlotCount; ++i) EXPECT_FALSE(am.GetSlot(i)->inUse);
    for (int i = 0; i < ArchiveEntryHandleCount; ++i) EXPECT_EQ(am.GetArchiveEntrySize(i), -1);
}

}  // namespace

// Members are read through their archive's one descriptor: many handles at once, pieces at the
// start, middle and end of members and across the unscrambling's 8-byte steps, give the member's
// bytes, scrambled or plain, whatever the order of the reads.
TEST_F(FrameArchive, PiecesOfManyOpenMembersMatchTheirBytes) {
    const auto& scramble = ScrambleTable();
    std::vector<Member> members;
    std::vector<Bytes> plain;
    for (int i = 0; i < 6; ++i) {
        // The sizes run from 37 to 5037 bytes. Every piece in the table below fits into the
        // smallest member, where the longest one from the end takes 33 bytes.
        plain.push_back(Pattern(static_cast<size_t>(37 + 1000 * i), static_cast<uint8_t>(i * 11)));
        const bool scrambled = i % 2 == 1;
        Bytes stored = plain.back();
        if (scrambled) {
            for (uint8_t& b : stored) b = scramble[b];
        }
        members.emplace_back("m" + std::to_string(i), "m" + std::to_string(i), stored, 0, 0,
                             scrambled ? 1 : 0);
    }
    WriteBytes("many.rsq", BuildArchive(members));
    ASSERT_EQ(am.OpenArchive("many.rsq", false, false), 0) << am.GetArchiveErrorText();
    std::vector<int> handles;
    for (int i = 0; i < 6; ++i) {
        handles.push_back(am.OpenArchiveEntry("many.rsq", "m" + std::to_string(i)));
        ASSERT_GE(handles.back(), 0);
    }
    struct Piece {
        int64_t at;  // from the member's start; negative: from its end
        uint32_t count;
    };
    const Piece pieces[] = {{0, 1},  {0, 7},  {0, 8},    {0, 9}, {3, 17}, {-1, 1},
                            {-9, 9}, {-8, 8}, {-33, 33}, {5, 0}, {20, 16}};
    // Every piece of every member, the members taken in turn so that reads interleave.
    for (const Piece& piece : pieces) {
        for (int i = 0; i < 6; ++i) {
            const Bytes& bytes = plain[static_cast<size_t>(i)];
            const int64_t at =
                piece.at >= 0 ? piece.at : static_cast<int64_t>(bytes.size()) + piece.at;
            SCOPED_TRACE("member " + std::to_string(i) + " at " + std::to_string(at) + ", " +
                         std::to_string(piece.count) + " bytes");
            ASSERT_GE(am.SeekArchiveEntry(handles[static_cast<size_t>(i)], at, 0), 0);
            // One byte more than requested, so that a write past the count shows in the last one.
            // For the piece of 0 bytes it is the whole buffer.
            Bytes got(piece.count + 1, 0xAA);
            EXPECT_EQ(am.ReadArchiveEntry(handles[static_cast<size_t>(i)], got.data(), piece.count),
                      piece.count);
            EXPECT_EQ(Bytes(got.begin(), got.begin() + piece.count),
                      Bytes(bytes.begin() + at, bytes.begin() + at + piece.count));
            EXPECT_EQ(got[piece.count], 0xAA);  // nothing written past the count
        }
    }
    // The middle of the largest member in odd steps, to its end.
    const Bytes& big = plain[5];
    // The five members before it take 37 * 5 + 1000 * (0 + 1 + 2 + 3 + 4) = 10185 bytes, so this
    // one starts at 3220 + 10185 = 13405.
    ASSERT_EQ(am.SeekArchiveEntry(handles[5], 0, 0), 28 + 532 * 6 + 37 * 5 + 1000 * 10);
    Bytes whole;
    // The steps run 1, 4, 13, 40, 24, 73 and so on, between 1 and 97, so the pieces begin at many
    // different offsets. The last one is cut to what is left.
    for (uint32_t step = 1; whole.size() < big.size(); step = step * 3 % 97 + 1) {
        const uint32_t count =
            static_cast<uint32_t>(std::min<size_t>(step, big.size() - whole.size()));
        Bytes got(count);
        ASSERT_EQ(am.ReadArchiveEntry(handles[5], got.data(), count), count);
        whole.insert(whole.end(), got.begin(), got.end());
    }
    EXPECT_EQ(whole, big);
    // A read past the end is refused and reads nothing, the buffer zero-filled.
    Bytes past(4, 0xAA);
    // The loop above left the position at the member's end, so already the first byte would be
    // past it.
    EXPECT_EQ(am.ReadArchiveEntry(handles[5], past.data(), 4), -2);
    EXPECT_EQ(past, Bytes(4, 0));
    // Closing the archive closes its members' handles with it.
    ASSERT_TRUE(am.CloseArchive("many.rsq"));
    uint8_t byte = 0;
    EXPECT_EQ(am.ReadArchiveEntry(handles[0], &byte, 1), -1);
}

// Small reads come from a window of the file read ahead: members read in order, backwards and
// in pieces that cross the window's edges, with a large member read directly in between, all
// give their own bytes (the archive spans several windows).
TEST_F(FrameArchive, ReadAheadServesMembersInAnyOrder) {
    std::vector<Member> members;
    std::vector<Bytes> plain;
    for (int i = 0; i < 48; ++i) {
        // The multiplication wraps in 32 bits and scatters the sizes between 1000 and 6999 bytes:
        // member 0 has 1000, member 1 has 6761. Member 20 is the large one.
        const size_t size = i == 20 ? 40000 : 1000 + static_cast<size_t>(i * 2654435761u % 6000);
        plain.push_back(Pattern(size, static_cast<uint8_t>(i * 7 + 1)));
        members.emplace_back("m" + std::to_string(i), "m" + std::to_string(i), plain.back(), 0, 0,
                             0);
    }
    WriteBytes("window.rsq", BuildArchive(members));
    ASSERT_EQ(am.OpenArchive("window.rsq", false, false), 0) << am.GetArchiveErrorText();
    for (int i = 0; i < 48; ++i) EXPECT_EQ(ReadMember("window.rsq", members[i].name), plain[i]);
    for (int i = 47; i >= 0; --i) EXPECT_EQ(ReadMember("window.rsq", members[i].name), plain[i]);
    for (int i : {3, 30, 20, 47, 0}) {
        SCOPED_TRACE("member " + std::to_string(i));
        int h = am.OpenArchiveEntry("window.rsq", members[i].name);
        ASSERT_GE(h, 0);
        Bytes whole;
        // The steps run 5, 36, 253, 1772, 401 and so on, up to 3001 at most, which mixes tiny
        // reads with larger ones inside one member.
        for (uint32_t step = 5; whole.size() < plain[i].size(); step = step * 7 % 3001 + 1) {
            const uint32_t count =
                static_cast<uint32_t>(std::min<size_t>(step, plain[i].size() - whole.size()));
            Bytes got(count);
            ASSERT_EQ(am.ReadArchiveEntry(h, got.data(), count), count);
            whole.insert(whole.end(), got.begin(), got.end());
        }
        EXPECT_EQ(whole, plain[i]);
        am.CloseArchiveEntry(h);
    }
}

// Every form of unscrambling gives the table's bytes: every byte value, lengths around the
// vector widths, at several alignments.
TEST(FrameArchiveUnscramble, VectorFormsGiveThePlainLoopsBytes) {
    const uint8_t* table = UnscrambleTable().data();
    // The furthest range tested ends at 7 + 511 = 518, so there are always bytes behind it that
    // must stay unchanged.
    Bytes source(600);
    // 131 is odd, so 256 bytes in a row within a block take every value once. The second term
    // shifts the next block by one, so the blocks are not copies of each other.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 131 + i / 256);
    for (size_t length : {size_t{0}, size_t{1}, size_t{31}, size_t{32}, size_t{33}, size_t{63},
                          size_t{64}, size_t{65}, size_t{256}, size_t{511}}) {
        for (size_t shift : {size_t{0}, size_t{1}, size_t{7}}) {
            SCOPED_TRACE(std::to_string(length) + " bytes at " + std::to_string(shift));
            Bytes expected = source;
            for (size_t i = shift; i < shift + length; ++i) expected[i] = table[expected[i]];
            Bytes plain = source;
            unscramble::Plain(plain.data() + shift, length, table);
            // The whole buffer is compared, not just the range, so a write before or after it
            // would show.
            EXPECT_EQ(plain, expected);
            // The vector forms may run only on a processor that has their instructions, so each is
            // skipped where it is missing.
            if (unscramble::HasAvx2()) {
                Bytes avx2 = source;
                unscramble::Avx2(avx2.data() + shift, length, table);
                EXPECT_EQ(avx2, expected);
            }
            if (unscramble::HasAvx512()) {
                Bytes avx512 = source;
                unscramble::Avx512(avx512.data() + shift, length, table);
                EXPECT_EQ(avx512, expected);
            }
            Bytes chosen = source;
            UnscrambleBlock(chosen.data() + shift, length);
            EXPECT_EQ(chosen, expected);
        }
    }
}

TEST_F(FrameArchive, ReplaceArchiveMembersRemovesAndPutsInOneRewrite) {
    // B.hro and b.HRO are the same name in different case, with different source paths. The put
    // below must match both.
    WriteBytes("Hero.rsq", BuildArchive({{"a.hro", "a.hro", Pattern(10, 1)},
                                         {"B.hro", "B.hro", Pattern(20, 2)},
                                         {"c.hro", "c.hro", Pattern(30, 3)},
                                         {"b.HRO", "old\\b.hro", Pattern(5, 4)}}));
    ArchiveMemberPut b{"b.hro", "HERODATA\\b.hro", Pattern(40, 5), 0, 1, 1};
    ArchiveMemberPut d{"d.hro", "HERODATA\\d.hro", Pattern(7, 6), 9, 0, 0};
    // missing.hro is not in the archive. Unlike RemoveArchiveEntry, this call still succeeds when
    // a name to remove is absent.
    ASSERT_TRUE(am.ReplaceArchiveMembers("Hero.rsq", {"A.hro", "missing.hro"}, {b, d}))
        << am.GetArchiveErrorText();
    // b replaced in place (its later duplicate dropped), a removed, d appended.
    ASSERT_GE(am.OpenArchive("Hero.rsq", false, false), 0);
    const ArchiveSlot* s = am.GetSlot(0);
    ASSERT_EQ(s->directory.size(), 3u);
    EXPECT_EQ(s->directory[0].name, "b.hro");
    EXPECT_EQ(s->directory[0].sourcePath, "HERODATA\\b.hro");
    EXPECT_EQ(s->directory[1].name, "c.hro");
    EXPECT_EQ(s->directory[2].name, "d.hro");
    EXPECT_EQ(s->directory[2].value, 9u);
    EXPECT_EQ(ReadMember("Hero.rsq", "b.hro"), Pattern(40, 5));  // unscrambled on reading
    int h = am.OpenArchiveEntry("Hero.rsq", "b.hro");
    // The checksum has to fit the member as it was written, scrambled and flagged for verifying.
    EXPECT_TRUE(am.VerifyArchiveEntry(h));
    am.CloseArchiveEntry(h);
    EXPECT_EQ(ReadMember("Hero.rsq", "c.hro"), Pattern(30, 3));
    EXPECT_EQ(ReadMember("Hero.rsq", "d.hro"), Pattern(7, 6));
    am.CloseArchive("Hero.rsq");

    // An open archive is refused (3017) and a missing one (3001); neither is touched.
    const Bytes before = ReadBytes("Hero.rsq");
    ASSERT_GE(am.OpenArchive("Hero.rsq", false, false), 0);
    EXPECT_FALSE(am.ReplaceArchiveMembers("Hero.rsq", {"c.hro"}, {}));
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorAlreadyOpen);
    am.CloseArchive("Hero.rsq");
    EXPECT_FALSE(am.ReplaceArchiveMembers("Nothing.rsq", {}, {d}));
    EXPECT_EQ(am.GetArchiveError(), ArchiveErrorNotFound);
    // A member to put must have a name. The refusal must leave the archive alone, which the last
    // comparison checks for all the failed calls together.
    EXPECT_FALSE(am.ReplaceArchiveMembers("Hero.rsq", {}, {{"", "x", {}, 0, 0, 0}}));
    EXPECT_EQ(ReadBytes("Hero.rsq"), before);
}
