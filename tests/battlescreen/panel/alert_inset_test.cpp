// The alert inset: its place in the minimap by the map's size and the frames it copies.
#include "battlescreen/panel/alert_inset.h"

#include <gtest/gtest.h>

#include <memory>

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/panel/control_panel.h"
#include "frontend/menu/main_menu.h"
#include "map/view/map_view.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/world/world_builder.h"
#include "world/objects/panel_notices.h"

namespace {

TEST(AlertInsetPlace, ScaledByEachAxisAndClippedToTheMinimap) {
    struct Case {
        int width, height, cellX, cellY;
        AlertInset expected;  // step, destY, destX, sourceY, sourceX, height, width
    };
    const Case cases[] = {
        // The corner cell shows only the lower right quarter, at the minimap's corner.
        {128, 128, 0, 0, {0, 0, 0, 32, 32, 32, 32}},
        // 192 cells: (150, 30) is centred on the minimap point (100, 20).
        {192, 192, 150, 30, {0, 0, 68, 12, 0, 52, 60}},
        {64, 64, 32, 32, {0, 32, 32, 0, 0, 64, 64}},
        {256, 256, 255, 255, {0, 95, 95, 0, 0, 33, 33}},
        // A map twice as wide as high: x by the width, y by the height.
        {128, 64, 64, 32, {0, 32, 32, 0, 0, 64, 64}},
        // Other sizes scale the same way and never leave the minimap.
        {100, 300, 99, 299, {0, 95, 94, 0, 0, 33, 34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " (" << c.cellX << ", " << c.cellY << ")");
        int x = -1;
        int y = -1;
        ASSERT_TRUE(AlertCellToMinimap(c.cellX, c.cellY, c.width, c.height, x, y));
        AlertInset inset;
        PlaceAlertInset(x, y, inset);
        EXPECT_EQ(inset.destX, c.expected.destX);
        EXPECT_EQ(inset.destY, c.expected.destY);
        EXPECT_EQ(inset.sourceX, c.expected.sourceX);
        EXPECT_EQ(inset.sourceY, c.expected.sourceY);
        EXPECT_EQ(inset.width, c.expected.width);
        EXPECT_EQ(inset.height, c.expected.height);
        EXPECT_LE(inset.destX + inset.width, 128);
        EXPECT_LE(inset.destY + inset.height, 128);
    }
    int x, y;
    EXPECT_FALSE(AlertCellToMinimap(1, 1, 0, 64, x, y));
}

Rgb24 FrameColour(int k) {
    return static_cast<Rgb24>(0x080808 + (k * 12 << 16));
}

TEST(AlertInsetFrames, PlaysOnceIntoTheOverlayAndIgnoresAlertsMeanwhile) {
    graphicstest::GraphicsFixture fixture(tess::display::PixelFormat::Rgb565);
    CatalogueWriter w;
    RgbImage frames(64 * 18, 64, 0);
    for (int k = 0; k <= 17; ++k) frames.Fill(64 * k, 0, 64, 64, FrameColour(k));
    PictureRecord record;
    record.archiveName = graphicstest::TestArchive;
    record.fileName = "Alert.bmp";
    record.width = frames.width;
    record.height = frames.height;
    w.SetPictureFile(AlertInsetPicture, record, EncodeBmp24(frames));
    w.SetBlankPicture(MinimapOverlayPicture, "minimap overlay", 128, 128);
    ASSERT_TRUE(fixture.Start(w, 1)) << fixture.Failure();
    ResetBattleScreenState();
    GetControlPanelGlobals() = ControlPanelGlobals{};
    world_test::WorldBuilder world(128);
    SetResolutionWidth(800);
    ASSERT_TRUE(CreateControlPanel());
    ControlPanel* panel = GetControlPanel();
    fixture.FillPicture(MinimapOverlayPicture, 0);
    auto overlay = [&](int x, int y) { return fixture.Pixel(MinimapOverlayPicture, x, y); };
    auto colour = [&](Rgb24 c) { return fixture.Colour(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF); };

    ShowMapAlertInset(0, 0);
    ShowMapAlertInset(100, 100);  // the running inset is not restarted
    EXPECT_EQ(panel->alert.destX, 0);
    for (int step = 1; step <= 16; ++step) {
        panel->drawNow.fill(0);
        ControlPanelTick(panel);
        // The lower right quarter of frame `step` at the minimap's corner, nothing beside it.
        EXPECT_EQ(overlay(0, 0), colour(FrameColour(step))) << step;
        EXPECT_EQ(overlay(31, 31), colour(FrameColour(step))) << step;
        EXPECT_EQ(panel->drawNow[1], 1);  // the minimap is redrawn
    }
    EXPECT_EQ(overlay(32, 32), 0);
    for (int step = 17; step < AlertInsetEndStep; ++step) ControlPanelTick(panel);
    EXPECT_EQ(overlay(0, 0), colour(FrameColour(16)));  // the last frame stays
    ControlPanelTick(panel);
    EXPECT_EQ(overlay(0, 0), colour(FrameColour(17)));
    EXPECT_EQ(GetControlPanelGlobals().alertActive, 0);
    ShowMapAlertInset(64, 64);  // idle again: a new alert starts
    EXPECT_EQ(GetControlPanelGlobals().alertActive, 1);
    EXPECT_EQ(panel->alert.destX, 32);
    FreeControlPanel();
}

}  // namespace
