// Interface windows drawn by the program's real display in memory: what their controls leave on
// the back buffer while they fade, and shapes drawn with "no colour".
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/display/display.h"
#include "graphics/layers/layer_effects.h"
#include "interface/interface_system.h"
#include "platform/clock/clock.h"
#include "sample/interface/rsf_writer.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/interface/interface_fixture.h"

namespace {

using graphicstest::GraphicsFixture;
using tess::display::PixelFormat;

// Opens small windows through the interface system, lets the real display compose them, and
// compares single pixels of the result. DisplayFile holds the window definitions in memory, the
// fixture turns them into tables for the system, and Frame moves the test clock and composes, so
// effects advance only as far as a test asks. The window numbers are indices into the file's
// window list, where index 0 stays empty.
constexpr int32_t EntryWindow = 1;
constexpr int32_t ShapeWindow = 2;

rsf::File DisplayFile() {
    rsf::File f;
    f.textGroups = {{"Zero"}};
    f.definitions = {
        rsf::TextEntry(300, 6, 40, 20, 10, 1, false, 0, 0, 0, false, rsf::Rgb(255, 0, 0)),
        rsf::Shape(400, 19, 20, 20, rsf::NoColour),
        rsf::Shape(401, 21, 20, 20, rsf::Rgb(0, 0, 255), rsf::NoColour, rsf::Rgb(0, 0, 255)),
        rsf::Shape(402, 20, 20, 20, rsf::NoColour, rsf::Rgb(0, 255, 0)),
    };
    f.windows.resize(3);
    f.windows[EntryWindow].controls = {{300, 0, 0, 0, 1}};
    // With the window opened at (100, 100), the 20-pixel shapes begin at x 100, 130 and 160, which
    // is where the last test's sample points come from.
    f.windows[ShapeWindow].controls = {{400, 0, 0, 0, 1}, {401, 0, 30, 0, 1}, {402, 0, 60, 0, 1}};
    f.screens.resize(1);
    return f;
}

class InterfaceOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fixture_.Start(CatalogueWriter{})) << fixture_.Failure();
        InterfaceTables tables;
        InterfaceLoadError error;
        ASSERT_TRUE(BuildTables(DisplayFile(), tables, error));
        // The system is handed the display's graphics, so the fixture must have started the
        // display before this point.
        ui_ = std::make_unique<InterfaceSystem>(&DisplayGraphics());
        ASSERT_TRUE(ui_->InitWithTables(std::move(tables), nullptr));
    }
    void TearDown() override {
        if (ui_) ui_->ReleaseInterfaceSystem();
        ui_.reset();
    }
    // One presented frame: 40 ms later, effects stepped, layers composed on the back buffer.
    void Frame() {
        // The clock moves first, because the layer animations are stepped to its time and the
        // composition then shows the state they reached.
        fixture_.clock().Advance(40);
        display().StepMovingLayers();
        display().StepLayerAnimations(tess::clock::TimeGetTime());
        display().ComposeLayers();
    }
    Display& display() { return fixture_.display(); }
    uint16_t Pixel(int32_t x, int32_t y) { return fixture_.Pixel(0, x, y); }

    GraphicsFixture fixture_{PixelFormat::Rgb565};
    std::unique_ptr<InterfaceSystem> ui_;
};

TEST_F(InterfaceOnDisplay, FadingWindowDrawsItsControlsWhereTheyStandAndNowhereElse) {
    for (const int32_t effect : {LayerEffectFadeOut, LayerEffectShrink}) {
        SCOPED_TRACE(effect);
        fixture_.FillPicture(0, 0);
        ASSERT_TRUE(ui_->OpenWindow(EntryWindow, 300, 200, 10, nullptr));
        Frame();
        ASSERT_EQ(Pixel(310, 210), 0xF800) << "the entry's red background";
        ASSERT_TRUE(ui_->HideWindow(EntryWindow, effect, 800, false));
        // Five frames are 200 ms of the 800, so the effect is a quarter through.
        for (int i = 0; i < 5; ++i) Frame();
        // The entry sits at (0, 0) in its window and measures 40 by 20, so drawing it without the
        // window's offset of (300, 200) would cover this point.
        EXPECT_EQ(Pixel(10, 10), 0) << "nothing is painted on the screen's corner";
        EXPECT_EQ(Pixel(2, 2), 0);
        if (effect == LayerEffectFadeOut)
            EXPECT_NE(Pixel(310, 210), 0) << "the entry is still fading where it stands";
        ASSERT_TRUE(ui_->CloseWindow(EntryWindow));
        Frame();
    }
}

TEST_F(InterfaceOnDisplay, RevealedWindowGrowsInPlace) {
    fixture_.FillPicture(0, 0);
    ASSERT_TRUE(ui_->OpenWindow(EntryWindow, 300, 200, 10, nullptr));
    ASSERT_TRUE(ui_->HideWindow(EntryWindow, 0, 0, false));
    Frame();
    ASSERT_TRUE(ui_->RevealWindow(EntryWindow, LayerEffectFadeIn, 400));
    // Twelve frames are 480 ms, past the 400 ms of the fade.
    for (int i = 0; i < 12; ++i) Frame();
    EXPECT_EQ(Pixel(10, 10), 0);
    EXPECT_EQ(Pixel(310, 210), 0xF800) << "fully shown after its time";
}

TEST_F(InterfaceOnDisplay, ShapesInNoColourDrawNothing) {
    const uint16_t grey = fixture_.Colour(80, 80, 80);
    fixture_.FillPicture(0, grey);
    display().InvalidateScreen();
    ASSERT_TRUE(ui_->OpenWindow(ShapeWindow, 100, 100, 10, nullptr));
    Frame();
    EXPECT_EQ(Pixel(110, 110), grey) << "filled shape in no colour";
    EXPECT_EQ(Pixel(140, 110), grey) << "gradient with a stop in no colour";
    EXPECT_EQ(Pixel(160, 100), grey) << "bevel's first edge in no colour";
    // The bevel spans x 160 to 179, so this is its last column.
    EXPECT_EQ(Pixel(179, 110), fixture_.Colour(0, 255, 0)) << "bevel's second edge drawn";
    EXPECT_EQ(Pixel(170, 110), grey) << "inside of the bevel";
}

}  // namespace
