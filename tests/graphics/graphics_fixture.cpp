/*
 * Brings a display up for tests without a real window or screen, and takes it down again.
 * Construction installs a manual clock and prepares a temporary folder and the program instance; a
 * start method then puts a catalogue into that folder and launches the display on it, with the
 * reason for a failed launch kept as text. The pixel helpers need a display that has been
 * launched. Destruction takes the display down first, then the archives, the clock, the program
 * state and the folder.
 */
#include "tests/graphics/graphics_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "graphics/pictures/picture_tables.h"
#include "graphics/pictures/pixel_colour.h"
#include "program/entry_state.h"

namespace graphicstest {

namespace fs = std::filesystem;

namespace {

tess::window::LResult QuietProc(tess::window::WindowHandle, uint32_t, tess::window::WParam,
                                tess::window::LParam) {
    return 0;
}

}  // namespace

GraphicsFixture::GraphicsFixture(tess::display::PixelFormat format)
    : format_(format), screen_(std::make_unique<tess::display::NullDisplayDevice>(format)) {
    tess::clock::InstallClock(&clock_);
    ResetProgramState();
    std::string pattern = (fs::temp_directory_path() / "tessgraphics-XXXXXX").string();
    // mkdtemp replaces the X characters inside pattern itself, so pattern holds the real folder
    // name afterwards. On failure folder_ is empty and the destructor removes nothing.
    folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    instance_.windows = &windows_;
    instance_.displayDevice = screen_.get();
    instance_.lockFolder = folder_;
    archives_.InitArchiveManager();
}

GraphicsFixture::~GraphicsFixture() {
    // display_ is set as soon as Launch has created a display, so one whose InitDisplay failed is
    // closed here too. It goes before the archive manager, which it was given by pointer.
    if (display_) {
        display_->CloseDisplay();
        DeleteDisplay();
    }
    archives_.ShutdownArchiveManager();
    tess::clock::InstallClock(nullptr);
    ResetProgramState();
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing out of the
    // destructor.
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

bool GraphicsFixture::Start(const CatalogueWriter& writer, int mode) {
    std::string error;
    if (!writer.Write(folder_, &error)) {
        failure_ = "writing the catalogue: " + error;
        return false;
    }
    const std::string archive = folder_ + "/" + TestArchive;
    // The archive is opened only if writing the catalogue left one in the folder.
    if (fs::exists(archive) && archives_.OpenArchive(archive, false, true) < 0) {
        failure_ = "opening the archive: " + archives_.GetArchiveErrorText();
        return false;
    }
    return Launch(folder_ + "/Vor4Gfx.rsg", mode);
}

bool GraphicsFixture::StartWithCatalogueBytes(const std::vector<uint8_t>& bytes, int mode) {
    const std::string path = folder_ + "/Vor4Gfx.rsg";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    return Launch(path, mode);
}

bool GraphicsFixture::Launch(const std::string& cataloguePath, int mode) {
    display_ = CreateDisplay();
    if (!display_) {
        failure_ = "no display";
        return false;
    }
    const bool ok = display_->InitDisplay(
        cataloguePath.c_str(), mode, &archives_, 1 << 30, &instance_, QuietProc, "IDI_TESSARUND",
        "VTQClass", "Vornhalt Tessarund II", tess::window::SW_SHOWNORMAL, 40, 0, nullptr);
    // The tests draw and read pixels on their own; no frame is presented meanwhile.
    display_->StopRenderThread();
    if (!ok) {
        failure_ = "InitDisplay failed with " + std::to_string(display_->ErrorCode()) + "/" +
                   std::to_string(static_cast<int32_t>(display_->ErrorSubCode())) + " " +
                   display_->CatalogueErrorText();
    }
    return ok;
}

uint16_t GraphicsFixture::Colour(uint8_t r, uint8_t g, uint8_t b) const {
    return PackDisplayColour(r, g, b, Is555());
}

uint16_t GraphicsFixture::Pixel(int32_t picture, int32_t x, int32_t y) {
    const tess::display::Surface* surface = display_->GetPictureSurface(picture);
    if (!surface || x < 0 || y < 0 || x >= surface->Width() || y >= surface->Height()) {
        // Records a non-fatal failure and returns 0, because the ASSERT macros need a function
        // that returns void.
        ADD_FAILURE() << "no pixel " << x << "," << y << " in picture " << picture;
        return 0;
    }
    return surface->PixelAt(x, y);
}

void GraphicsFixture::FillPicture(int32_t picture, uint16_t colour) {
    ASSERT_TRUE(display_->EnsurePictureLoaded(picture));
    tess::display::Surface* surface = display_->GetPictureSurface(picture);
    ASSERT_NE(surface, nullptr);
    surface->Fill(nullptr, colour);
}

std::string LayoutName(const ::testing::TestParamInfo<tess::display::PixelFormat>& info) {
    return info.param == tess::display::PixelFormat::Rgb555 ? "Rgb555" : "Rgb565";
}

}  // namespace graphicstest
