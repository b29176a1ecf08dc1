// The help texts of "Help.cfg": object help lines by animation set (split when too wide, bounded
// by the table and the pool), and a race's command help records with their titles.
#include "dialogs/help/help_texts.h"

#include <gtest/gtest.h>

#include "platform/bytes/bytes.h"

namespace {

// Sets by code: "AS00".."AS99" -> 0..99, "ATOP" -> 343, "AOUT" -> 344 (beyond the table).
uint16_t TestSets(uint32_t code) {
    const std::string text = tess::bytes::FourCCText(code);
    if (text == "ATOP") return 343;
    if (text == "AOUT") return 344;
    if (text.compare(0, 2, "AS") == 0 && isdigit(text[2]) && isdigit(text[3]))
        return static_cast<uint16_t>((text[2] - '0') * 10 + (text[3] - '0'));
    return 0xFFFF;
}

int32_t EightPerCharacter(int32_t, const char* text) {
    return 8 * static_cast<int32_t>(std::string(text).size());
}

// A text of `words` five-letter words: 6 characters (48 pixels) each, the last without a blank.
std::string Words(int words) {
    std::string s;
    for (int i = 0; i < words; ++i) s += std::string(i ? " " : "") + "abcde";
    return s;
}

void Load(const std::string& text) {
    TextLines file;
    file.LoadText(text);
    LoadHelpTextsFrom(file, TestSets, EightPerCharacter);
}

TEST(InterfaceHelpTexts, OnlyWideFirstAndSecondLinesAreSplitAtABlank) {
    const std::string wide = Words(13);  // 77 characters, 616 pixels
    const std::string solid(70, 'x');    // 560 pixels without a blank
    const std::string narrow = Words(3);
    Load("[AS01_Lin1] " + wide + "\n" + "[AS02_Lin2] " + wide + "\n" + "[AS03_Lin1] " + solid +
         "\n" + "[AS04_Lin3] " + wide + "\n" + "[AS05_Lin1] " + narrow + "\n");
    // Line 1: the longest head narrower than 491 pixels (10 words, 59 characters = 472 px).
    EXPECT_EQ(GetHelpLine(1, 1), Words(10));
    EXPECT_EQ(GetHelpLine(1, 4), Words(3));
    EXPECT_EQ(GetHelpLine(2, 2), Words(10));
    EXPECT_EQ(GetHelpLine(2, 5), Words(3)) << "line 2's rest goes to line 5";
    EXPECT_EQ(GetHelpLine(3, 1), solid) << "no blank: the line stays whole";
    EXPECT_EQ(GetHelpLine(3, 4), "");
    EXPECT_EQ(GetHelpLine(4, 3), wide) << "line 3 is never split";
    EXPECT_EQ(GetHelpLine(5, 1), narrow);
    EXPECT_EQ(GetHelpLine(5, 4), "");
}

TEST(InterfaceHelpTexts, SetsBeyondTheTableBadLineNumbersAndAFullPoolAreNotLoaded) {
    Load(
        "[ATOP_Lin1] last entry\n"
        "[AOUT_Lin1] beyond the table\n"
        "[AXXX_Lin1] no animation set\n"
        "[AS07_Lin0] line zero\n"
        "[AS07_Lin6] line six\n"
        "/ [AS07_Lin1] a comment\n"
        "[AS07_Lim1] not a help line\n"
        "[AS07_Lin2]\n");
    EXPECT_EQ(GetHelpLine(343, 1), "last entry");
    EXPECT_EQ(GetHelpLine(344, 1), "") << "outside the table";
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(GetHelpLine(7, n), "") << n;

    // 50,000 bytes hold 499 lines of 99 characters and their terminators; the next line ends the
    // load, so a short line after it is not read either.
    std::string file;
    const std::string text(99, 'p');
    for (int i = 0; i < 501; ++i)
        file += "[AS" + std::to_string(10 + i % 90) + "_Lin" + std::to_string(1 + i / 90 % 5) +
                "] " + text + "\n";
    file += "[AS00_Lin3] short\n";
    Load(file);
    EXPECT_LE(GetHelpTextState().poolUsed, HelpTextPoolSize);
    EXPECT_EQ(GetHelpTextState().poolUsed, 500u * 100u);
    EXPECT_EQ(GetHelpLine(0, 3), "");
}

TEST(InterfaceHelpTexts, CommandRecordsTakeTheRaceKeyThenTheGeneralOne) {
    TextLines file;
    file.LoadText(
        "/ Command help\n"
        "[BHQ1_Name_D] Dwarf hall\n"
        "[BHQ1_Name] Hall\n"
        "[BHQ1_Desc] Where heroes gather\n"
        "[BHQ1_HKey_D] h\n"
        "[BHQ1_HKey] q\n"
        "[RSPL_Name] A spell whose name is far too long for the record\n"
        "[RSPL_Requ_D] Needs a tower\n"
        "[BWG0_Name] Gold mine\n"
        "[BWG0_HKey] g\n"
        "[BWG0_Name] Second gold mine\n"
        "[ACSH_Name] Catapult\n"
        "[ACSH_HKey] c\n"
        "[AKNT_Name] Knight\n");
    const uint32_t hall = tess::bytes::FourCC("BHQ1");
    const uint32_t spell = tess::bytes::FourCC("RSPL");
    const std::vector<uint32_t> tech = {hall, spell, tess::bytes::FourCC("ACSH"),
                                        tess::bytes::FourCC("AKNT")};
    EXPECT_EQ(LoadHelpCfgFrom(file, 1, tech), 4);  // race 1 has the letter D
    const std::vector<HelpRecord>& records = GetHelpTextState().records;
    ASSERT_EQ(records.size(), 14u) << "the ten shared buildings follow";
    EXPECT_EQ(records[4].code, tess::bytes::FourCC("BWG0"));
    EXPECT_EQ(records[13].code, tess::bytes::FourCC("BWRA"));

    struct Case {
        const char* code;
        const char* title;
        const char* description;
        const char* requirement;
        char key;
    };
    const Case cases[] = {
        {"BHQ1", "Dwarf hall  (h)", "Where heroes gather", "", 'h'},
        {"RSPL", "A spell whose name is far too l  ", "", "Needs a tower", 0},  // 31 characters
        {"BWG0", "Gold mine  (g)", "", "", 'g'},  // the first of two lines with one key
        {"ACSH", "Catapult  0.25  (c)", "", "", 'c'},
        {"AKNT", "Knight  0  ", "", "", 0},  // no army type: value 0; no key: two blanks
        {"BWRA", "  ", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const uint32_t code = tess::bytes::FourCC(c.code);
        std::string out;
        ASSERT_TRUE(GetHelpTitle(code, out));
        EXPECT_EQ(out, c.title);
        ASSERT_TRUE(GetHelpDescription(code, out));
        EXPECT_EQ(out, c.description);
        ASSERT_TRUE(GetHelpRequirement(code, out));
        EXPECT_EQ(out, c.requirement);
        char key = 1;
        ASSERT_TRUE(FindHelpRecord(code, key));
        EXPECT_EQ(key, c.key);
    }
    std::string out = "x";
    char key = 'x';
    EXPECT_FALSE(GetHelpTitle(tess::bytes::FourCC("BNOT"), out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(FindHelpRecord(tess::bytes::FourCC("BNOT"), key));

    // Races outside 0-11 are clamped (the last letter is V).
    file.LoadText("[BHQ1_Name_V] Last race hall\n[BHQ1_Name_H] First race hall\n");
    LoadHelpCfgFrom(file, 99, {hall});
    ASSERT_TRUE(GetHelpTitle(hall, out));
    EXPECT_EQ(out, "Last race hall  ");
    LoadHelpCfgFrom(file, -5, {hall});
    ASSERT_TRUE(GetHelpTitle(hall, out));
    EXPECT_EQ(out, "First race hall  ");
    FreeHelpCfg();
    EXPECT_FALSE(GetHelpTitle(hall, out));
}

// What a race's buildings produce gets a record even when the technology list leaves it out;
// codes already held are not repeated, and the count is still that of the technology codes.
TEST(InterfaceHelpTexts, ProductsOutsideTheTechnologyListGetRecordsOnce) {
    TextLines file;
    file.LoadText("[AWRK_Name] Worker\n[AWRK_HKey] w\n[BHQ1_Name] Hall\n");
    const uint32_t hall = tess::bytes::FourCC("BHQ1");
    const uint32_t worker = tess::bytes::FourCC("AWRK");
    EXPECT_EQ(LoadHelpCfgFrom(file, 0, {hall}, {worker, hall, tess::bytes::FourCC("BWG0"), worker}),
              1);
    const std::vector<HelpRecord>& records = GetHelpTextState().records;
    ASSERT_EQ(records.size(), 1u + 10u + 1u);
    EXPECT_EQ(records.back().code, worker);
    std::string out;
    ASSERT_TRUE(GetHelpTitle(worker, out));
    EXPECT_EQ(out, "Worker  0  (w)");
    FreeHelpCfg();
}

}  // namespace
