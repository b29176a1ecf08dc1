// The mouse over the control panel: the hero portrait's clicks and pages with their revert times,
// the unit portrait's detail page, and the hit tests of the portrait and info areas.
#include "battlescreen/panel/panel_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/info_pages.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "frontend/menu/main_menu.h"
#include "interface/interface_types.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/bytes/bytes.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/heroes/hero_block.h"
#include "world/orders/order_list.h"
#include "world/selection/selection.h"
#include "world/units/unit.h"

namespace {

// A hook that drops its four arguments, since these tests look at the panel's state and not at
// what is drawn.
void IgnoreMarks(int32_t, int32_t, int32_t, int32_t) {}

constexpr uint32_t Left = 1;
constexpr uint32_t Right = 2;

class PanelInput : public ::testing::Test {
protected:
    // The resets come before CreateControlPanel so that nothing left by an earlier test reaches
    // the new panel. The width has to be 800 by then, because the coordinates in the tests below
    // are those of the 800-wide layout.
    void SetUp() override {
        ResetBattleScreenState();
        ResetBattleState();
        ResetHeroBlocks();
        SetPanelInvalidateHook(IgnoreMarks);
        GetControlPanelGlobals() = ControlPanelGlobals{};
        SetResolutionWidth(800);
        ASSERT_TRUE(CreateControlPanel());
        panel = GetControlPanel();
        world.AddArmyType("AUIX", 0);
    }
    void TearDown() override {
        FreeControlPanel();
        ResetHeroBlocks();
        SetPanelInvalidateHook(nullptr);
    }
    Unit* MakeHero(int x, int y) {
        Unit* hero = world.AddUnit("AUIX", LocalSide(), x, y, 10);
        hero->record.SetU8(unit_record::HeroFlag, 1);
        SetSideHeroUnit(LocalSide(), hero, 0);
        return hero;
    }
    // Hands the event straight to the panel with a made-up time in milliseconds, so the tests can
    // step over the click and revert limits without waiting.
    bool Press(int x, int y, uint32_t flags, uint32_t time) {
        InterfaceEvent e;
        e.code = ev::Press;
        e.x = x;
        e.y = y;
        e.flags = flags;
        e.time = time;
        return PanelButtonPressed(*panel, e);
    }
    void Timer(uint32_t time) {
        InterfaceEvent e;
        e.code = ev::Tick;
        e.time = time;
        PanelTimerStep(*panel, e);
    }
    int Word(int n) const { return panel->words[n]; }

    world_test::WorldBuilder world{128};
    ControlPanel* panel = nullptr;
};

// The hero portrait at 800 x 600 lies at (181, 461), 104 x 122.
constexpr int HeroX = 181 + 50, HeroY = 461 + 10;

TEST_F(PanelInput, HeroPortraitSelectsThenCentresWithinTwoHundredFiftyMs) {
    Unit* hero = MakeHero(100, 90);
    MapView* view = GetMapView();
    ASSERT_NE(view, nullptr);
    // Centring takes half the view off the hero's cell: with 20 x 20 cells the hero at (100, 90)
    // gives the origin (100 - 10, 90 - 10) = (90, 80).
    view->viewCellsWide = 20;
    view->viewCellsHigh = 20;
    EXPECT_FALSE(Press(HeroX, HeroY, Left, 10000));
    EXPECT_TRUE(hero->IsSelected());
    // Without this the hero would still be selected from the first click, and the check after the
    // second click could not tell whether that one selects.
    ClearSelection();
    // A second click 249 ms later centres the view and selects nothing.
    Press(HeroX, HeroY, Left, 10249);
    EXPECT_FALSE(hero->IsSelected());
    EXPECT_EQ(view->pendingOriginX, 90);
    EXPECT_EQ(view->pendingOriginY, 80);
    // 250 ms or more after the last stored click is a new first click.
    Press(HeroX, HeroY, Left, 10500);
    EXPECT_TRUE(hero->IsSelected());
}

// Right clicks step through the pages 1, 2, 3 and back to 0. Leaving page 0 sets a revert time
// 9000 ms after the click, and the tick that reaches this time turns the page back and clears it.
TEST_F(PanelInput, PortraitPagesCycleAndRevertAfterNineSeconds) {
    MakeHero(10, 10);
    const int pages[] = {1, 2, 3, 0};
    uint32_t time = 1000;
    for (const int page : pages) {
        Press(HeroX, HeroY, Right, time);
        EXPECT_EQ(Word(PanelWordPortraitPage), page);
        time += 100;
    }
    EXPECT_EQ(panel->portraitRevertTime, 0u) << "back on page 0 nothing is to revert";
    Press(HeroX, HeroY, Right, 5000);  // page 1 until 14000
    Timer(13999);
    EXPECT_EQ(Word(PanelWordPortraitPage), 1);
    Timer(14000);
    EXPECT_EQ(Word(PanelWordPortraitPage), 0);
    EXPECT_EQ(panel->portraitRevertTime, 0u);
}

TEST_F(PanelInput, UnitPortraitShowsTheDetailPageUntilItRevertsOrIsClicked) {
    Unit* unit = world.AddUnit("AUIX", LocalSide(), 5, 5);
    ASSERT_TRUE(unit->SelectObject(0));
    ASSERT_EQ(Word(PanelWordInfoPage), 3);
    // The unit portrait: info area code 32, away from the small hot spots.
    const int x = 304 + 80, y = 456 + 40;
    int sub = -1;
    ASSERT_EQ(InfoAreaHitTest(*panel, x, y, &sub), 32);
    Press(x, y, Right, 2000);
    EXPECT_EQ(Word(PanelWordInfoPage), 8);
    Timer(10999);
    EXPECT_EQ(Word(PanelWordInfoPage), 8);
    Timer(11000);
    EXPECT_EQ(Word(PanelWordInfoPage), 3);
    Press(x, y, Right, 20000);
    // The same point answers 33 instead of 32 while the detail page is open. The click at 20100
    // falls well before 20000 + 9000 = 29000, and no tick comes between, so the timer cannot be
    // what closes the page.
    ASSERT_EQ(InfoAreaHitTest(*panel, x, y, &sub), 33);
    Press(x, y, Left, 20100);
    EXPECT_EQ(Word(PanelWordInfoPage), 3) << "a click on the detail page closes it";
}

TEST_F(PanelInput, PortraitAreaHitTest) {
    MakeHero(10, 10);
    struct Case {
        int page, dx, dy, region, sub;
    };
    const Case cases[] = {
        {0, 90, 40, 1, 0},   {0, 10, 40, 2, 0},  {0, 50, 50, 0, 0},  {0, 0, 40, -1, 0},
        {0, 104, 40, -1, 0}, {1, 20, 40, 0, 1},  {1, 60, 60, 0, 4},  {1, 45, 45, 0, -1},
        {2, 10, 20, 0, 5},   {2, 60, 100, 0, 8}, {3, 60, 10, 0, 15}, {3, 10, 100, 0, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << ": " << c.dx << ", " << c.dy);
        panel->words[PanelWordPortraitPage] = static_cast<uint16_t>(c.page);
        int sub = 99;
        EXPECT_EQ(PortraitAreaHitTest(*panel, 181 + c.dx, 461 + c.dy, &sub), c.region);
        if (c.region >= 0) EXPECT_EQ(sub, c.sub);
    }
}

TEST_F(PanelInput, InfoAreaHitTestOnTheGroupPage) {
    for (int i = 0; i < 3; ++i) {
        Unit* unit = world.AddUnit("AUIX", LocalSide(), 5 + i, 5);
        if (i == 0) {
            ASSERT_TRUE(unit->SelectObject(0));
        } else {
            ASSERT_TRUE(unit->ToggleSelection(0));
        }
    }
    ASSERT_EQ(Word(PanelWordInfoPage), 4);
    struct Case {
        int x, y, code;
    };
    // Slot i at (304 + 29 (i mod 8), 468 + 29 (i div 8)), 30 pixels each way.
    const Case cases[] = {
        {305, 469, 0},  {334, 469, 1},  {363, 497, 2}, {392, 469, -1},  // an empty slot
        {305, 498, -1},                                                 // slot 8: empty
        {620, 500, 40}, {620, 560, 41},                                 // players, save
        {304, 500, -1}, {700, 500, -1},                                 // outside the area
    };
    // At (363, 497) slot 2 from (362, 468) meets slot 10 from (362, 497), as slots are 29 apart
    // but 30 pixels in size; the filled slot 2 answers. Null is accepted for the last argument.
    for (const Case& c : cases)
        EXPECT_EQ(InfoAreaHitTest(*panel, c.x, c.y, nullptr), c.code) << c.x << ", " << c.y;
}

TEST_F(PanelInput, PackingPutsLargeUnitsFirstAndTheRestAfterThem) {
    Unit* small = world.AddUnit("AUIX", LocalSide(), 1, 1);
    Unit* large = world.AddUnit("AUIX", LocalSide(), 3, 1);
    Unit* tall = world.AddUnit("AUIX", LocalSide(), 5, 1);
    // The size byte sets the cells a unit takes in the grid: 4 is two by two, 2 is one wide and
    // two high, 1 is a single cell.
    large->record.SetU8(unit_record::Size, 4);
    tall->record.SetU8(unit_record::Size, 2);
    small->record.SetU8(unit_record::Size, 1);
    // The grid holds indexes into this array: small is 0, large 1, tall 2. Small stands first
    // here, so a packing that followed the array order would put 0 in the first cell.
    const WorldObject* objects[] = {small, large, tall};
    int cells[8 * 4];
    PackSelectionGrid(objects, 3, 8, 4, false, cells);
    // The large unit takes cells 0, 1, 8 and 9; the tall one 2 and 10; the small one 3.
    const std::vector<int> firstRows(cells, cells + 16);
    EXPECT_EQ(firstRows,
              (std::vector<int>{1, 1, 2, 0, -1, -1, -1, -1, 1, 1, 2, -1, -1, -1, -1, -1}));
}

TEST_F(PanelInput, InfoAreaHitTestOnTheBuildingPage) {
    world.AddBuildingType("BPDU", 2, 2);
    Building* b = world.AddBuilding("BPDU", LocalSide(), 20, 20);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->SelectObject(0));
    ASSERT_EQ(Word(PanelWordInfoPage), 5);
    // Nothing in hand: no boxes.
    EXPECT_EQ(InfoAreaHitTest(*panel, 316, 524, nullptr), -1);
    // The production code is the item in hand, which takes the first box; queued purchases take
    // the next ones. With seven orders there would be eight boxes, yet the seventh, from 315 + 41
    // * 6 = 561, already answers -1.
    b->SetProductionCode(tess::bytes::FourCC("AUIX"));
    for (int i = 0; i < 7; ++i) {
        OrderNode node;
        node.type = OrderPurchase;
        node.targetId = tess::bytes::FourCC("AUIX");
        ASSERT_TRUE(OrderList_Append(b->orders, node));
    }
    struct Case {
        int x, y, code;
    };
    // Boxes from (315 + 41 k, 523), 32 x 50, at most six; the check box strip from (390, 478).
    const Case cases[] = {{315, 523, 34}, {346, 572, 34}, {347, 523, -1},
                          {356, 530, 35}, {520, 530, 39}, {561, 530, -1},
                          {390, 478, 54}, {517, 491, 54}, {518, 491, -1}};
    // Box k answers 34 + k: x 356 is 315 + 41, so box 1 and code 35, and 520 gives box 5 and code
    // 39. Between two boxes lie 9 pixels that answer -1, as 347 shows.
    for (const Case& c : cases) {
        EXPECT_EQ(InfoAreaHitTest(*panel, c.x, c.y, nullptr), c.code) << c.x << ", " << c.y;
    }
    // With two queued purchases only three boxes answer.
    OrderList_Clear(b->orders);
    for (int i = 0; i < 2; ++i) {
        OrderNode node;
        node.type = OrderPurchase;
        ASSERT_TRUE(OrderList_Append(b->orders, node));
    }
    // One in hand and two queued fill boxes 0 to 2: 397 = 315 + 82 is box 2, code 36, while box 3
    // from 438 is gone.
    EXPECT_EQ(InfoAreaHitTest(*panel, 397, 530, nullptr), 36);
    EXPECT_EQ(InfoAreaHitTest(*panel, 438, 530, nullptr), -1);
}

// The second number is the value with its bonus: the text shows the base and the signed
// difference, 12 - 10 = +2, and drops the difference when it is zero.
TEST(InfoPages, StatTexts) {
    EXPECT_EQ(FormatStatWithBonus(10, 10), "10");
    EXPECT_EQ(FormatStatWithBonus(10, 12), "10 +2");
    EXPECT_EQ(FormatStatWithBonus(10, 7), "10 -3");
}

}  // namespace
