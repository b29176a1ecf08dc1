/*
 * Covers the numbered string table, the two lookups that find a text by key in a language file,
 * and the breaking of text into lines. LoadStringTable reads GAME.TXT from the language folder
 * into the frame state, and GetString answers from there until the table is freed or loaded again,
 * so a test writes the file, loads it and only then asks. The key lookups need no loading step.
 * The layout tests replace the text width function, so their pixel widths follow from character
 * counts alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/settings/command_line.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_layout.h"
#include "tests/frame/texts/texts_test_util.h"

namespace {

using textstest::WriteFile;

class FrameTextsStringTable : public textstest::TextsTest {
protected:
    // English is the folder read when no language was chosen. Writing again replaces the file, so
    // one test can load several tables in turn.
    void WriteTable(const std::string& text) { WriteFile(Root() / "English" / "GAME.TXT", text); }
};

TEST_F(FrameTextsStringTable, LoadsCountPlusOneLinesAndLaterIdsReplaceEarlier) {
    // A count of 3 allows four lines after it: zero, one, two and uno. The fifth is not read, so
    // id 2 keeps "two", while the second text for id 1 wins.
    WriteTable("3\n[0000] zero\n[0001] one\n[0002] two\n[0001] uno\n[0002] never read\n");
    ASSERT_TRUE(LoadStringTable());
    EXPECT_STREQ(GetString(0, nullptr, 0), "zero");
    EXPECT_STREQ(GetString(1, nullptr, 0), "uno");
    EXPECT_STREQ(GetString(2, nullptr, 0), "two");
}

TEST_F(FrameTextsStringTable, TextAlwaysBeginsAtColumnSeven) {
    // "[0007] " fills columns 0 to 6, so the text starts at 7. In "[8] hello" column 7 is the
    // second l, which leaves "lo". "[0009]" is shorter than seven characters and gives an empty
    // text.
    WriteTable("20\n[0007] Sword\n[8] hello\n[0009]\n[0010] \nshort\n");
    ASSERT_TRUE(LoadStringTable());
    EXPECT_STREQ(GetString(7, nullptr, 0), "Sword");
    EXPECT_STREQ(GetString(8, nullptr, 0), "lo") << "a one-digit id loses the word's first letters";
    EXPECT_STREQ(GetString(9, nullptr, 0), "");
    EXPECT_STREQ(GetString(10, nullptr, 0), "");
}

TEST_F(FrameTextsStringTable, GetStringCutsToTheBufferAndNeverGivesNull) {
    WriteTable("10\n[0001] ninechars\n");
    ASSERT_TRUE(LoadStringTable());
    char buffer[16];
    std::memset(buffer, 'z', sizeof buffer);
    // The size includes the terminating zero, so five bytes hold "nine".
    EXPECT_STREQ(GetString(1, buffer, 5), "nine");
    EXPECT_EQ(GetString(1, buffer, 5), buffer);
    EXPECT_STREQ(GetString(1, buffer, 16), "ninechars");
    // These ids are negative, unused below the count, equal to the count, and far beyond it. Each
    // gives an empty string, and the buffer, which still held "ninechars", is emptied too.
    for (int32_t id : {-1, 0, 2, 9, 10, 100000}) {
        EXPECT_STREQ(GetString(id, nullptr, 0), "") << id;
        EXPECT_STREQ(GetString(id, buffer, 16), "") << id;
    }
    buffer[0] = 'q';
    GetString(1, buffer, 0);
    EXPECT_EQ(buffer[0], 'q') << "a buffer of no bytes is not written";
}

TEST_F(FrameTextsStringTable, MismatchedCountsLoadWhatTheyCan) {
    // A count and an id far above the lines: only the texts present take room.
    WriteTable("2000000000\n[1999999999] x\n[0005] b\n");
    ASSERT_TRUE(LoadStringTable());
    EXPECT_STREQ(GetString(1999999999, nullptr, 0), "9999] x") << "the text begins at column 7";
    EXPECT_STREQ(GetString(5, nullptr, 0), "b");
    EXPECT_STREQ(GetString(1999999998, nullptr, 0), "");
    // Storage follows the texts loaded; room for every id below the count would mean two billion
    // entries.
    EXPECT_EQ(GetFrameState().stringTable.texts.size(), 2u);

    // Ids at or beyond the count, and negative ids, are skipped.
    WriteTable("2\n[0001] kept\n[0002] beyond\n[-001] negative\n");
    ASSERT_TRUE(LoadStringTable());
    EXPECT_STREQ(GetString(1, nullptr, 0), "kept");
    EXPECT_STREQ(GetString(2, nullptr, 0), "");
}

TEST_F(FrameTextsStringTable, RejectsMissingEmptyAndCountlessFiles) {
    // No file has been written yet, so this is the missing-file case.
    EXPECT_FALSE(LoadStringTable());
    // None of these begins with a positive count, so loading fails, and GetString can still be
    // called afterwards.
    for (const char* text : {"", "0\n[0000] x\n", "-5\n", "abc\n[0000] x\n"}) {
        WriteTable(text);
        EXPECT_FALSE(LoadStringTable()) << text;
        EXPECT_STREQ(GetString(0, nullptr, 0), "");
    }
}

TEST_F(FrameTextsStringTable, LineEndsAndOverlongLines) {
    // The last line without a line break keeps its last letter; Windows line ends read as "\n".
    std::string longText(300, 'y');
    // The second line has 7 + 300 characters and is cut to 254, which leaves 247 letters of text.
    // The line after it still loads under its own id.
    WriteTable("50\r\n[0001] crlf\r\n[0002] " + longText + "\n[0003] last");
    ASSERT_TRUE(LoadStringTable());
    EXPECT_STREQ(GetString(1, nullptr, 0), "crlf");
    EXPECT_EQ(std::string(GetString(2, nullptr, 0)), std::string(254 - 7, 'y'));
    EXPECT_STREQ(GetString(3, nullptr, 0), "last");
}

TEST_F(FrameTextsStringTable, ReadsTheChosenLanguageFolder) {
    WriteFile(Root() / "German" / "GAME.TXT", "5\n[0001] Schwert\n");
    // The lower-case word selects the folder "German". No English table exists here, so "Schwert"
    // can only come from that folder.
    char commandLine[] = "german";
    ParseCommandLine(commandLine);
    ASSERT_TRUE(LoadStringTable());
    EXPECT_STREQ(GetString(1, nullptr, 0), "Schwert");
    FreeStringTable();
    EXPECT_STREQ(GetString(1, nullptr, 0), "");
}

TEST_F(FrameTextsStringTable, LookupLanguageText) {
    std::string out = "unchanged";
    // A missing file counts as success with the key as text, unlike a key missing from an existing
    // file, which fails below.
    EXPECT_TRUE(LookupLanguageText("Items.txt", "ITEM_1", out));
    EXPECT_EQ(out, "ITEM_1") << "a missing file gives the key itself";

    // The earlier miss is not remembered: once the file exists, its texts are found. The junk line
    // without angle brackets is passed over.
    WriteFile(Root() / "English" / "Items.txt",
              "junk line\n<ITEM_1>  <Short Sword>\n<item_2> <Bow>\n<EMPTY> <>\n<" +
                  std::string(100, 'k') + "> <" + std::string(100, 't') + ">\n");
    EXPECT_TRUE(LookupLanguageText("Items.txt", "ITEM_2", out));
    EXPECT_EQ(out, "Bow") << "keys compare without regard to case";
    // The file name, like the key, is matched without regard to case.
    EXPECT_TRUE(LookupLanguageText("items.TXT", "Item_1", out));
    EXPECT_EQ(out, "Short Sword");
    // The 100-letter key is found when asked for in full, but its text is cut to 79 characters.
    EXPECT_TRUE(LookupLanguageText("Items.txt", std::string(100, 'k'), out));
    EXPECT_EQ(out, std::string(79, 't'));
    out = "unchanged";
    EXPECT_FALSE(LookupLanguageText("Items.txt", "ITEM_3", out));
    // An empty text is treated like a missing key: false, with the output left alone.
    EXPECT_FALSE(LookupLanguageText("Items.txt", "EMPTY", out));
    EXPECT_EQ(out, "unchanged");
}

TEST_F(FrameTextsStringTable, LookupTabbedText) {
    std::string out = "stale";
    EXPECT_EQ(LookupTabbedText("Spells.txt", "FIRE", out, -1), "");
    // A tab or a run of blanks may separate key and text. Keys are case-sensitive here, so FIRE
    // and fire are two entries and Fire matches neither.
    WriteFile(Root() / "English" / "Spells.txt",
              "FIRE\tBurns the target\nfire\tlower case\nICE    Freezes it\nLONE\n");
    EXPECT_EQ(LookupTabbedText("Spells.txt", "FIRE", out, -1), "Burns the target");
    EXPECT_EQ(LookupTabbedText("Spells.txt", "fire", out, -1), "lower case");
    // The limit counts letters only, so 6 gives all of "Freeze"; -1 means no limit.
    EXPECT_EQ(LookupTabbedText("Spells.txt", "ICE", out, 6), "Freeze");
    EXPECT_EQ(LookupTabbedText("Spells.txt", "LONE", out, -1), "");
    EXPECT_EQ(LookupTabbedText("Spells.txt", "Fire", out, -1), "");
}

// Ignores its first argument, so every character is 10 pixels wide: "one two" measures 70.
int TenPixelsPerCharacter(int16_t, std::string_view text) {
    return static_cast<int>(text.size()) * 10;
}

class FrameTextsLayout : public textstest::TextsTest {
protected:
    void SetUp() override {
        // The base goes first because it resets the frame state; the width function is set once
        // that is done.
        TextsTest::SetUp();
        SetTextWidthFunction(TenPixelsPerCharacter);
    }
};

TEST_F(FrameTextsLayout, GetTextWordSkipsRunsOfBlanks) {
    std::string word;
    const std::string text = "  alpha   beta  ";
    // The result is the position just behind the word: two blanks and five letters give 7. Zero
    // means there is no such word, which cannot be mistaken for a hit, as a word ends at 1 or
    // later.
    EXPECT_EQ(GetTextWord(text, 0, word), 7u);
    EXPECT_EQ(word, "alpha");
    EXPECT_EQ(GetTextWord(text, 1, word), 14u);
    EXPECT_EQ(word, "beta");
    EXPECT_EQ(GetTextWord(text, 2, word), 0u);
    EXPECT_EQ(GetTextWord("", 0, word), 0u);
    EXPECT_EQ(GetTextWord("a\tb", 0, word), 3u) << "only the blank separates words";
}

TEST_F(FrameTextsLayout, AppendTextWordsTakesWhatFits) {
    std::string out;
    // "one two" is 70 pixels, "one two three" 130.
    EXPECT_EQ(AppendTextWords(0, "one two three", 100, out), 7u);
    EXPECT_EQ(out, "one two");
    // The word is 80 pixels wide against a limit of 20. If it were refused, a caller advancing by
    // the result would never move on.
    EXPECT_EQ(AppendTextWords(0, "enormous word", 20, out), 8u) << "the first word always goes";
    EXPECT_EQ(out, "enormous");
    EXPECT_EQ(AppendTextWords(0, "   ", 100, out), 0u);
    EXPECT_EQ(out, "");
}

TEST_F(FrameTextsLayout, LayoutJoinsPiecesAndBreaksLines) {
    LaidOutText lines;
    LayoutText({"Hello", "world"}, 0, 1000, 4, false, lines);
    EXPECT_EQ(lines[0], "Hello world");
    EXPECT_EQ(lines[1], "");
    // A blank is put between pieces only where none stands already, and an empty piece after the
    // first is skipped.
    LayoutText({"Hello ", "world", "", "again"}, 0, 1000, 4, false, lines);
    EXPECT_EQ(lines[0], "Hello world again");

    // A word wider than the width stands alone; the next word starts the next line.
    LayoutText({"a enormousword b c"}, 0, 50, 4, false, lines);
    // 50 pixels hold five characters, so the twelve-letter word fits no line, while "b c" needs
    // only 30.
    EXPECT_EQ(lines[0], "a");
    EXPECT_EQ(lines[1], "enormousword");
    EXPECT_EQ(lines[2], "b c");

    // Lines hold at most 63 characters even where the width would allow more.
    std::string longWord(70, 'w');
    LayoutText({longWord.c_str(), "next"}, 0, 100000, 4, false, lines);
    // The seven letters beyond 63 are dropped, not carried over, since "next" stands on the
    // following line.
    EXPECT_EQ(lines[0], std::string(63, 'w'));
    EXPECT_EQ(lines[1], "next");

    // An empty first piece lays out nothing; the line count stops the text.
    LayoutText({"", "ignored"}, 0, 1000, 4, false, lines);
    EXPECT_EQ(lines[0], "");
    // Only one word fits into 30 pixels, and with two lines allowed "three" is lost.
    LayoutText({"one two three"}, 0, 30, 2, false, lines);
    EXPECT_EQ(lines[0], "one");
    EXPECT_EQ(lines[1], "two");
    EXPECT_EQ(lines[2], "");
}

TEST_F(FrameTextsLayout, CentringMovesLinesDown) {
    LaidOutText lines;
    // Two of eight lines are used, and half of the six free ones go above the text, so it starts
    // at index 3. With three lines, half of the one free line rounds down to 0.
    LayoutText({"one two"}, 0, 30, 8, true, lines);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "one");
    EXPECT_EQ(lines[4], "two");
    EXPECT_EQ(lines[5], "");
    // A box that is nearly full is left as it is.
    LayoutText({"one two"}, 0, 30, 3, true, lines);
    EXPECT_EQ(lines[0], "one");
}

TEST_F(FrameTextsLayout, ReplaceTextToken) {
    std::string text = "~NAME~ meets ~NAME~";
    EXPECT_EQ(ReplaceTextToken(text, "~NAME~", "Ann"), 2);
    EXPECT_EQ(text, "Ann meets Ann");
    EXPECT_EQ(ReplaceTextToken(text, "~name~", "x"), 0);
    // An empty token replaces nothing; taken literally, it would match at every position.
    EXPECT_EQ(ReplaceTextToken(text, "", "x"), 0);
    EXPECT_EQ(text, "Ann meets Ann");

    std::string many(100, '#');
    // The full result would have 1000 characters. It is cut to 511, yet all 100 replacements are
    // counted.
    EXPECT_EQ(ReplaceTextToken(many, "#", "0123456789"), 100);
    EXPECT_EQ(many.size(), 511u) << "the result is bounded";
}

}  // namespace
