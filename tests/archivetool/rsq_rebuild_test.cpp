// The tool's behaviour through RunRsq, on archives written byte by byte in a temporary folder
// that stands for the tool's folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "archivetool/rsq_program.h"
#include "tests/archivetool/archive_fixture.h"

namespace {

using rsqtest::ArchiveLayout;
using rsqtest::BuildArchive;
using rsqtest::FixtureMember;
using rsqtest::ParsedArchive;
using rsqtest::TempFolder;

// The usual old archive of these tests, with members of 17, 6 and 1000 bytes. After a 28-byte
// header and three 532-byte directory entries the data starts at 28 + 532 * 3 = 1624, so the
// members lie at 1624, 1641 and 1647 and the whole archive is 2647 bytes long.
const std::vector<FixtureMember> ThreeMembers = {
    {"A.BMP", "first member data", "Pictures\\A.BMP", ""},
    {"B.txt", "second", "", ""},
    {"c.wav", std::string(1000, 'c'), "", ""},
};

// Empty pieces must vanish because the number of parameters decides what the tool does: none is a
// silent success, one is a missing name and more than two is an error.
TEST(RsqCommandLine, SplitsOnSpacesAndNeverYieldsEmptyNames) {
    struct Case {
        std::string line;
        std::vector<std::string> parameters;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"    ", {}},
        {"new.rsq", {"new.rsq"}},
        {"new.rsq old.rsq", {"new.rsq", "old.rsq"}},
        {"  new.rsq    old.rsq  ", {"new.rsq", "old.rsq"}},
        {"a b c", {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rsq::SplitCommandLine(c.line), c.parameters) << "line \"" << c.line << "\"";
    }
    // Arguments are joined with single spaces; an empty argument leaves no empty name.
    const char* argv[] = {"rsq", "new.rsq", "", "old.rsq"};
    // The count of 4 includes the program name, which JoinArguments leaves out. The empty argument
    // only puts two spaces between the names, and splitting drops the gap.
    EXPECT_EQ(rsq::SplitCommandLine(rsq::JoinArguments(4, argv)),
              (std::vector<std::string>{"new.rsq", "old.rsq"}));
}

// Each test has a temporary folder of its own that starts with old.rsq alone. The list read for it
// is old.xxx, so a test that wants the tool to get past its parameters writes that file first.
class RsqRebuild : public ::testing::Test {
protected:
    void SetUp() override { folder.Write("old.rsq", BuildArchive(ThreeMembers)); }

    // The new archive's name comes first on the command line and the old one's second.
    rsq::RunOutcome Run(const std::string& commandLine = "new.rsq old.rsq") {
        return rsq::RunRsq(folder.Path(), commandLine);
    }

    // Runs the tool, expects success and reads the new archive back.
    ParsedArchive RunAndParse() {
        const rsq::RunOutcome outcome = Run();
        // These are EXPECT checks because ASSERT can't be used in a function that returns a value.
        // After a failed run the caller may therefore get an incomplete archive, which is why
        // tests assert the count before they index the members.
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.message;
        EXPECT_EQ(outcome.message, "");
        ParsedArchive archive;
        EXPECT_TRUE(rsqtest::ParseArchive(folder.Read("new.rsq"), archive));
        return archive;
    }

    TempFolder folder;
};

TEST_F(RsqRebuild, NothingHappensWithoutParameters) {
    for (const char* line : {"", "   "}) {
        const rsq::RunOutcome outcome = Run(line);
        EXPECT_EQ(outcome.exitStatus, 0);
        EXPECT_EQ(outcome.message, "");
    }
    // The one file is old.rsq from SetUp, so neither run has added anything.
    EXPECT_EQ(folder.Snapshot().size(), 1u);
}

TEST_F(RsqRebuild, MoreThanTwoParametersShowTheCountMessage) {
    // A valid list is present, so only the parameter count can stop this run.
    folder.Write("old.xxx", "1\r\nzzz\r\n");
    const rsq::RunOutcome outcome = Run("new.rsq old.rsq extra");
    EXPECT_NE(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.message, "Počet předaných parametrů na příkazové řádce musí být 2.");
    EXPECT_FALSE(folder.Exists("new.rsq"));
}

TEST_F(RsqRebuild, UnmatchedNameGivesAByteForByteCopy) {
    // The listed file does not exist, and that is no error: a replacement is needed only for a
    // name that matches a member. The copy can be identical because the old data has no gaps and
    // is in directory order, so the recomputed offsets come out the same.
    folder.Write("old.xxx", "1\r\nNOT-THERE.BMP\r\n");
    const rsq::RunOutcome outcome = Run();
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.message;
    EXPECT_EQ(folder.Read("new.rsq"), folder.Read("old.rsq"));
    EXPECT_FALSE(folder.Exists("NOT-THERE.BMP"));
}

TEST_F(RsqRebuild, ReplacementSizeMovesLaterOffsetsAndTheTotal) {
    const std::string oldFirst = ThreeMembers[0].data;
    // The three sizes, 0, 4 and 5000 bytes, cover an empty, a shorter and a longer replacement for
    // the 17-byte member.
    for (const std::string& replacement :
         {std::string(), std::string("tiny"), std::string(5000, 'R')}) {
        SCOPED_TRACE("replacement of " + std::to_string(replacement.size()) + " bytes");
        folder.Write("old.xxx", "1\r\nA.BMP\r\n");
        folder.Write("A.BMP", replacement);
        ParsedArchive oldArchive;
        ASSERT_TRUE(rsqtest::ParseArchive(folder.Read("old.rsq"), oldArchive));
        const ParsedArchive archive = RunAndParse();
        ASSERT_EQ(archive.count, 3u);
        // Signed, because a shorter replacement moves the later members back: an empty one gives 0
        // - 17 = -17, and member 2 goes from 1641 to 1624.
        const auto delta = static_cast<std::int64_t>(replacement.size()) -
                           static_cast<std::int64_t>(oldFirst.size());
        EXPECT_EQ(archive.members[0].data, replacement);
        EXPECT_EQ(archive.members[0].offset, oldArchive.members[0].offset);
        for (std::size_t i = 1; i < 3; ++i) {
            EXPECT_EQ(archive.members[i].offset, oldArchive.members[i].offset + delta);
            EXPECT_EQ(archive.members[i].data, ThreeMembers[i].data);
        }
        EXPECT_EQ(archive.totalSize, oldArchive.totalSize + delta);
        EXPECT_EQ(folder.Read("new.rsq").size(), archive.totalSize);
        // Names, magic and the 12-byte tails stay the old archive's; a replaced member's tail
        // gets the checksum of its new bytes and loses its scrambled flag, keeping its value,
        // verify flag and spare bytes.
        EXPECT_EQ(archive.magic, oldArchive.magic);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(archive.members[i].name, oldArchive.members[i].name);
            EXPECT_EQ(archive.members[i].secondName, oldArchive.members[i].secondName);
            // Member 1 was replaced, so its tail is worked out separately below.
            if (i > 0) {
                EXPECT_EQ(archive.members[i].tail, oldArchive.members[i].tail);
            }
        }
        // The checksum is the XOR of the data read as little-endian 32-bit words, with a short
        // last word filled up with zeros. "tiny" gives 0x796E6974. The 5000 equal bytes make 1250
        // equal words, an even number, which cancel out to 0, the same value as for the empty
        // file.
        std::uint32_t checksum = 0;
        for (std::size_t i = 0; i < replacement.size(); ++i)
            checksum ^= static_cast<std::uint32_t>(static_cast<std::uint8_t>(replacement[i]))
                        << (8 * (i % 4));
        std::string tail = oldArchive.members[0].tail;
        // Within the 12-byte tail the checksum takes bytes 4 to 7, low byte first, and the
        // scrambled flag is byte 9. Starting from the old tail makes the comparison cover the
        // bytes that must not change as well.
        tail.replace(4, 4, rsqtest::Le32(checksum));
        tail[9] = 0;
        EXPECT_EQ(archive.members[0].tail, tail);
    }
}

TEST_F(RsqRebuild, ListNamesMatchWithoutRegardToCaseAndTheLastOneWins) {
    // "b.TXT" and "B.TXT" both name member "B.txt"; the later line decides which file is used.
    folder.Write("old.xxx", "3\r\nb.TXT\r\nMISSING-BUT-UNMATCHED\r\nB.TXT\r\n");
    // The two files differ only in the case of their names, so the test needs a file system that
    // tells them apart. Each is opened under the spelling of its own list line.
    folder.Write("b.TXT", "from the earlier line");
    folder.Write("B.TXT", "from the later line");
    const ParsedArchive archive = RunAndParse();
    ASSERT_EQ(archive.count, 3u);
    EXPECT_EQ(archive.members[1].name, "B.txt");
    EXPECT_EQ(archive.members[1].data, "from the later line");
    EXPECT_EQ(archive.members[0].data, ThreeMembers[0].data);
    EXPECT_EQ(archive.members[2].data, ThreeMembers[2].data);
}

TEST_F(RsqRebuild, ListWithPlainLineFeedsAndFurtherLinesIsRead) {
    // The count alone decides how many names are taken, so whatever follows the last counted line
    // is ignored. Spaces round the count are accepted too. The name of 255 letters matches no
    // member and needs no file; with 256 letters the list is refused, as the failure cases show.
    for (const std::string& list : {std::string("1\nc.wav\nignored line\n"),
                                    std::string(" 1 \r\nc.wav"),  // no line end on the last name
                                    std::string("1\r\nc.wav\r\n\r\nmore\r\n"),
                                    // A name as long as the name field allows.
                                    "2\r\nc.wav\r\n" + std::string(255, 'n') + "\r\n"}) {
        SCOPED_TRACE(list);
        folder.Write("old.xxx", list);
        folder.Write("c.wav", "new sound");
        const ParsedArchive archive = RunAndParse();
        ASSERT_EQ(archive.count, 3u);
        EXPECT_EQ(archive.members[2].data, "new sound");
    }
}

TEST_F(RsqRebuild, OffsetsFollowTheWritePositionWhenTheOldDataHasGapsOrIsOutOfOrder) {
    // Builds an old archive whose data is neither contiguous nor in directory order. The new one
    // must not inherit that: its members follow one another in directory order.
    ArchiveLayout layout;
    layout.gapBefore = {7, 0, 33};
    layout.reverseData = true;
    folder.Write("old.rsq", BuildArchive(ThreeMembers, layout));
    folder.Write("old.xxx", "1\r\nB.txt\r\n");
    folder.Write("B.txt", "replaced second member");
    const ParsedArchive archive = RunAndParse();
    ASSERT_EQ(archive.count, 3u);
    // Runs along as the expected write position. The members start at 1624, 1641 and, after the
    // 22-byte replacement, 1663; adding the last 1000 bytes gives a total of 2663.
    std::uint32_t expectedOffset = 28 + 532 * 3;
    const std::vector<std::string> expected = {ThreeMembers[0].data, "replaced second member",
                                               ThreeMembers[2].data};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(archive.members[i].offset, expectedOffset) << "member " << i + 1;
        EXPECT_EQ(archive.members[i].data, expected[i]) << "member " << i + 1;
        expectedOffset += static_cast<std::uint32_t>(expected[i].size());
    }
    EXPECT_EQ(archive.totalSize, expectedOffset);
    EXPECT_EQ(folder.Read("new.rsq").size(), expectedOffset);
}

TEST_F(RsqRebuild, ReplacesALongerExistingNewArchiveWholeAndKeepsItsPermissions) {
    folder.Write("old.xxx", "1\r\nzzz\r\n");
    // Far longer than the 2647 bytes that replace it, so writing over the old file without
    // shortening it would leave some of these bytes at the end.
    folder.Write("new.rsq", std::string(100000, 'x'));
    ASSERT_EQ(::chmod(folder.PathOf("new.rsq").c_str(), 0640), 0);
    const rsq::RunOutcome outcome = Run();
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.message;
    EXPECT_EQ(folder.Read("new.rsq"), folder.Read("old.rsq"));
    struct stat info {};
    ASSERT_EQ(::stat(folder.PathOf("new.rsq").c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions, the part that
    // chmod sets.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    // The three files are old.rsq, old.xxx and new.rsq.
    EXPECT_EQ(folder.Snapshot().size(), 3u) << "no temporary file is left";
}

TEST_F(RsqRebuild, NamesAreTakenRelativeToTheToolFolder) {
    ASSERT_EQ(::mkdir(folder.PathOf("sub").c_str(), 0755), 0);
    folder.Write("sub/old.rsq", BuildArchive(ThreeMembers));
    // The list is expected beside the old archive, in "sub", unlike the replacement file it names.
    folder.Write("sub/old.xxx", "1\r\nA.BMP\r\n");
    folder.Write("A.BMP", "from the tool folder");  // replacement files live in the tool folder
    const rsq::RunOutcome outcome = Run("sub/new.rsq sub/old.rsq");
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.message;
    ParsedArchive archive;
    ASSERT_TRUE(rsqtest::ParseArchive(folder.Read("sub/new.rsq"), archive));
    EXPECT_EQ(archive.members[0].data, "from the tool folder");
}

// Every failure: one line naming the error number, its description and the last parameter;
// nothing is created and nothing that existed changes.
struct FailureCase {
    std::string title;
    // Called when old.rsq and an older new.rsq are already in the folder, so it can add the list
    // or overwrite either archive.
    std::function<void(const TempFolder&)> prepare;
    std::string commandLine;
    // Checked twice in the message: as a number and as the text strerror gives for it.
    int errorNumber;
    std::string detail;  // expected somewhere in the description
};

// Overwrites the member count, a little-endian 32-bit value at offset 20 of the header. The three
// directory entries stay as they are, so the count no longer agrees with them.
std::string WithCount(std::uint32_t count) {
    std::string bytes = BuildArchive(ThreeMembers);
    return bytes.replace(20, 4, rsqtest::Le32(count));
}

// Overwrites the data offset, found 512 bytes into a directory entry. The index counts from 0:
// index 1 means the entry at 28 + 532 = 560 and the field at 1072, while the tool's message calls
// it member 2.
std::string WithMemberOffset(std::size_t index, std::uint32_t offset) {
    std::string bytes = BuildArchive(ThreeMembers);
    return bytes.replace(28 + 532 * index + 512, 4, rsqtest::Le32(offset));
}

// The returned function keeps its own copy of the text, because it runs long after the argument
// has gone.
const auto List = [](std::string text) {
    return [text](const TempFolder& f) { f.Write("old.xxx", text); };
};

// Builds the table of failures. A row spoils one thing and leaves the rest usable, so that the
// expected detail can come from that alone. For example, the cut directory ends at 28 + 532 * 2 +
// 100 = 1192, short of the 1624 it needs, and the data offset 5000 lies beyond the archive's 2647
// bytes even though that member is not being replaced.
std::vector<FailureCase> FailureCases() {
    // For rows that need a damaged old archive: it writes the list and then puts the given bytes
    // in place of the good old.rsq.
    const auto listAndArchive = [](std::string list, std::string archive) {
        return [list, archive](const TempFolder& f) {
            f.Write("old.xxx", list);
            f.Write("old.rsq", archive);
        };
    };
    const std::string good = BuildArchive(ThreeMembers);
    // The test writes no file A.BMP for this list. A row that uses it and expects another error
    // therefore also shows that the error is found before the replacement is opened.
    const std::string one = "1\r\nA.BMP\r\n";
    return {
        {"one parameter", List(one), "old.rsq", EINVAL, "name is missing"},
        {"same name twice", List(one), "old.rsq old.rsq", EINVAL, "same file"},
        // No line may be longer than a member name: a huge line is refused, not read whole.
        {"name longer than the name field", List("1\r\n" + std::string(256, 'n') + "\r\n"),
         "new.rsq old.rsq", EINVAL, "line 2: longer than a member name can be"},
        {"line of four megabytes", List("1\r\n" + std::string(4 << 20, 'n')), "new.rsq old.rsq",
         EINVAL, "line 2: longer than a member name can be"},
        {"count line too long", List(std::string(300, '1') + "\r\nA.BMP\r\n"), "new.rsq old.rsq",
         EINVAL, "line 1: longer than a member name can be"},
        {"same file by another path", List(one), "./old.rsq old.rsq", EINVAL, "same file"},
        {"list file missing", [](const TempFolder&) {}, "new.rsq old.rsq", ENOENT,
         "cannot open the list file \"old.xxx\""},
        {"old archive missing", [](const TempFolder& f) { f.Write("gone.xxx", "1\r\nA\r\n"); },
         "new.rsq gone.rsq", ENOENT, "cannot open the existing archive \"gone.rsq\""},
        {"old archive name too short", List(one), "new.rsq ab", EINVAL, "\"ab\" is too short"},
        {"list count 0", List("0\r\n"), "new.rsq old.rsq", EINVAL, "not between 1 and 32767"},
        {"list count above 32767", List("32768\r\nA.BMP\r\n"), "new.rsq old.rsq", EINVAL,
         "not between 1 and 32767"},
        {"first line not a number", List("two\r\nA.BMP\r\n"), "new.rsq old.rsq", EINVAL,
         "\"two\" is not a number"},
        {"first line with trailing junk", List("2x\r\nA.BMP\r\n"), "new.rsq old.rsq", EINVAL,
         "not a number"},
        {"empty list file", List(""), "new.rsq old.rsq", EINVAL, "ends at line 1"},
        {"list shorter than its count", List("3\r\nA.BMP\r\nB.txt\r\n"), "new.rsq old.rsq", EINVAL,
         "ends at line 4"},
        {"name with a slash", List("1\r\n../old.rsq\r\n"), "new.rsq old.rsq", EINVAL,
         "path separator"},
        {"name with a backslash", List("1\r\nsub\\A.BMP\r\n"), "new.rsq old.rsq", EINVAL,
         "path separator"},
        {"name that is ..", List("1\r\n..\r\n"), "new.rsq old.rsq", EINVAL, "holds \"..\""},
        {"empty name", List("2\r\nA.BMP\r\n\r\n"), "new.rsq old.rsq", EINVAL, "line 3"},
        {"member count 0", listAndArchive(one, WithCount(0)), "new.rsq old.rsq", EINVAL,
         "member count 0 at offset 20"},
        {"member count above 32767", listAndArchive(one, WithCount(32768)), "new.rsq old.rsq",
         EINVAL, "member count 32768"},
        {"directory cut short", listAndArchive(one, good.substr(0, 28 + 532 * 2 + 100)),
         "new.rsq old.rsq", EINVAL, "directory of 3 entries ends at offset 1624"},
        {"archive shorter than its header", listAndArchive(one, good.substr(0, 10)),
         "new.rsq old.rsq", EINVAL, "shorter than its 28-byte header"},
        {"member data past the end", listAndArchive("1\r\nzzz\r\n", WithMemberOffset(1, 5000)),
         "new.rsq old.rsq", EINVAL,
         "member 2 \"B.txt\" (directory entry at offset 560): data offset 5000"},
        {"replacement file missing", List(one), "new.rsq old.rsq", ENOENT,
         "replacement file \"A.BMP\" for member 1"},
        {"replacement is a folder",
         [one](const TempFolder& f) {
             // A folder is a case apart from a missing file, since Linux lets a program open one
             // for reading and the failure comes only when it reads or checks the type.
             f.Write("old.xxx", one);
             ::mkdir(f.PathOf("A.BMP").c_str(), 0755);
         },
         "new.rsq old.rsq", EISDIR, "is not a file"},
        {"new archive name is a folder",
         [](const TempFolder& f) {
             // The list matches no member, so the run gets as far as putting the finished archive
             // in place. The temporary file it has written by then must be gone again, or the
             // snapshots would differ.
             f.Write("old.xxx", "1\r\nzzz\r\n");
             ::mkdir(f.PathOf("folder.rsq").c_str(), 0755);
             f.Write("folder.rsq/inside", "x");
         },
         "folder.rsq old.rsq", EISDIR, "cannot put the new archive \"folder.rsq\" in place"},
        {"new archive in a missing folder",
         [](const TempFolder& f) { f.Write("old.xxx", "1\r\nzzz\r\n"); }, "nowhere/new.rsq old.rsq",
         ENOENT, "temporary file beside the new archive"},
    };
}

TEST(RsqFailure, EveryFailureIsOneLineAndLeavesTheFolderAsItWas) {
    for (const FailureCase& c : FailureCases()) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        folder.Write("old.rsq", BuildArchive(ThreeMembers));
        // An archive already stands under the new name, so a run that fails halfway must not have
        // removed it.
        folder.Write("new.rsq", "an older new archive that must survive");
        c.prepare(folder);
        // Taken after prepare, so that the files of the case belong to the starting state and only
        // the tool's own changes can show.
        const auto before = folder.Snapshot();

        const rsq::RunOutcome outcome = rsq::RunRsq(folder.Path(), c.commandLine);
        EXPECT_NE(outcome.exitStatus, 0);
        // The last parameter is named even when it is the only one, as in the case with one
        // parameter.
        const std::string last = rsq::SplitCommandLine(c.commandLine).back();
        // For ENOENT the message must start with "Chyba:2 Popis:No such file or directory: "; the
        // tool's own detail comes after that.
        const std::string prefix = "Chyba:" + std::to_string(c.errorNumber) +
                                   " Popis:" + std::strerror(c.errorNumber) + ": ";
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix.
        EXPECT_EQ(outcome.message.rfind(prefix, 0), 0u) << outcome.message;
        EXPECT_NE(outcome.message.find(c.detail), std::string::npos) << outcome.message;
        const std::string suffix = " Soubor:" + last;
        // The length is compared first because the subtraction below is unsigned and would wrap
        // for a message shorter than the suffix.
        EXPECT_TRUE(outcome.message.size() > suffix.size() &&
                    outcome.message.compare(outcome.message.size() - suffix.size(), suffix.size(),
                                            suffix) == 0)
            << outcome.message;
        EXPECT_EQ(outcome.message.find('\n'), std::string::npos);
        EXPECT_EQ(folder.Snapshot(), before);
    }
}

}  // namespace
