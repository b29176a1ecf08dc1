// The set-up page and the multiplayer windows on the sample interface: a skirmish opens the page
// with its six slot panels and the cover over the chat, Leave returns to the menu; the connection
// screen leads to the host's name entry with its caption.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/system/user_folders.h"
#include "frontend/loading/loading_screen.h"
#include "frontend/multiplayer/multiplayer_screens.h"
#include "frontend/setup/scenario_choice.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "platform/files/files.h"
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

}  // namespace
