// The tutorial page: where its text comes from, which names may name a file, message 460 and the
// flow of its lines.
#include "dialogs/battle/tutorial_text_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dialogs/battle/message_dialogs.h"
#include "frame/frame_state.h"
#include "scenario/events/scenario_dialogs.h"
#include "tests/interface/dialogs/dialog_fixture.h"

void InstallScenarioDialogs();

namespace {

using dialogtest::DialogTest;
using dialogtest::Sent;

void WriteFile(const std::string& path, const std::string& content) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    std::ofstream(path, std::ios::binary) << content;
}

TEST_F(DialogTest, TutorialTextComesFromTheDataFileElseTheKeyedFile) {
    WriteFile("Data/Long.txt", std::string(396, 'a') + "  \r\n" + std::string(600, 'b'));
    WriteFile("Data/Empty.txt", "");
    WriteFile("English/Tutorial.cfg",
              "[Empty_TEXT] not read: the data file exists\n[Keyed_TEXT] From the table  \n");
    EXPECT_EQ(ReadTutorialPageText("Long"), std::string(396, 'a'))
        << "399 bytes at most, trailing blanks and line breaks dropped";
    EXPECT_EQ(ReadTutorialPageText("Empty"), "");
    EXPECT_EQ(ReadTutorialPageText("Keyed"), "From the table");
    EXPECT_EQ(ReadTutorialPageText("Missing"), "");
}

TEST_F(DialogTest, OnlyPlainNamesNameAPage) {
    WriteFile("Secret.txt", "outside the data folder");
    WriteFile("Data/Ok name_1-2.txt", "fine");
    for (const char* name : {"../Secret", "..\\Secret", "a/b", "x:y", "", "Dot.txt",
                             "abcdefghijklmnopqrstuvwxyz1234"}) {
        EXPECT_FALSE(IsTutorialPageName(name)) << name;
        EXPECT_EQ(ReadTutorialPageText(name), "") << name;
    }
    EXPECT_TRUE(IsTutorialPageName("abcdefghijklmnopqrstuvwxyz123"));
    EXPECT_EQ(ReadTutorialPageText("Ok name_1-2"), "fine");
    TutorialTextDialog page("../Secret", 0, 0, 0);
    EXPECT_EQ(page.text, "");
}

TEST_F(DialogTest, ClosingAPageReportsItWhenAsked) {
    EXPECT_EQ(EncodeTutorialPageClosed(0x01020304, -2),
              (std::array<uint8_t, 8>{4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF}));
    // Asked: the close button, Esc and a replacing page all report.
    auto* page = Install<TutorialTextDialog>("Missing", 1, 7, 3);
    EXPECT_EQ(page->kind, dialogkind::TutorialText);
    EXPECT_EQ(page->x, 400);
    EXPECT_EQ(page->y, 24);
    InterfaceEvent down = At(ev::Press, page->x + 94, page->y + 356);
    InterfaceEvent up = At(ev::Click, page->x + 123, page->y + 385);
    EXPECT_TRUE(page->OnButtonDown(&down));
    EXPECT_TRUE(page->OnButtonUp(&up));
    EXPECT_EQ(Installed(), nullptr);
    ASSERT_EQ(Sent().size(), 1u);
    const std::vector<uint8_t>& m = Sent()[0];
    ASSERT_GE(m.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(m.end() - 8, m.end()),
              (std::vector<uint8_t>{7, 0, 0, 0, 3, 0, 0, 0}));

    Install<TutorialTextDialog>("Missing", 1, 8, 0);
    ClearMapCursorObject(view_);  // the next page replaces it
    EXPECT_EQ(Sent().size(), 2u);

    // Not asked: nothing is sent.
    page = Install<TutorialTextDialog>("Missing", 0, 9, 0);
    InterfaceEvent esc = At(ev::Key, 0, 0, key::Escape);
    EXPECT_TRUE(page->OnKey(&esc));
    EXPECT_EQ(Installed(), nullptr);
    EXPECT_EQ(Sent().size(), 2u);
}

// The window's close question over a tutorial page: the page is not ended by it (no report, so
// the scenario brings no next page over the question), a page that the scenario brings meanwhile
// waits behind the question, and No gives the newest page back; the question stays to be
// answered until then.
TEST_F(DialogTest, TheCloseQuestionStandsInFrontOfThePageUntilAnswered) {
    InstallScenarioDialogs();
    const uint32_t answeredBefore = CloseQuestionsAnsweredNo();
    Install<TutorialTextDialog>("Missing", 1, 7, 3);
    ASSERT_TRUE(AskQuitOnClose());
    auto* question = dynamic_cast<ConfirmDialog*>(Installed());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->purpose, ConfirmDialog::QuitProgram);
    EXPECT_TRUE(Sent().empty()) << "the page counted as read";

    // A page from the scenario: it waits behind the question; the page it replaces is ended as a
    // replaced page is, and reports.
    scenariodialogs::ShowTutorialText(view_, "Next", 1, 8, 0);
    EXPECT_EQ(Installed(), question);
    EXPECT_EQ(Sent().size(), 1u);

    // No: the question goes and the page is back.
    const int32_t noX = question->x + (question->buttonCount == 2 ? 50 : 130);
    InterfaceEvent down = At(ev::Press, noX, question->y + 190);
    InterfaceEvent up = At(ev::Click, noX, question->y + 190);
    question->OnButtonDown(&down);
    ASSERT_EQ(question->pressedButton, 0);
    EXPECT_TRUE(question->OnButtonUp(&up));
    ASSERT_NE(Installed(), nullptr);
    auto* page = dynamic_cast<TutorialTextDialog*>(Installed());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->eventIndex, 8);
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(CloseQuestionsAnsweredNo(), answeredBefore + 1);

    // Asked again and closed with Esc: the same; the game menu's question keeps nothing.
    ASSERT_TRUE(AskQuitOnClose());
    InterfaceEvent esc = At(ev::Key, 0, 0, key::Escape);
    EXPECT_TRUE(Installed()->OnKey(&esc));
    EXPECT_NE(dynamic_cast<TutorialTextDialog*>(Installed()), nullptr);
    EXPECT_EQ(CloseQuestionsAnsweredNo(), answeredBefore + 2);
    ASSERT_TRUE(OpenConfirmDialog(ConfirmDialog::QuitProgram));
    EXPECT_EQ(Sent().size(), 2u) << "the page replaced by the menu's question reports";
    std::unique_ptr<PopupDialog> late = std::make_unique<TutorialTextDialog>("Late", 0, 9, 0);
    EXPECT_FALSE(HoldPageBehindCloseQuestion(late));
    ClearMapCursorObject(view_);
}

// At every play size the page stands whole on the field's right half, below the resource
// counters, with its close button above the 45-pixel strip at the field's foot.
TEST(TutorialPagePlace, ThePageStandsOnTheFieldsRightHalfWithItsButtonAboveTheStrip) {
    struct Size {
        int32_t width, fieldHeight;
        DialogPlace place;
    };
    for (const Size s : {Size{800, 456, {400, 24}}, Size{1024, 624, {624, 90}},
                         Size{1280, 880, {824, 195}}, Size{1600, 1056, {1024, 350}}}) {
        const DialogPlace p = TutorialPagePlace(s.width);
        EXPECT_EQ(p.x, s.place.x) << s.width;
        EXPECT_EQ(p.y, s.place.y) << s.width;
        EXPECT_GE(p.x, s.width / 2) << s.width;
        EXPECT_LE(p.x + TutorialPageWidth, s.width) << s.width;
        EXPECT_GE(p.y, 20) << s.width;
        EXPECT_LE(p.y + 356 + 30, s.fieldHeight - 45) << s.width;
    }
}

TEST_F(DialogTest, PageLinesFlowBesideAndBelowThePicture) {
    // Eight pixels a character: beside the picture lines hold 16 characters (two 7-letter words),
    // below it 33.
    std::string text;
    for (int i = 0; i < 18; ++i) text += "abcdefg ";
    text += "end";
    TutorialTextDialog page("Missing", 0, 0, 0);
    page.text = text;
    auto lines = page.LayOutText();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].x, 185);
    EXPECT_EQ(lines[0].y, 96);
    EXPECT_EQ(lines[0].text, "abcdefg abcdefg");
    EXPECT_EQ(lines[9].y, 96 + 20 * 9);
    EXPECT_EQ(lines[9].x, 185) << "a short first line below the picture stays beside it";
    EXPECT_EQ(lines[9].text, "end");

    page.text.clear();
    for (int i = 0; i < 9; ++i) page.text += "abcdefg abcdefg ";
    page.text += "abcdefg abcdefg abcdefg abcdefg";  // 31 characters: 248 pixels
    lines = page.LayOutText();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[9].x, 52);

    GetFrameState().commandLine.languageIndex = 1;
    lines = page.LayOutText();
    GetFrameState().commandLine.languageIndex = 0;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].y, 96 + 16);
}

}  // namespace
