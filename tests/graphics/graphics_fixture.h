// A display for the graphics tests: null window system and null screen device in one pixel
// layout, a manual clock, and a catalogue written by a CatalogueWriter into a temporary folder
// whose archive "Test.rsq" holds the picture files. The render thread is stopped after start-up,
// so tests draw and read pixels without it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "frame/archives/archive_manager.h"
#include "graphics/display/display.h"
#include "platform/clock/clock.h"
#include "platform/display/display_device.h"
#include "platform/window/null_window_system.h"
#include "program/entry.h"
#include "sample/graphics/catalogue_writer.h"

namespace graphicstest {

// The archive the test pictures live in.
inline constexpr const char* TestArchive = "Test.rsq";

class GraphicsFixture {
public:
    explicit GraphicsFixture(tess::display::PixelFormat format);
    ~GraphicsFixture();
    GraphicsFixture(const GraphicsFixture&) = delete;
    GraphicsFixture& operator=(const GraphicsFixture&) = delete;

    // Writes the catalogue and the picture files, opens "Test.rsq" and starts the display in a
    // screen mode (0: 640 x 480). False (with the reason in Failure()) when any step fails.
    bool Start(const CatalogueWriter& writer, int mode = 0);
    // Starts the display on a catalogue file's bytes written as they are (for refused files).
    bool StartWithCatalogueBytes(const std::vector<uint8_t>& bytes, int mode = 0);
    const std::string& Failure() const { return failure_; }

    Display& display() { return *display_; }
    ArchiveManager& archives() { return archives_; }
    tess::clock::ManualClock& clock() { return clock_; }
    const std::string& Folder() const { return folder_; }
    bool Is555() const { return format_ == tess::display::PixelFormat::Rgb555; }

    // A display colour of 8-bit components in the fixture's layout.
    uint16_t Colour(uint8_t r, uint8_t g, uint8_t b) const;
    // A pixel of a surface picture (picture 0 is the back buffer), read through its surface.
    uint16_t Pixel(int32_t picture, int32_t x, int32_t y);
    // Fills a whole surface picture with one colour.
    void FillPicture(int32_t picture, uint16_t colour);

private:
    bool Launch(const std::string& cataloguePath, int mode);

    tess::display::PixelFormat format_;
    tess::clock::ManualClock clock_{100000};
    tess::window::NullWindowSystem windows_{clock_};
    std::unique_ptr<tess::display::NullDisplayDevice> screen_;
    ArchiveManager archives_;
    ProgramInstance instance_;
    Display* display_ = nullptr;
    std::string folder_;
    std::string failure_;
};

// Tests that run once per pixel layout.
class GraphicsLayoutTest : public ::testing::TestWithParam<tess::display::PixelFormat> {
protected:
    GraphicsFixture fixture_{GetParam()};
};

std::string LayoutName(const ::testing::TestParamInfo<tess::display::PixelFormat>& info);

#define TESS_GRAPHICS_LAYOUTS(suite)                                                               \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Layouts, suite,                                                                            \
        ::testing::Values(tess::display::PixelFormat::Rgb565, tess::display::PixelFormat::Rgb555), \
        ::graphicstest::LayoutName)

}  // namespace graphicstest
