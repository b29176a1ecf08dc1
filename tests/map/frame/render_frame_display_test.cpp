// One frame of the battle view on the display's back buffer (null screen device): the first frame
// draws the whole view, a later one only its listed rectangles, and without a map the view is
// black.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "map/frame/render_frame.h"
#include "map/map_state.h"
#include "map/requests/cursor_object.h"
#include "map/terrain/terrain_draw.h"
#include "map/terrain/tile_bitmaps.h"
#include "map/view/view_geometry.h"
#include "terrain/terrain_state.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/map/terrain/terrain_test_support.h"

namespace {

constexpr int32_t StripPicture = 1;
constexpr int StripHeight = 45;

class RenderFrame : public graphicstest::GraphicsLayoutTest {
protected:
    void SetUp() override {
        CatalogueWriter writer;
        writer.SetBlankPicture(StripPicture, "Strip", 640, StripHeight);
        writer.Picture(StripPicture)->purgeable = 0;
        ASSERT_TRUE(fixture_.Start(writer)) << fixture_.Failure();
        ResetMapState();
        GetTerrainState().view = std::make_unique<MapView>();
        MapView& v = *GetMapView();
        v.tileCount = 1;
        v.ownPalette[0] = 1;
        for (auto& e : v.grid[1]) e.slot = -1;
        v.ready = v.mapLoaded = 1;
        v.mapWidth = v.mapHeight = 64;
        v.viewWidth = 640;
        v.viewHeight = 400;
        v.viewCellsWide = 20;
        v.viewCellsHigh = 17;
        v.bitmapBudget = 1 << 24;
        v.pixelFormat555 = fixture_.Is555() ? 1 : 0;
        v.fullRedraw = 1;
        v.resourceCounterLayout = 0;
        const auto file = terraintest::MakeBitmap(
            320, 240, [](int x, int y) { return static_cast<uint8_t>((x + y) % 200); });
        ASSERT_TRUE(ConvertTileBitmap(&v, file.data(), file.size(), "T.BMP", true, 0));
        v.tiles[0].bitmapLoaded = 1;
    }
    void TearDown() override { ResetMapState(); }
    MapView& View() { return *GetMapView(); }
    uint16_t Terrain(int x, int y) {
        return GetTilePaletteSet(&View(), 0)->Palette(0)[(x % 320 + y % 240) % 200];
    }
};

TEST_P(RenderFrame, ADirtyFrameChangesTheBackBufferOnlyInsideItsRectangles) {
    ASSERT_TRUE(RenderMapView(&View(), 0, -1, -1, -1, -1));
    EXPECT_EQ(fixture_.Pixel(0, 5, 7), Terrain(5, 7));
    EXPECT_EQ(fixture_.Pixel(0, 639, 399), Terrain(639, 399));
    EXPECT_EQ(View().fullRedraw, 0);
    EXPECT_EQ(View().dirtyCount, 0) << "every frame ends with an empty list";

    fixture_.FillPicture(0, 0x1234);
    AddDirtyRect(&View(), 96, 48, 64, 48, false);
    ASSERT_TRUE(RenderMapView(&View(), 0, -1, -1, -1, -1));
    EXPECT_EQ(fixture_.Pixel(0, 96, 48), Terrain(96, 48));
    EXPECT_EQ(fixture_.Pixel(0, 159, 95), Terrain(159, 95));
    for (auto [x, y] : {std::pair{95, 48}, {160, 60}, {100, 47}, {100, 96}, {5, 7}}) {
        EXPECT_EQ(fixture_.Pixel(0, x, y), 0x1234) << x << "," << y;
    }
    // Nothing listed: nothing drawn.
    fixture_.FillPicture(0, 0x1234);
    ASSERT_TRUE(RenderMapView(&View(), 0, -1, -1, -1, -1));
    EXPECT_EQ(fixture_.Pixel(0, 100, 60), 0x1234);
}

// The dialog over the view: a sprite under it that reaches into a listed rectangle is drawn whole,
// past the rectangle, so the dialog is drawn again over the whole view, not only the rectangle.
std::vector<std::array<int, 4>> dialogDraws;
TEST_P(RenderFrame, ADialogOverTheViewIsDrawnWholeAfterEveryRectangle) {
    ASSERT_TRUE(RenderMapView(&View(), 0, -1, -1, -1, -1));
    const CursorObjectDialog saved = GetCursorObjectDialog();
    GetCursorObjectDialog().draw = [](PopupDialog*, int x, int y, int w, int h) {
        dialogDraws.push_back({x, y, w, h});
    };
    alignas(16) unsigned char stand[64] = {};
    View().cursorObject = reinterpret_cast<PopupDialog*>(stand);
    dialogDraws.clear();
    AddDirtyRect(&View(), 96, 48, 64, 48, false);
    ASSERT_TRUE(RenderMapView(&View(), 0, -1, -1, -1, -1));
    View().cursorObject = nullptr;
    GetCursorObjectDialog() = saved;
    ASSERT_FALSE(dialogDraws.empty());
    for (const auto& d : dialogDraws) EXPECT_EQ(d, (std::array<int, 4>{0, 0, 640, 400}));
}

TEST_P(RenderFrame, WithoutAMapTheViewIsBlack) {
    View().mapLoaded = 0;
    fixture_.FillPicture(0, 0x1234);
    ASSERT_TRUE(RenderMapView(&View(), 0, -1, -1, -1, -1));
    EXPECT_EQ(fixture_.Pixel(0, 300, 200), fixture_.Colour(0, 0, 0));
    EXPECT_EQ(fixture_.Pixel(0, 639, 399), fixture_.Colour(0, 0, 0));
    EXPECT_EQ(fixture_.Pixel(0, 300, 450), 0x1234) << "below the view";
}

// The panel's top edge lies over the view's bottom rows. A scroll moves the old picture, the edge
// with it: whichever way the view moves, the edge's rows show the edge again after the frame, and
// the moved copy of it is drawn over by the ground.
TEST_P(RenderFrame, AScrolledFrameKeepsThePanelEdgeOverTheViewBottom) {
    const uint16_t edge = fixture_.Colour(200, 40, 40);
    fixture_.FillPicture(StripPicture, edge);
    SetViewBottomStrip(&View(), StripPicture, 640, StripHeight);
    const int top = View().viewHeight - StripHeight;
    const struct {
        int dx, dy;
    } scrolls[] = {{0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 0}, {0, -2}, {2, 2}};
    for (const auto& s : scrolls) {
        View().originX = View().pendingOriginX = 10;
        View().originY = View().pendingOriginY = 10;
        View().fullRedraw = 1;
        ASSERT_TRUE(RenderMapView(&View(), 0, -1, -1, -1, -1));
        ASSERT_EQ(fixture_.Pixel(0, 300, top), edge);
        View().pendingOriginX = 10 + s.dx;
        View().pendingOriginY = 10 + s.dy;
        ApplyPendingScroll(&View());
        ASSERT_TRUE(RenderMapView(&View(), 0, -1, -1, -1, -1));
        for (int y = top; y < View().viewHeight; y += 4) {
            for (int x : {0, 37, 300, 639}) {
                ASSERT_EQ(fixture_.Pixel(0, x, y), edge)
                    << "scroll " << s.dx << "," << s.dy << " at " << x << "," << y;
            }
        }
        for (int y = top - 2 * StripHeight; y < top; y += 4) {
            ASSERT_NE(fixture_.Pixel(0, 300, y), edge)
                << "scroll " << s.dx << "," << s.dy << " above the edge at " << y;
        }
    }
}

TESS_GRAPHICS_LAYOUTS(RenderFrame);

}  // namespace
