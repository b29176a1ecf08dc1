/*
 * Pins down how bracketed keys are found, counted and read in a KeyedTextFile loaded from a
 * string, so no file on disk is needed. CfgFindLine places the file at a key and CfgReadDataLine
 * then hands out the data lines behind it one after another, so the find has to come before the
 * reads. CfgCountSection and CfgGetText take the key themselves and need no find first.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/texts/keyed_text.h"

namespace {

KeyedTextFile FromText(const std::string& text) {
    KeyedTextFile file;
    file.LoadText(text);
    return file;
}

// [ARMIES] holds three data lines, because the comment, the empty line and the line of three
// blanks do not count. [ARMY_NAME001] shares its first four characters with [ARMIES], so a lookup
// has to compare further than that.
const char* const ArmiesThenLists =
    "/ army table\n"
    "[ARMY_NAME001] Pikeman\n"
    "[ARMIES]\n"
    "AHPI 1 2\n"
    "/ a comment inside\n"
    "\n"
    "AHSW 3 4\n"
    "   \n"
    "AHAR 5 6\n"
    "[LIST]\n"
    "one\n";

TEST(FrameTextsKeyed, CountSectionEndsAtNextSectionOrAtEndOfFile) {
    KeyedTextFile file = FromText(ArmiesThenLists);
    uint16_t count = 99;
    EXPECT_TRUE(CfgCountSection(file, "[ARMIES]", count));
    EXPECT_EQ(count, 3);

    KeyedTextFile last = FromText("[ARMIES]\nA\n/c\n\nB\nC\n");
    count = 99;
    // The result says whether another section follows, not whether this one was found: the file
    // ends first here, so false comes with a valid count for A, B and C.
    EXPECT_FALSE(CfgCountSection(last, "[ARMIES]", count));
    EXPECT_EQ(count, 3);

    count = 77;
    EXPECT_FALSE(CfgCountSection(file, "[MISSING]", count));
    EXPECT_EQ(count, 77) << "a missing section leaves the count alone";
}

TEST(FrameTextsKeyed, ReadsDataLinesOfASectionSkippingCommentsAndBlanks) {
    KeyedTextFile file = FromText(ArmiesThenLists);
    ASSERT_TRUE(CfgFindLine(file, "[ARMIES]"));
    std::string line;
    ASSERT_TRUE(CfgReadDataLine(file, line));
    EXPECT_EQ(line, "AHPI 1 2");
    ASSERT_TRUE(CfgReadDataLine(file, line));
    EXPECT_EQ(line, "AHSW 3 4");
    ASSERT_TRUE(CfgReadDataLine(file, line));
    EXPECT_EQ(line, "AHAR 5 6");

    // The last line has no line break. The second read skips the comment, meets the end of the
    // file and fails.
    KeyedTextFile endsInComment = FromText("[S]\ndata\n/ trailing comment");
    ASSERT_TRUE(CfgFindLine(endsInComment, "[S]"));
    ASSERT_TRUE(CfgReadDataLine(endsInComment, line));
    EXPECT_EQ(line, "data");
    EXPECT_FALSE(CfgReadDataLine(endsInComment, line));
}

TEST(FrameTextsKeyed, GetTextCutsToMaxAndSearchesFromTheTop) {
    KeyedTextFile file = FromText("[X_TEXT] wolf\n[ARMIES]\n[X_TEXT] second\n");
    // Max 3 gives two letters and max 5 four, one fewer than max, yet max 1 still gives one letter
    // and max 0 none.
    struct {
        int max;
        const char* expected;
    } cases[] = {{0, ""}, {1, "w"}, {3, "wo"}, {5, "wolf"}, {100, "wolf"}};
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_TRUE(CfgGetText(file, "[X_TEXT]", out, c.max)) << c.max;
        EXPECT_EQ(out, c.expected) << c.max;
    }
    EXPECT_TRUE(CfgFindLine(file, "[X_TEXT]"));

    std::string out = "stale";
    // A failed text lookup empties its output, whereas a failed count leaves the old value.
    EXPECT_FALSE(CfgGetText(file, "[NONE]", out, 50));
    EXPECT_EQ(out, "");
    // A key is matched case-sensitively, over its own length.
    EXPECT_FALSE(CfgGetText(file, "[x_text]", out, 50));
}

TEST(FrameTextsKeyed, LinesWithoutTextAndWindowsLineEndsAreSafe) {
    KeyedTextFile file = FromText("[ONLY]\r\n[A] alpha\r\n");
    std::string out = "stale";
    EXPECT_TRUE(CfgGetText(file, "[ONLY]", out, 50));
    EXPECT_EQ(out, "") << "a key with nothing behind it has an empty text";
    EXPECT_TRUE(CfgGetText(file, "[A]", out, 50));
    EXPECT_EQ(out, "alpha");
}

TEST(FrameTextsKeyed, OverlongLinesComeBackInPieces) {
    // The data-line reader takes 511 characters at a time; the rest is a line of its own.
    std::string longLine(600, 'x');
    KeyedTextFile file = FromText("[S]\n" + longLine + "\n[T]\n");
    uint16_t count = 0;
    EXPECT_TRUE(CfgCountSection(file, "[S]", count));
    // The count goes by the same pieces as the reader: 600 characters make one of 511 and one of
    // 89.
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(CfgFindLine(file, "[S]"));
    std::string line;
    ASSERT_TRUE(CfgReadDataLine(file, line));
    EXPECT_EQ(line.size(), 511u);
    ASSERT_TRUE(CfgReadDataLine(file, line));
    EXPECT_EQ(line.size(), 89u);
}

}  // namespace
