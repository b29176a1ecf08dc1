// The set-up page and the multiplayer windows on the sample interface: a skirmish opens the page
// with its six slot panels and the cover over the chat, Leave returns to the menu; the connection
// screen leads to the host's name entry with its caption.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/help/screen_help.h"
#include "frame/settings/ini_file.h"
#include "frame/system/user_folders.h"
#include "frontend/loading/loading_screen.h"
#include "frontend/multiplayer/multiplayer_screens.h"
#include "frontend/setup/game_options.h"
#include "frontend/setup/scenario_choice.h"
#include "frontend/setup/setup_chat.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "graphics/display/display.h"
#include "graphics/display/mouse_cursor.h"
#include "graphics/text/outline_font.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/files/files.h"
#include "sample/graphics/cursor_sample.h"
#include "sample/scenario/sample_scenarios.h"
#include "scenario/files/scenario_file.h"
#include "scenario/list/scenario_list.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

class SetupPageScreenTest : public FrontendScreenTest {
protected:
    void TearDown() override {
        CloseSlotPanels();
        CloseGameSetup();
        SetGameMode(GameModeNone);
        FrontendScreenTest::TearDown();
    }
};

TEST_F(SetupPageScreenTest, ASkirmishOpensThePageWithSixPanelsAndLeaveReturnsToTheMenu) {
    SetupSessionInfo info;
    info.connectionKind = ConnectionSinglePlayer;
    info.host = 1;
    // The last game's loading bars do not carry into this one.
    GetLoadingScreenState().progress.fill(100);
    ASSERT_TRUE(EnterGameSetup(info, nullptr, false));
    EXPECT_TRUE(Ui().IsWindowOpen(SetupWindowId));
    for (int side = 0; side < LoadingSideCount; ++side) EXPECT_EQ(GetPlayerLoadingPercent(side), 0);
    for (int32_t w = SlotPanelWindowFirst; w < SlotPanelWindowFirst + 6; ++w)
        EXPECT_TRUE(Ui().IsWindowOpen(w)) << w;
    EXPECT_TRUE(Ui().IsWindowOpen(SinglePlayerChatCover));
    // The player button names the slot's state from the sample's texts.
    const char* caption = Ui().GetControlText(SlotPanelWindowFirst + 1, slotctl::Player, 0);
    ASSERT_NE(caption, nullptr);
    EXPECT_STRNE(caption, "");
    // Its menu offers every line, the last ("Closed") too.
    InterfaceEvent player = Event(ev::Click, slotctl::Player);
    player.x = 100;
    player.y = 250;
    SlotPanelEvent(1, &player);
    ASSERT_TRUE(Ui().IsWindowOpen(TextPopupWindow));
    EXPECT_EQ(Ui().TextPopup().height, static_cast<int32_t>(PlayerMenuLines(1).size()) * 20);
    Ui().CloseWindow(TextPopupWindow);

    InterfaceEvent leave = Event(ev::Click, slotctl::Leave);
    GameSetupPage(&leave);
    EXPECT_FALSE(Ui().IsWindowOpen(SetupWindowId));
    EXPECT_FALSE(Ui().IsWindowOpen(SlotPanelWindowFirst));
    EXPECT_TRUE(Ui().IsWindowOpen(MainMenuWindowId));
}

// A map filter that leaves the chosen map out of the list chooses a map the list shows: the
// details beside the list (the title) follow the filter instead of the map no longer listed.
TEST_F(SetupPageScreenTest, AFilterThatHidesTheChosenMapChoosesAListedOne) {
    // A map for two players and one for four in the user's scenario folder.
    for (const size_t k : {size_t{0}, size_t{2}}) {
        const samplescenario::SampleScenario& map = samplescenario::Scenarios()[k];
        const std::vector<uint8_t> bytes = samplescenario::BuildScenarioFile(map);
        const std::string path =
            tess::files::ResolvePath(GetScenarioFolder(1) + "\\" + map.name + ".SCN");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(tess::files::WriteFileAtomically(path, bytes.data(), bytes.size()));
    }
    SetupSessionInfo info;
    info.connectionKind = ConnectionSinglePlayer;
    info.host = 1;
    ASSERT_TRUE(EnterGameSetup(info, nullptr, false));
    const uint16_t four = GetScenarioList().FindName("LongValley.SCN");
    ASSERT_NE(four, 0xFFFF);
    const std::string fourTitle = GetScenarioList().GetTitle(four);
    Ui().SetControlValue(SetupWindowId, scenarioctl::List, 0, four);
    InterfaceEvent pick = Event(ev::ListSelect, scenarioctl::List);
    ScenarioChoicePageEvent(&pick);
    ASSERT_EQ(GetGameSetupState().scenarioTitle, fourTitle);

    InterfaceEvent players = Event(ev::Click, scenarioctl::PlayerFilter);
    ScenarioChoicePageEvent(&players);  // 2 players: Long Valley has four
    const int32_t row = Ui().GetControlValue(SetupWindowId, scenarioctl::List, 0);
    ASSERT_GE(row, 0);
    EXPECT_EQ(GetGameSetupState().scenarioTitle, GetScenarioList().GetTitle(row));
    EXPECT_NE(GetGameSetupState().scenarioTitle, fourTitle);
}

// The preview beside the rules: a scenario's own picture, or for a scenario saved without one the
// hidden-map picture; a random map shows black, and the closed set-up leaves the blank picture.
class SetupPreviewTest : public SetupPageScreenTest {
protected:
    static constexpr int32_t Preview = 430;
    CatalogueWriter Catalogue() override {
        CatalogueWriter writer;
        writer.SetBlankPicture(Preview, "preview", 128, 128);
        writer.Picture(Preview)->archiveName = graphicstest::TestArchive;
        writer.AddMember(graphicstest::TestArchive, "HiddenMapStrat.bmp",
                         EncodeBmp24(RgbImage(128, 128, 0xC08040)));
        return writer;
    }
    void Pick(const char* file) {
        const uint16_t row = GetScenarioList().FindName(file);
        ASSERT_NE(row, 0xFFFF) << file;
        Ui().SetControlValue(SetupWindowId, scenarioctl::List, 0, row);
        InterfaceEvent pick = Event(ev::ListSelect, scenarioctl::List);
        ScenarioChoicePageEvent(&pick);
    }
    // What the screen draws: the picture as the next draw loads it.
    uint16_t Shown() {
        EXPECT_TRUE(fixture_.display().EnsurePictureLoaded(Preview));
        return fixture_.Pixel(Preview, 64, 64);
    }
};

TEST_F(SetupPreviewTest, AScenarioWithoutItsPreviewShowsTheHiddenMap) {
    // The same map twice: as the sample has it, and saved with its map hidden.
    const samplescenario::SampleScenario& map = samplescenario::Scenarios()[0];
    for (const bool hidden : {false, true}) {
        samplescenario::SampleScenario copy = map;
        if (hidden) {
            copy.name += "Hidden";
            copy.title += " (hidden)";
        }
        std::vector<uint8_t> bytes = samplescenario::BuildScenarioFile(copy);
        bytes[scenario_header::PreviewFlag] = hidden ? 0 : 1;
        const std::string path =
            tess::files::ResolvePath(GetScenarioFolder(1) + "\\" + copy.name + ".SCN");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(tess::files::WriteFileAtomically(path, bytes.data(), bytes.size()));
    }
    SetupSessionInfo info;
    info.connectionKind = ConnectionSinglePlayer;
    info.host = 1;
    ASSERT_TRUE(EnterGameSetup(info, nullptr, false));
    const uint16_t hiddenMap = fixture_.Colour(0xC0, 0x80, 0x40);

    Pick((map.name + "Hidden.SCN").c_str());
    EXPECT_EQ(Shown(), hiddenMap) << "the hidden map";
    Pick((map.name + ".SCN").c_str());
    EXPECT_NE(Shown(), hiddenMap) << "the map's own preview";
    EXPECT_NE(Shown(), 0) << "the map's own preview";
    Pick((map.name + "Hidden.SCN").c_str());
    EXPECT_EQ(Shown(), hiddenMap);

    CloseSlotPanels();
    CloseGameSetup();
    EXPECT_EQ(Shown(), 0) << "the blank picture after the set-up";
}

// The pointer over a slot panel's control shows its help on the page's help label: for the
// player's own slot what the control does (the ready box says when the host may mark itself),
// for another slot what the host may do with it.
TEST_F(SetupPageScreenTest, APanelsControlsShowTheirHelpUnderThePointer) {
    SetupSessionInfo info;
    info.connectionKind = ConnectionSinglePlayer;
    info.host = 1;
    ASSERT_TRUE(EnterGameSetup(info, nullptr, false));
    // The player holds slot 0; slot 1 is open.
    GameSetupState& s = GetGameSetupState();
    const int own = 0, other = 1;
    s.localSetupSlot = own;
    s.slotKind[own] = SlotHuman;
    ASSERT_EQ(s.slotKind[other], SlotOpen);
    struct Case {
        int slot;
        int32_t control;
        int32_t group, text;
    };
    const Case cases[] = {
        {own, slotctl::Race, 207, 0},   {own, slotctl::Option, 207, 1},
        {own, slotctl::Ready, 207, 2},  {own, slotctl::Team4, 207, 4},
        {own, slotctl::Player, 207, 7}, {other, slotctl::Player, 209, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "slot " << c.slot << " control " << c.control);
        InterfaceEvent hover = Event(ev::Hover, c.control);
        SlotPanelEvent(c.slot, &hover);
        const char* shown = Ui().GetControlText(SetupWindowId, slotctl::Help, 0);
        const char* text = Ui().GetInterfaceText(c.group, c.text);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_STRNE(text, "");
        EXPECT_STREQ(shown, text);
    }
}

TEST_F(SetupPageScreenTest, TheConnectionScreenLeadsToTheHostsNameEntry) {
    ASSERT_TRUE(EnterMultiplayerSetup(0, 0));
    ASSERT_TRUE(Ui().IsWindowOpen(ConnectionWindow));
    InterfaceEvent next = Event(ev::Click, 311);
    ConnectionScreenHandler(&next);
    ASSERT_TRUE(Ui().IsWindowOpen(HostOrJoinWindow));
    InterfaceEvent host = Event(ev::Click, 234);
    HostOrJoinHandler(&host);
    ASSERT_TRUE(Ui().IsWindowOpen(HostNameWindow));
    EXPECT_STREQ(Ui().GetControlText(HostNameWindow, 12043, 0), "Name of the game to host");
    CloseConnectionScreen();
    Ui().CloseWindow(HostNameWindow);
}

TEST_F(SetupPageScreenTest, EveryWindowOfTheScreensOpensAndIsDrawn) {
    const uint32_t before = fixture_.display().PresentedFrameCount();
    for (int32_t w : {162, 168, 169, 170, 171, 172, 253, 273, 274, 275, 276, 277, 284, 285, 286,
                      287, 290, 336}) {
        ASSERT_TRUE(Ui().OpenWindow(w, 0, 0, 100, nullptr)) << w;
        fixture_.clock().Advance(100);
        fixture_.display().RenderThreadStep();
        EXPECT_TRUE(Ui().CloseWindow(w)) << w;
    }
    EXPECT_GT(fixture_.display().PresentedFrameCount(), before);
}

// A page with the sample cursors and a Game.ini that has not yet shown the page's help.
class SetupPageVisitTest : public SetupPageScreenTest {
protected:
    // The sample cursors, and a chat font (2) whose "W" is 6 pixels wide with 1 between.
    CatalogueWriter Catalogue() override {
        CatalogueWriter writer;
        RgbImage image(6, 4, Magenta);
        image.Fill(0, 0, 6, 4, 0xFF0000);
        PictureRecord picture;
        picture.archiveName = graphicstest::TestArchive;
        picture.fileName = "ChatFont.bmp";
        picture.width = 6;
        picture.height = 4;
        picture.colourKeyed = 1;
        writer.SetPictureFile(1, picture, EncodeBmp24(image));
        FontRecord font;
        font.picture = 1;
        font.baseline = 5;
        font.spaceWidth = 3;
        font.spacing = 1;
        font.glyphs['W'] = {0, 0, 6, 4, 4, 6, 0};
        writer.SetFont(2, font);
        AddSampleCursors(writer);
        return writer;
    }
    void SetUp() override {
        ShutdownFontSystem();
        SetupPageScreenTest::SetUp();
        std::ofstream("Game.ini") << "[HelpScreens]\nSideSelection=0\n";
        GetFrameState().gameIni = std::make_unique<IniFile>();
        ASSERT_TRUE(GetFrameState().gameIni->Parse("Game.ini", false, false, true, false));
    }
    void TearDown() override {
        CloseScreenHelp();
        GetFrameState().gameIni.reset();
        SetupPageScreenTest::TearDown();
    }
    bool EnterSkirmish() {
        SetupSessionInfo info;
        info.connectionKind = ConnectionSinglePlayer;
        info.host = 1;
        return EnterGameSetup(info, nullptr, false);
    }
    void Tick(int32_t x, int32_t y) {
        InterfaceEvent tick = Event(ev::Tick, 0);
        tick.x = x;
        tick.y = y;
        GameSetupPage(&tick);
    }
    std::string HelpLine(int32_t line) {
        const char* t = Ui().GetControlText(SetupWindowId, slotctl::Help, line);
        return t ? t : "";
    }
};

TEST_F(SetupPageVisitTest, TheFirstVisitExplainsThePageAndF1ExplainsItAgain) {
    ASSERT_TRUE(EnterSkirmish());
    EXPECT_TRUE(Ui().IsWindowOpen(ScreenHelpWindow));
    CloseScreenHelp();
    CloseSlotPanels();
    CloseGameSetup();
    ASSERT_TRUE(EnterSkirmish());
    EXPECT_FALSE(Ui().IsWindowOpen(ScreenHelpWindow));  // seen once
    InterfaceEvent f1 = Event(ev::Key, key::F1);
    EXPECT_EQ(GameSetupPage(&f1), 1);
    EXPECT_TRUE(Ui().IsWindowOpen(ScreenHelpWindow));
}

TEST_F(SetupPageVisitTest, StartAndLeaveGlowUnderThePointerAndRestWhenItLeaves) {
    ASSERT_TRUE(EnterSkirmish());
    CloseScreenHelp();
    ASSERT_NE(Ui().GetControlState(SetupWindowId, slotctl::Leave, 0), state::Disabled);
    InterfaceEvent onLeave = Event(ev::Hover, slotctl::Leave);
    GameSetupPage(&onLeave);
    for (int i = 0; i < 30; ++i) Tick(100, 560);
    EXPECT_EQ(GetSetupPageGlow().leaveHover, 1);
    EXPECT_EQ(GetSetupPageGlow().active, 1);
    EXPECT_EQ(GetSetupPageGlow().frame, 30 % 24);  // one frame a tick, round the strip
    InterfaceEvent away = Event(ev::Hover, -1);
    GameSetupPage(&away);
    Tick(400, 300);
    EXPECT_EQ(GetSetupPageGlow().leaveHover, 0);
    EXPECT_EQ(GetSetupPageGlow().active, 0);
    EXPECT_EQ(GetSetupPageGlow().frame, 0);
    // A disabled Start does not glow.
    InterfaceEvent onStart = Event(ev::HoverDisabled, slotctl::Start);
    GameSetupPage(&onStart);
    Tick(674, 560);
    EXPECT_EQ(GetSetupPageGlow().active, 0);
}

TEST_F(SetupPageVisitTest, RegionsWithoutControlsShowTheirHelpWhileThePointerIsOverThem) {
    ASSERT_TRUE(EnterSkirmish());
    CloseScreenHelp();
    ClearSetupHelp(0);
    struct Case {
        int32_t x, y;
        int32_t group, text;
    } const cases[] = {{300, 30, 171, 5}, {700, 480, 179, 3}};
    for (const Case& c : cases) {
        Tick(c.x, c.y);
        const char* text = Ui().GetInterfaceText(c.group, c.text);
        ASSERT_NE(text, nullptr);
        EXPECT_STRNE(text, "");
        EXPECT_EQ(HelpLine(0), text) << c.x;
        EXPECT_EQ(GetGameSetupState().hoverTarget, RegionHelpTarget);
        Tick(400, 300);  // the pointer leaves: the help goes
        EXPECT_EQ(HelpLine(0), "");
        EXPECT_EQ(GetGameSetupState().hoverTarget, -1);
    }
    // A control's own help stays while the pointer is over the control.
    InterfaceEvent onPicker = Event(ev::Hover, 222, 0);
    GameSetupPage(&onPicker);
    const std::string pickerHelp = HelpLine(0);
    Tick(300, 60);
    EXPECT_EQ(HelpLine(0), pickerHelp);
}

TEST_F(SetupPageVisitTest, ChatLinesAreShortenedToTheirLabelAndTheBusyNoticeShowsTheWaitCursor) {
    ASSERT_TRUE(EnterSkirmish());
    CloseScreenHelp();
    GameSetupState& s = GetGameSetupState();
    s.chat[0] = std::string(79, 'W');
    s.chat[1] = "short";
    ShowChatLines();
    Display& d = *GetDisplay();
    ASSERT_GT(d.GetTextWidth(2, std::string(79, 'W').c_str()), 326);
    EXPECT_LT(s.chat[0].size(), 79u);
    EXPECT_LT(d.GetTextWidth(2, s.chat[0].c_str()), 326);
    EXPECT_GE(d.GetTextWidth(2, (s.chat[0] + "W").c_str()), 326);  // cut no further
    EXPECT_EQ(s.chat[1], "short");
    EXPECT_STREQ(Ui().GetControlText(SetupWindowId, ChatLabel, 2), s.chat[0].c_str());

    // Enter takes the keys from the entry; the chat gives them back for the next line.
    s.singlePlayer = 0;
    Ui().SetEditState(SetupWindowId, slotctl::ChatEntry, 0, state::Normal);
    Ui().SetEditText(SetupWindowId, slotctl::ChatEntry, 0, "hello");
    Ui().SetEditFocus(SetupWindowId, slotctl::ChatEntry, 0, 0);
    InterfaceEvent enter = Event(ev::EntryKey, slotctl::ChatEntry, 0, key::Enter);
    EXPECT_EQ(GameSetupPage(&enter), 1);
    EXPECT_EQ(Ui().FocusedEntryWindowId(), SetupWindowId);
    s.singlePlayer = 1;

    d.SetMouseCursor(1);
    OnBusyBegin({}, nullptr, 0);
    EXPECT_EQ(d.Cursor().requested, 5);
    EXPECT_TRUE(Ui().IsWindowOpen(BusyNoticeWindow));
    OnBusyEnd({}, nullptr, 0);
    EXPECT_EQ(d.Cursor().requested, 1);
    EXPECT_FALSE(Ui().IsWindowOpen(BusyNoticeWindow));
}

// In single play the scenario's side for the player stays the player's: no refresh of the panels
// gives its player button back; another slot's player button says what a click made of it.
TEST_F(SetupPageVisitTest, ThePlayersOwnSideStaysItsAndThePlayerButtonsHelpFollowsAClick) {
    ASSERT_TRUE(EnterSkirmish());
    CloseScreenHelp();
    GameSetupState& s = GetGameSetupState();
    s.slots[2].humanSide = 1;
    CloseSlotPanels();
    BuildSlotPanels(SetupSlotCount);
    PumpNetMessages(DispatchNetMessage);
    ASSERT_EQ(s.localSetupSlot, 2);
    const int32_t panel = SlotPanelWindowFirst + 2;
    EXPECT_EQ(Ui().GetControlState(panel, slotctl::Player, 0), state::Disabled);
    RefreshAllSlotPanels();
    EXPECT_EQ(Ui().GetControlState(panel, slotctl::Player, 0), state::Disabled);
    EXPECT_NE(Ui().GetControlState(SlotPanelWindowFirst + 3, slotctl::Player, 0), state::Disabled);

    // The host closes a level-locked computer slot with one click: the help follows.
    s.slotKind[4] = SlotComputer;
    s.slots[4].levelLocked = 1;
    ClearSetupHelp(0);
    InterfaceEvent click = Event(ev::Click, slotctl::Player);
    SlotPanelEvent(4, &click);
    EXPECT_NE(HelpLine(0), "");
    EXPECT_EQ(s.hoverTarget, 10);
}

}  // namespace
