// The terrain brush, the fill button and the minimap's navigation on a small battle world: what
// a press, a drag step and a hold paint, the fill's step by footprint, and the cell a minimap
// press centres on.
#include "editor/terrain/terrain_brush.h"

#include <gtest/gtest.h>

#include "editor/mode/editor_state.h"
#include "editor/screen/editor_screen.h"
#include "editor/terrain/terrain_page.h"
#include "interface/interface_types.h"
#include "map/view/map_view.h"
#include "terrain/grid/terrain_view.h"
#include "tests/world/world_builder.h"

namespace {

constexpr int16_t OneSquareTile = 1;
constexpr int16_t TwoByTwoTile = 2;
constexpr int16_t TwoWideTile = 3;

class TerrainBrushTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEditorState();
        world_ = std::make_unique<world_test::WorldBuilder>(128);
        MapView& v = *GetMapView();
        v.mapLoaded = 1;
        // The editor's view: 25 x 18 cells of the map from its top-left corner.
        v.viewCellsWide = 25;
        v.viewCellsHigh = 18;
        v.tiles[OneSquareTile].footprint = 0;
        v.tiles[TwoByTwoTile].footprint = 1;
        v.tiles[TwoWideTile].footprint = 2;
    }
    void TearDown() override {
        world_.reset();
        ResetEditorState();
    }
    static InterfaceEvent Event(uint32_t code, int x, int y) {
        InterfaceEvent e;
        e.code = code;
        e.x = x;
        e.y = y;
        return e;
    }
    static int16_t TileAt(int x, int y) {
        return static_cast<int16_t>(GetBaseTileIndex(GetMapView(), x, y));
    }
    static uint8_t PartAt(int column, int row) {
        return GetMapView()->grid[0][static_cast<size_t>(SquareIndex(column, row))].part;
    }

    std::unique_ptr<world_test::WorldBuilder> world_;
};

TEST_F(TerrainBrushTest, PressDragAndHoldPaintTheBrushTileUnderThePointer) {
    EditorState& s = GetEditorState();
    // No brush tile: a press paints nothing.
    PaintTerrain(Event(ev::Press, 40, 30));
    EXPECT_EQ(s.terrain.mapModified, 0);

    s.terrain.brushTile = OneSquareTile;
    // Screen (40, 30) is cell (1, 1); (360, 250) is cell (11, 10).
    PaintTerrain(Event(ev::Press, 40, 30));
    EXPECT_EQ(TileAt(1, 1), OneSquareTile);
    EXPECT_EQ(s.terrain.mapModified, 1);
    s.terrain.brushTile = TwoWideTile;
    PaintTerrain(Event(ev::HeldMove, 360, 250));
    EXPECT_EQ(TileAt(11, 10), TwoWideTile);
    // A hold paints again where the last press or drag step was, not where the tick points.
    s.terrain.brushTile = OneSquareTile;
    PaintTerrain(Event(ev::HeldTick, 40, 30));
    EXPECT_EQ(TileAt(11, 10), OneSquareTile);
    EXPECT_NE(TileAt(40, 40), OneSquareTile);

    // While a modal dialog is open nothing is painted.
    s.modalOpen = 1;
    s.terrain.brushTile = TwoWideTile;
    PaintTerrain(Event(ev::Press, 40, 30));
    EXPECT_EQ(TileAt(1, 1), OneSquareTile);
}

TEST_F(TerrainBrushTest, TheScreenRoutesMapPressesToTheBrushOnlyOnTheTerrainPage) {
    EditorState& s = GetEditorState();
    s.terrain.brushTile = TwoWideTile;
    s.page = editor_page::File;
    InterfaceEvent press = Event(ev::Press, 40, 30);
    EXPECT_EQ(EditorScreenHandler(&press), 0);
    EXPECT_NE(TileAt(1, 1), TwoWideTile);
    s.page = editor_page::Terrain;
    // A press on the bar's height never reaches the map.
    InterfaceEvent onBar = Event(ev::Press, 40, EditorMapAreaBottom);
    EditorScreenHandler(&onBar);
    EXPECT_EQ(s.terrain.mapModified, 0);
    EditorScreenHandler(&press);
    EXPECT_EQ(TileAt(1, 1), TwoWideTile);
    // A page's own dialog refuses presses on the map.
    s.subDialogOpen = 1;
    s.terrain.brushTile = OneSquareTile;
    EXPECT_EQ(EditorScreenHandler(&press), 1);
    EXPECT_EQ(TileAt(1, 1), TwoWideTile);
}

TEST_F(TerrainBrushTest, TheFillSetsATwoByTwoTileEvery20CellsAndOthersEvery10) {
    ASSERT_TRUE(FillMapWithTile(TwoByTwoTile));
    // Set at (0, 0), (20, 0) ...: square (1, 1) shows the fourth quarter of the tile at (0, 0),
    // which a 10-cell step would have overwritten with a tile of its own.
    EXPECT_EQ(TileAt(15, 15), TwoByTwoTile);
    EXPECT_EQ(PartAt(1, 1), 3);
    EXPECT_EQ(TileAt(127, 127), TwoByTwoTile);
    ASSERT_TRUE(FillMapWithTile(TwoWideTile));
    EXPECT_EQ(TileAt(15, 5), TwoWideTile);
    EXPECT_EQ(PartAt(1, 0), 0);
    EXPECT_EQ(TileAt(127, 127), TwoWideTile);
    EXPECT_FALSE(FillMapWithTile(-1));
}

TEST_F(TerrainBrushTest, AMinimapPressCentresTheViewOnThePointedCell) {
    struct Case {
        int mapWidth, mapHeight, x, y, cellX, cellY;
    };
    const Case cases[] = {
        {64, 64, 11, 459, 0, 0},       // the top-left pixel: cell (0, 0)
        {128, 128, 75, 491, 64, 32},   // one cell a pixel
        {256, 256, 75, 491, 128, 64},  // two cells a pixel
        {64, 64, 12, 460, 0, 0},       // half a cell rounds towards zero
        {192, 64, 138, 586, 190, 63},  // the bottom-right pixel of a wide map
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        MinimapClickCell(c.x, c.y, c.mapWidth, c.mapHeight, x, y);
        EXPECT_EQ(x, c.cellX) << c.mapWidth << " at " << c.x;
        EXPECT_EQ(y, c.cellY) << c.mapHeight << " at " << c.y;
    }
    InterfaceEvent press = Event(ev::Press, 75, 491);
    press.controlId = 98;
    EXPECT_EQ(EditorBarHandler(&press), 0);
    // Cell (64, 32) in the middle of a 25 x 18 view.
    EXPECT_EQ(GetMapView()->pendingOriginX, 64 - 12);
    EXPECT_EQ(GetMapView()->pendingOriginY, 32 - 9);
}

TEST_F(TerrainBrushTest, ATickScrollsAtTheEdgeCountsItsTicksAndKeepsScrollingUnderADialog) {
    EditorState& s = GetEditorState();
    MapView& v = *GetMapView();
    v.originX = v.pendingOriginX = v.lastOriginX = 10;
    v.originY = v.pendingOriginY = v.lastOriginY = 10;
    s.unitPlaceTicks = 1000;
    s.buildingPlaceTicks = 999;
    s.acknowledgeTicks = 5000;
    // A page's own dialog is open: presses are refused, the tick still runs.
    s.subDialogOpen = 1;
    InterfaceEvent tick = Event(ev::Tick, 0, 599);
    EXPECT_EQ(EditorScreenHandler(&tick), 0);
    EXPECT_EQ(v.originX, 8);
    EXPECT_EQ(v.originY, 12);
    EXPECT_EQ(s.unitPlaceTicks, 100);
    EXPECT_EQ(s.buildingPlaceTicks, 1000);
    EXPECT_EQ(s.acknowledgeTicks, 5001);
    // In the middle of the screen nothing scrolls.
    tick = Event(ev::Tick, 400, 300);
    EditorScreenHandler(&tick);
    EXPECT_EQ(v.originX, 8);
    EXPECT_EQ(v.originY, 12);
}

TEST(EditorScreen, ThePointerOnAnEdgeScrollsTwoCellsThatWay) {
    struct Case {
        int x, y, originX, originY;
        bool applied;
    };
    const Case cases[] = {
        {400, 300, 10, 10, false}, {0, 300, 8, 10, true},    {799, 300, 12, 10, true},
        {400, 0, 10, 8, true},     {400, 599, 10, 12, true}, {0, 599, 8, 12, true},
        {-5, 700, 8, 12, true},
    };
    for (const Case& c : cases) {
        int x = 10, y = 10;
        EXPECT_EQ(EdgeScrollOrigin(c.x, c.y, 800, 600, x, y), c.applied) << c.x << "," << c.y;
        EXPECT_EQ(x, c.originX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.originY) << c.x << "," << c.y;
    }
}

}  // namespace
