// The panel's minimap: which layers its steps redraw as the back buffer shows them, the minimap
// point of a cell and the cell a minimap point centres on, and the minimap window's buttons.
#include "battlescreen/panel/panel_minimap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/commands/battle_command.h"
#include "battlescreen/mouse/mouse_schemes.h"
#include "battlescreen/panel/alert_inset.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/panel_drawing.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "frontend/menu/main_menu.h"
#include "interface/interface_types.h"
#include "map/minimap/minimap.h"
#include "map/view/map_view.h"
#include "records/options_record.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/map/minimap/minimap_catalogue.h"
#include "tests/world/world_builder.h"
#include "world/selection/selection.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"

namespace {

constexpr int MinimapX = 20;  // the minimap's corner at a width of 800
constexpr int MinimapY = 456;

TEST(PanelMinimapPoints, AlertAndCentringScaleEachAxisAndStayInside) {
    struct Case {
        int width, height;
        int cellX, cellY;    // a cell ...
        int pointX, pointY;  // ... and its minimap point, which centres on it again
    };
    const Case cases[] = {
        {128, 128, 0, 0, 0, 0},       {192, 192, 150, 30, 100, 20}, {128, 64, 64, 32, 64, 64},
        {128, 64, 127, 63, 127, 126}, {64, 64, 63, 0, 126, 0},      {256, 256, 254, 2, 127, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " cell " << c.cellX << "," << c.cellY);
        int x = -1, y = -1;
        ASSERT_TRUE(AlertCellToMinimap(c.cellX, c.cellY, c.width, c.height, x, y));
        EXPECT_EQ(x, c.pointX);
        EXPECT_EQ(y, c.pointY);
        int cx = -1, cy = -1;
        ASSERT_TRUE(MinimapCentreCell(MinimapX + c.pointX, MinimapY + c.pointY, MinimapX, MinimapY,
                                      c.width, c.height, cx, cy));
        EXPECT_EQ(cx, c.cellX);
        EXPECT_EQ(cy, c.cellY);
    }
    // A drag beyond the window centres on the map's edge.
    int cx = -1, cy = -1;
    ASSERT_TRUE(
        MinimapCentreCell(MinimapX - 30, MinimapY + 500, MinimapX, MinimapY, 128, 64, cx, cy));
    EXPECT_EQ(cx, 0);
    EXPECT_EQ(cy, 63);
    EXPECT_FALSE(MinimapCentreCell(MinimapX, MinimapY, MinimapX, MinimapY, 0, 64, cx, cy));
}

// A battle on a 128-cell map with a panel at width 800 and one enemy unit.
class PanelMinimapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleScreenState();
        ResetBattleState();
        GetControlPanelGlobals() = ControlPanelGlobals{};
        ASSERT_TRUE(fixture_.Start(MinimapCatalogue(), 1)) << fixture_.Failure();
        world_ = std::make_unique<world_test::WorldBuilder>(128);
        MapView& view = *GetMapView();
        view.viewCellsWide = 25;
        view.viewCellsHigh = 19;
        world_->AddArmyType("AUIX", 0);
        GetSideRecord(1)->colour = 1;
        unit_ = world_->AddUnit("AUIX", 1, 10, 10);
        ASSERT_NE(unit_, nullptr);
        SetResolutionWidth(800);
        ASSERT_TRUE(CreateControlPanel());
        panel_ = GetControlPanel();
    }
    void TearDown() override {
        FreeControlPanel();
        world_.reset();
        GetProgramOptions().options.mouseScheme = 0;
    }
    // One tick of the panel and the paint pass that follows it.
    void TickAndPaint() {
        panel_->Tick();
        DrawControlPanel();
    }
    // Whether the back buffer shows the unit's marker at a cell.
    bool MarkerAt(int cellX, int cellY) {
        const uint16_t blue = MinimapColoursFor(false).setB[1];
        return fixture_.Pixel(0, MinimapX + cellX, MinimapY + cellY) == blue;
    }

    graphicstest::GraphicsFixture fixture_{tess::display::PixelFormat::Rgb565};
    std::unique_ptr<world_test::WorldBuilder> world_;
    Unit* unit_ = nullptr;
    ControlPanel* panel_ = nullptr;
};

TEST_F(PanelMinimapTest, StepsRedrawTheUnitsByTheFogAndShroudSettings) {
    struct Case {
        uint8_t fog, shroud;
        int firstUnitTick;  // the first tick after the full draw whose step redraws the units
    };
    // Neither: 6, 17, 6 ... the units at counter 3. Both: 5, 17, 5 ... 7 ... the units only at
    // counter 0 again (10).
    const Case cases[] = {{0, 0, 3}, {2, 1, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fog " << int(c.fog) << " shroud " << int(c.shroud));
        GetBattleState().setupRules[game_rules::Fog] = c.fog;
        GetBattleState().setupRules[game_rules::Shroud] = c.shroud;
        GetControlPanelGlobals().panelShown = 0;
        GetControlPanelGlobals().minimapStepCounter = 0;
        unit_->sprite->MoveSpriteToTile(10, 10);
        // The first draw is a full one, whatever the step.
        TickAndPaint();
        ASSERT_TRUE(MarkerAt(10, 10));
        unit_->sprite->MoveSpriteToTile(40, 40);
        for (int tick = 2; tick <= c.firstUnitTick; ++tick) {
            TickAndPaint();
            const bool redrawn = tick == c.firstUnitTick;
            EXPECT_EQ(MarkerAt(40, 40), redrawn) << "tick " << tick;
            EXPECT_EQ(MarkerAt(10, 10), !redrawn) << "tick " << tick;
        }
    }
}

TEST_F(PanelMinimapTest, ComposesTheViewRectangleAndRedrawsInFullOnRequest) {
    GetMapView()->originX = 40;
    GetMapView()->originY = 40;
    TickAndPaint();
    const uint16_t frame = MinimapColoursFor(false).viewFrame;
    // The view's centre (52, 49) with the 800-wide frame of 25 x 19.
    EXPECT_EQ(fixture_.Pixel(0, MinimapX + 40, MinimapY + 40), frame);
    EXPECT_EQ(fixture_.Pixel(0, MinimapX + 64, MinimapY + 58), frame);
    unit_->sprite->MoveSpriteToTile(70, 70);
    RedrawPanelMinimap();
    // The next step draws nothing new by itself (17), but the request makes it a full draw.
    TickAndPaint();
    EXPECT_TRUE(MarkerAt(70, 70));
    EXPECT_FALSE(MarkerAt(10, 10));
}

// The mouse-scheme handler the minimap window orders through, recorded.
struct SchemeCall {
    int32_t event;
    uint8_t left;
    int32_t x, y;
};
std::vector<SchemeCall>& SchemeCalls() {
    static std::vector<SchemeCall> calls;
    return calls;
}
bool RecordScheme(int32_t event, uint8_t left, int32_t x, int32_t y, uint8_t, BattleCommand&,
                  uint8_t) {
    SchemeCalls().push_back({event, left, x, y});
    return false;
}

TEST_F(PanelMinimapTest, CentringAndOrderingButtonsFollowTheMouseScheme) {
    struct Case {
        uint8_t scheme;  // the options' byte: 1 centres with the left button
        uint32_t flags;  // 1 left, 2 right
        bool centres;
    };
    const Case cases[] = {{1, 1, true}, {1, 2, false}, {0, 2, true}, {0, 1, false}};
    GetBattleScreenState().mouseSchemeHandler = RecordScheme;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scheme " << int(c.scheme) << " flags " << c.flags);
        GetProgramOptions().options.mouseScheme = c.scheme;
        SchemeCalls().clear();
        MapView& view = *GetMapView();
        view.pendingOriginX = view.pendingOriginY = 0;
        InterfaceEvent press;
        press.code = ev::Press;
        press.controlId = MinimapControl;
        press.flags = c.flags;
        press.x = MinimapX + 64;  // cell (64, 32)
        press.y = MinimapY + 32;
        EXPECT_EQ(MinimapWindowHandler(&press), 0);
        // Held and moved: only the centring button keeps centring.
        InterfaceEvent held = press;
        held.code = ev::HeldMove;
        held.x = MinimapX + 100;  // cell (100, 100)
        held.y = MinimapY + 100;
        MinimapWindowHandler(&held);
        if (c.centres) {
            EXPECT_TRUE(SchemeCalls().empty());
            EXPECT_EQ(view.pendingOriginX, 100 - 12);
            EXPECT_EQ(view.pendingOriginY, 100 - 9);
        } else {
            ASSERT_EQ(SchemeCalls().size(), 1u);
            EXPECT_EQ(SchemeCalls()[0].event, 1);
            EXPECT_EQ(SchemeCalls()[0].left, c.flags == 1 ? 1 : 0);
            EXPECT_EQ(SchemeCalls()[0].x, press.x);
            EXPECT_EQ(view.pendingOriginX, 0);
        }
    }
    // Another control and a battle without a panel leave the view alone.
    GetProgramOptions().options.mouseScheme = 1;
    InterfaceEvent other;
    other.code = ev::Press;
    other.controlId = MinimapControl + 1;
    other.flags = 1;
    other.x = MinimapX + 64;
    other.y = MinimapY + 64;
    GetMapView()->pendingOriginX = 0;
    MinimapWindowHandler(&other);
    EXPECT_EQ(GetMapView()->pendingOriginX, 0);
    FreeControlPanel();
    other.controlId = MinimapControl;
    MinimapWindowHandler(&other);
    EXPECT_EQ(GetMapView()->pendingOriginX, 0);
}

// The real first scheme behind the window, its answer and record kept and nothing executed.
bool SchemeAResult = false;
BattleCommand SchemeACommand;
bool RecordSchemeA(int32_t event, uint8_t left, int32_t x, int32_t y, uint8_t flags,
                   BattleCommand& command, uint8_t seventh) {
    SchemeAResult = BattleMouseHandlerA(event, left, x, y, flags, command, seventh);
    SchemeACommand = command;
    return false;
}

TEST_F(PanelMinimapTest, ARightPressOrdersTheSelectionToTheMinimapCell) {
    GetProgramOptions().options.mouseScheme = 1;
    GetBattleScreenState().mouseSchemeHandler = RecordSchemeA;
    Unit* own = world_->AddUnit("AUIX", LocalSide(), 5, 5);
    ASSERT_NE(own, nullptr);
    ClearSelection();
    own->selected = 1;
    LinkIntoSelection(own);
    InterfaceEvent press;
    press.code = ev::Press;
    press.controlId = MinimapControl;
    press.flags = 2;
    press.x = MinimapX + 64;
    press.y = MinimapY + 32;
    MinimapWindowHandler(&press);
    ASSERT_TRUE(SchemeAResult);
    EXPECT_NE(SchemeACommand.kind, 0);
    EXPECT_EQ(SchemeACommand.x, 64);
    EXPECT_EQ(SchemeACommand.y, 32);
    ClearSelection();
}

}  // namespace
