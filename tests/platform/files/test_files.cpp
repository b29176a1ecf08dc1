/*
 * Checks the file layer against real files on disk. The fixture gives a test its own temporary
 * folder and makes it the working folder, so relative names land there. Tests lay files down and
 * inspect them through the standard library, which takes names literally, while the functions
 * under test get backslashes and other letter cases. A wrong match thus shows up as a missing file
 * or an extra entry. The expectations need a file system that tells letter cases apart.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/files/files.h"
#include "tests/platform/files/as_unprivileged_user.h"

namespace fs = std::filesystem;
using namespace tess::files;

namespace {

// The working folder belongs to the whole process, so two of these tests cannot run at once in
// threads of one process.
class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tessfiles-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, hence the mutable string.
        root = ::mkdtemp(pattern.data());
        previous = fs::current_path();
        fs::current_path(root);
    }
    void TearDown() override {
        // Step out before deleting: with its working folder gone, the process could not ask for
        // the current path in the next SetUp.
        fs::current_path(previous);
        fs::remove_all(root);
    }
    static void Put(const fs::path& p, const std::string& text) {
        // A bare name has an empty parent path; "." stands in for it.
        fs::create_directories(p.parent_path().empty() ? "." : p.parent_path());
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the caller goes on.
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string Get(const fs::path& p) {
        // A missing file also reads as "", so an empty result alone does not prove that the file
        // exists.
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        // Takes the top level with its exact spelling, so a leftover temporary file or a second
        // spelling of a name breaks a comparison.
        for (auto& e : fs::directory_iterator(root)) names.insert(e.path().filename());
        return names;
    }

    fs::path root, previous;
};

TEST_F(PlatformFiles, ResolvesBackslashesAndAnyCase) {
    Put("English/GAME.TXT", "t");
    Put("Data/Game.ini", "i");
    fs::create_directories("VIDEO");
    struct Case {
        const char* game;
        const char* disk;
    } cases[] = {
        {"english\\game.txt", "English/GAME.TXT"},
        {"DATA\\GAME.INI", "Data/Game.ini"},
        {"Data\\\\Game.ini", "Data/Game.ini"},
        {"video\\KPL.bik", "VIDEO/KPL.bik"},  // missing name keeps its spelling
        {"Missing\\Sub\\x.txt", "Missing/Sub/x.txt"},
        {"English\\..\\data\\game.ini", "English/../Data/Game.ini"},
        {"Data\\", "Data/"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.game), c.disk) << c.game;
    EXPECT_EQ(ResolvePath((root.string() + "\\ENGLISH\\Game.txt")),
              (root / "English/GAME.TXT").string());
    // The exact spelling wins over another case of the same name.
    Put("data/game.ini", "lower");
    EXPECT_EQ(ResolvePath("data\\game.ini"), "data/game.ini");
    // "DATA" fits both "Data" and "data" and equals neither; the expected choice is "Data", where
    // "Game.ini" then matches exactly.
    EXPECT_EQ(ResolvePath("DATA\\Game.ini"), "Data/Game.ini");
}

TEST_F(PlatformFiles, OpenModes) {
    Put("f.txt", "hello");
    File f;
    ASSERT_TRUE(f.Open("F.TXT", "r+b"));  // keeps the content
    EXPECT_EQ(f.Size(), 5);
    // The position starts at 0 and the write overwrites in place: "J" replaces the "h" of "hello"
    // and the rest stays.
    ASSERT_TRUE(f.Write("J", 1));
    f.Close();
    EXPECT_EQ(Get("f.txt"), "Jello");
    ASSERT_TRUE(f.Open("f.txt", "a"));
    ASSERT_TRUE(f.Write("!", 1));
    f.Close();
    EXPECT_EQ(Get("f.txt"), "Jello!");
    ASSERT_TRUE(f.Open("f.txt", "w"));  // empties
    f.Close();
    EXPECT_EQ(Get("f.txt"), "");
    // The path must not be shortened to "g.txt" by its text alone, or this open would succeed.
    ASSERT_TRUE(f.Open("new\\..\\g.txt", "w+") == false);  // no folder "new": not created
    ASSERT_TRUE(f.Open("g.txt", "w+"));
    ASSERT_TRUE(f.Write("abcdef", 6));
    // Origin 2 counts from the end: 6 - 2 = 4, and the two bytes read there bring the position to
    // 6.
    EXPECT_EQ(f.Seek(-2, 2), 4);
    char two[2];
    EXPECT_EQ(f.Read(two, 2), 2);
    EXPECT_EQ(std::string(two, 2), "ef");
    EXPECT_EQ(f.Tell(), 6);
    EXPECT_EQ(f.ReadAt(1, two, 2), 2);
    EXPECT_EQ(std::string(two, 2), "bc");
    EXPECT_EQ(f.Tell(), 6);  // ReadAt leaves the position
    EXPECT_TRUE(f.Truncate(3));
    EXPECT_EQ(f.Size(), 3);
    // The origins are 0, 1 and 2, so 7 is refused with -1.
    EXPECT_EQ(f.Seek(0, 7), -1);
    f.Close();
    EXPECT_EQ(Get("g.txt"), "abc");

    EXPECT_FALSE(f.Open("absent.txt", "r"));
    EXPECT_FALSE(f.Open("g.txt", "x"));
    fs::create_directories("folder");
    // The system itself lets a folder be opened for reading, so Open has to turn it down on its
    // own.
    EXPECT_FALSE(f.Open("folder", "r"));  // a folder is not a file
    EXPECT_FALSE(CanOpenForReading("FOLDER"));
    EXPECT_TRUE(CanOpenForReading("G.TXT"));
    // The failed opens above must leave the object closed, and reading from it then gives -1.
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Read(two, 1), -1);
}

TEST_F(PlatformFiles, AtomicReplacement) {
    // The mode set next differs from the usual one of a new file, so the later stat shows that the
    // replacement took over the target's mode.
    Put("Options.dat", "old");
    ::chmod("Options.dat", 0640);
    {
        AtomicFileWriter w;
        // The other spelling must lead to the existing file, or the commit would add a second
        // entry beside it.
        ASSERT_TRUE(w.Begin("OPTIONS.DAT"));
        ASSERT_TRUE(w.Write("new content", 11));
        EXPECT_EQ(Get("Options.dat"), "old");  // untouched until the commit
        // A rename replaces a file in one step just within one file system, which a neighbour in
        // the same folder ensures.
        EXPECT_EQ(Entries().size(), 2u);       // the temporary file lies beside it
        ASSERT_TRUE(w.Commit());
    }
    EXPECT_EQ(Get("Options.dat"), "new content");
    struct stat st;
    ASSERT_EQ(::stat("Options.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), (std::set<std::string>{"Options.dat"}));

    {
        AtomicFileWriter w;  // dropped without a commit
        ASSERT_TRUE(w.Begin("Options.dat"));
        w.Write("half", 4);
    }
    EXPECT_EQ(Get("Options.dat"), "new content");
    EXPECT_EQ(Entries(), (std::set<std::string>{"Options.dat"}));

    // A commit that cannot rename (the target is a folder) fails and leaves everything as it was.
    fs::create_directories("Target/inside");
    AtomicFileWriter w;
    ASSERT_TRUE(w.Begin("Target"));
    w.Write("x", 1);
    EXPECT_FALSE(w.Commit());
    EXPECT_TRUE(fs::is_directory("Target/inside"));
    // The writer is still alive here, so the failed Commit itself must have removed the temporary
    // file, not the destructor.
    EXPECT_EQ(Entries(), (std::set<std::string>{"Options.dat", "Target"}));
    EXPECT_FALSE(w.Begin("no-folder\\file.dat"));

    // The data begins with a zero byte, so the length passed has to decide how much is written,
    // not a terminator.
    EXPECT_TRUE(WriteFileAtomically("fresh.bin", "\0\1", 2));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadWholeFile("FRESH.bin", bytes, 2));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1}));
}

TEST_F(PlatformFiles, ReadsToTheEndUnderTheCallersLimit) {
    std::vector<uint8_t> bytes;
    // The system reports a size of 0 for its own files: they are read to their end all the same.
    ASSERT_TRUE(ReadWholeFile("/proc/cpuinfo", bytes, 16u << 20));
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("processor"), std::string::npos);
    ASSERT_TRUE(ReadWholeFile("/proc/self/status", bytes, 1u << 20));
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Pid:"), std::string::npos);

    Put("ten.bin", "0123456789");
    Put("empty.bin", "");
    struct Case {
        const char* name;
        size_t limit;
        bool ok;
        size_t size;
    } cases[] = {
        {"ten.bin", 10, true, 10}, {"ten.bin", 9, false, 0},    {"ten.bin", 0, false, 0},
        {"empty.bin", 0, true, 0}, {"none.bin", 100, false, 0},
    };
    for (const Case& c : cases) {
        // Old content makes a stale buffer visible: a refused read and an empty file must both
        // leave the vector empty. The limit is inclusive, so ten bytes pass at 10 and fail at 9.
        bytes.assign(3, 7);
        EXPECT_EQ(ReadWholeFile(c.name, bytes, c.limit), c.ok) << c.name << " " << c.limit;
        EXPECT_EQ(bytes.size(), c.size) << c.name << " " << c.limit;
    }
    // An endless file that reports no size is refused at its limit, not read until memory runs out.
    EXPECT_FALSE(ReadWholeFile("/dev/zero", bytes, 1u << 20));
    EXPECT_TRUE(bytes.empty());

    // A record takes just the record's bytes, whatever follows.
    ASSERT_TRUE(ReadFileStart("/dev/zero", bytes, 562));
    EXPECT_EQ(bytes, std::vector<uint8_t>(562, 0));
    ASSERT_TRUE(ReadFileStart("ten.bin", bytes, 4));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123");
    ASSERT_TRUE(ReadFileStart("TEN.bin", bytes, 20));
    EXPECT_EQ(bytes.size(), 10u) << "a shorter file gives what it has";
    EXPECT_FALSE(ReadFileStart("none.bin", bytes, 4));
}

TEST_F(PlatformFiles, ReadOnlyTargetsAreNotReplaced) {
    // The folder is the user's, the file one the user made read-only: a rename could replace it,
    // an open for writing could not, and neither may the atomic replacement.
    Put("Game.ini", "[Game]\nkept=1\n");
    Put("Data/Game.ini", "[Game]\nother=1\n");
    ::chmod("Game.ini", 0444);
    // Under root the check runs in a forked child, where a failed EXPECT would not reach this
    // process; it returns text instead. The child inherits the working folder, so relative names
    // still work.
    const std::string failure = tess_test::RunAsUnprivilegedUser(root, [] {
        AtomicFileWriter w;
        if (w.Begin("Game.ini")) return std::string("Begin accepted a read-only target");
        if (w.LastError() != EACCES) return "error " + std::to_string(w.LastError());
        if (WriteFileAtomically("game.ini", "x", 1)) return std::string("replaced by a write");
        // The last argument, false, permits replacing, so the refusal has to come from the file's
        // mode.
        if (CopyFile("Data\\Game.ini", "Game.ini", false)) return std::string("replaced by a copy");
        if (Get("Game.ini") != "[Game]\nkept=1\n") return std::string("content changed");
        // The counter-check: the user can create files in this folder, so the refusals above are
        // due to the target and not to the folder.
        if (!WriteFileAtomically("Other.ini", "y", 1)) return std::string("a new file failed");
        return std::string();
    });
    EXPECT_EQ(failure, "");
    EXPECT_EQ(Get("Game.ini"), "[Game]\nkept=1\n");
    EXPECT_EQ(Get("Other.ini"), "y");
    // The refused attempts must leave no temporary files behind either.
    EXPECT_EQ(Entries(), (std::set<std::string>{"Data", "Game.ini", "Other.ini"}));
}

TEST_F(PlatformFiles, CopyDeleteAndFolders) {
    Put("Data/Game.ini", "[Game]\n");
    // With true as the last argument the copy fails if the target exists; with false it replaces
    // it.
    EXPECT_TRUE(CopyFile("data\\game.ini", "Game.ini", true));
    EXPECT_EQ(Get("Game.ini"), "[Game]\n");
    Put("Game.ini", "mine");
    EXPECT_FALSE(CopyFile("Data\\Game.ini", "GAME.INI", true));  // an existing copy is kept
    EXPECT_EQ(Get("Game.ini"), "mine");
    EXPECT_TRUE(CopyFile("Data\\Game.ini", "GAME.INI", false));  // replaced, in its own spelling
    EXPECT_EQ(Get("Game.ini"), "[Game]\n");
    EXPECT_FALSE(CopyFile("absent", "x", false));
    // The failed copy must not leave an empty target behind.
    EXPECT_FALSE(fs::exists("x"));

    EXPECT_TRUE(CreateFolders("a\\b\\c"));
    EXPECT_TRUE(fs::is_directory("a/b/c"));
    EXPECT_TRUE(CreateFolder("A\\B"));  // exists, in another case
    EXPECT_TRUE(IsFolder("A\\b\\C"));
    // CreateFolder makes a single level, while CreateFolders above made the whole chain.
    EXPECT_FALSE(CreateFolder("missing\\child"));
    // The size is that of "[Game]" and its newline, 6 + 1 = 7.
    EXPECT_EQ(FileSize("game.ini"), 7);
    EXPECT_EQ(FileSize("a"), -1);
    EXPECT_TRUE(RenameFile("Game.ini", "a\\Moved.ini"));
    EXPECT_TRUE(Exists("A\\moved.INI"));
    EXPECT_TRUE(DeleteFile("a\\MOVED.ini"));
    EXPECT_FALSE(DeleteFile("a\\moved.ini"));
    EXPECT_FALSE(DeleteFile("a"));
    EXPECT_EQ(GetWorkingFolder(), fs::current_path().string());
}

TEST_F(PlatformFiles, WildcardSearchIsSortedAndIgnoresCase) {
    for (const char* name :
         {"Game.ini", "Game.ini.002", "game.ini.001", "Game.INI.010", "Other.txt", "README"}) {
        // Each file holds its own name as text, so its size is the name's length: 9 for
        // "Other.txt" below.
        Put(fs::path("Cfg") / name, name);
    }
    fs::create_directories("Cfg/Sub.d");
    auto names = [](const std::vector<FoundFile>& found) {
        std::vector<std::string> n;
        for (const FoundFile& f : found) n.push_back(f.name);
        return n;
    };
    // "Game.ini" has no second dot, yet the closing "*.*" accepts it. The order ignores case too:
    // by byte values "Game.INI.010" would come first and "game.ini.001" last.
    EXPECT_EQ(
        names(FindFiles("cfg\\GAME.ini*.*")),
        (std::vector<std::string>{"Game.ini", "game.ini.001", "Game.ini.002", "Game.INI.010"}));
    EXPECT_EQ(names(FindFiles("CFG\\*.*")),
              (std::vector<std::string>{"Game.ini", "game.ini.001", "Game.ini.002", "Game.INI.010",
                                        "Other.txt", "README", "Sub.d"}));
    std::vector<FoundFile> sub = FindFiles("Cfg\\S*");
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_TRUE(sub[0].isFolder);
    std::vector<FoundFile> other = FindFiles("Cfg\\?ther.TXT");
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].size, 9);
    EXPECT_TRUE(FindFiles("Nowhere\\*.*").empty());
    EXPECT_EQ(FindFiles("*.*").size(), 1u);  // the working folder holds "Cfg"

    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {{"abc", "a*c", true},     {"ac", "a*c", true},    {"abcd", "a*c", false},
                 {"a.b.c", "*.c", true},   {"abc", "a?c", true},   {"ac", "a?c", false},
                 {"ABC", "abc", true},     {"noext", "*.*", true}, {"x.y", "*.*", true},
                 {"aXbXc", "a*b*c", true}, {"", "*", true},        {"a", "", false}};
    // A pattern must cover the whole name, so "a*c" rejects "abcd". A star may stand for nothing,
    // a question mark needs one character.
    for (const Case& c : cases) {
        EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
    }
}

TEST(PlatformFileNames, OutsideNamesThatMayBecomePathComponents) {
    // The last name holds a byte above 0x7F, which is negative where char is signed; a plain "less
    // than space" test for control characters would refuse it.
    for (const char* good : {"Sirian", "Hero 1.hro", "Grom-Hellscar", "a.b", "\xC9mile"}) {
        EXPECT_TRUE(IsSafeFileName(good)) << good;
    }
    // A pair of dots is refused even inside a name, as in "a..b", though the single dot of "a.b"
    // passes.
    for (const char* bad :
         {"", ".", "..", "../x", "..\\x", "a/b", "a\\b", "C:x", "a..b", "tab\there", "del\x7F"}) {
        EXPECT_FALSE(IsSafeFileName(bad)) << bad;
    }
}

}  // namespace
