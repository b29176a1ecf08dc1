// A battle world drawn into an in-memory screen (5-6-5, 800 x 600) for the drawing tests: a
// 20 x 20 map whose view (640 x 480) lies at the screen's origin, the interface picture of rings
// and bars and the group digits filled with a colour per source pixel, and small animation sets
// of one colour each for a figure, a building, the status icons and a particle (and the records
// of an animated building); a tree with a shadow row, a large keep, a wide flyer with a gap
// between its halves and the pile digits.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "graphics/sprites/animation_set.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/world/world_builder.h"

namespace drawtest {

// Palette indices the test frames are made of.
inline constexpr uint8_t BodyIndex = 10;
inline constexpr uint8_t TeamIndex = 226;
inline constexpr uint8_t NewLayerIndex = 30;
inline constexpr uint8_t IconIndexBase = 40;  // + frame
inline constexpr uint8_t ParticleIndex = 50;
inline constexpr uint8_t TreeIndex = 20;
inline constexpr uint8_t ShadowIndex = 250;  // a shadow-class pixel: darkens what lies under it
inline constexpr uint8_t KeepIndex = 60;
inline constexpr uint8_t DigitIndexBase = 70;  // + frame
inline constexpr uint8_t FlyerIndex = 90;

// Animation slots of the sets.
struct Slots {
    uint16_t figure = 0, building = 0, icons = 0, particle = 0;
    uint16_t animatedBuilding = 0;  // records only: nothing of it is drawn
    // 64 x 64 anchored at (32, 40), its bottom row shadow.
    uint16_t tree = 0;
    // 192 x 144 anchored at (96, 60): over a footprint of 4 x 4 cells and beside it.
    uint16_t keep = 0;
    // 120 x 16 anchored at (60, 15), two frames in two facings: only facing 0's frame 0 is drawn,
    // with columns 50..69 left transparent.
    uint16_t flyer = 0;
};

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The colour of a source pixel of the picture of rings and bars (and of the digits).
    uint16_t RingSource(int x, int y) const;
    uint16_t DigitSource(int x, int y) const;
    // The colour of a palette index in the test frames.
    uint16_t IndexColour(int index) const;
    uint16_t Px(int x, int y) { return fixture_.Pixel(0, x, y); }
    void ClearScreen() { fixture_.FillPicture(0, background_); }

    graphicstest::GraphicsFixture fixture_{tess::display::PixelFormat::Rgb565};
    std::unique_ptr<world_test::WorldBuilder> world_;
    Slots slots_;
    uint16_t background_ = 0;
};

}  // namespace drawtest
