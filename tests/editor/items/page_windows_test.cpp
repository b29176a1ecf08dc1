// The items, sites and start-positions pages over the sample interface and a small battle world:
// what the options and list rows change, the placement ghost they show, the site check box, and
// the start-positions page's rows and label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "editor/items/item_page.h"
#include "editor/markers/editor_markers.h"
#include "editor/mode/editor_state.h"
#include "interface/interface_system.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/world/world_builder.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"

namespace {

namespace ip = item_page;
namespace sp = site_page;

class EditorPageWindows : public FrontendScreenTest {
protected:
    void SetUp() override {
        FrontendScreenTest::SetUp();
        ResetEditorState();
        world_ = std::make_unique<world_test::WorldBuilder>(64);
        world_test::LayPlain();
        GetMapView()->mapLoaded = 1;
        EditorState& s = GetEditorState();
        for (int i = 0; i < MarkerColourCodeSlots; ++i)
            s.markerColourCodes[static_cast<size_t>(i)] = tess::bytes::FourCC("EOSR") + i;
        s.markerColourCodeCount = MarkerColourCodeSlots;
    }
    void TearDown() override {
        world_.reset();
        ResetEditorState();
        FrontendScreenTest::TearDown();
    }
    const ControlInstance& Control(int32_t window, int32_t control, int32_t instance = 0) {
        const ControlInstance* c = Ui().FindControl(window, control, instance);
        EXPECT_NE(c, nullptr) << window << "/" << control;
        static const ControlInstance none{};
        return c != nullptr ? *c : none;
    }
    static void Send(int32_t (*handler)(InterfaceEvent*), InterfaceEvent e) { handler(&e); }
    void ChooseRow(int32_t window, int32_t list, int32_t row, int32_t (*handler)(InterfaceEvent*)) {
        Ui().SetControlValue(window, list, 0, row);
        Send(handler, Event(ev::ListSelect, list));
    }
    static const MapView& View() { return *GetMapView(); }

    std::unique_ptr<world_test::WorldBuilder> world_;
};

TEST_F(EditorPageWindows, TheItemsPageKeepsItsToolAndShowsThePileOnlyForThePlaceTool) {
    EditorState& s = GetEditorState();
    ASSERT_TRUE(Ui().OpenWindow(ip::Window, 150, 452, 200, ItemPageHandler));
    s.category = 1;
    FillItemList(1);
    EXPECT_EQ(Control(ip::Window, ip::List).rows.size(), 1u);
    // The treasures: four rows; the ghost shows the chosen treasure's picture.
    Send(ItemPageHandler, Event(ev::OptionClick, ip::CategoryGroup, 2));
    EXPECT_EQ(s.category, 2);
    EXPECT_EQ(Control(ip::Window, ip::List).rows.size(), 4u);
    ChooseRow(ip::Window, ip::List, 3, ItemPageHandler);
    EXPECT_EQ(View().ghostShown, 1);
    EXPECT_EQ(View().ghost.code, tess::bytes::FourCC("IMAP"));
    EXPECT_EQ(View().ghost.action, 3);
    // The remove tool: no ghost, and a row chosen keeps the tool.
    Send(ItemPageHandler, Event(ev::OptionClick, ip::ToolGroup, 2));
    EXPECT_EQ(View().ghostShown, 0);
    ChooseRow(ip::Window, ip::List, 1, ItemPageHandler);
    EXPECT_EQ(s.toolMode, 2);
    EXPECT_EQ(View().ghostShown, 0);
    // The named items: one row per item key (the editor's start sets the sixteen built-in ones).
    const char* keys[] = {"Ember Ring", "Frost Ring", "Relic Stone"};
    for (size_t k = 0; k < 3; ++k)
        std::copy_n(keys[k], std::strlen(keys[k]), s.itemKeys[k].begin());
    Send(ItemPageHandler, Event(ev::OptionClick, ip::CategoryGroup, 0));
    ASSERT_EQ(Control(ip::Window, ip::List).rows.size(), 3u);
    EXPECT_EQ(Control(ip::Window, ip::List).rows[2], "Relic Stone");
    // Choosing the tool already active changes nothing.
    Send(ItemPageHandler, Event(ev::OptionClick, ip::ToolGroup, 0));
    ChooseRow(ip::Window, ip::List, 0, ItemPageHandler);
    EXPECT_EQ(View().ghostShown, 1);
    EXPECT_EQ(View().ghost.action, 4);
    Send(ItemPageHandler, Event(ev::OptionClick, ip::ToolGroup, 0));
    EXPECT_EQ(View().ghostShown, 1);
    // Nothing while a modal box is open.
    s.modalOpen = 1;
    Send(ItemPageHandler, Event(ev::OptionClick, ip::ToolGroup, 1));
    EXPECT_EQ(s.toolMode, 0);
}

TEST_F(EditorPageWindows, TheSiteCheckBoxAndToolOptionsActOnTheSelectedSite) {
    EditorState& s = GetEditorState();
    ASSERT_TRUE(Ui().OpenWindow(sp::Window, 150, 452, 200, SitePageHandler));
    // Ticking the box with no site selected changes nothing.
    Ui().SetControlValue(sp::Window, sp::RechargeBox, 0, 0);
    Send(SitePageHandler, Event(ev::CheckClick, sp::RechargeBox));
    EXPECT_EQ(s.selectedSiteMarker, nullptr);

    s.toolMode = 0;
    SiteToolAt(10, 10, 5);
    MarkerSprite* site = SiteMarkerAt(10, 10);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(Control(sp::Window, sp::RechargeBox).state, state::Normal);
    EXPECT_EQ(Control(sp::Window, sp::RechargeBox).value, 1);
    EXPECT_EQ(Control(sp::Window, sp::KindLabel).buffer, Ui().GetInterfaceText(sp::KindTexts, 5));
    // Clearing the box makes the site recharge.
    Ui().SetControlValue(sp::Window, sp::RechargeBox, 0, 0);
    Send(SitePageHandler, Event(ev::CheckClick, sp::RechargeBox));
    EXPECT_EQ(site->siteRecharge, 1);
    // The tool already active does nothing; another deselects the site.
    Send(SitePageHandler, Event(ev::OptionClick, sp::ToolGroup, 1));
    EXPECT_EQ(s.selectedSiteMarker, site);
    Send(SitePageHandler, Event(ev::OptionClick, sp::ToolGroup, 2));
    EXPECT_EQ(s.toolMode, 2);
    EXPECT_EQ(s.selectedSiteMarker, nullptr);
    EXPECT_EQ(site->highlight, 0);
    EXPECT_EQ(Control(sp::Window, sp::RechargeBox).state, state::Disabled);
    EXPECT_EQ(Control(sp::Window, sp::KindLabel).buffer, "");
    // A row chosen while the tool is not place brings the place tool back.
    ChooseRow(sp::Window, sp::KindList, 0, SitePageHandler);
    EXPECT_EQ(s.toolMode, 0);
}

TEST_F(EditorPageWindows, TheStartPositionsPageListsThePlayersAndSetsTheChosenOnesStart) {
    for (int side = 0; side < SideRecordCount; ++side) {
        SideRecord& r = *GetSideRecord(side);
        r = SideRecord{};
        r.present = side != 4 ? 1 : 0;
        r.race = static_cast<uint16_t>(side == 5 ? 9 : side);
        r.colour = static_cast<uint16_t>(side);
        r.startX = r.startY = -1;
    }
    GetSideRecord(2)->randomStart = 1;
    ASSERT_TRUE(Ui().OpenWindow(start_page::Window, 150, 452, 200, HandleStartPositionsWindow));
    ShowStartPositionsPage();
    const ControlInstance& list = Control(start_page::Window, start_page::List);
    ASSERT_EQ(list.rows.size(), 6u);
    const std::string player = Ui().GetInterfaceText(start_page::Texts, 2);
    EXPECT_EQ(list.rows[0], player + " 1 " + Ui().GetInterfaceText(15, 0));
    EXPECT_EQ(list.rows[5], player + " 6 " + Ui().GetInterfaceText(104, 1));
    EXPECT_EQ(list.rows[4].rfind(player + " 5  ", 0), 0u);
    EXPECT_EQ(Control(start_page::Window, start_page::CellLabel).buffer,
              Ui().GetInterfaceText(start_page::Texts, 3));

    // A press on the map with player 2's row chosen.
    Ui().SetControlValue(start_page::Window, start_page::List, 0, 1);
    InterfaceEvent press = Event(ev::Press, 0);
    press.x = 7 * 32 + 5;
    press.y = 9 * 24 + 5;
    SetStartPositionClick(press);
    EXPECT_EQ(GetSideRecord(1)->startX, 7);
    EXPECT_EQ(GetSideRecord(1)->startY, 9);
    EXPECT_EQ(Control(start_page::Window, start_page::CellLabel).buffer, "7, 9");
    ASSERT_NE(GetEditorState().startMarkers[1], nullptr);
    // Player 5 does not play: its row's press changes nothing.
    Ui().SetControlValue(start_page::Window, start_page::List, 0, 4);
    SetStartPositionClick(press);
    EXPECT_EQ(GetSideRecord(4)->startX, -1);

    // Choosing rows: a random start, and a start shown by its cell.
    ChooseRow(start_page::Window, start_page::List, 2, HandleStartPositionsWindow);
    EXPECT_EQ(Control(start_page::Window, start_page::CellLabel).buffer,
              Ui().GetInterfaceText(start_page::Texts, 0));
    ChooseRow(start_page::Window, start_page::List, 1, HandleStartPositionsWindow);
    EXPECT_EQ(Control(start_page::Window, start_page::CellLabel).buffer, "7, 9");
}

}  // namespace
