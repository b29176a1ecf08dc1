/*
 * Brings the game's screen up and takes it down again. Start-up runs from the mode choice to the
 * main window, the graphics catalogue, the screen device with its back buffer, and last the render
 * thread; a failing required step ends it with false. Shutdown stops the thread before it frees
 * what was built. One atomic flag admits a single live Display, while a global pointer holds the
 * program's own. The window system and the screen device are borrowed from the program instance,
 * so they are used here but not deleted.
 */
#include "graphics/display/display.h"

#include <algorithm>
#include <memory>
#include <new>

#include "frame/system/logs.h"
#include "frame/system/program_instance.h"
#include "graphics/display/mouse_cursor.h"
#include "graphics/layers/screen_layers.h"
#include "platform/clock/clock.h"

namespace {

// The display-exists flag beside the object.
std::atomic<bool> g_displayExists{false};
std::unique_ptr<Display> g_display;

// Writes the display's start-up lines one indent deeper than its caller's, and goes back on
// every way out.
class LogDeeper {
public:
    LogDeeper() { LogIndent(StartupLog(), 1); }
    ~LogDeeper() { LogIndent(StartupLog(), 2); }
    LogDeeper(const LogDeeper&) = delete;
    LogDeeper& operator=(const LogDeeper&) = delete;
};

}  // namespace

Display::Display()
    : layers_(std::make_unique<LayerTable>()), cursor_(std::make_unique<CursorBlock>()) {
    // The exchange tests and sets the flag in one step, so of two constructions at once only one
    // gets through. A refused object keeps constructed_ false, and its destructor then leaves the
    // flag to the display that owns it.
    if (g_displayExists.exchange(true)) {
        SetError(DisplayErrorCreatedTwice, 0);
        return;
    }
    constructed_ = true;
}

Display::~Display() {
    // After an explicit CloseDisplay constructed_ is false, so nothing is freed twice.
    if (constructed_) CloseDisplay();
}

bool Display::InitDisplay(const char* catalogue, int modeIndex, ArchiveManager* archives,
                          int32_t cacheLimit, const ProgramInstance* instance,
                          tess::window::WindowProc windowProc, const char* iconName,
                          const char* className, const char* title, int showCommand,
                          uint32_t frameInterval, uint8_t windowed,
                          AfterWindowCallback afterWindow) {
    LogDeeper deeper;
    if (!constructed_) return false;  // the constructor refused this object

    // FreeDisplayResources raises this flag, so it is lowered here for a display that is
    // initialised again after it.
    closing_ = 0;
    windowed_ = windowed;
    archives_ = archives;
    // Without an instance windows_ keeps its old value, null on a new object. Windowed start-up
    // then stops at the depth check with 0 bits, and full screen stops in CreateMainWindow.
    if (instance) {
        windows_ = instance->windows;
        device_ = instance->displayDevice;
        lockFolder_ = instance->lockFolder;
    }
    if (!archives_) {
        ready_ = 0;
        SetError(DisplayErrorNoArchives, 0);
        return false;
    }

    // Index 2 gives 1024x768. An index outside 0 to 4 is no error: the size and depth stay as they
    // were, which is zero on a new object.
    if (modeIndex >= 0 && modeIndex < DisplayModeCount) {
        width_ = DisplayModes[modeIndex].width;
        height_ = DisplayModes[modeIndex].height;
        depth_ = 16;
    }
    presentRect_ = {0, 0, width_, height_};
    LogPrintf(StartupLog(), "Selected graphics mode %dx%dx%d", width_, height_,
              static_cast<int>(depth_));

    if (windowed_) {
        LogPrintf(StartupLog(), "Opening up in windowed mode");
        const int bits = windows_ ? windows_->GetDesktopBitsPerPixel() : 0;
        // The sub-code carries the depth that was found: an 8-bit desktop gives error 5026 with
        // sub-code 8.
        if (bits < 15) {
            ready_ = 0;
            SetError(DisplayErrorDesktopDepth, static_cast<uint32_t>(bits));
            return false;
        }
    }

    if (!CreateMainWindow(windowProc, iconName, className, title, showCommand)) {
        ready_ = 0;
        SetError(DisplayErrorNoWindow, 0);
        LogPrintf(StartupLog(), "Error opening up main window");
        return false;
    }

    // The callback runs before the catalogue and the device are touched, so the window is all this
    // call has to undo.
    if (afterWindow && afterWindow(window_) != 0) {
        DestroyMainWindow();
        return false;
    }

    LogPrintf(StartupLog(), "Read in RSG file");
    if (!LoadGraphicsCatalogue(catalogue)) return false;

    LogPrintf(StartupLog(), "Initialize DirectDraw");
    if (!OpenDirectDraw()) {
        ready_ = 0;
        return false;
    }

    InitMouseCursor();  // without it the system cursor stays in use

    // The render thread reads the schedule, so it is set before the thread starts.
    const uint32_t now = tess::clock::TimeGetTime();
    frameInterval_ = frameInterval;
    // With now at 1000 and an interval of 40, the first frame is due at 1040 and the first cache
    // ageing at 6000.
    nextFrameTime_ = now + frameInterval;
    cacheLimit_ = cacheLimit;
    nextAgeingTime_ = now + 5000;
    ready_ = 1;
    initialised_ = 1;
    StartRenderThread();
    return true;
}

bool Display::CreateMainWindow(tess::window::WindowProc windowProc, const char* iconName,
                               const char* className, const char* title, int showCommand) {
    if (!windows_) return false;
    tess::window::WindowDesc desc;
    // Null names become empty strings, so no null pointer reaches the description.
    desc.className = className ? className : "";
    desc.title = title ? title : "";
    desc.iconName = iconName ? iconName : "";
    desc.proc = windowProc;
    desc.doubleClicks = true;
    desc.windowed = windowed_ != 0;
    desc.width = width_;
    desc.height = height_;
    desc.showCommand = showCommand;
    desc.lockFolder = lockFolder_;
    // A window of this class and title that exists already (in this or another process) makes
    // the window system refuse: the program runs once.
    window_ = windows_->CreateMainWindow(desc);
    if (window_ == 0) return false;

    clientOriginX_ = 0;
    clientOriginY_ = 0;
    if (windowed_) {
        // Keep the window's corner inside the desktop's usable area.
        const tess::window::Rect work = windows_->GetWorkArea();
        int32_t x = 0;
        int32_t y = 0;
        windows_->GetClientOrigin(window_, x, y);
        // Only the left and top edges are held: a client origin of (5, -10) with a work area
        // starting at (0, 30) moves to (5, 30). The call also records the origin that replaces the
        // zeros above.
        PlaceMainWindow(std::max(x, work.x), std::max(y, work.y));
    }
    return true;
}

void Display::DestroyMainWindow() {
    // The window may be gone already, hence the IsWindow test. Clearing the handle makes a second
    // call do nothing.
    if (window_ != 0 && windows_ && windows_->IsWindow(window_)) windows_->DestroyWindow(window_);
    window_ = 0;
}

bool Display::OpenDirectDraw() {
    LogPrintf(StartupLog(), "Creating DirectDraw Object");
    if (!device_) {
        SetError(DisplayErrorNoDevice, 0);
        return false;
    }
    LogPrintf(StartupLog(), "Get Exclusive mode");
    if (!device_->Open(window_)) {
        SetError(DisplayErrorCooperation, 0);
        return false;
    }
    // The device's memory primary has the screen's size in both modes; only full screen changes
    // what the screen shows.
    if (!windowed_) LogPrintf(StartupLog(), "Set Display mode");
    if (!device_->SetMode(width_, height_)) {
        SetError(DisplayErrorMode, 0);
        return false;
    }
    LogPrintf(StartupLog(), "Create Primary Surface");
    if (!device_->Primary()) {
        SetError(DisplayErrorPrimary, 0);
        return false;
    }
    LogPrintf(StartupLog(), "Create Back Buffer");
    backBuffer_ = device_->CreateSurface(width_, height_);
    if (!backBuffer_) {
        SetError(DisplayErrorBackBuffer, 0);
        return false;
    }

    tess::display::Surface::LockInfo info;
    // The lock serves only to read the colour masks. Any layout other than 555 counts as 565, and
    // if the lock fails is555_ keeps its earlier value.
    if (backBuffer_->Lock(nullptr, info) == tess::display::SurfaceResult::Ok) {
        if (tess::display::FormatFromMasks(info.masks) == tess::display::PixelFormat::Rgb555) {
            is555_ = 1;
            LogPrintf(StartupLog(), "This surface is a 555 surface");
        } else {
            is555_ = 0;
            LogPrintf(StartupLog(), "This surface is a 565 surface");
        }
        backBuffer_->Unlock();
    }
    screenTargetIsBackBuffer_ = 1;
    // The new back buffer is shown whole once.
    dirty_.fullRedraw = 1;

    LogPrintf(StartupLog(), "Initialize DirectDraw Gamma");
    hasGamma_ = device_->HasGammaControl();
    if (hasGamma_) {
        gammaRed_ = 0xFFFF;
        gammaGreen_ = 0xFFFF;
        gammaBlue_ = 0xFFFF;
    }
    LogPrintf(StartupLog(), "DirectDraw has been successfully opened");
    return true;
}

void Display::CloseDirectDraw() {
    hasGamma_ = false;
    // The back buffer came from the device, so it goes before the device closes.
    backBuffer_.reset();
    if (device_) device_->Close();
}

void Display::CloseDisplay() {
    // A refused object must stop here, or it would clear the flag of the display that is really in
    // use.
    if (!constructed_) return;
    FreeDisplayResources();
    constructed_ = false;
    g_displayExists = false;
}

void Display::FreeDisplayResources() {
    // The order matters: the render thread uses the cursor and surfaces, so it ends first, and the
    // device closes before the window it was opened on is destroyed.
    closing_ = 1;
    StopRenderThread();
    FreeMouseCursor();
    CloseDirectDraw();
    DestroyMainWindow();
    FreeGraphicsCatalogue();
    ready_ = 0;
}

tess::display::Surface* Display::GetPrimarySurface() const {
    return device_ ? device_->Primary() : nullptr;
}

void Display::ScreenToDesktop(int32_t x, int32_t y, int32_t& outX, int32_t& outY) const {
    // With a client origin of (100, 50), screen point (10, 20) becomes desktop point (110, 70);
    // DesktopToScreen reverses this. The inputs are copies, so the outputs may be the caller's
    // same variables.
    outX = windowed_ ? x + clientOriginX_ : x;
    outY = windowed_ ? y + clientOriginY_ : y;
}

void Display::DesktopToScreen(int32_t x, int32_t y, int32_t& outX, int32_t& outY) const {
    outX = windowed_ ? x - clientOriginX_ : x;
    outY = windowed_ ? y - clientOriginY_ : y;
}

void Display::SetCursorFrameFlags(uint8_t betweenFrames, uint8_t inFrames) {
    // Each flag is atomic by itself, but the pair is not: a reader can see the first new and the
    // second still old.
    cursorBetweenFrames_ = betweenFrames;
    cursorInFrames_ = inFrames;
}

void Display::RecordClientOrigin() {
    if (windows_ && window_) windows_->GetClientOrigin(window_, clientOriginX_, clientOriginY_);
}

void Display::PlaceMainWindow(int32_t x, int32_t y) {
    if (!windowed_ || !windows_ || !window_) return;
    windows_->SetClientOrigin(window_, x, y);
    // The origin is read back from the window system rather than taken from x and y, so the
    // coordinate conversions follow where the window really stands.
    RecordClientOrigin();
    InvalidateScreen();
}

void Display::MinimizeMainWindow() {
    if (windows_ && window_) windows_->ShowWindow(window_, tess::window::SW_MINIMIZE);
}

Display* GetDisplay() {
    return g_display.get();
}

Display* CreateDisplay() {
    // The old display must go first. The reset below builds the new object before deleting the old
    // one, so the constructor would find the flag still set and refuse with 5003.
    g_display.reset();
    g_display.reset(new (std::nothrow) Display());
    return g_display.get();
}

void DeleteDisplay() {
    // Pointers obtained earlier from GetDisplay dangle after this.
    g_display.reset();
}

bool DisplayExists() {
    // This turns false at CloseDisplay, even while GetDisplay still returns the closed object.
    return g_displayExists.load();
}
