// The command panel on a small world: the pages the selection gives, the hit test over the grid,
// pressing and releasing buttons, and the icon reported after an action.
#include "battlescreen/buttons/command_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/buttons/unit_actions.h"
#include "battlescreen/cursor/cursor_modes.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/panel_input.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "dialogs/battle/popup_dialog.h"
#include "frontend/menu/main_menu.h"
#include "heroes/spells/spell_casting.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_types.h"
#include "interface/windows/window_calls.h"
#include "map/view/map_view.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/events/event_state.h"
#include "scenario/outcome/battle_outcome.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/heroes/hero_block.h"
#include "world/selection/selection.h"
#include "world/units/unit.h"

// The scenario events hear which icons were used (the test's body replaces the library's).
std::vector<int32_t> reportedIcons;
// The code is kept signed so that it compares directly with the expected lists.
void EventsOnCommandButton(uint32_t code) {
    reportedIcons.push_back(static_cast<int32_t>(code));
}

// The codes the local player owns (the unit actions' test holds them).
extern std::vector<uint32_t> ownedCodes;

// The local player's side.
int localSide = 0;
int LocalSide() {
    return localSide;
}

namespace {

using world_test::WorldBuilder;

void IgnoreMarks(int32_t, int32_t, int32_t, int32_t) {}

std::vector<int> ranSlots;
// An action is handed its own slot number, so the list shows which buttons ran and in what order.
void RecordSlot(int slot) {
    ranSlots.push_back(slot);
}
// An action that changes the page, as the targeting buttons do.
void OpenFormations(int) {
    // Setting the page word also rebuilds the buttons, so by the time this action returns its slot
    // already holds another icon.
    GetControlPanel()->SetPanelValue(PanelWordCommandPage, 7);
}

class CommandPanel : public ::testing::Test {
protected:
    // The panel is a global object made anew for each test. The hook and the width must be in
    // place before it is created, and the lists are emptied last, so nothing recorded during the
    // setup reaches a test.
    void SetUp() override {
        ResetBattleScreenState();
        ResetBattleState();
        SetPanelInvalidateHook(IgnoreMarks);
        GetControlPanelGlobals() = ControlPanelGlobals{};
        SetResolutionWidth(800);
        localSide = 0;
        // While an outcome is shown the hit test finds no button at all, so the pointer tests need
        // this at 0.
        SetBattleOutcomeShown(0);
        ASSERT_TRUE(CreateControlPanel());
        panel = GetControlPanel();
        world.AddArmyType("AHSW", 0);
        reportedIcons.clear();
        ranSlots.clear();
        // This list is shared with another test file, whose tests leave their codes in it.
        ownedCodes.clear();
    }
    void TearDown() override {
        // The panel goes before the hook, so marks made while it is being freed still have
        // somewhere to go.
        FreeControlPanel();
        SetPanelInvalidateHook(nullptr);
    }
    // Widens the 16-bit icons to int, so that a whole page can be compared with a plain list of
    // nine.
    std::vector<int> Icons() const { return {panel->icons.begin(), panel->icons.end()}; }
    // A slot with the recording action.
    void Put(int slot, int icon, bool enabled) {
        panel->icons[slot] = static_cast<int16_t>(icon);
        // The action is set even for a disabled slot or one with icon 0, so when such a button
        // does not run, the flag or the icon is the reason and not a missing action.
        panel->actions[slot] = RecordSlot;
        panel->enabled[slot] = enabled ? 1 : 0;
    }
    static InterfaceEvent Event(uint32_t code, int x, int y, uint32_t time = 0) {
        InterfaceEvent e;
        e.code = code;
        e.x = x;
        e.y = y;
        e.flags = 1;
        e.time = time;
        return e;
    }

    WorldBuilder world;
    ControlPanel* panel = nullptr;
};

// Page 0 stands for no selection, 3 for a single unit, 4 for a group and 5 for a building. Each
// step changes the selection only, and the panel follows without a refresh call, except for the
// first rebuild.
TEST_F(CommandPanel, TheSelectionChoosesThePage) {
    // A new panel is empty until its first rebuild, which shows the idle-builder button.
    EXPECT_EQ(Icons(), (std::vector<int>(9, 0)));
    RefreshCommandPanel(1);
    EXPECT_EQ(Icons(), (std::vector<int>{0, 0, 0, 0, 0, 28, 0, 0, 0}));
    Unit* own = world.AddUnit("AHSW", 0, 4, 4);
    Unit* second = world.AddUnit("AHSW", 0, 5, 4);
    Unit* foreign = world.AddUnit("AHSW", 1, 8, 8);

    ASSERT_TRUE(own->SelectObject(0));
    EXPECT_EQ(panel->words[PanelWordCommandPage], 3);
    EXPECT_EQ(Icons(), (std::vector<int>{1, 2, 3, 4, 5, 21, 0, 0, 0}));

    // Another single unit chosen in its place: the page stays, its buttons are the new unit's
    // (a hero holds, has its book and builds).
    Unit* hero = world.AddUnit("AHSW", 0, 6, 4);
    // The flag has to be set before the unit is selected, because the buttons are worked out at
    // the moment of selection.
    hero->record.SetU8(unit_record::HeroFlag, 1);
    ASSERT_TRUE(hero->SelectObject(0));
    EXPECT_EQ(panel->words[PanelWordCommandPage], 3);
    EXPECT_EQ(Icons(), (std::vector<int>{1, 2, 3, 4, 5, 21, 6, 8, 31}));
    ASSERT_TRUE(own->SelectObject(0));
    EXPECT_EQ(Icons(), (std::vector<int>{1, 2, 3, 4, 5, 21, 0, 0, 0}));

    // Toggling adds to the selection where SelectObject replaces it, so two own units are now
    // chosen and the group page comes up.
    ASSERT_TRUE(second->ToggleSelection(0));
    EXPECT_EQ(panel->words[PanelWordCommandPage], 4);
    EXPECT_EQ(panel->icons[1], 18);  // formations instead of move on the group page

    // The page still becomes 3, as for an own unit, but all nine slots stay empty. The page number
    // alone does not tell whether commands are available.
    ASSERT_TRUE(foreign->SelectObject(0));
    EXPECT_EQ(panel->words[PanelWordCommandPage], 3);
    EXPECT_EQ(Icons(), (std::vector<int>(9, 0))) << "a foreign unit gets no command";

    ClearSelection();
    EXPECT_EQ(panel->words[PanelWordCommandPage], 0);
    EXPECT_EQ(panel->icons[5], 28);

    // A chosen building that goes (burnt down, taken) takes its page and buttons with it.
    world.AddBuildingType("BPDU", 2, 2);
    Building* building = world.AddBuilding("BPDU", 0, 10, 10);
    ASSERT_TRUE(building->SelectObject(0));
    EXPECT_EQ(panel->words[PanelWordCommandPage], 5);
    // The building drops itself from the selection without a call to ClearSelection, and the panel
    // must still fall back to page 0.
    building->DeselectObject();
    EXPECT_EQ(panel->words[PanelWordCommandPage], 0);
    EXPECT_EQ(Icons(), (std::vector<int>{0, 0, 0, 0, 0, 28, 0, 0, 0}));
}

TEST_F(CommandPanel, HitTestOverTheGrid) {
    // The grid at 800 x 600 lies at (649, 453), 134 pixels each way: columns of 45, 45 and 44.
    for (int slot = 0; slot < 9; ++slot) Put(slot, slot + 1, true);
    // Slot 4 has an icon but is disabled, while slot 8 is enabled but has no icon. Each of the two
    // reasons for a miss is thus tried by itself.
    Put(4, 5, false);
    Put(8, 0, true);
    struct Case {
        int x, y;
        bool acceptDisabled;
        int slot;
    };
    // The columns cover x 649 to 693, 694 to 738 and 739 to 782, and the rows split y from 453 to
    // 586 in the same way. So (739, 497) is the first pixel of the third column and the last of
    // the top row, which is slot 2, and (700, 500) is the middle column and row, which is slot 4.
    const Case cases[] = {
        {649, 453, false, 0},  {693, 453, false, 0},  {694, 453, false, 1},
        {739, 497, false, 2},  {782, 453, false, 2},  {783, 453, false, -1},  // right edge out
        {649, 586, false, 6},  {649, 587, false, -1},                         // bottom edge out
        {648, 500, false, -1}, {700, 500, false, -1},                         // left, disabled
        {700, 500, true, 4},   {760, 560, true, -1},                          // empty slot
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandButtonAtPoint(*panel, c.x, c.y, c.acceptDisabled), c.slot)
            << c.x << ", " << c.y;
    }
    SetBattleOutcomeShown(1);
    // The point lies on slot 0, which is enabled and would be found otherwise. Even accepting
    // disabled buttons does not help while the outcome is shown.
    EXPECT_EQ(CommandButtonAtPoint(*panel, 660, 460, true), -1);
    // The flag is global and is put back for whatever runs next.
    SetBattleOutcomeShown(0);
}

// The points are chosen by column: x 660 and 662 fall in slot 0, x 710 in slot 1, and (400, 300)
// lies outside the grid. The press fixes the held button, moves change only how it is drawn, and
// the release decides whether it runs.
TEST_F(CommandPanel, PressDragOffDragBackAndRelease) {
    Put(0, 1, true);
    Put(1, 2, true);
    InterfaceEvent press = Event(ev::Press, 660, 460);
    EXPECT_TRUE(PanelButtonPressed(*panel, press));
    EXPECT_EQ(panel->hoverButton, 0);
    EXPECT_EQ(panel->pressedLook, 1);
    EXPECT_TRUE(ranSlots.empty()) << "a button runs on release";

    InterfaceEvent off = Event(ev::HeldMove, 710, 460);  // over slot 1
    PanelPointerMoved(panel, &off);
    // While the button is held the highlight stays with the slot that was pressed, even though the
    // pointer is now over another enabled one.
    EXPECT_EQ(panel->hoverButton, 0);
    EXPECT_EQ(panel->pressedLook, 0) << "dragged off: drawn unpressed";
    InterfaceEvent outside = Event(ev::HeldMove, 400, 300);
    PanelPointerMoved(panel, &outside);
    EXPECT_EQ(panel->pressedLook, 0);
    InterfaceEvent back = Event(ev::HeldMove, 662, 462);
    PanelPointerMoved(panel, &back);
    EXPECT_EQ(panel->pressedLook, 1) << "dragged back: pressed again";

    // The release is two pixels away from the press. Only the slot has to match, not the point.
    InterfaceEvent release = Event(ev::Click, 662, 462);
    EXPECT_TRUE(PanelButtonReleased(*panel, release));
    EXPECT_EQ(ranSlots, (std::vector<int>{0}));
    // The icon is reported, not the slot: slot 0 shows icon 1.
    EXPECT_EQ(reportedIcons, (std::vector<int32_t>{1}));
    EXPECT_EQ(panel->buttonHeld, 0);
    EXPECT_EQ(panel->pressedLook, 0);

    // Released over another button: nothing runs, and that button stays highlighted.
    EXPECT_TRUE(PanelButtonPressed(*panel, press));
    InterfaceEvent elsewhere = Event(ev::Click, 710, 460);
    EXPECT_TRUE(PanelButtonReleased(*panel, elsewhere));
    // The count is still 1 from the first press, so neither the button pressed nor the one under
    // the release ran.
    EXPECT_EQ(ranSlots.size(), 1u);
    EXPECT_EQ(panel->hoverButton, 1);
}

// The icon is read after the action has run. Here the slot shows 18 before the press, the action
// switches to page 7, and 35 is reported because that is what slot 1 shows by then.
TEST_F(CommandPanel, RunningReportsTheIconNowInTheSlot) {
    panel->icons[1] = 18;
    panel->actions[1] = OpenFormations;
    panel->enabled[1] = 1;
    EXPECT_TRUE(RunCommandButton(1));
    EXPECT_EQ(panel->words[PanelWordCommandPage], 7);
    EXPECT_EQ(reportedIcons, (std::vector<int32_t>{35})) << "slot 1 of the formation page";

    // Disabled and empty buttons run and report nothing.
    reportedIcons.clear();
    // The slot has an icon and an action, so the cleared flag alone keeps it from running.
    Put(2, 3, false);
    EXPECT_FALSE(RunCommandButton(2));
    // A slot without an action is refused, and so is slot 9, since the grid ends at 8. All of
    // these return false before anything is reported.
    panel->actions[3] = nullptr;
    EXPECT_FALSE(RunCommandButton(3));
    EXPECT_FALSE(RunCommandButton(9));
    EXPECT_TRUE(reportedIcons.empty());
    EXPECT_TRUE(ranSlots.empty());

    // By icon: the first enabled slot showing it.
    Put(4, 40, false);
    Put(6, 40, true);
    Put(7, 40, true);
    // Slot 4 shows the icon but is disabled and is passed over. Slots 6 and 7 would both do, and
    // the lower one wins, so exactly one action runs.
    EXPECT_TRUE(RunCommandButtonByIcon(40));
    EXPECT_EQ(ranSlots, (std::vector<int>{6}));
    EXPECT_FALSE(RunCommandButtonByIcon(77));
}

// Leaving the selection page and coming back must keep three things in step: the page word goes 3,
// 6, 3, the cursor mode 0, 1, 0, and slot 1 gets its move icon back. The back button is icon 16 in
// slot 0, the only one on the targeting page.
TEST_F(CommandPanel, TheMoveButtonOpensTheTargetingPageAndBackReturns) {
    Unit* own = world.AddUnit("AHSW", 0, 4, 4);
    ASSERT_TRUE(own->SelectObject(0));
    // Asserted first, because the press below means something only if slot 1 really holds the move
    // button.
    ASSERT_EQ(panel->icons[1], 2);
    EXPECT_TRUE(RunCommandButton(1));
    EXPECT_EQ(panel->words[PanelWordCommandPage], 6);
    EXPECT_EQ(GetBattleScreenState().cursorMode, 1);
    EXPECT_EQ(Icons(), (std::vector<int>{16, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(RunCommandButtonByIcon(16));
    EXPECT_EQ(panel->words[PanelWordCommandPage], 3);
    EXPECT_EQ(GetBattleScreenState().cursorMode, 0);
    EXPECT_EQ(panel->icons[1], 2);
}

TEST_F(CommandPanel, AbilitySlotsInTheirOrder) {
    for (const char* code : {"AUIX", "AEBX", "AAGX", "AHGW"}) world.AddArmyType(code, 0);
    struct Member {
        const char* code;
        int x;
        bool hero, holder;
        int mana;
    };
    // One selection and the three ability slots expected for it. The first member is selected and
    // the others are added to it, and an icon of 0 means that the slot is unused.
    struct Case {
        const char* name;
        std::vector<Member> members;
        std::vector<int> icons;
        std::vector<int> enabled;
    };
    // Slots are filled from the front, abilities before the turn buttons 42 and 43, so a mixed
    // group with a holder gives 6, 42, 43 and one without gives 42, 43, 0. A shown button may
    // still be disabled: 35 mana is enough for icon 49 but not for 57, and four AEBX show icon 13
    // without being able to use it, while three do not show it.
    const Case cases[] = {
        {"a hero holds first, then builds (no second list); its book has no spell",
         {{"AHSW", 2, true, false, 0}},
         {6, 8, 31},
         {1, 0, 1}},
        {"one holder", {{"AUIX", 2, false, true, 0}}, {6, 0, 0}, {1, 0, 0}},
        {"a mixed group turns beside one ability",
         {{"AUIX", 2, false, true, 0}, {"AHSW", 3, false, false, 0}},
         {6, 42, 43},
         {1, 1, 1}},
        {"a mixed group without abilities",
         {{"AUIX", 2, false, false, 0}, {"AHSW", 3, false, false, 0}},
         {42, 43, 0},
         {1, 1, 0}},
        {"mana for the first spell only", {{"AHGW", 2, false, false, 35}}, {49, 57, 0}, {1, 0, 0}},
        {"debris gatherer", {{"AAGX", 2, false, false, 0}}, {76, 0, 0}, {1, 0, 0}},
        {"four close AEBX merge",
         {{"AEBX", 2, false, false, 0},
          {"AEBX", 3, false, false, 0},
          {"AEBX", 4, false, false, 0},
          {"AEBX", 5, false, false, 0}},
         {13, 0, 0},
         {0, 0, 0}},
        {"three AEBX do not",
         {{"AEBX", 2, false, false, 0}, {"AEBX", 3, false, false, 0}, {"AEBX", 4, false, false, 0}},
         {0, 0, 0},
         {0, 0, 0}},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearSelection();
        // Units of earlier cases stay in the world and are only deselected, so every case gets a
        // row of its own, from 2 for the first up to 16 for the eighth.
        row += 2;
        bool first = true;
        for (const Member& m : c.members) {
            Unit* unit = world.AddUnit(m.code, 0, m.x, row);
            ASSERT_NE(unit, nullptr);
            // The member is made complete before it is selected, because selecting it already
            // rebuilds the panel from these values.
            if (m.hero) unit->record.SetU8(unit_record::HeroFlag, 1);
            unit->holdAbility = m.holder ? 1 : 0;
            unit->mana = static_cast<int16_t>(m.mana);
            unit->maxMana = m.mana > 0 ? 100 : 0;
            // Selecting the first member replaces what was chosen, and toggling adds each later
            // one.
            ASSERT_TRUE(first ? unit->SelectObject(0) : unit->ToggleSelection(0));
            first = false;
        }
        // The arrays are left unset on purpose to be compared in full, so the call has to write
        // zeros into the slots it does not use as well.
        int16_t icons[3];
        CommandAction actions[3];
        uint8_t enabled[3];
        // The first argument is the page number, 4 for a group and 3 for a single unit, as the
        // panel itself would have it.
        const int16_t used =
            FillUnitAbilityButtons(c.members.size() > 1 ? 4 : 3, icons, actions, enabled);
        EXPECT_EQ(std::vector<int>(icons, icons + 3), c.icons);
        EXPECT_EQ(std::vector<int>(enabled, enabled + 3), c.enabled);
        // The result is the number of slots filled, which equals the number of icons that are not
        // 0.
        EXPECT_EQ(used,
                  std::count_if(c.icons.begin(), c.icons.end(), [](int i) { return i != 0; }));
    }
}

// The spell-book button of a lone hero is enabled only while its side's hero lives and has a
// casting skill or a spell the side knows.
TEST_F(CommandPanel, TheSpellBookButtonFollowsTheSidesLivingHero) {
    Unit* hero = world.AddUnit("AHSW", 0, 4, 4, 50);
    ASSERT_NE(hero, nullptr);
    hero->record.SetU8(unit_record::HeroFlag, 1);
    ASSERT_TRUE(hero->SelectObject(0));
    // Fills fresh arrays on each call instead of reading the panel, so every change to the hero or
    // the spells below is seen at once, without a refresh.
    const auto bookEnabled = [] {
        int16_t icons[3];
        CommandAction actions[3];
        uint8_t enabled[3];
        const int16_t used = FillUnitAbilityButtons(3, icons, actions, enabled);
        for (int i = 0; i < used; ++i)
            if (icons[i] == 8) return enabled[i] != 0;
        // A missing button counts as a failure of its own. Otherwise returning false would satisfy
        // the checks that expect a disabled one.
        ADD_FAILURE() << "no spell-book button";
        return false;
    };
    EXPECT_FALSE(bookEnabled()) << "not yet its side's hero";
    // The hero flag on the unit is not enough: the side must also have this unit entered as its
    // hero.
    SetSideHeroUnit(0, hero, 2);
    EXPECT_FALSE(bookEnabled()) << "no skill, no spell";
    GetSpellsState().levelBonus[0][17] = 10;
    EXPECT_TRUE(bookEnabled()) << "a spell the side knows";
    // The spell is taken away again, so that in the next check only the casting skill can enable
    // the button.
    GetSpellsState().levelBonus[0][17] = 0;
    GetPlayerHeroBlock(0)->schools[0] = 3;
    EXPECT_TRUE(bookEnabled()) << "a casting skill";
    // The skill is still there, so the hit points alone turn the button off.
    hero->record.SetI16(unit_record::HitPoints, 0);
    EXPECT_FALSE(bookEnabled()) << "a fallen hero casts nothing";
    // The spell state is global and has to be emptied for the tests that follow.
    ResetSpellsState();
}

// A dialog of a given kind installed over the battle view.
void Install(uint8_t kind) {
    // Ownership of the dialog passes to the map view, which returns the object it held before. The
    // null expected here means that a caller must clear the previous dialog before installing
    // another.
    auto dialog = std::make_unique<PopupDialog>(100, 100, 10, 10);
    dialog->kind = kind;
    EXPECT_EQ(SetMapCursorObject(GetMapView(), std::move(dialog)), nullptr);
}

TEST_F(CommandPanel, TheBackButtonWaitsForAMessageBox) {
    Unit* own = world.AddUnit("AHSW", 0, 4, 4);
    ASSERT_TRUE(own->SelectObject(0));
    Install(dialogkind::Message);
    // The targeting page would normally put the back button in slot 0. The dialog has to be up
    // before the page is set, because the slot is decided when the page is built.
    panel->SetPanelValue(PanelWordCommandPage, 6);
    EXPECT_EQ(panel->icons[0], 0) << "the message box is answered first";
    ClearMapCursorObject(GetMapView());
    // The panel is rebuilt by request after the dialog has gone, and only then does the back
    // button appear.
    RefreshCommandPanel(1);
    EXPECT_EQ(panel->icons[0], 16);
    // A foreign building shows the idle-builder button, and the back button over a dialog.
    world.AddBuildingType("BPDU", 2, 2);
    Building* foreign = world.AddBuilding("BPDU", 1, 20, 20);
    ASSERT_TRUE(foreign->SelectObject(0));
    EXPECT_EQ(Icons(), (std::vector<int>{0, 0, 0, 0, 0, 28, 0, 0, 0}));
    // The kind of dialog matters: a message box held the back button away, while the game menu
    // brings it up, here in slot 8 beside the idle-builder button.
    Install(dialogkind::GameMenu);
    RefreshCommandPanel(1);
    EXPECT_EQ(Icons(), (std::vector<int>{0, 0, 0, 0, 0, 28, 0, 0, 16}));
    // The map view outlives the test, so the dialog must not stay in it.
    ClearMapCursorObject(GetMapView());
}

}  // namespace
