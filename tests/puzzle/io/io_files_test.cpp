/*
 * Checks the readers and writers of the colour, settings and score files on real files in a
 * temporary folder. A typical test encodes a good record, changes bytes at fixed offsets, stores
 * them with a plain write and hands the path to the reader under test, so the offsets used here
 * spell out the file layout. Numbers take four bytes, low byte first, and a version number stands
 * at offset 0. A reader that returns false has still put defaults into its record, while one that
 * returns true may have replaced single bad values.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "puzzle/io/data_files.h"

namespace fs = std::filesystem;

namespace {

// Gives a test a folder of its own. The destructor removes it, so the files also go when a failed
// ASSERT returns from the test early.
struct TempFolder {
    fs::path path;
    TempFolder() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "puzzle_io_XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(path); }
    std::string File(const char* name) const { return (path / name).string(); }
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Uses EXPECT because gtest's ASSERT macros do not compile in a function that returns a value. The
// limit 1 << 20 is 1 MiB, far above the largest data file here, 2244 bytes.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadFileBytes(path, 1 << 20, bytes)) << path;
    return bytes;
}

// Reads four bytes, low byte first, with no bounds check: at + 4 must not pass the end of b. Each
// byte is widened before its shift, because a uint8_t would be promoted to int, where a value of
// 128 or more shifted by 24 does not fit. For example 80 195 0 0 gives 80 + 195 * 256 = 50000.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

// The reverse of U32At. It overwrites four bytes that must already exist, since b does not grow.
// Negative numbers are passed in two's complement: 0xFFFFFFFB, which is -5, is stored as FB FF FF
// FF.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Compares field by field, so a field added to GameSettings needs its own comparison here, or the
// tests built on this would pass even when it is lost.
bool SameSettings(const GameSettings& a, const GameSettings& b) {
    return a.gameType == b.gameType && a.colourCount == b.colourCount &&
           a.autoPause == b.autoPause && a.levelDelay == b.levelDelay &&
           a.playerName == b.playerName && a.keys == b.keys && a.joys == b.joys;
}

bool SameTables(const ScoreTables& a, const ScoreTables& b) {
    for (int t = 0; t < ScoreTableCount; ++t)
        if (a[t].names != b[t].names || a[t].levels != b[t].levels || a[t].scores != b[t].scores ||
            a[t].bonuses != b[t].bonuses)
            return false;
    return true;
}

}  // namespace

TEST(PuzzleIoFiles, FirstRunWritesDefaultsOfTheLayoutSizes) {
    TempFolder dir;
    PuzzleFiles files;
    // The folder is still empty, so the three reads fail, and the defaults they leave in the
    // records are what gets written next.
    EXPECT_FALSE(ReadColourFile(files.colours, dir.File("pelmoran.clr")));
    EXPECT_FALSE(ReadSettingsFile(files.settings, dir.File("pelmoran.cnt")));
    EXPECT_FALSE(ReadScoreFile(files.scores, dir.File("pelmoran.scr")));
    ASSERT_TRUE(WriteColourFile(files.colours, dir.File("pelmoran.clr")));
    ASSERT_TRUE(WriteSettingsFile(files.settings, dir.File("pelmoran.cnt")));
    ASSERT_TRUE(WriteScoreFile(files.scores, dir.File("pelmoran.scr")));
    // The sizes follow from the layout. 68 is the version and 16 colours of 4 bytes. 140 is the
    // version, four slots of 16 bytes, a 16-byte name, 7 keys and 7 joystick entries: 4 + 64 + 16
    // + 28 + 28. 2244 is 4 + 8 tables of 280.
    EXPECT_EQ(fs::file_size(dir.File("pelmoran.clr")), 68u);
    EXPECT_EQ(fs::file_size(dir.File("pelmoran.cnt")), 140u);
    EXPECT_EQ(fs::file_size(dir.File("pelmoran.scr")), 2244u);

    // Field positions of the written defaults.
    std::vector<uint8_t> clr = ReadBytes(dir.File("pelmoran.clr"));
    EXPECT_EQ(U32At(clr, 0), 1u);
    const uint8_t orange[4] = {255, 0, 128, 255};  // alpha, blue, green, red
    // Colour 6 starts at 4 + 6 * 4 = 28. Comparing the raw bytes pins their order in the file as
    // well as the value.
    EXPECT_EQ(std::memcmp(&clr[4 + 6 * 4], orange, 4), 0);
    std::vector<uint8_t> cnt = ReadBytes(dir.File("pelmoran.cnt"));
    EXPECT_EQ(U32At(cnt, 0), 4u);
    EXPECT_EQ(U32At(cnt, 20), 6u);  // colours
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&cnt[68])), "Noname");
    EXPECT_EQ(U32At(cnt, 84), 276u);      // left arrow
    EXPECT_EQ(U32At(cnt, 84 + 24), 32u);  // drop: space
    EXPECT_EQ(U32At(cnt, 112 + 24), 2u);  // drop: button 2
    std::vector<uint8_t> scr = ReadBytes(dir.File("pelmoran.scr"));
    EXPECT_EQ(U32At(scr, 0), 4u);
    // A table takes 280 bytes: ten names of 16 bytes, then ten levels at 160, ten scores at 200
    // and ten bonuses at 240, four bytes each. Table 3 therefore starts at 844, and its score of
    // rank 9 lies at 844 + 200 + 36 = 1080.
    const size_t table3 = 4 + 3 * 280;
    EXPECT_EQ(U32At(scr, table3 + 160), 1u);          // level of rank 0
    EXPECT_EQ(U32At(scr, table3 + 200), 50000u);      // score of rank 0
    EXPECT_EQ(U32At(scr, table3 + 200 + 36), 5000u);  // score of rank 9
    EXPECT_EQ(U32At(scr, table3 + 240 + 36), 100u);   // bonus of rank 9
}

TEST(PuzzleIoFiles, RoundTripKeepsEveryField) {
    TempFolder dir;
    PuzzleFiles out;
    // Gives each entry its own value made of four different bytes, from 0x01020304 up to
    // 0x10203040, so swapped entries would show.
    for (int i = 0; i < BlockColourCount; ++i) out.colours[i] = 0x01020304u * uint32_t(i + 1);
    out.settings.gameType = 1;
    out.settings.colourCount = 8;
    out.settings.autoPause = 0;
    out.settings.levelDelay = 0;
    // Fifteen characters and the terminator fill the 16-byte name field exactly.
    out.settings.playerName = MakePlayerName("Fifteen chars!!");
    out.settings.keys = {97, 100, 119, 115, 113, 101, 13};
    // These entries have to be acceptable to the reader: a 4 would come back as the entry's
    // default and break the comparison.
    out.settings.joys = {0, 1, 2, 3, 3, 2, 1};
    for (int t = 0; t < ScoreTableCount; ++t)
        for (int r = 0; r < ScoreRanks; ++r) {
            // Names and scores differ for each table and rank, so a mix-up fails the test: table
            // 7, rank 9 gets P79 and 1000000 - 7000 - 9 = 992991. Levels start at 1 because the
            // reader replaces a 0.
            out.scores[t].names[r] = MakePlayerName(("P" + std::to_string(t * 10 + r)).c_str());
            out.scores[t].levels[r] = 1 + t + r;
            out.scores[t].scores[r] = 1000000 - t * 1000 - r;
            out.scores[t].bonuses[r] = 100 + r * 7;
        }
    ASSERT_TRUE(WriteColourFile(out.colours, dir.File("c")));
    ASSERT_TRUE(WriteSettingsFile(out.settings, dir.File("s")));
    ASSERT_TRUE(WriteScoreFile(out.scores, dir.File("h")));

    // Reads into new records, so a field that a reader forgot would hold its initial value and not
    // the written one.
    PuzzleFiles in;
    std::string problem;
    EXPECT_TRUE(ReadColourFile(in.colours, dir.File("c"), &problem)) << problem;
    EXPECT_TRUE(ReadSettingsFile(in.settings, dir.File("s"), &problem)) << problem;
    EXPECT_TRUE(ReadScoreFile(in.scores, dir.File("h"), &problem)) << problem;
    EXPECT_EQ(in.colours, out.colours);
    EXPECT_TRUE(SameSettings(in.settings, out.settings));
    EXPECT_TRUE(SameTables(in.scores, out.scores));
}

TEST(PuzzleIoFiles, OldSettingsVersionIsReadAsNormalAndWrittenBack) {
    TempFolder dir;
    GameSettings custom = DefaultSettings();
    custom.colourCount = 7;
    custom.playerName = MakePlayerName("Old");
    custom.keys[ControlDrop] = 13;
    // Version 3: the version 4 layout without the game-type slot.
    std::vector<uint8_t> v4 = EncodeSettingsFile(custom);
    std::vector<uint8_t> v3(v4.begin(), v4.begin() + 4);
    // Leaves out bytes 4 to 19, the game-type slot, which makes 140 - 16 = 124 bytes. The later
    // fields move 16 bytes forward, so the name starts at 52 instead of 68.
    v3.insert(v3.end(), v4.begin() + 20, v4.end());
    PutU32(v3, 0, 3);
    ASSERT_EQ(v3.size(), OldSettingsFileSize);
    WriteBytes(dir.File("pelmoran.cnt"), v3);

    GameSettings read = DefaultSettings();
    // Set to 1 so that the 0 expected below shows the reader setting the type itself. That differs
    // from an unusable file, which leaves the caller's type as it was.
    read.gameType = 1;
    ASSERT_TRUE(ReadSettingsFile(read, dir.File("pelmoran.cnt")));
    EXPECT_EQ(read.gameType, 0);
    EXPECT_TRUE(SameSettings(read, custom));
    ASSERT_TRUE(WriteSettingsFile(read, dir.File("pelmoran.cnt")));
    std::vector<uint8_t> back = ReadBytes(dir.File("pelmoran.cnt"));
    // Writing uses version 4 whatever version was read, so the file grows from 124 to 140 bytes.
    EXPECT_EQ(back.size(), SettingsFileSize);
    EXPECT_EQ(U32At(back, 0), 4u);
}

// A missing, foreign, short or cut file gives the defaults; the settings keep the game type.
TEST(PuzzleIoFiles, UnusableFilesGiveTheDefaults) {
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;  // nullptr: no file at all
    };
    // Each case is applied to all three files and so has to be unusable for all three readers.
    // Version 5 meets that: the colour file has version 1, the other two have 4, and the settings
    // reader also takes 3.
    const Case cases[] = {
        {"missing", nullptr},
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"cut in the version", [](std::vector<uint8_t>& b) { b.resize(3); }},
        {"one byte short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
        {"only the version", [](std::vector<uint8_t>& b) { b.resize(4); }},
        {"another version", [](std::vector<uint8_t>& b) { PutU32(b, 0, 5); }},
        {"version 0", [](std::vector<uint8_t>& b) { PutU32(b, 0, 0); }},
        {"foreign bytes", [](std::vector<uint8_t>& b) { std::memcpy(b.data(), "BM6\x0e", 4); }},
    };
    TempFolder dir;
    PuzzleFiles custom;
    custom.colours.fill(0x11223344u);
    custom.settings.colourCount = 5;
    custom.settings.playerName = MakePlayerName("Someone");
    custom.scores[0].scores[0] = 777;
    const std::vector<uint8_t> good[3] = {EncodeColourFile(custom.colours),
                                          EncodeSettingsFile(custom.settings),
                                          EncodeScoreFile(custom.scores)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string paths[3] = {dir.File("a.clr"), dir.File("a.cnt"), dir.File("a.scr")};
        for (int f = 0; f < 3; ++f) {
            // Clears what an earlier case left, so that the case without a file finds none
            // wherever it stands in the list.
            fs::remove(paths[f]);
            // An empty std::function tests as false; calling it would throw.
            if (!c.spoil) continue;
            std::vector<uint8_t> bytes = good[f];
            c.spoil(bytes);
            WriteBytes(paths[f], bytes);
        }
        // Starts from the custom values, so a reader that returned false without filling in
        // defaults would leave the 5 colours, the name Someone or the score 777 behind.
        PuzzleFiles read = custom;
        // The default type is 0, so a 1 that survives shows that the reader resets the other
        // settings but not this one.
        read.settings.gameType = 1;
        EXPECT_FALSE(ReadColourFile(read.colours, paths[0]));
        EXPECT_FALSE(ReadSettingsFile(read.settings, paths[1]));
        EXPECT_FALSE(ReadScoreFile(read.scores, paths[2]));
        EXPECT_EQ(read.colours, DefaultBlockColours());
        GameSettings expected = DefaultSettings();
        expected.gameType = 1;
        EXPECT_TRUE(SameSettings(read.settings, expected));
        EXPECT_TRUE(SameTables(read.scores, DefaultScoreTables()));
    }
}

TEST(PuzzleIoFiles, ProblemNamesFileFieldAndOffset) {
    TempFolder dir;
    std::vector<uint8_t> bytes = EncodeSettingsFile(DefaultSettings());
    // 100 is 84 + 4 * 4, so the file ends right after the fourth key and the next field begins
    // with no bytes left.
    bytes.resize(100);
    WriteBytes(dir.File("pelmoran.cnt"), bytes);
    GameSettings s;
    std::string problem;
    EXPECT_FALSE(ReadSettingsFile(s, dir.File("pelmoran.cnt"), &problem));
    EXPECT_NE(problem.find("pelmoran.cnt"), std::string::npos) << problem;
    EXPECT_NE(problem.find("100"), std::string::npos) << problem;

    // Six bytes hold one whole number and two bytes of the next, so the second read fails at
    // offset 4.
    const uint8_t raw[6] = {1, 0, 0, 0, 9, 9};
    ByteReader reader(raw, "pelmoran.clr");
    uint32_t v = 0;
    EXPECT_TRUE(reader.U32(v, "version"));
    EXPECT_FALSE(reader.U32(v, "block colour"));
    EXPECT_EQ(reader.Error(),
              "pelmoran.clr: field \"block colour\" at offset 4 needs 4 bytes, 2 left");
    EXPECT_FALSE(reader.Skip(0, "after"));  // the first failure sticks
}

// Values out of range take their own default; the rest of the file is kept.
TEST(PuzzleIoFiles, SettingsValuesAreRangeChecked) {
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
        std::function<bool(const GameSettings&)> expect;
    };
    // Values are taken from both sides of a limit: 8 colours, key 322 and button 3 are kept, while
    // 9, 323 and 4 fall back. The offsets are those of version 4, so 84 + 24 is key 6, the drop
    // key, and 112 + 20 is joystick entry 5. The fallback belongs to the entry: 276 for key 0, 32
    // for key 6.
    const Case cases[] = {
        {"game type 2", 4, 2, [](const GameSettings& s) { return s.gameType == 0; }},
        {"colours 4", 20, 4, [](const GameSettings& s) { return s.colourCount == 6; }},
        {"colours 9", 20, 9, [](const GameSettings& s) { return s.colourCount == 6; }},
        {"colours 8", 20, 8, [](const GameSettings& s) { return s.colourCount == 8; }},
        {"auto-pause 7", 36, 7, [](const GameSettings& s) { return s.autoPause == 1; }},
        {"level delay -1", 52, 0xFFFFFFFFu,
         [](const GameSettings& s) { return s.levelDelay == 1; }},
        {"key 323", 84, 323, [](const GameSettings& s) { return s.keys[ControlLeft] == 276; }},
        {"key 322", 84, 322, [](const GameSettings& s) { return s.keys[ControlLeft] == 322; }},
        {"key -5", 84 + 24, 0xFFFFFFFBu, [](const GameSettings& s) { return s.keys[6] == 32; }},
        {"button 4", 112 + 20, 4, [](const GameSettings& s) { return s.joys[5] == 1; }},
        {"button 3", 112 + 20, 3, [](const GameSettings& s) { return s.joys[5] == 3; }},
        {"button 1000 in an unused entry", 112, 1000,
         [](const GameSettings& s) { return s.joys[0] == 0; }},
    };
    TempFolder dir;
    GameSettings base = DefaultSettings();
    // Type 1 and 7 colours are valid but not the defaults, so a rejected value is seen to give 0
    // or 6 and not what the base held.
    base.gameType = 1;
    base.colourCount = 7;
    base.keys[ControlRight] = 100;
    const std::vector<uint8_t> good = EncodeSettingsFile(base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        PutU32(bytes, c.offset, c.value);
        WriteBytes(dir.File("s"), bytes);
        GameSettings read;
        ASSERT_TRUE(ReadSettingsFile(read, dir.File("s")));
        EXPECT_TRUE(c.expect(read));
        EXPECT_EQ(read.keys[ControlRight], 100);  // an untouched value survives
    }
}

TEST(PuzzleIoFiles, NamesAreTerminatedAndPrintable) {
    struct Case {
        const char* what;
        std::vector<uint8_t> raw;  // 16 bytes
        const char* expected;
    };
    // The length is passed in because the text may hold a zero byte, as Bob\0junk does, where
    // strlen would stop at 3. It must not exceed 16; the rest of the field stays zero.
    auto raw = [](const char* text, size_t n) {
        std::vector<uint8_t> b(16, 0);
        std::memcpy(b.data(), text, n);
        return b;
    };
    // A name that fills all 16 bytes loses its last character to the terminator. An empty name is
    // kept, but one byte such as 0xFA or a line feed turns the whole name into Noname. The literal
    // with \xfa is split because b and c are hex digits and would be read as part of the escape.
    const Case cases[] = {
        {"plain", raw("Alice", 5), "Alice"},
        {"no terminator", raw("ABCDEFGHIJKLMNOP", 16), "ABCDEFGHIJKLMNO"},
        {"text after the terminator", raw("Bob\0junk", 8), "Bob"},
        {"byte 0xFA",
         raw("\xfa"
             "bc",
             3),
         "Noname"},
        {"control character", raw("a\nb", 3), "Noname"},
        {"empty", raw("", 0), ""},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> cnt = EncodeSettingsFile(DefaultSettings());
        std::memcpy(&cnt[68], c.raw.data(), 16);
        WriteBytes(dir.File("s"), cnt);
        GameSettings s;
        ASSERT_TRUE(ReadSettingsFile(s, dir.File("s")));
        EXPECT_STREQ(s.playerName.data(), c.expected);

        std::vector<uint8_t> scr = EncodeScoreFile(DefaultScoreTables());
        // 4 + 1960 + 144 = 2108 is the last name of the last table, where a wrong step between
        // tables or ranks adds up to the largest error.
        std::memcpy(&scr[4 + 280 * 7 + 16 * 9], c.raw.data(), 16);  // table 7, rank 9
        WriteBytes(dir.File("h"), scr);
        ScoreTables t;
        ASSERT_TRUE(ReadScoreFile(t, dir.File("h")));
        EXPECT_STREQ(t[7].names[9].data(), c.expected);
    }
}

TEST(PuzzleIoFiles, ScoreValuesAreRangeChecked) {
    TempFolder dir;
    std::vector<uint8_t> scr = EncodeScoreFile(DefaultScoreTables());
    // Table 2 starts at 564, so the level of rank 3 is at 564 + 160 + 12 = 736. The bad values sit
    // in different ranks and columns, which lets each replacement be checked apart from the
    // others.
    const size_t t2 = 4 + 2 * 280;
    PutU32(scr, t2 + 160 + 4 * 3, 0);            // level 0 at rank 3
    PutU32(scr, t2 + 200 + 4 * 4, 0x80000000u);  // negative score at rank 4
    PutU32(scr, t2 + 240 + 4 * 5, 0xFFFFFFFFu);  // negative bonus at rank 5
    // Higher than the 30000 expected at rank 4, yet it stays at rank 6: reading does not sort the
    // table.
    PutU32(scr, t2 + 200 + 4 * 6, 123456);       // a fine score
    WriteBytes(dir.File("h"), scr);
    ScoreTables t;
    ASSERT_TRUE(ReadScoreFile(t, dir.File("h")));
    EXPECT_EQ(t[2].levels[3], 1);
    EXPECT_EQ(t[2].scores[4], 30000);
    EXPECT_EQ(t[2].bonuses[5], 100);
    EXPECT_EQ(t[2].scores[6], 123456);
}

TEST(PuzzleIoFiles, AtomicWriteReplacesOrLeavesTheOldFile) {
    TempFolder dir;
    const std::string path = dir.File("pelmoran.clr");
    // The path already holds a file, so the write has to replace it, and none of these three bytes
    // may remain.
    WriteBytes(path, {1, 2, 3});
    const std::vector<uint8_t> next = EncodeColourFile(DefaultBlockColours());
    ASSERT_TRUE(WriteFileAtomically(path, next));
    EXPECT_EQ(ReadBytes(path), next);

    // A target that cannot be replaced (a folder) fails and leaves no temporary file behind.
    fs::create_directory(dir.path / "taken");
    EXPECT_FALSE(WriteFileAtomically(dir.File("taken"), next));
    // The parent folder does not exist, so the write cannot create a file beside the target
    // either.
    EXPECT_FALSE(WriteFileAtomically(dir.File("no/such/folder/file"), next));
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir.path)) {
        ++entries;
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
    }
    // The two entries are pelmoran.clr and the folder taken. The count also catches a leftover
    // file whose name lacks .tmp.
    EXPECT_EQ(entries, 2);
}

// The expected numbers fit type * 4 + colours - 5, so type 1 with 8 colours gives 4 + 3 = 7. Two
// types and the colour counts 5 to 8 fill the eight tables without gap or overlap.
TEST(PuzzleIoFiles, ScoreTableIndexFollowsTypeAndColours) {
    EXPECT_EQ(ScoreTableIndex(0, 5), 0);
    EXPECT_EQ(ScoreTableIndex(0, 8), 3);
    EXPECT_EQ(ScoreTableIndex(1, 5), 4);
    EXPECT_EQ(ScoreTableIndex(1, 8), 7);
}
