// The Display: the one object through which the game reaches the screen.
//
// It owns the main window, the screen's surfaces (the "primary" of the screen device and a back
// buffer of the screen's size in memory), the screen mode, the render thread's schedule and the
// display mutex. The main thread draws into the back buffer; the render thread composes it every
// frame interval (40 ms) and copies what changed into the primary surface, under the display
// mutex. The primary reaches the real screen only on the main thread: the main loop calls
// ShowPresentedFrame, which hands the newest presented frame to the screen device (the window
// system may only be used from the main thread).
//
// Failures set an error code and sub-code (5001 to 5026) and return false; nothing is thrown.
// A global pointer holds the program's display (GetDisplay).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "graphics/display_mutex.h"
#include "platform/display/display_device.h"
#include "platform/window/window.h"

class ArchiveManager;
struct ProgramInstance;

// Error codes.
inline constexpr uint32_t DisplayErrorFileNotOpened = 5001;   // catalogue file not opened
inline constexpr uint32_t DisplayErrorNoMemory = 5002;        // tables or a picture's data block
inline constexpr uint32_t DisplayErrorCreatedTwice = 5003;    // a second Display was constructed
inline constexpr uint32_t DisplayErrorNoDevice = 5004;        // the screen device is missing
inline constexpr uint32_t DisplayErrorShortRead = 5008;       // catalogue short or wrong header
inline constexpr uint32_t DisplayErrorBadFont = 5010;         // font number beyond the font table
inline constexpr uint32_t DisplayErrorNoMutex = 5011;         // the display mutex was not created
inline constexpr uint32_t DisplayErrorNoWindow = 5012;        // main window not created
inline constexpr uint32_t DisplayErrorCooperation = 5013;     // the device refused the window
inline constexpr uint32_t DisplayErrorInterface = 5014;       // a surface interface query failed
inline constexpr uint32_t DisplayErrorMode = 5015;            // display mode refused
inline constexpr uint32_t DisplayErrorPrimary = 5016;         // primary surface not created
inline constexpr uint32_t DisplayErrorBackBuffer = 5017;      // back buffer not created
inline constexpr uint32_t DisplayErrorSurface = 5018;         // off-screen surface not created
inline constexpr uint32_t DisplayErrorPictureFile = 5019;     // picture file unusable
inline constexpr uint32_t DisplayErrorNoArchives = 5020;      // InitDisplay without archives
inline constexpr uint32_t DisplayErrorNotLoaded = 5021;       // picture not loaded
inline constexpr uint32_t DisplayErrorNotLocked = 5022;       // picture surface not locked
inline constexpr uint32_t DisplayErrorAlreadyLocked = 5023;   // picture already locked
inline constexpr uint32_t DisplayErrorBlit = 5024;            // a blit failed
inline constexpr uint32_t DisplayErrorNoLayer = 5025;         // no free screen layer
inline constexpr uint32_t DisplayErrorDesktopDepth = 5026;    // windowed on a desktop below 15 bits

// The screen sizes of the mode indexes 0 to 4.
inline constexpr int DisplayModeCount = 5;
struct DisplayMode {
    int32_t width;
    int32_t height;
};
inline constexpr DisplayMode DisplayModes[DisplayModeCount] = {
    {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};

inline constexpr int DisplayDirtyRectCapacity = 64;
struct DisplayRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};
// The rectangles of the back buffer that changed since the last presentation.
struct DirtyRectList {
    int32_t count = 0;
    uint8_t fullRedraw = 0;
    std::array<DisplayRect, DisplayDirtyRectCapacity> rects{};
};

using FrameCallbackFunction = void (*)();
// Called in place of the copy while an overlay is enabled: back buffer, then primary surface.
using OverlayCallbackFunction = void (*)(tess::display::Surface* backBuffer,
                                         tess::display::Surface* primary);
// Called right after the main window exists; non-zero makes InitDisplay fail.
using AfterWindowCallback = int (*)(uint32_t window);

class Display {
public:
    // Fails (the error says why) when another Display exists.
    Display();
    // Frees what CloseDisplay would free when the program did not.
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // --- start-up and shutdown --------------------------------------------------------------
    // Creates the main window (single instance), calls `afterWindow`, reads the graphics
    // catalogue, opens the screen device, sets up the cursor and starts the render thread. The
    // window system and screen device come from `instance`. Each step is written to the start-up
    // log one indent deeper than the caller's lines.
    bool InitDisplay(const char* catalogue, int modeIndex, ArchiveManager* archives,
                     int32_t cacheLimit, const ProgramInstance* instance,
                     tess::window::WindowProc windowProc, const char* iconName,
                     const char* className, const char* title, int showCommand,
                     uint32_t frameInterval, uint8_t windowed, AfterWindowCallback afterWindow);
    // FreeDisplayResources, then the display no longer counts as existing.
    void CloseDisplay();
    // Stops the render thread and frees cursor, surfaces, window and catalogue, in that order.
    void FreeDisplayResources();

    // --- queries (no lock) ------------------------------------------------------------------
    int32_t GetScreenWidth() const { return width_; }
    int32_t GetScreenHeight() const { return height_; }
    uint32_t GetScreenDepth() const { return depth_; }
    tess::window::WindowHandle GetMainWindow() const { return window_; }
    bool IsPixelFormat555() const { return is555_ != 0; }
    tess::display::DisplayDevice* GetDirectDraw() const { return device_; }
    tess::display::Surface* GetPrimarySurface() const;
    tess::display::Surface* GetBackBufferSurface() const { return backBuffer_.get(); }
    // Adds (or subtracts) the client origin in windowed mode; copies the point full screen.
    void ScreenToDesktop(int32_t x, int32_t y, int32_t& outX, int32_t& outY) const;
    void DesktopToScreen(int32_t x, int32_t y, int32_t& outX, int32_t& outY) const;
    bool IsReady() const { return ready_ != 0; }
    bool IsWindowed() const { return windowed_ != 0; }
    uint32_t ErrorCode() const { return errorCode_; }
    uint32_t ErrorSubCode() const { return errorSubCode_; }
    uint32_t FrameInterval() const { return frameInterval_; }
    int32_t CacheLimit() const { return cacheLimit_; }
    void SetCacheLimit(int32_t bytes) { cacheLimit_ = bytes; }

    // Fields that other subsystems read directly.
    bool IsSuspended() const { return suspended_.load(std::memory_order_acquire) != 0; }
    bool IsBlackedOut() const { return blackedOut_.load(std::memory_order_acquire) != 0; }
    bool HasGammaControl() const { return hasGamma_; }
    uint8_t CursorBetweenFrames() const { return cursorBetweenFrames_.load(); }
    uint8_t CursorInFrames() const { return cursorInFrames_.load(); }
    void SetCursorFrameFlags(uint8_t betweenFrames, uint8_t inFrames);

    // --- window operations ------------------------------------------------------------------
    // Windowed only: moves the window so that its client area starts at the desktop point.
    void PlaceMainWindow(int32_t x, int32_t y);
    void MinimizeMainWindow();

    // --- render thread and presentation -----------------------------------------------------
    void StartRenderThread();
    // Sets the stop flag and waits for the thread to end.
    void StopRenderThread();
    bool IsRenderThreadRunning() const { return renderThread_.joinable(); }
    // The function the render thread calls once per frame, under the display mutex.
    void SetFrameCallback(FrameCallbackFunction callback);
    // The part of the back buffer that full presentations copy; x < 0: the whole screen.
    void SetPresentRect(int32_t x, int32_t y, int32_t width, int32_t height);
    DisplayRect GetPresentRect() const { return presentRect_; }
    void SetSoftwareCursor(uint8_t on);
    bool IsSoftwareCursor() const { return softwareCursorOn_ != 0; }
    void SetOverlayCallback(OverlayCallbackFunction callback);
    // 0: picture 0 stands for the primary surface; 1: for the back buffer again.
    void SelectScreenTarget(uint8_t toBackBuffer);
    bool ScreenTargetIsBackBuffer() const { return screenTargetIsBackBuffer_ != 0; }
    // Composes and copies the back buffer (its dirty rectangles, or the present rectangle when a
    // full redraw is due) into the primary surface and submits the frame to the screen device.
    void PresentFrame(uint8_t drawCursor, uint8_t compose, uint8_t takeLock,
                      uint8_t waitForVerticalBlank);
    // 1 waits without limit for the display mutex, 0 releases it. False when a release was asked
    // by a thread that does not hold it.
    bool LockDisplay(uint8_t take);
    // The counted display lock of the main thread's layer and dirty-rectangle operations.
    void AcquireDisplayLock();
    void ReleaseDisplayLock();
    uint32_t DisplayLockDepth() const { return displayLockDepth_; }
    void BeginScreenUpdate();
    void EndScreenUpdate();
    // One check of the render thread: presents a frame when one is due.
    void RenderThreadStep();
    // Main thread: shows the newest presented frame on the screen. True when something was shown.
    bool ShowPresentedFrame();
    // How many frames the render thread presented.
    uint32_t PresentedFrameCount() const { return presentedFrames_.load(); }

    // The dirty-rectangle list (the caller holds the display lock).
    DirtyRectList& DirtyRects() { return dirty_; }

    // --- operations of the later graphics parts ---------------------------------------------
    bool LoadGraphicsCatalogue(const char* fileName);
    void FreeGraphicsCatalogue();
    // The software cursor: false leaves the system cursor in use.
    bool SetUpCursor();
    void FreeCursor();
    void HideMouseCursor();
    void ShowMouseCursor();
    void DrawCursorIntoBackBuffer(uint32_t now);
    void RestoreUnderCursor();
    void PresentWithSoftwareCursor(uint32_t now);
    void AgePictureCache(uint32_t now);
    void StepMovingLayers();
    void StepLayerAnimations(uint32_t now);
    void ComposeLayers();
    // Paints the black-out picture centred on the screen target.
    void DrawBlackoutPicture();
    // Outputs may be null. 255 (or -1 for the sizes) keeps a value.
    void GetDisplayState(uint8_t* suspended, uint8_t* windowed, int32_t* width, int32_t* height,
                         int32_t* depth);
    void SetDisplayState(uint8_t suspended, uint8_t windowed, int32_t width, int32_t height,
                         int32_t depth);
    void MoveDisplayWindow(int32_t x, int32_t y);
    void InvalidateScreen();
    void SetGammaLevels(uint16_t red, uint16_t green, uint16_t blue, uint32_t fadeMs);
    bool EnsurePictureLoaded(int32_t picture);
    // Drops a loaded picture; true.
    bool UnloadPicture(int32_t picture);
    void SetMouseCursor(int32_t cursor);
    // While on, the render thread presents nothing but the black screen and its picture.
    void SetBlackout(uint8_t on);
    void SetBlackoutPicture(int32_t picture);
    // Darkens the screen in `steps` halvings, then blacks it out.
    void FadeScreen(int32_t steps, uint8_t showCursorAfterwards);

    // The later graphics parts keep their operations and state in the blocks below, one block
    // per group of files; each block starts with its own access specifier.
    // BEGIN pictures (catalogue, picture cache, picture drawing, lines and spans)
    // END pictures
    // BEGIN screen (screen layers, mouse cursor, display state, gamma, transitions, screenshots)
    // END screen
    // BEGIN fonts (bitmap-font text and outline fonts)
    // END fonts

private:
    void SetError(uint32_t code, uint32_t subCode) {
        errorCode_ = code;
        errorSubCode_ = subCode;
    }
    bool CreateMainWindow(tess::window::WindowProc windowProc, const char* iconName,
                          const char* className, const char* title, int showCommand);
    void DestroyMainWindow();
    bool OpenDirectDraw();
    void CloseDirectDraw();
    void RecordClientOrigin();
    void CopyToPrimary(const DisplayRect& rect);
    void RenderThreadBody();

    // Platform, from the program instance.
    tess::window::WindowSystem* windows_ = nullptr;
    tess::display::DisplayDevice* device_ = nullptr;
    std::string lockFolder_;

    ArchiveManager* archives_ = nullptr;
    tess::window::WindowHandle window_ = 0;
    uint8_t ready_ = 0;
    std::atomic<uint8_t> closing_{0};
    uint32_t errorCode_ = 0;
    uint32_t errorSubCode_ = 0;
    uint8_t initialised_ = 0;
    bool constructed_ = false;  // false when the constructor refused (5003)
    int32_t width_ = 0;
    int32_t height_ = 0;
    uint32_t depth_ = 0;
    uint32_t nextFrameTime_ = 0;
    uint32_t frameInterval_ = 1000000;
    uint8_t is555_ = 1;
    DisplayRect presentRect_;
    uint8_t windowed_ = 0;
    int32_t clientOriginX_ = 0;
    int32_t clientOriginY_ = 0;
    std::unique_ptr<tess::display::Surface> backBuffer_;
    DirtyRectList dirty_;
    FrameCallbackFunction frameCallback_ = nullptr;
    uint8_t softwareCursorOn_ = 0;
    std::atomic<uint8_t> suspended_{0};
    uint8_t screenTargetIsBackBuffer_ = 1;
    int32_t cacheLimit_ = 0;
    uint32_t nextAgeingTime_ = 0;
    bool hasGamma_ = false;
    uint16_t gammaRed_ = 0xFFFF;
    uint16_t gammaGreen_ = 0xFFFF;
    uint16_t gammaBlue_ = 0xFFFF;
    uint8_t overlayEnabled_ = 0;
    OverlayCallbackFunction overlayCallback_ = nullptr;
    std::atomic<uint8_t> blackedOut_{0};
    // Set by the main thread around video playback, read by the render thread.
    std::atomic<uint8_t> cursorBetweenFrames_{1};
    std::atomic<uint8_t> cursorInFrames_{1};

    // The display mutex, its counted form, the picture-cache mutex and the render thread.
    OwnedRecursiveMutex displayMutex_;
    OwnedRecursiveMutex pictureCacheMutex_;
    uint32_t displayLockDepth_ = 0;
    std::thread renderThread_;
    std::atomic<uint8_t> stopRender_{0};
    std::atomic<uint8_t> framePresented_{0};
    std::atomic<uint32_t> presentedFrames_{0};
};

// The program's display, or null.
Display* GetDisplay();
// Makes the program's display and returns it (null only when it cannot be allocated). A display
// that exists already is freed first.
Display* CreateDisplay();
// Deletes the program's display and clears the pointer.
void DeleteDisplay();
// Whether a Display object exists (the display-exists flag).
bool DisplayExists();
