// The options screen on the sample interface: its captions, every row's setter, the pop-up a row
// opens, OK and Cancel, the soundtrack row, and no input while the credits run over it.
#include "frontend/options/options_screen.h"

#include <gtest/gtest.h>

#include "frame/texts/string_table.h"
#include "frontend/credits/soundtrack_list.h"
#include "graphics/display/display.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

constexpr int32_t W = OptionsWindowId;

// Adds to the shared screen fixture two soundtracks, an English string table with both announcer
// texts, and a credits text. Send() hands an event straight to the options handler, so those tests
// do not depend on where a control lies on the screen.
class FrontendOptionsScreen : public FrontendScreenTest {
protected:
    void SetUp() override {
        FrontendScreenTest::SetUp();
        std::filesystem::create_directories("Music");
        std::ofstream("Music/Calm.ini") << "[SOUNDTRACK]\nTitle=Calm\n";
        std::ofstream("Music/Drums.ini") << "[SOUNDTRACK]\nTitle=Drums\n";
        // The stored path must match one of the two files made above, because the opening test
        // expects the scanned list to select it.
        GetProgramOptions().options.soundtrack = "Music\\Calm.ini";
        std::filesystem::create_directories("English");
        // The temporary stream closes at the end of this statement, so the text file is complete
        // when LoadStringTable reads it.
        std::ofstream("English/GAME.TXT")
            << "900\n[0851] Announcer: female voice\n[0852] Announcer: male voice\n";
        ASSERT_TRUE(LoadStringTable());
        std::ofstream("English/Credits.txt") << "CREDITS HEAD\tDesign\n";
    }
    void TearDown() override {
        // Set-up loaded the table after the base fixture was ready, so it is freed before the base
        // is taken down.
        FreeStringTable();
        FrontendScreenTest::TearDown();
    }
    std::string Caption(int32_t row) {
        const ControlInstance* c = Ui().FindControl(W, optionsctl::Row, row);
        // A missing control gives "(none)", which keeps it apart from a row that exists with an
        // empty caption.
        return c ? c->buffer : "(none)";
    }
    int32_t RowState(int32_t row) { return Ui().GetControlState(W, optionsctl::Row, row); }
    void Send(InterfaceEvent e) { OptionsScreenHandler(&e); }
    OptionsRecord& Record() { return GetProgramOptions().options; }
};

TEST_F(FrontendOptionsScreen, OpensOnTheGameTabWithCaptionsFromTheInterfaceTexts) {
    // The two speeds count differently: game speed starts at 0, so 3 is the fourth of five
    // choices, "Fast", while scroll speed starts at 1, so 1 is the first, "Slowest".
    Record().gameSpeed = 3;
    Record().scrollSpeed = 1;
    ASSERT_TRUE(OpenOptionsScreen());
    ASSERT_TRUE(Ui().IsWindowOpen(W));
    EXPECT_EQ(Caption(0), "Tooltips: full");
    EXPECT_EQ(Caption(1), "Scroll speed: Slowest");
    EXPECT_EQ(Caption(2), "Game speed: Fast");
    EXPECT_EQ(Caption(6), "Announcer: female voice") << "English shows the announcer row";
    // The tabs share one set of row controls. Rows that the current tab does not use must be blank
    // and disabled, or captions of another tab would stay visible.
    for (int32_t row = 7; row < OptionsRowCount; ++row) {
        EXPECT_EQ(Caption(row), "") << row;
        EXPECT_EQ(RowState(row), state::Disabled) << row;
    }
    EXPECT_EQ(Ui().GetRadioButtonChoice(W, OptionsTabGroup), 0);
    EXPECT_EQ(Ui().FindControl(W, optionsctl::Tab, 2)->buffer, "Sound");
    EXPECT_EQ(Ui().FindControl(W, optionsctl::ProcessorLabel, 0)->buffer,
              "Processor: Test processor");
    EXPECT_EQ(Ui().FindControl(W, optionsctl::SystemLabel, 1)->buffer, "Memory: 512 MB");
    EXPECT_EQ(Ui().FindControl(W, optionsctl::SystemLabel, 2)->buffer, "Version 1.00");
    // The soundtrack list is scanned: the later file comes first, the stored path is selected.
    const SoundtrackListState& list = GetSoundtrackList();
    // Stops the test if the scan found another number of files, since entries[0] is read next.
    ASSERT_EQ(list.entries.size(), 2u);
    EXPECT_EQ(list.entries[0].title, "Drums");
    EXPECT_EQ(list.selected, 1);

    // The sound tab: no reverb provider, so its row is disabled, shows the unavailable text and
    // the switch is off.
    Record().eaxOn = 1;
    // Showing the Sound tab changes the record as well as the screen: eaxOn was set to 1 just
    // before this event and must be 0 after it.
    Send(Event(ev::OptionClick, OptionsTabGroup, 0, 2));
    EXPECT_EQ(Caption(6), "Reverb: Unavailable");
    EXPECT_EQ(RowState(6), state::Disabled);
    EXPECT_EQ(Record().eaxOn, 0);
    // The row shows the title from inside the soundtrack file, while the record holds the file's
    // path.
    EXPECT_EQ(Caption(9), "Calm");
    EXPECT_EQ(OptionsRowChoices(OptionsTab::Sound, 6), "") << "nothing to choose";
}

TEST_F(FrontendOptionsScreen, OtherLanguagesHaveNoAnnouncerRow) {
    // The language is set before the screen opens, so the first captions are already built without
    // the announcer row.
    GetFrameState().commandLine.languageIndex = 1;
    ASSERT_TRUE(OpenOptionsScreen());
    EXPECT_EQ(Caption(6), "");
    EXPECT_EQ(RowState(6), state::Disabled);
    Record().announcerVoice = 0;
    SetOptionsRow(OptionsTab::Game, 6, 1);
    EXPECT_EQ(Record().announcerVoice, 0);
}

TEST_F(FrontendOptionsScreen, EverySetterStoresItsChoiceAndRefreshesTheCaption) {
    ASSERT_TRUE(OpenOptionsScreen());
    // One pick: the tab, the row and the line chosen in it, then a reader for the stored field,
    // the value it must hold and the caption that must follow.
    struct Case {
        OptionsTab tab;
        int32_t row;
        int32_t line;
        std::function<int(const OptionsRecord&)> field;
        int expected;
        const char* caption;
    };
    using R = const OptionsRecord&;
    const Case cases[] = {
        {OptionsTab::Game, 0, 0, [](R r) { return r.tooltipLevel; }, 0, "Tooltips: none"},
        {OptionsTab::Game, 1, 4, [](R r) { return r.scrollSpeed; }, 5, "Scroll speed: Fastest"},
        {OptionsTab::Game, 2, 4, [](R r) { return r.gameSpeed; }, 4, "Game speed: Fastest"},
        {OptionsTab::Game, 3, 1, [](R r) { return r.mouseOption; }, 0, "Right button: none"},
        {OptionsTab::Game, 4, 0, [](R r) { return r.hotKeySwitch; }, 1, "Hot keys: on"},
        {OptionsTab::Game, 5, 1, [](R r) { return r.mouseScheme; }, 0, "Mouse scheme: modern"},
        {OptionsTab::Game, 6, 1, [](R r) { return r.announcerVoice; }, 1, "Announcer: male voice"},
        {OptionsTab::Graphics, 0, 3, [](R r) { return r.resolution; }, 3,
         "Resolution: 1600 x 1200"},
        {OptionsTab::Graphics, 1, 1, [](R r) { return r.frameEffects; }, 0, "Frame effects: Off"},
        {OptionsTab::Graphics, 4, 4, [](R r) { return r.brightness; }, 4, "Brightness: Lowest"},
        {OptionsTab::Graphics, 6, 0, [](R r) { return r.visualEffects; }, 0, "Visual effects: Off"},
        {OptionsTab::Graphics, 8, 3, [](R r) { return r.lightEffects; }, 3, "Light effects: High"},
        {OptionsTab::Graphics, 9, 1, [](R r) { return r.orderMarkers; }, 0, "Order markers: off"},
        {OptionsTab::Sound, 0, 0, [](R r) { return r.terrainAmbience; }, 1, "Terrain sounds: On"},
        {OptionsTab::Sound, 2, 3, [](R r) { return r.soundVolume; }, 90, "Sound volume: Loud"},
        {OptionsTab::Sound, 2, 5, [](R r) { return r.soundVolume; }, 90, "Sound volume: Loud"},
        {OptionsTab::Sound, 3, 1, [](R r) { return r.musicVolume; }, 1, "Music volume: Quiet"},
        {OptionsTab::Sound, 5, 0, [](R r) { return r.voiceLevel; }, 0, "Voices: none"},
        {OptionsTab::Sound, 6, 0, [](R r) { return r.eaxOn; }, 0, "Reverb: Unavailable"},
        {OptionsTab::Sound, 8, 1, [](R r) { return r.heartbeatSound; }, 0, "Heartbeat: off"},
        {OptionsTab::Sound, 9, 0, [](R r) { return r.soundtrack == "Music\\Drums.ini"; }, 1,
         "Drums"},
        {OptionsTab::Sound, 9, 2, [](R r) { return r.soundtrack == "Music\\Drums.ini"; }, 1,
         "Drums"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.tab)) + " row " + std::to_string(c.row) +
                     " line " + std::to_string(c.line));
        // The case's tab is shown first, because Caption() reads the shared row controls and would
        // otherwise see the row of another tab.
        Send(Event(ev::OptionClick, OptionsTabGroup, 0, static_cast<int32_t>(c.tab)));
        SetOptionsRow(c.tab, c.row, c.line);
        EXPECT_EQ(c.field(Record()), c.expected);
        EXPECT_EQ(Caption(c.row), c.caption);
    }
}

TEST_F(FrontendOptionsScreen, ARowOpensItsChoicesAndThePickedLineIsStored) {
    ASSERT_TRUE(OpenOptionsScreen());
    Send(Event(ev::Click, optionsctl::Row, 2));
    ASSERT_TRUE(Ui().IsWindowOpen(TextPopupWindow));
    const ControlInstance* list = Ui().FindControl(TextPopupWindow, TextPopupList, 0);
    // The list pointer is used right below, so a missing control has to end the test here.
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->RowCount(), 5);
    EXPECT_EQ(list->rows[4], "Game speed: Fastest");
    // The fifth line, 20 pixels a line below the point of the click, as the mouse picks it.
    Ui().InterfaceMouseMove(410, 200 + 4 * 20 + 5, 0);
    Ui().InterfaceLeftButtonDown(410, 200 + 4 * 20 + 5, 0);
    Ui().InterfaceLeftButtonUp(410, 200 + 4 * 20 + 5, 0);
    EXPECT_FALSE(Ui().IsWindowOpen(TextPopupWindow));
    EXPECT_EQ(Record().gameSpeed, 4);
    EXPECT_EQ(Caption(2), "Game speed: Fastest");
}

TEST_F(FrontendOptionsScreen, OkWritesTheFileAndReturnsToTheMenu) {
    ASSERT_TRUE(OpenOptionsScreen());
    // Changes the record while the screen is open, so that the file written by OK can be told from
    // one holding the earlier value.
    SetOptionsRow(OptionsTab::Game, 2, 4);
    Send(Event(ev::Click, optionsctl::OkButton));
    EXPECT_FALSE(Ui().IsWindowOpen(W));
    EXPECT_TRUE(Ui().IsWindowOpen(MainMenuWindowId));
    EXPECT_TRUE(GetSoundtrackList().entries.empty()) << "the list is freed";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tess::files::ReadWholeFile("Options.dat", bytes, 4096));
    ASSERT_EQ(bytes.size(), OptionsRecordSize);
    // Game speed is the 16-bit word at offset 30, low byte first. The shift binds tighter than the
    // bitwise or, so no brackets are needed.
    EXPECT_EQ(bytes[30] | bytes[31] << 8, 4);
    EXPECT_EQ(Record().gameSpeed, 4) << "the menu read the file back";
}

TEST_F(FrontendOptionsScreen, CancelPutsTheRecordBackAndWritesNothing) {
    Record().gameSpeed = 2;
    Record().musicVolume = 3;
    // The file is given the same values as the record before the screen opens, so "before" holds
    // exactly the bytes that Cancel has to leave in place.
    ASSERT_TRUE(SaveOptionsFile("Options.dat", Record()));
    std::vector<uint8_t> before;
    ASSERT_TRUE(tess::files::ReadWholeFile("Options.dat", before, 4096));
    ASSERT_TRUE(OpenOptionsScreen());
    SetOptionsRow(OptionsTab::Game, 2, 0);
    SetOptionsRow(OptionsTab::Sound, 3, 0);
    SetOptionsRow(OptionsTab::Sound, 9, 0);
    Send(Event(ev::Click, optionsctl::CancelButton));
    EXPECT_FALSE(Ui().IsWindowOpen(W));
    EXPECT_TRUE(Ui().IsWindowOpen(MainMenuWindowId));
    EXPECT_EQ(Record().gameSpeed, 2);
    EXPECT_EQ(Record().musicVolume, 3);
    EXPECT_EQ(Record().soundtrack, "Music\\Calm.ini");
    std::vector<uint8_t> after;
    ASSERT_TRUE(tess::files::ReadWholeFile("Options.dat", after, 4096));
    EXPECT_EQ(after, before);
}

TEST_F(FrontendOptionsScreen, ABrightnessShowsAtOnceAndCancelTakesItBack) {
    Display* display = GetDisplay();
    ASSERT_NE(display, nullptr);
    Record().brightness = 1;
    ASSERT_TRUE(SaveOptionsFile("Options.dat", Record()));
    // 57344 is the level that belongs to step 1, as the last check shows, so the display starts in
    // agreement with the record.
    display->SetGammaLevels(57344, 57344, 57344, 0);
    ASSERT_TRUE(OpenOptionsScreen());
    // Step 4 and then step 0 are tried without pressing OK, and the display must follow each at
    // once. The three level checks read a different index each, 0, 1 and 2, so that together they
    // touch every level.
    SetOptionsRow(OptionsTab::Graphics, 4, 4);
    EXPECT_EQ(display->GammaLevel(0), 32771) << "the darkest step at once";
    SetOptionsRow(OptionsTab::Graphics, 4, 0);
    EXPECT_EQ(display->GammaLevel(1), 65535) << "step 0 shows the pictures as drawn";
    Send(Event(ev::Click, optionsctl::CancelButton));
    EXPECT_EQ(Record().brightness, 1);
    EXPECT_EQ(display->GammaLevel(2), 57344) << "the level of the kept step";
}

TEST_F(FrontendOptionsScreen, TakesNoInputWhileTheCreditsRun) {
    ASSERT_TRUE(OpenOptionsScreen());
    Send(Event(ev::Click, optionsctl::CreditsButton));
    ASSERT_TRUE(AreCreditsShown());
    // A row click, OK and a hover each have a visible effect when the screen answers: a pop-up, a
    // closed window, a highlighted control. None of them may appear, and -1 stands for no
    // highlight.
    Send(Event(ev::Click, optionsctl::Row, 2));
    Send(Event(ev::Click, optionsctl::OkButton));
    Send(Event(ev::Hover, optionsctl::OkButton));
    EXPECT_FALSE(Ui().IsWindowOpen(TextPopupWindow));
    EXPECT_TRUE(Ui().IsWindowOpen(W));
    EXPECT_EQ(GetOptionsScreenState().highlighted, -1);

    // A click on the credits closes them; the options answer again.
    InterfaceEvent click = Event(ev::Click, 246);
    CreditsHandler(&click);
    EXPECT_FALSE(AreCreditsShown());
    EXPECT_FALSE(Ui().IsWindowOpen(CreditsFrameWindow));
    // The same hover that was ignored above now highlights the button and fills the help line,
    // which shows that the running credits were what held it back.
    Send(Event(ev::Hover, optionsctl::OkButton));
    EXPECT_EQ(GetOptionsScreenState().highlighted, optionsctl::OkButton);
    EXPECT_EQ(Ui().FindControl(W, optionsctl::HelpLine, 0)->buffer,
              "Keep these options and return to the menu");
}

}  // namespace
