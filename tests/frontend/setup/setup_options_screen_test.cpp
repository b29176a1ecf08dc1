// The set-up's option windows on the sample interface: the random-map settings over the page,
// the advanced options window answering real clicks on its check boxes, the resolution warning,
// and the rule flags window; each is drawn once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "frontend/setup/advanced_options.h"
#include "frontend/setup/game_options.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "platform/bytes/bytes.h"
#include "sample/scenario/sample_scenarios.h"
#include "scenario/random_maps/map_pieces.h"
#include "tests/frontend/frontend_fixture.h"

namespace {

class SetupOptionsScreen : public FrontendScreenTest {
protected:
    void SetUp() override {
        FrontendScreenTest::SetUp();
        SetupSessionInfo info;
        info.connectionKind = ConnectionSinglePlayer;
        info.host = 1;
        ASSERT_TRUE(EnterGameSetup(info, nullptr, false));
    }
    void TearDown() override {
        CloseSlotPanels();
        CloseGameSetup();
        SetGameMode(GameModeNone);
        FrontendScreenTest::TearDown();
    }
    // A left click at a control's place on the screen, through the interface's input.
    void ClickControl(int32_t window, int32_t control, int32_t instance) {
        const InterfaceWindow* w = Ui().FindWindow(window);
        const ControlInstance* c = Ui().FindControl(window, control, instance);
        ASSERT_TRUE(w && c) << window << " " << control << " " << instance;
        const int32_t x = w->x + c->x + 5;
        const int32_t y = w->y + c->y + 5;
        Ui().InterfaceMouseMove(x, y, 0);
        Ui().InterfaceLeftButtonDown(x, y, 0);
        Ui().InterfaceLeftButtonUp(x, y, 0);
    }
    std::string Caption(int32_t window, int32_t control, int32_t instance = 0) {
        const char* text = Ui().GetControlText(window, control, instance);
        return text ? text : "(none)";
    }
    void Draw() {
        fixture_.clock().Advance(40);
        fixture_.display().ComposeLayers();
    }
};

TEST_F(SetupOptionsScreen, TheRandomMapSettingsShowTheirValuesOverThePage) {
    ASSERT_TRUE(Ui().IsWindowOpen(RandomMapWindowId));
    EXPECT_EQ(Caption(RandomMapWindowId, optctl::MapSize), "Large map");
    EXPECT_EQ(Caption(RandomMapWindowId, optctl::MapClimate), "Grassland");
    EXPECT_EQ(Caption(RandomMapWindowId, optctl::MapStructures), "No structures");
    EXPECT_EQ(Ui().GetControlState(RandomMapWindowId, optctl::MapSize, 0), state::Normal);
    OnRandomMapChosen(optctl::MapStructures, 2);
    EXPECT_EQ(Caption(RandomMapWindowId, optctl::MapStructures), "2 structures");
    OnRandomMapChosen(optctl::MapClimate, 10);
    EXPECT_EQ(Caption(RandomMapWindowId, optctl::MapClimate), "Random");
    Draw();
}

TEST_F(SetupOptionsScreen, EachClimateIsNamedAfterTheGroundItsMapIsLaidOf) {
    // A climate value picks the piece set a random map is laid of; its caption must name that
    // ground: the default lays grass, and the arctic climates snow and ice.
    const auto groundOf = [](int climate) {
        std::string prefix;
        int count = 0;
        EXPECT_TRUE(GetPieceSet(climate, 128, prefix, count)) << climate;
        for (const samplescenario::PieceFile& piece : samplescenario::RandomDataPieces()) {
            if (piece.name != PieceEntryName(prefix, 1)) continue;
            tess::bytes::ByteReader r(piece.bytes.data(), piece.bytes.size());
            PieceDescriptor d;
            EXPECT_TRUE(d.Read(r)) << piece.name;
            // The ground is the code's second letter: G grass, I ice and snow.
            return static_cast<char>((d.tileCodes[4] >> 8) & 0xFF);
        }
        ADD_FAILURE() << "no piece " << prefix;
        return '?';
    };
    const auto caption = [this](int climate) {
        const char* t = Ui().GetInterfaceText(climate < 8 ? 216 : 250, climate % 8);
        return std::string(t ? t : "");
    };
    EXPECT_EQ(caption(1), "Grassland");
    EXPECT_EQ(groundOf(1), 'G');
    for (int climate = 0; climate < 10; ++climate) {
        const bool arctic = caption(climate) == "Arctic" || caption(climate) == "Glacier";
        EXPECT_EQ(groundOf(climate) == 'I', arctic) << caption(climate);
    }
}

TEST_F(SetupOptionsScreen, TheGameTypePopupListsEveryTypeAndTheHelpTakesOneLinePerLabel) {
    // A skirmish offers the types 0-11 (12 is the network duel): the last line is a type too.
    InterfaceEvent open = Event(ev::Click, optctl::Picker, 0);
    open.x = 245;
    open.y = 70;
    GameSetupPage(&open);
    ASSERT_TRUE(Ui().IsWindowOpen(TextPopupWindow));
    const TextPopupState& popup = Ui().TextPopup();
    EXPECT_EQ(popup.height, 12 * 20);
    // The help names the picker and the current type's description, each in its own label.
    EXPECT_EQ(Caption(SetupWindowId, optctl::Help, 0), "Game options");
    EXPECT_EQ(Caption(SetupWindowId, optctl::Help, 1), Ui().GetInterfaceText(196, 0));
    EXPECT_EQ(Caption(SetupWindowId, optctl::Help, 2), "");
    const int32_t x = popup.x + 5, y = popup.y + 11 * 20 + 5;
    Ui().InterfaceMouseMove(x, y, 0);
    Ui().InterfaceLeftButtonDown(x, y, 0);
    Ui().InterfaceLeftButtonUp(x, y, 0);
    EXPECT_FALSE(Ui().IsWindowOpen(TextPopupWindow));
    EXPECT_EQ(GetGameSetupState().setupRules.Word(rules::GameType), 11);
    EXPECT_EQ(Caption(SetupWindowId, optctl::Picker, 0), Ui().GetInterfaceText(173, 3));
    ClearSetupHelp(optctl::Picker);
    for (int32_t line = 0; line < 3; ++line)
        EXPECT_EQ(Caption(SetupWindowId, optctl::Help, line), "") << line;
}

// The shroud and fog pickers store the values the battle reads, and each caption says what its
// value does there: the shroud's 1 hides the map, the fog's 0 to 2 are off, on and line of sight.
TEST_F(SetupOptionsScreen, TheShroudAndFogCaptionsSayWhatTheirValuesDo) {
    struct Case {
        int picker;
        int32_t line;
        size_t offset;
        const char* caption;
    };
    const Case cases[] = {
        {2, 0, 3, "Map revealed"},
        {2, 1, 3, "Map hidden"},
        {3, 0, 0, "Fog of war: off"},
        {3, 1, 0, "Fog of war: on"},
        {3, 2, 0, "Fog of war: line of sight"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.picker) + " line " + std::to_string(c.line));
        OnPickerChosen(c.picker, c.line);
        EXPECT_EQ(GetGameSetupState().setupRules.bytes[c.offset], c.line);
        EXPECT_EQ(Caption(SetupWindowId, optctl::Picker, c.picker), c.caption);
    }
}

TEST_F(SetupOptionsScreen, TheAdvancedWindowAnswersClicksAndOkSavesTheFile) {
    InterfaceEvent open = Event(ev::Click, optctl::Advanced);
    GameSetupPage(&open);
    ASSERT_TRUE(Ui().IsWindowOpen(AdvancedOptionsWindowId));
    EXPECT_TRUE(Ui().IsWindowModal(AdvancedOptionsWindowId));
    EXPECT_EQ(GetGameSetupState().pageEnabled, 0);
    EXPECT_EQ(Caption(AdvancedOptionsWindowId, optctl::Title), "Advanced options");
    EXPECT_EQ(Caption(AdvancedOptionsWindowId, optctl::AdvancedCheck, 4), "Fixed rules");
    EXPECT_EQ(Caption(AdvancedOptionsWindowId, optctl::AdvancedCheck, 5), "Altered start objects");
    Draw();

    // Fixed rules tick the first two boxes, clear the next two, and then hold the last.
    const int32_t w = AdvancedOptionsWindowId;
    ClickControl(w, optctl::AdvancedCheck, 2);
    ClickControl(w, optctl::AdvancedCheck, 4);
    EXPECT_EQ(Ui().GetCheckValue(w, optctl::AdvancedCheck, 4), 1);
    EXPECT_EQ(Ui().GetCheckValue(w, optctl::AdvancedCheck, 0), 1);
    EXPECT_EQ(Ui().GetCheckValue(w, optctl::AdvancedCheck, 1), 1);
    EXPECT_EQ(Ui().GetCheckValue(w, optctl::AdvancedCheck, 2), 0);
    ClickControl(w, optctl::AdvancedCheck, 5);
    EXPECT_EQ(Ui().GetCheckValue(w, optctl::AdvancedCheck, 5), 0);
    Draw();

    ClickControl(w, optctl::Ok, 0);
    EXPECT_FALSE(Ui().IsWindowOpen(w));
    EXPECT_EQ(GetGameSetupState().pageEnabled, 1);
    EXPECT_EQ(GetGameSetupState().advanced.fixedRules, 1);
    EXPECT_EQ(GetGameSetupState().slotKind[1], SlotComputer);
    std::ifstream in("AdvancedOptions.dat", std::ios::binary);
    const std::vector<char> file{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(file.size(), AdvancedOptionsRecordSize);
    EXPECT_EQ(file[6], 1);
}

TEST_F(SetupOptionsScreen, AHigherResolutionWarnsAndItsButtonGivesThePageBack) {
    EXPECT_EQ(Ui().GetControlState(SetupWindowId, optctl::Resolution, 0), state::Normal);
    GetProgramOptions().options.resolutionWarning = 1;
    OnResolutionChosen(2);
    EXPECT_EQ(GetGameSetupState().resolutionChoice, 2);
    ASSERT_TRUE(Ui().IsWindowOpen(ResolutionWarningWindowId));
    EXPECT_EQ(GetGameSetupState().pageEnabled, 0);
    Draw();
    ClickControl(ResolutionWarningWindowId, optctl::WarningClose, 0);
    EXPECT_FALSE(Ui().IsWindowOpen(ResolutionWarningWindowId));
    EXPECT_EQ(GetGameSetupState().pageEnabled, 1);
    // Back at the lowest resolution there is nothing to warn of.
    OnResolutionChosen(0);
    EXPECT_FALSE(Ui().IsWindowOpen(ResolutionWarningWindowId));
}

TEST_F(SetupOptionsScreen, TheRuleFlagsWindowShowsItsFlagsAndLocks) {
    GameSetupState& s = GetGameSetupState();
    s.setupRules.SetByte(31, 1);  // flag 1 on
    s.setupRules.SetByte(32, 1);  // and locked
    InterfaceEvent open = Event(ev::Click, optctl::RuleFlags);
    GameSetupPage(&open);
    const int32_t w = RuleFlagsWindowId;
    ASSERT_TRUE(Ui().IsWindowOpen(w));
    EXPECT_EQ(Caption(w, optctl::Title), "Rule flags");
    EXPECT_EQ(Caption(w, optctl::RuleFlagCheck, 0), "No towers");
    EXPECT_EQ(Caption(w, optctl::RuleFlagCheck, 6), "No heroes");
    EXPECT_EQ(Ui().GetCheckValue(w, optctl::RuleFlagCheck, 1), 1);
    EXPECT_EQ(Ui().GetControlState(w, optctl::RuleFlagCheck, 1), state::Disabled);
    Draw();
    ClickControl(w, optctl::RuleFlagCheck, 0);
    ClickControl(w, optctl::Ok, 0);
    EXPECT_FALSE(Ui().IsWindowOpen(w));
    EXPECT_EQ(s.setupRules.Byte(29), 1);
    EXPECT_EQ(s.setupRules.Byte(31), 1);
}

}  // namespace
