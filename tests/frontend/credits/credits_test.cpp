// The credits' lines and their layout, the credits shown from the file, and the soundtrack list.
#include "frontend/credits/credits.h"

#include <gtest/gtest.h>

#include "frontend/credits/soundtrack_list.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

TEST(FrontendCredits, LinesAreHeadingsByColumnsEightToElevenAndShowWhatFollowsTheTab) {
    struct Case {
        const char* raw;
        uint8_t heading;
        const char* text;
    };
    const Case cases[] = {
        {"CREDITS HEAD\tDesign", 1, "Design"},
        {"CREDITS NAME\tIlsa Varn", 0, "Ilsa Varn"},
        {"CREDITS HEAD", 1, "CREDITS HEAD"},    // 12 characters, no tab: shown whole
        {"CREDITS HEA\tx", 0, "x"},             // "HEA\t" is no heading
        {"SHORT\tHEAD", 0, "HEAD"},             // too short for the heading columns
        {"No tab at all", 0, "No tab at all"},  // a line without TAB is shown whole
        {"", 0, ""},                            // an empty line is a blank slot
        {"A\tB\tC", 0, "B\tC"},                 // only the first TAB splits
    };
    for (const Case& c : cases) {
        const CreditLine line = ParseCreditLine(c.raw);
        EXPECT_EQ(line.heading, c.heading) << c.raw;
        EXPECT_EQ(line.text, c.text) << c.raw;
    }
    EXPECT_EQ(SplitCreditPieces("Drawn\\.by me"), (std::vector<std::string>{"Drawn", "by me"}));
    EXPECT_EQ(SplitCreditPieces("one\ntwo"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(SplitCreditPieces("end\\"), (std::vector<std::string>{"end", ""}));
    EXPECT_EQ(SplitCreditPieces(""), (std::vector<std::string>{""}));
}

int32_t EightPerCharacter(int32_t, const char* text) {
    return 8 * static_cast<int32_t>(std::string(text).size());
}

TEST(FrontendCredits, AHeadingTakesFourSlotsAndTheTextRestartsBelowOnceGone) {
    const std::vector<CreditLine> lines = {
        {"Title", 1}, {"Name", 0}, {"Two\\.parts", 0}, {"Next", 1}};
    bool visible = false;
    const std::vector<CreditDraw> at0 = LayOutCredits(lines, 0, EightPerCharacter, visible);
    ASSERT_EQ(at0.size(), 5u);
    EXPECT_TRUE(visible);
    // Heading: two blank slots, itself, one blank; then one slot per piece.
    const struct {
        int32_t font, y;
        const char* text;
    } expected[] = {{22, 146 + 30, "Title"},
                    {23, 146 + 60, "Name"},
                    {23, 146 + 75, "Two"},
                    {23, 146 + 90, "parts"},
                    {22, 146 + 135, "Next"}};
    for (size_t i = 0; i < at0.size(); ++i) {
        EXPECT_EQ(at0[i].font, expected[i].font) << i;
        EXPECT_EQ(at0[i].y, expected[i].y) << i;
        EXPECT_EQ(at0[i].text, expected[i].text) << i;
    }
    EXPECT_EQ(at0[0].x, 400 - 20);

    // Far above the panel nothing is drawn and nothing is visible any more.
    const std::vector<CreditDraw> gone = LayOutCredits(lines, -200, EightPerCharacter, visible);
    EXPECT_TRUE(gone.empty());
    EXPECT_FALSE(visible);
    // Below the panel at the start the text is not drawn yet, but counts as still to come.
    EXPECT_TRUE(LayOutCredits(lines, 240, EightPerCharacter, visible).empty());
    EXPECT_TRUE(visible);
}

class FrontendCreditsShown : public FrontendScreenTest {};

TEST_F(FrontendCreditsShown, ScrollOnePixelAFrameAndStartAgainAt240) {
    std::filesystem::create_directories("English");
    std::ofstream("English/Credits.txt") << "CREDITS HEAD\tDesign\nCREDITS NAME\tIlsa Varn\n";
    ShowCredits(0);
    ASSERT_TRUE(AreCreditsShown());
    EXPECT_TRUE(Ui().IsWindowOpen(CreditsFrameWindow));
    EXPECT_TRUE(Ui().IsWindowOpen(CreditsPanelWindow));
    CreditsState& s = GetCreditsState();
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[0].text, "Design");
    EXPECT_EQ(s.scroll, CreditsStartScroll);
    DrawCredits();
    EXPECT_EQ(s.scroll, CreditsStartScroll - 1);
    s.scroll = -100;  // every line above the panel
    DrawCredits();
    EXPECT_EQ(s.scroll, CreditsStartScroll);
    CloseCredits();
    EXPECT_FALSE(AreCreditsShown());
    EXPECT_TRUE(s.lines.empty());
    EXPECT_FALSE(Ui().IsWindowOpen(CreditsPanelWindow));
}

TEST_F(FrontendCreditsShown, WithoutTheFileOnlyTheEmptyPanelShowsAndAClickReturnsToTheMenu) {
    ShowCredits(1);
    EXPECT_FALSE(AreCreditsShown());
    EXPECT_FALSE(Ui().IsWindowOpen(CreditsFrameWindow));
    ASSERT_TRUE(Ui().IsWindowOpen(CreditsPanelWindow));
    InterfaceEvent click;
    click.code = ev::Click;
    CreditsHandler(&click);
    EXPECT_FALSE(Ui().IsWindowOpen(CreditsPanelWindow));
    EXPECT_TRUE(Ui().IsWindowOpen(MainMenuWindowId));
}

TEST_F(FrontendCreditsShown, SoundtrackListTakesTheFirstTwentyTitledFilesInReverse) {
    std::filesystem::create_directories("Music");
    std::ofstream("Music/Untitled.ini") << "[SOUNDTRACK]\nTracks=2\n";
    for (int i = 0; i < 21; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Music/Track%02d.ini", i);
        std::ofstream(name) << "[SOUNDTRACK]\nTitle=Title " << i << "\n";
    }
    // Two files of one title are both offered; the path decides which is selected.
    GetProgramOptions().options.soundtrack = "Music\\Track05.ini";
    ScanSoundtracks();
    const SoundtrackListState& list = GetSoundtrackList();
    ASSERT_EQ(list.entries.size(), SoundtrackScanLimit);
    EXPECT_EQ(list.entries.front().title, "Title 19");
    EXPECT_EQ(list.entries.back().title, "Title 0");
    ASSERT_GE(list.selected, 0);
    EXPECT_EQ(list.entries[static_cast<size_t>(list.selected)].path, "Music\\Track05.ini");

    GetProgramOptions().options.soundtrack = "music\\track05.ini";  // not byte for byte
    ScanSoundtracks();
    EXPECT_EQ(list.selected, -1);
    FreeSoundtrackList();
}

}  // namespace
