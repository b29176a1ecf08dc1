// The command panel on a small world: the pages the selection gives, the hit test over the grid,
// pressing and releasing buttons, and the icon reported after an action.
#include "battlescreen/buttons/command_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/buttons/unit_actions.h"
#include "battlescreen/not_yet_built.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/panel_input.h"
#include "frontend/menu/main_menu.h"
#include "interface/interface_types.h"
#include "interface/not_yet_built.h"
#include "scenario/battle/battle_world.h"
#include "tests/world/world_builder.h"
#include "world/selection/selection.h"
#include "world/units/unit.h"

// The scenario events hear which icons were used (the test's body replaces the library's).
std::vector<int32_t> reportedIcons;
void ReportCommandButtonUse(int32_t icon) {
    reportedIcons.push_back(icon);
}

// The local player's side.
int localSide = 0;
int LocalSide() {
    return localSide;
}

namespace {

using world_test::WorldBuilder;

void IgnoreMarks(int32_t, int32_t, int32_t, int32_t) {}

std::vector<int> ranSlots;
void RecordSlot(int slot) {
    ranSlots.push_back(slot);
}
// An action that changes the page, as the targeting buttons do.
void OpenFormations(int) {
    GetControlPanel()->SetPanelValue(PanelWordCommandPage, 7);
}

class CommandPanel : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleScreenState();
        ResetBattleState();
        SetPanelInvalidateHook(IgnoreMarks);
        GetControlPanelGlobals() = ControlPanelGlobals{};
        SetResolutionWidth(800);
        localSide = 0;
        SetBattleOutcomeShown(0);
        ASSERT_TRUE(CreateControlPanel());
        panel = GetControlPanel();
        world.AddArmyType("AHSW", 0);
        reportedIcons.clear();
        ranSlots.clear();
    }
    void TearDown() override {
        FreeControlPanel();
        SetPanelInvalidateHook(nullptr);
    }
    std::vector<int> Icons() const { return {panel->icons.begin(), panel->icons.end()}; }
    // A slot with the recording action.
    void Put(int slot, int icon, bool enabled) {
        panel->icons[slot] = static_cast<int16_t>(icon);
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

TEST_F(CommandPanel, TheSelectionChoosesThePage) {
    EXPECT_EQ(Icons(), (std::vector<int>{0, 0, 0, 0, 0, 28, 0, 0, 0}));
    Unit* own = world.AddUnit("AHSW", 0, 4, 4);
    Unit* second = world.AddUnit("AHSW", 0, 5, 4);
    Unit* foreign = world.AddUnit("AHSW", 1, 8, 8);

    ASSERT_TRUE(own->SelectObject(0));
    EXPECT_EQ(panel->words[PanelWordCommandPage], 3);
    EXPECT_EQ(Icons(), (std::vector<int>{1, 2, 3, 4, 5, 21, 0, 0, 0}));

    ASSERT_TRUE(second->ToggleSelection(0));
    EXPECT_EQ(panel->words[PanelWordCommandPage], 4);
    EXPECT_EQ(panel->icons[1], 18);  // formations instead of move on the group page

    ASSERT_TRUE(foreign->SelectObject(0));
    EXPECT_EQ(panel->words[PanelWordCommandPage], 3);
    EXPECT_EQ(Icons(), (std::vector<int>(9, 0))) << "a foreign unit gets no command";

    ClearSelection();
    EXPECT_EQ(panel->words[PanelWordCommandPage], 0);
    EXPECT_EQ(panel->icons[5], 28);
}
}  // namespace
