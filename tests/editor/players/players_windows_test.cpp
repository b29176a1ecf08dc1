// The players page, the player settings dialog with its personality list, and the rules page
// with its switches window, driven by their window callbacks over the sample interface.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/files/file_rules.h"
#include "editor/files/file_state.h"
#include "editor/mode/editor_state.h"
#include "editor/players/player_rules.h"
#include "editor/players/players_page.h"
#include "editor/rules/rules_block.h"
#include "editor/rules/rules_page.h"
#include "frame/texts/string_table.h"
#include "platform/bytes/bytes.h"
#include "tests/frontend/frontend_fixture.h"
#include "world/sides/sides_state.h"

namespace {

namespace pp = players_page;
namespace ps = player_settings;
namespace pw = personality_window;

// Drives the editor's players and rules windows without a mouse: a test opens a window, sends
// events straight to its handler and then checks captions, control states and the shared records.
// The handlers work on global state, namely the side records, the editor state and the rules
// block, so SetUp resets all three. Strings and personality files are written under the current
// folder, which SetUp makes the install folder before the string table loads. A box or list value
// has to be set on the control before the event is sent, because Send does not change controls.
class EditorPlayersWindows : public FrontendScreenTest {
protected:
    void SetUp() override {
        FrontendScreenTest::SetUp();
        ResetEditorState();
        ResetEditorFileState();
        ResetSidesState();
        for (int side = 0; side < SideRecordCount; ++side)
            ResetSideForNewMap(*GetSideRecord(side), side);
        // The folders live in global frame state that outlasts the test, so they are kept here for
        // TearDown to put back.
        savedFolders_ = GetFrameState().folders;
        // The relative folders English and CustomAI created by the tests must be the ones the game
        // code looks in, so the install folder is the current one.
        GetFrameState().folders.installFolder = std::filesystem::current_path().string();
        GetFrameState().folders.useUserFolders = false;
        std::filesystem::create_directories("English");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when the table is loaded. The captions expected below come from these texts,
        // with %s replaced by the personality's name.
        std::ofstream("English/GAME.TXT") << "900\n[0247] Rules\n[0294] None\n"
                                             "[0634] Standard personality\n"
                                             "[0636] Personality: %s\n";
        ASSERT_TRUE(LoadStringTable());
        std::filesystem::create_directories("CustomAI");
    }
    void TearDown() override {
        GetFrameState().folders = savedFolders_;
        ResetEditorState();
        ResetSidesState();
        FrontendScreenTest::TearDown();
    }
    // Writes a small personality file: 30 zero bytes, the display name in 22 bytes, then the race
    // as a 32-bit number at offset 52. A race of -1 fits any race.
    static void Ai(const std::string& file, const std::string& name, int32_t race) {
        tess::bytes::ByteWriter w;
        for (int k = 0; k < 30; ++k) w.U8(0);
        w.Text(name, 22);
        w.I32(race);
        const std::vector<uint8_t> bytes = w.Take();
        std::ofstream out("CustomAI/" + file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // Calls the handler directly and returns its answer. For the two pages, 1 means the input was
    // refused and 0 that it was taken.
    static int32_t Send(int32_t (*handler)(InterfaceEvent*), uint32_t code, int32_t control,
                        int32_t instance = 0, int32_t value = 0) {
        InterfaceEvent e = Event(code, control, instance, value);
        return handler(&e);
    }
    // A check box of the players page clicked: its value flips first, as the interface does.
    int32_t Tick(int slot) {
        // The new value comes from the box and not from the record, so a refusal that failed to
        // set the box back would also upset the next tick on that slot.
        const int32_t value = Ui().GetCheckValue(pp::Window, pp::Plays, slot) != 0 ? 0 : 1;
        Ui().SetControlValue(pp::Window, pp::Plays, slot, value);
        return Send(PlayersPageHandler, ev::CheckClick, pp::Plays, slot, value);
    }
    std::string Caption(int32_t window, int32_t control, int32_t instance = 0) {
        const ControlInstance* c = Ui().FindControl(window, control, instance);
        // A missing control gives a text that matches no expected caption, so the check fails
        // readably instead of reading through a null pointer.
        return c != nullptr ? c->buffer : std::string("(none)");
    }
    int32_t State(int32_t window, int32_t control, int32_t instance = 0) {
        return Ui().GetControlState(window, control, instance);
    }
    static bool Plays(int slot) { return GetSideRecord(slot)->present == 1; }
    void OpenPlayersPage() {
        ASSERT_TRUE(Ui().OpenWindow(pp::Window, 150, 452, 200, PlayersPageHandler));
        ShowPlayersPage();
    }
    std::vector<std::string> ListRows() {
        std::vector<std::string> rows;
        const ControlInstance* list = Ui().FindControl(pw::Window, pw::List, 0);
        if (list != nullptr)
            for (const auto& row : list->rows) rows.push_back(row);
        return rows;
    }
    // Picks a row as a user would: the list's value first, then the take button, whose handler
    // reads it. Row 0 is None, so row n stands for entry n - 1 of personalityRows.
    void ChooseRow(int32_t row) {
        Ui().SetControlValue(pw::Window, pw::List, 0, row);
        Send(HandlePersonalityListWindow, ev::Click, pw::Take);
    }

    UserFolderState savedFolders_;
};

TEST_F(EditorPlayersWindows, SlotsStayContiguousAndBoxesAreSetBack) {
    for (int side = 3; side < 6; ++side) GetSideRecord(side)->present = 0;
    OpenPlayersPage();
    // A slot that doesn't play shows a fixed text in place of a race name, and its race button is
    // disabled.
    EXPECT_EQ(Caption(pp::Window, pp::RaceButton, 4), Ui().GetInterfaceText(80, 3));
    EXPECT_EQ(State(pp::Window, pp::RaceButton, 4), state::Disabled);
    EXPECT_EQ(Caption(pp::Window, pp::RaceButton, 2), "Undead");

    struct Step {
        int slot;
        int32_t answer;  // 1: the box was set back
        std::array<bool, 6> playing;
    };
    const Step steps[] = {
        {0, 1, {1, 1, 1, 0, 0, 0}},  // slot 0 always plays
        {4, 1, {1, 1, 1, 0, 0, 0}},  // a gap before slot 4
        {3, 0, {1, 1, 1, 1, 0, 0}},  //
        {4, 0, {1, 1, 1, 1, 1, 0}},  //
        {3, 1, {1, 1, 1, 1, 1, 0}},  // slot 4 still plays
        {4, 0, {1, 1, 1, 1, 0, 0}},  //
    };
    // The steps build on each other, so their order matters: slot 4 is refused in the second step
    // and accepted in the fourth, once slot 3 has joined.
    for (const Step& s : steps) {
        EXPECT_EQ(Tick(s.slot), s.answer) << "slot " << s.slot;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(Plays(i), s.playing[static_cast<size_t>(i)])
                << "slot " << s.slot << ": " << i;
            // Record and box are checked separately, because a refused tick must leave the record
            // alone and also undo the flip of the box.
            EXPECT_EQ(Ui().GetCheckValue(pp::Window, pp::Plays, i) != 0,
                      s.playing[static_cast<size_t>(i)])
                << "box " << i;
        }
    }
    EXPECT_EQ(Caption(pp::Window, pp::RaceButton, 3), "Barbarian");

    // The colour button steps through the six colours and back.
    for (int i = 1; i <= ColourCount; ++i) {
        Send(PlayersPageHandler, ev::Click, pp::ColourButton, 1);
        // Slot 1 starts with colour 1, so the clicks give 2, 3, 4, 5, 0 and 1.
        EXPECT_EQ(GetSideRecord(1)->colour, (1 + i) % ColourCount);
    }
    // A modal box stops the page.
    GetEditorState().modalOpen = 1;
    EXPECT_EQ(Tick(5), 1);
    EXPECT_FALSE(Plays(5));
}

TEST_F(EditorPlayersWindows, TheSettingsDialogCyclesLocksAndStoresTheSwitches) {
    OpenPlayersPage();
    // The last race, set before the dialog opens, so that the single click on Race below has to
    // wrap to 0.
    GetSideRecord(2)->race = 11;
    Send(PlayersPageHandler, ev::Click, pp::RaceButton, 2);
    ASSERT_TRUE(Ui().IsWindowOpen(ps::Window));
    EXPECT_EQ(GetEditorState().subDialogOpen, 1);
    EXPECT_EQ(GetEditorState().selectedPlayerSlot, 2);
    EXPECT_EQ(Caption(ps::Window, ps::Race), "Daemon");
    EXPECT_EQ(Caption(ps::Window, ps::Personality), "Standard personality");

    Send(HandlePlayerSettingsWindow, ev::Click, ps::Race);
    EXPECT_EQ(GetSideRecord(2)->race, 0);
    EXPECT_EQ(Caption(ps::Window, ps::Race), "Human");
    Send(HandlePlayerSettingsWindow, ev::Click, ps::Skill);
    // A side made for a new map has skill 2, so one click gives 3.
    EXPECT_EQ(GetSideRecord(2)->aiLevel, 3);
    // Two clicks must bring the team lock back to 0, while the single click on the skill lock
    // leaves it at 1. That shows a flip and not a plain set.
    Send(HandlePlayerSettingsWindow, ev::Click, ps::TeamLock);
    Send(HandlePlayerSettingsWindow, ev::Click, ps::TeamLock);
    Send(HandlePlayerSettingsWindow, ev::Click, ps::SkillLock);
    EXPECT_EQ(GetSideRecord(2)->editorB, 0);
    EXPECT_EQ(GetSideRecord(2)->editorD, 1);

    // Changes the control alone. The switches reach the side record when the dialog closes, unlike
    // the cycling and lock buttons, which act on each click.
    Ui().SetControlValue(ps::Window, ps::SwitchB, 0, 1);
    Send(HandlePlayerSettingsWindow, ev::Click, ps::Close);
    EXPECT_EQ(GetSideRecord(2)->editorE, 0);
    EXPECT_EQ(GetSideRecord(2)->editorF, 1);
    EXPECT_EQ(GetEditorState().subDialogOpen, 0);
    // The backdrop is a window of its own and must go with the dialog.
    EXPECT_FALSE(Ui().IsWindowOpen(ps::Backdrop));
    // The page's row shows the new race.
    EXPECT_EQ(Caption(pp::Window, pp::RaceButton, 2), "Human");
}

// Follows one slot through choosing, cancelling, losing and clearing a personality. Two of the
// files have names that differ only in case, which leaves their order to the folder scan, so the
// test takes the order from the editor state and does not assume one.
TEST_F(EditorPlayersWindows, APersonalityFixesTheRaceAndTheListKeepsScanOrder) {
    Ai("B1.ai", "Bold", -1);
    Ai("b2.ai", "bold", -1);
    Ai("A.ai", "Able", 0);
    Ai("R3.ai", "Three", 3);
    OpenPlayersPage();
    Send(PlayersPageHandler, ev::Click, pp::RaceButton, 1);
    // The list is built from the race at the moment it opens. With race 0 it offers Able, made for
    // race 0, and the two files open to any race.
    GetSideRecord(1)->race = 0;
    Send(HandlePlayerSettingsWindow, ev::Click, ps::Personality);
    ASSERT_TRUE(Ui().IsWindowOpen(pw::Window));
    // The scroll bar the window enables is the list's own, the one that follows the list.
    const ControlInstance* list = Ui().FindControl(pw::Window, pw::List, 0);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->partner, nullptr);
    EXPECT_EQ(list->partner->controlId, pw::ScrollBar);
    // Scan order decides between names equal but for case; race 3 is not offered to race 0.
    std::vector<std::string> rows = ListRows();
    // A copy, because taking a row closes the window and empties personalityRows.
    std::vector<std::string> fileOrder = GetEditorState().personalityRows;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "None");
    EXPECT_EQ(rows[1], "Able");
    // One fewer than the rows shown, as None has no file behind it.
    EXPECT_EQ(fileOrder.size(), 3u);
    EXPECT_EQ(fileOrder[0], "A.ai");

    ChooseRow(2);
    // Row 2 less the None row is entry 1.
    const std::string chosen = fileOrder[1];
    EXPECT_FALSE(Ui().IsWindowOpen(pw::Window));
    EXPECT_TRUE(GetEditorState().personalityRows.empty());
    EXPECT_STREQ(GetEditorState().aiSlots[1].aiFile.data(), chosen.c_str());
    // Choosing a personality also sets the race lock, and the dialog disables both the race button
    // and its lock.
    EXPECT_EQ(GetSideRecord(1)->editorA, 1);
    EXPECT_EQ(State(ps::Window, ps::Race), state::Disabled);
    EXPECT_EQ(State(ps::Window, ps::RaceLock), state::Disabled);
    EXPECT_EQ(Caption(ps::Window, ps::Personality), "Personality: Bold");
    // Neither the race nor its lock move while the personality is set.
    Send(HandlePlayerSettingsWindow, ev::Click, ps::Race);
    // The events go straight to the handler and so get past the disabled buttons. The handler
    // itself has to refuse them.
    Send(HandlePlayerSettingsWindow, ev::Click, ps::RaceLock);
    EXPECT_EQ(GetSideRecord(1)->race, 0);
    EXPECT_EQ(GetSideRecord(1)->editorA, 1);

    // The list opens on the slot's personality; cancel changes nothing.
    Send(HandlePlayerSettingsWindow, ev::Click, ps::Personality);
    // The row is found again from the stored file name: entry 1 plus the None row gives 2.
    EXPECT_EQ(Ui().GetControlValue(pw::Window, pw::List, 0), 2);
    Send(HandlePersonalityListWindow, ev::Click, pw::Cancel);
    EXPECT_STREQ(GetEditorState().aiSlots[1].aiFile.data(), chosen.c_str());
    Send(HandlePlayerSettingsWindow, ev::Click, ps::Close);

    // Its file gone: the name stays with the scenario and still fixes the race, and the list
    // opens on row 0.
    std::filesystem::remove("CustomAI/" + chosen);
    Send(PlayersPageHandler, ev::Click, pp::RaceButton, 1);
    // With no file to read a name from, the caption falls back to the standard text. The race
    // stays locked because that depends on the stored file name, not on the file.
    EXPECT_EQ(Caption(ps::Window, ps::Personality), "Standard personality");
    EXPECT_EQ(GetSideRecord(1)->editorA, 1);
    EXPECT_EQ(State(ps::Window, ps::Race), state::Disabled);
    Send(HandlePlayerSettingsWindow, ev::Click, ps::Personality);
    EXPECT_EQ(Ui().GetControlValue(pw::Window, pw::List, 0), 0);
    // Row 0 clears the personality and frees the race.
    ChooseRow(0);
    EXPECT_EQ(GetEditorState().aiSlots[1].aiFile[0], 0);
    EXPECT_EQ(GetSideRecord(1)->editorA, 0);
    // Clearing the name must also undo the lock and the disabled state, or the race could no
    // longer be changed.
    EXPECT_EQ(State(ps::Window, ps::Race), state::Normal);
    // A selection past the list counts as none.
    Send(HandlePlayerSettingsWindow, ev::Click, ps::Personality);
    // Shortens the entries behind the open list to one. Row 3 then means entry 2, past the end,
    // and must clear the name instead of reading out of range.
    GetEditorState().personalityRows.resize(1);
    ChooseRow(3);
    EXPECT_EQ(GetEditorState().aiSlots[1].aiFile[0], 0);
}

TEST_F(EditorPlayersWindows, TheRulesPageAndItsModalSwitchesWindow) {
    RulesBlock& block = GetEditorFileState().rules;
    // Outside the range 0 to 5. Showing the page must clamp the stored level itself, not just the
    // caption.
    block[rules_block::Technology] = 9;
    ASSERT_TRUE(Ui().OpenWindow(rules_page::Window, 150, 452, 200, HandleScenarioRulesWindow));
    ShowScenarioRulesPage();
    EXPECT_EQ(RulesWord(block, rules_block::Technology), 5);
    EXPECT_EQ(Caption(rules_page::Window, rules_page::Technology), "Technology: all");
    EXPECT_EQ(Caption(rules_page::Window, rules_page::TitleLabel), "Rules");

    Send(HandleScenarioRulesWindow, ev::Click, rules_page::Sight);
    EXPECT_EQ(Caption(rules_page::Window, rules_page::Sight), "Sight: by distance");
    // The scroll bar's new value travels in the event, and the handler stores it and rewrites the
    // number label.
    Send(HandleScenarioRulesWindow, ev::ScrollValue, rules_page::NumberScroll, 0, 42);
    EXPECT_EQ(RulesNumber(block), 42);
    EXPECT_EQ(Caption(rules_page::Window, rules_page::NumberLabel), "42");
    // Button 267 is the number's lock on this page.
    Send(HandleScenarioRulesWindow, ev::Click, 267);
    EXPECT_EQ(block[rules_block::NumberLock], 1);

    Send(HandleScenarioRulesWindow, ev::Click, rules_page::Switches);
    ASSERT_TRUE(Ui().IsWindowOpen(switches_window::Window));
    EXPECT_EQ(GetEditorState().modalOpen, 1u);
    // The page changes while the window is open and has to be set back to Rules on closing,
    // together with modalOpen.
    EXPECT_EQ(GetEditorState().page, editor_page::PageDialog);
    // The page ignores input while the switches are open.
    EXPECT_EQ(Send(HandleScenarioRulesWindow, ev::Click, rules_page::RuleF), 1);
    EXPECT_EQ(block[rules_block::RuleF], 0);
    // Locks act at once; the boxes are stored by the close button, all seven.
    Send(HandleScenarioSwitchesWindow, ev::Click, switches_window::FirstLockButton + 2);
    // Each switch is a pair of bytes, value then lock, so the lock of switch 2 is at 2 * 2 + 1 = 5
    // from the first.
    EXPECT_EQ(block[rules_block::FirstSwitch + 2 * 2 + 1], 1);
    // Set behind the window's back while box 0 stays clear. Closing must write the 0 of the box
    // over it, which shows that unticked boxes are stored too.
    block[rules_block::FirstSwitch] = 1;
    Ui().SetControlValue(switches_window::Window, switches_window::Box, 6, 1);
    Send(HandleScenarioSwitchesWindow, ev::Click, switches_window::Close);
    EXPECT_EQ(block[rules_block::FirstSwitch], 0);
    // Box 6 is the last of the seven, so its value lies 12 bytes after the first.
    EXPECT_EQ(block[rules_block::FirstSwitch + 2 * 6], 1);
    EXPECT_FALSE(Ui().IsWindowOpen(switches_window::Window));
    EXPECT_EQ(GetEditorState().modalOpen, 0u);
    EXPECT_EQ(GetEditorState().page, editor_page::Rules);
}

}  // namespace
