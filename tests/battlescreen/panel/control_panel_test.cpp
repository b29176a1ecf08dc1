/*
 * Checks the control panel's layout, redraw requests and page choice without painting anything.
 * The battle state and the panel are global, so the fixture resets the one and frees the other
 * around a test. A typical test makes a panel for a screen width, flushes its first redraw
 * requests, changes something and reads the flags. Requests gather in dirty; Tick moves them to
 * drawNow, where a paint pass picks them up, and reports the screen rectangles through the
 * invalidate hook, which here writes them to a list. Sections run from 0 to 5, and 4 and 5 need
 * the side panels of a wider screen.
 */
#include "battlescreen/panel/control_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/sound/audio_state.h"
#include "audio/video/video_player.h"
#include "battlescreen/battle_screen_state.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "frontend/menu/main_menu.h"
#include "interface/campaign_map_links.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/objects/panel_notices.h"
#include "world/selection/selection.h"
#include "world/units/unit.h"

namespace {

// A screen rectangle as the hook receives it. The defaulted comparison lets whole lists be checked
// at once, so order and count matter as well as the values.
struct Mark {
    int32_t x, y, width, height;
    bool operator==(const Mark&) const = default;
};
// The hook is a free function without a context argument, so it can reach the list only through
// shared storage. The list outlives a test, which is why SetUp empties it.
std::vector<Mark>& Marks() {
    static std::vector<Mark> marks;
    return marks;
}
void RecordMark(int32_t x, int32_t y, int32_t width, int32_t height) {
    Marks().push_back({x, y, width, height});
}

class ControlPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleScreenState();
        ResetBattleState();
        Marks().clear();
        SetPanelInvalidateHook(RecordMark);
        // Assigning a fresh value also puts the minimap's step counter back to its start, so no
        // test inherits a position in the cycle from the one before.
        GetControlPanelGlobals() = ControlPanelGlobals{};
    }
    void TearDown() override {
        // Some tests have already freed their panel when this runs, so freeing must also work when
        // there is none. It comes before the hook is removed.
        FreeControlPanel();
        SetPanelInvalidateHook(nullptr);
        SetResolutionWidth(800);
    }
    // A panel made as a battle makes it, for a screen width.
    static ControlPanel& MakePanel(int width) {
        SetResolutionWidth(static_cast<uint16_t>(width));
        EXPECT_TRUE(CreateControlPanel());
        ControlPanel* panel = GetControlPanel();
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // reference, hence the EXPECT forms here.
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    static void ClearMarks(ControlPanel& panel) {
        // A new panel starts with sections 0 and 2 dirty. The tick uses those requests up, and
        // clearing the list and both flag arrays afterwards leaves only what the test itself
        // causes.
        panel.Tick();
        Marks().clear();
        panel.dirty.fill(0);
        panel.drawNow.fill(0);
    }
};

TEST_F(ControlPanelTest, LayoutByWidth) {
    struct Case {
        int width;
        int panelTop, minimapX, gridX, gridY, stripY;
        bool sides;
        int rightX;
    };
    // The columns move together. The x values shift by half the extra width: at 1024 that is 112,
    // so 20 becomes 132 and 649 becomes 761. The grid lies 3 pixels above panelTop and the strip
    // 6, as in 624, 621 and 618. A rightX of -1 stands for no right panel.
    const Case cases[] = {
        {800, 456, 20, 649, 453, 450, false, -1},
        {1024, 624, 132, 761, 621, 618, true, 915},
        {1280, 880, 260, 889, 877, 874, true, 1043},
        {1600, 1056, 420, 1049, 1053, 1050, true, 1203},
        {1152, 456, 20, 649, 453, 450, false, -1},  // any other width as 800
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ControlPanel& panel = MakePanel(c.width);
        EXPECT_EQ(panel.panelTop, c.panelTop);
        EXPECT_EQ(panel.minimapRect.x, c.minimapX);
        EXPECT_EQ(panel.minimapRect.y, c.panelTop);
        EXPECT_EQ(panel.commandGrid.x, c.gridX);
        EXPECT_EQ(panel.commandGrid.y, c.gridY);
        EXPECT_EQ(panel.stripY, c.stripY);
        EXPECT_EQ(panel.rightPanelPresent != 0, c.sides);
        EXPECT_EQ(panel.rightPanel.x, c.rightX);
        EXPECT_EQ(GetControlPanelGlobals().minimapWindowX, c.minimapX);
        int16_t x, y, w, h;
        ASSERT_TRUE(GetMinimapRect(x, y, w, h));
        EXPECT_EQ(x, c.minimapX);
        EXPECT_EQ(y, c.panelTop);
        EXPECT_EQ(w, 128);
        EXPECT_EQ(h, 128);
        // A fresh panel shows the command grid and the hero portrait first.
        EXPECT_EQ(panel.dirty[0], 1);
        EXPECT_EQ(panel.dirty[2], 1);
        EXPECT_EQ(panel.loaded, 1);
        FreeControlPanel();
    }
    int16_t x, y, w, h;
    // The loop has freed its last panel, so there is no rectangle to report and the call must say
    // so by its result.
    EXPECT_FALSE(GetMinimapRect(x, y, w, h));
}

TEST_F(ControlPanelTest, InvalidatePanelMarksSidePanelsOnlyWhereTheyExist) {
    struct Case {
        int width;
        std::vector<Mark> marks;
    };
    // Tick order: sections 1, 2, 3, 0, 4, 5; the info area and the side panels sit at T + y.
    const Case cases[] = {
        {800,
         {{20, 456, 128, 128}, {181, 461, 104, 122}, {304, 452, 342, 144}, {649, 453, 134, 134}}},
        {1024,
         {{132, 624, 128, 128},
          {293, 629, 104, 122},
          {416, 620, 342, 144},
          {761, 621, 134, 134},
          {915, 622, 101, 132},
          {8, 622, 101, 132}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        ControlPanel& panel = MakePanel(c.width);
        ClearMarks(panel);
        InvalidatePanel(&panel);
        panel.Tick();
        // The minimap step of the tick marks section 1 as well: it is dirty anyway.
        EXPECT_EQ(Marks(), c.marks);
        // The number of expected marks is also the number of sections at that width, 4 or 6. It
        // serves as the bound here although the marks themselves are in tick order, not section
        // order.
        for (size_t s = 0; s < c.marks.size(); ++s) EXPECT_EQ(panel.drawNow[s], 1) << s;
        for (int s = 0; s < PanelSectionCount; ++s) EXPECT_EQ(panel.dirty[s], 0) << s;
        EXPECT_EQ(panel.restoreNow[0], 1);
        EXPECT_EQ(panel.restoreNow[1], 1);
        // Sections that do not exist, and numbers outside 0-5, are ignored.
        panel.InvalidatePanelSection(6);
        panel.InvalidatePanelSection(-1);
        // Sections 4 and 5 are tried only at 800, because at 1024 they exist and the request would
        // rightly mark them.
        if (c.width == 800) {
            panel.InvalidatePanelSection(4);
            panel.InvalidatePanelSection(5);
        }
        EXPECT_EQ(panel.dirty, (std::array<uint8_t, PanelSectionCount>{}));
        FreeControlPanel();
        Marks().clear();
    }
}

TEST_F(ControlPanelTest, SpeechVideoKeepsItsRectangleInTheInfoArea) {
    ControlPanel& panel = MakePanel(800);
    ClearMarks(panel);
    VideoPlayer video;
    video.open = 1;
    video.x = 400;
    video.y = 470;
    video.videoWidth = 100;
    video.videoHeight = 80;
    GetAudioState().characterVideo = &video;
    panel.InvalidatePanelSection(3);
    panel.Tick();
    // The global state points at a local object, so the pointer is taken back before that object
    // goes out of scope. It also sets up the second half: without a video the info area is marked
    // whole again.
    GetAudioState().characterVideo = nullptr;
    // The info area (304, 452, 342, 144) in four strips around the video.
    const std::vector<Mark> strips = {
        {304, 452, 342, 18}, {304, 550, 342, 46}, {304, 470, 96, 80}, {500, 470, 146, 80}};
    // The minimap's step marks the minimap on every tick; the info area's marks follow.
    auto infoMarks = [] { return std::vector<Mark>(Marks().begin() + 1, Marks().end()); };
    // The info area covers x 304 to 646 and y 452 to 596, the video x 400 to 500 and y 470 to 550.
    // That leaves 18 rows above, 46 below, 96 columns to the left and 146 to the right.
    EXPECT_EQ(infoMarks(), strips);
    Marks().clear();
    panel.InvalidatePanelSection(3);
    panel.Tick();
    EXPECT_EQ(infoMarks(), (std::vector<Mark>{{304, 452, 342, 144}}));
}

TEST_F(ControlPanelTest, SetPanelValueChangesOnlyOnANewValue) {
    world_test::WorldBuilder world;
    ControlPanel& panel = MakePanel(1024);
    ClearMarks(panel);
    // Values that a rebuild of the buttons would reset to -1 and 0. While they survive, no rebuild
    // has taken place.
    panel.hoverButton = 4;
    panel.pressedLook = 2;

    panel.SetPanelValue(PanelWordCommandPage, 0);  // unchanged: nothing
    panel.SetPanelValue(PanelWordInfoPage, 0);
    panel.SetPanelValue(4, 0);
    panel.SetPanelValue(6, 9);  // no such word
    panel.SetPanelValue(-1, 9);
    EXPECT_EQ(panel.dirty, (std::array<uint8_t, PanelSectionCount>{}));
    EXPECT_EQ(panel.hoverButton, 4);
    EXPECT_EQ(panel.pressedLook, 2);

    // A new page rebuilds the buttons (the formation page needs no selection).
    panel.SetPanelValue(PanelWordCommandPage, 7);
    EXPECT_EQ(panel.words[0], 7);
    EXPECT_EQ(panel.dirty[0], 1);
    EXPECT_EQ(panel.hoverButton, -1);
    EXPECT_EQ(panel.pressedLook, 0);
    // A word's number is also the number of the section it marks: word 3 marks section 3, and word
    // 5 below marks section 5, which is there because the panel is 1024 wide.
    panel.SetPanelValue(PanelWordInfoPage, 8);
    EXPECT_EQ(panel.words[3], 8);
    EXPECT_EQ(panel.dirty[3], 1);
    panel.SetPanelValue(5, 1);  // words 4 and 5 are compared like the others
    EXPECT_EQ(panel.dirty[5], 1);
    // Callers without a panel are ignored.
    SetPanelValue(nullptr, 0, 4);
    InvalidatePanel(nullptr);
    ControlPanelTick(nullptr);
}

TEST_F(ControlPanelTest, MinimapStepsFollowFogAndShroud) {
    struct Case {
        uint8_t fog, shroud;
        std::vector<int> first;
    };
    // Counters 0 to 10 of the cycle.
    const Case cases[] = {
        {0, 0, {5, 6, 17, 6, 17, 6, 17, 6, 5, 6, 17}},
        {2, 1, {10, 5, 17, 5, 17, 5, 17, 5, 7, 5, 17}},
        {1, 0, {7, 6, 17, 6, 17, 6, 17, 6, 7, 6, 17}},
        {0, 1, {8, 6, 17, 6, 17, 6, 17, 6, 8, 6, 17}},
        {3, 2, {5, 6, 17, 6, 17, 6, 17, 6, 5, 6, 17}},  // other values are off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fog " << int(c.fog) << " shroud " << int(c.shroud));
        ResetBattleState();
        GetBattleState().setupRules[game_rules::Fog] = c.fog;
        GetBattleState().setupRules[game_rules::Shroud] = c.shroud;
        ControlPanel& panel = MakePanel(800);
        // The first tick takes the counter to 1; 18 further ticks wrap it to 0.
        std::vector<int> seen(19);
        for (int tick = 1; tick <= 19; ++tick) {
            // The cycle has 19 counters, so tick 19 lands in seen[0], and the next case starts
            // from counter 0 again.
            panel.Tick();
            seen[tick % 19] = panel.words[PanelWordMinimapStep];
        }
        EXPECT_EQ(GetControlPanelGlobals().minimapStepCounter, 0);
        EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 11), c.first);
        for (int counter = 11; counter <= 18; ++counter) {
            EXPECT_EQ(seen[counter], counter % 2 == 0 ? 17 : c.first[1]) << counter;
        }
        FreeControlPanel();
    }
}

TEST_F(ControlPanelTest, PagesFollowTheSelectionAsUnitsLeaveIt) {
    world_test::WorldBuilder world;
    world.AddArmyType("AUIX", 0);
    Unit* a = world.AddUnit("AUIX", LocalSide(), 4, 4);
    Unit* b = world.AddUnit("AUIX", LocalSide(), 6, 4);
    Unit* c = world.AddUnit("AUIX", LocalSide(), 8, 4);
    ASSERT_TRUE(a && b && c);
    ControlPanel& panel = MakePanel(1024);

    a->SelectObject(0);
    EXPECT_EQ(panel.words[PanelWordInfoPage], 3);
    EXPECT_EQ(panel.words[PanelWordCommandPage], 3);
    // Toggling adds to the selection, whereas SelectObject above made its unit the only one. Page
    // 3 serves one unit and page 4 several.
    b->ToggleSelection(0);
    c->ToggleSelection(0);
    EXPECT_EQ(GetSelectionKind(), 4);
    EXPECT_EQ(panel.words[PanelWordInfoPage], 4);
    EXPECT_EQ(panel.words[PanelWordCommandPage], 4);

    // A selected unit's change on page 4 redraws the info area and keeps the page while several
    // remain.
    panel.dirty.fill(0);
    NotifyPanelObjectChanged(0, a->owner, a->id);
    EXPECT_EQ(panel.dirty[3], 1);
    EXPECT_EQ(panel.words[PanelWordInfoPage], 4);

    // Two left, of which the changed one has no hit points: the page of one unit.
    c->DeselectObject();
    ASSERT_EQ(CountSelection(), 2);
    // Both pages are put back to 4 by hand, so that the later change to 3 can only come from the
    // notice and not from the deselection.
    panel.SetPanelValue(PanelWordInfoPage, 4);
    panel.SetPanelValue(PanelWordCommandPage, 4);
    b->record.SetI16(unit_record::HitPoints, 0);
    NotifyPanelObjectChanged(0, b->owner, b->id);
    EXPECT_EQ(panel.words[PanelWordInfoPage], 3);
    EXPECT_EQ(panel.words[PanelWordCommandPage], 3);

    // The side panels redraw for their own object only.
    panel.SetPanelHoverObject(a);
    // Setting the hover object has itself marked section 4, so the flags are cleared before the
    // notices are tried.
    panel.dirty.fill(0);
    NotifyPanelObjectChanged(0, c->owner, c->id);
    EXPECT_EQ(panel.dirty[4], 0);
    NotifyPanelObjectChanged(0, a->owner, a->id);
    EXPECT_EQ(panel.dirty[4], 1);
    // A notice of kind 2 marks the hero portrait's section; no particular object is named here.
    NotifyPanelObjectChanged(2, 0, 0);
    EXPECT_EQ(panel.dirty[2], 1);
}

// One building chosen after another keeps the building page, and the info area is drawn again
// for the new one: it showed the first one's name and hit points.
TEST_F(ControlPanelTest, ChoosingAnotherBuildingDrawsTheInfoAreaAgain) {
    world_test::WorldBuilder world;
    world.AddBuildingType("BPDU", 2, 2);
    Building* first = world.AddBuilding("BPDU", LocalSide(), 4, 4);
    Building* second = world.AddBuilding("BPDU", LocalSide(), 10, 4);
    ASSERT_TRUE(first && second);
    ControlPanel& panel = MakePanel(800);
    ASSERT_TRUE(first->SelectObject(0));
    ASSERT_EQ(panel.words[PanelWordInfoPage], 5);
    panel.Tick();
    // With the flags cleared, the mark below must come from the second choice. The page stays at
    // 5, and SetPanelValue ignores an unchanged value, so the mark cannot come from the page word.
    panel.dirty.fill(0);
    ASSERT_TRUE(second->SelectObject(0));
    EXPECT_EQ(panel.words[PanelWordInfoPage], 5);
    EXPECT_EQ(panel.dirty[3], 1);
    panel.Tick();
    EXPECT_EQ(panel.drawNow[3], 1);
}

TEST_F(ControlPanelTest, HoverObjectKeysBySideAndId) {
    world_test::WorldBuilder world;
    world.AddArmyType("AUIX", 0);
    Unit* a = world.AddUnit("AUIX", 1, 4, 4);
    ASSERT_NE(a, nullptr);
    ControlPanel& panel = MakePanel(1024);
    panel.dirty.fill(0);

    SetPanelHoverObject(a);
    // The shown object is remembered by side and id. An empty panel has side -1 and id 0.
    EXPECT_EQ(panel.rightOwner, 1);
    EXPECT_EQ(panel.rightId, a->id);
    EXPECT_EQ(panel.dirty[4], 1);
    panel.dirty.fill(0);
    SetPanelHoverObject(a);  // the same key marks nothing
    EXPECT_EQ(panel.dirty[4], 0);
    a->record.SetI16(unit_record::HitPoints, 0);  // a dead object clears the panel
    SetPanelHoverObject(a);
    EXPECT_EQ(panel.rightOwner, -1);
    EXPECT_EQ(panel.rightId, 0u);
    EXPECT_EQ(panel.dirty[4], 1);
    FreeControlPanel();

    // Without side panels nothing is kept.
    ControlPanel& narrow = MakePanel(800);
    // The unit gets hit points again, so that only the lack of side panels can explain why it is
    // not kept.
    a->record.SetI16(unit_record::HitPoints, 5);
    SetPanelHoverObject(a);
    EXPECT_EQ(narrow.rightOwner, -1);
    EXPECT_EQ(narrow.dirty[4], 0);
}

TEST_F(ControlPanelTest, PortraitNamesMustBePlain) {
    struct Case {
        const char* name;
        bool plain;
    };
    // Letters, digits, spaces, underscores and hyphens pass. An empty name fails, as do names with
    // separators, a colon or a control character. The name becomes part of a picture's file name,
    // so it must not be able to act as a path.
    const Case cases[] = {{"Aldric the Bold", true},
                          {"x_y-2", true},
                          {"", false},
                          {"../etc", false},
                          {"a/b", false},
                          {"a\\b", false},
                          {"C:", false},
                          {"tab\there", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsPlainPortraitName(c.name, std::char_traits<char>::length(c.name)), c.plain)
            << c.name;
    }
}

}  // namespace
