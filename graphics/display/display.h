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
#include <optional>
#include <string>
#include <thread>

#include "graphics/display/display_mutex.h"
#include "platform/display/display_device.h"
#include "platform/window/window.h"

class ArchiveManager;
struct ProgramInstance;

// Error codes.
inline constexpr uint32_t DisplayErrorFileNotOpened = 5001;  // catalogue file not opened
inline constexpr uint32_t DisplayErrorNoMemory = 5002;       // tables or a picture's data block
inline constexpr uint32_t DisplayErrorCreatedTwice = 5003;   // a second Display was constructed
inline constexpr uint32_t DisplayErrorNoDevice = 5004;       // the screen device is missing
inline constexpr uint32_t DisplayErrorShortRead = 5008;      // catalogue short or wrong header
inline constexpr uint32_t DisplayErrorBadFont = 5010;        // font number beyond the font table
inline constexpr uint32_t DisplayErrorNoMutex = 5011;        // the display mutex was not created
inline constexpr uint32_t DisplayErrorNoWindow = 5012;       // main window not created
inline constexpr uint32_t DisplayErrorCooperation = 5013;    // the device refused the window
inline constexpr uint32_t DisplayErrorInterface = 5014;      // a surface interface query failed
inline constexpr uint32_t DisplayErrorMode = 5015;           // display mode refused
inline constexpr uint32_t DisplayErrorPrimary = 5016;        // primary surface not created
inline constexpr uint32_t DisplayErrorBackBuffer = 5017;     // back buffer not created
inline constexpr uint32_t DisplayErrorSurface = 5018;        // off-screen surface not created
inline constexpr uint32_t DisplayErrorPictureFile = 5019;    // picture file unusable
inline constexpr uint32_t DisplayErrorNoArchives = 5020;     // InitDisplay without archives
inline constexpr uint32_t DisplayErrorNotLoaded = 5021;      // picture not loaded
inline constexpr uint32_t DisplayErrorNotLocked = 5022;      // picture surface not locked
inline constexpr uint32_t DisplayErrorAlreadyLocked = 5023;  // picture already locked
inline constexpr uint32_t DisplayErrorBlit = 5024;           // a blit failed
inline constexpr uint32_t DisplayErrorNoLayer = 5025;        // no free screen layer
inline constexpr uint32_t DisplayErrorDesktopDepth = 5026;   // windowed on a desktop below 15 bits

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
    int64_t CacheLimit() const { return cacheLimit_; }
    void SetCacheLimit(int64_t bytes) { cacheLimit_ = bytes; }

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
    // The counted display lock of the main thread's layer and dirty-rectangle operations. Only
    // the main thread may use it: the depth is its own counter, unguarded. Another thread (the
    // render thread inside a frame) already holds the display mutex and works on the layers
    // directly; a debug build stops at a call from it.
    void AcquireDisplayLock();
    void ReleaseDisplayLock();
    // Whether the calling thread is the one that made the display (the program's main thread).
    bool OnMainThread() const { return std::this_thread::get_id() == mainThread_; }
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
    // True when the picture is loaded or could be loaded now (LoadPicture); any thread.
    bool EnsurePictureLoaded(int32_t picture);
    // Drops a loaded picture, between frames (under the display mutex); true.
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
public:
    // The catalogue's tables and the pictures' run-time state; graphics/picture_tables.h defines
    // them. Null until a catalogue was read.
    struct PictureTables* GetPictureTables() {
        return pictureTables_.get();
    }
    const struct PictureTables* GetPictureTables() const { return pictureTables_.get(); }
    // N: the catalogue's picture count (pictures 1..N; N + 1 is the spare picture).
    int32_t GetPictureCount() const;
    // Records by number, or null outside 1..count (slot 0 of each table is empty).
    const struct CursorRecord* GetCursorRecord(int32_t cursor) const;
    const struct FontRecord* GetFontRecord(int32_t font) const;
    const struct AnimatedPictureRecord* GetAnimatedPictureRecord(int32_t animated) const;
    int32_t GetCursorCount() const;
    int32_t GetFontCount() const;
    int32_t GetAnimatedPictureCount() const;
    // The surface behind a loaded surface picture (picture 0: the back buffer, or the primary
    // surface while selected); null for 8-bit pictures, unloaded ones and numbers out of range.
    tess::display::Surface* GetPictureSurface(int32_t picture);
    // The 8-bit block of a loaded paletted picture (header, 32 palettes, indices), or null.
    const uint8_t* GetPalettedPictureData(int32_t picture) const;
    // Whether a picture number names a slot of the table (0..N + 1).
    bool IsPictureNumber(int32_t picture) const;
    // Why the last catalogue was refused: the file, the field and the offset.
    const std::string& CatalogueErrorText() const { return catalogueError_; }

    // Reads and decodes the picture's file (or makes its blank surface) with no display lock
    // held, then, under the display mutex and the cache mutex in that order, makes room in the
    // cache and puts the picture in its slot (in place of what the slot held). False, with the
    // error set, when the file cannot be used; the slot is then left as it was.
    bool LoadPicture(int32_t picture);
    // The first pixel of the locked picture (or rectangle) and its pitch in bytes; null with
    // error 5021, 5022 or 5023.
    uint8_t* LockPicture(int32_t picture, const DisplayRect* rect, int32_t* pitch);
    void UnlockPicture(int32_t picture);
    bool RestorePicture(int32_t picture);
    // 5-bit components; the key of a null colour clears the picture's key.
    struct ColourKeyRGB {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
    };
    void SetPictureColorKeyRGB(int32_t picture, uint8_t r, uint8_t g, uint8_t b);
    void SetPictureColorKey(int32_t picture, const ColourKeyRGB* key);
    // The picture's colour key as a display colour (magenta when none was set).
    uint16_t GetPictureColorKey(int32_t picture) const;
    bool SetPictureFile(int32_t picture, const char* fileName);
    bool GetPictureSize(int32_t picture, int32_t* width, int32_t* height);

    // --- picture cache ---
    // Evicts until `bytes` more fit under the limit, under the display and cache mutexes. Only
    // the main thread evicts: a picture may be in use by it outside the display mutex, so a load
    // on another thread (the render thread composing) goes over the limit and the main thread's
    // next load makes up for it.
    void MakeRoomInPictureCache(int64_t bytes);
    int64_t PictureBytesInUse() const { return pictureBytesInUse_; }
    // Marks a picture as used now (its idle count back to 0).
    void TouchPicture(int32_t picture);

    // --- blits between pictures (source, source x, source y, width, height, destination,
    // destination x, destination y) ---
    bool CopyPicture(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                     int32_t height, int32_t destination, int32_t x, int32_t y);
    bool DrawPicture(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                     int32_t height, int32_t destination, int32_t x, int32_t y);
    bool CopyPictureUnclipped(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                              int32_t height, int32_t destination, int32_t x, int32_t y);
    bool DrawPictureUnclipped(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                              int32_t height, int32_t destination, int32_t x, int32_t y);
    // Level 0..15: the destination's share in sixteenths.
    bool DrawPictureTranslucent(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                                int32_t height, int32_t destination, int32_t x, int32_t y,
                                uint8_t keyed, int32_t level);
    bool DrawPictureWithShadow(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                               int32_t height, int32_t destination, int32_t x, int32_t y);
    bool DrawPalettedPicture(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                             int32_t height, int32_t destination, int32_t x, int32_t y);

    // --- clipping (width 0: no clip rectangle) ---
    void SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void GetClipRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height) const;
    bool HasClipRect() const { return clipRect_.width > 0; }
    static void ClipBlitRect(int32_t boundX, int32_t boundY, int32_t boundWidth,
                             int32_t boundHeight, int32_t& x, int32_t& y, int32_t& width,
                             int32_t& height, int32_t& sourceX, int32_t& sourceY);
    static void ClipRectToBounds(int32_t boundX, int32_t boundY, int32_t boundWidth,
                                 int32_t boundHeight, int32_t& x, int32_t& y, int32_t& width,
                                 int32_t& height);
    // To the screen, then to the clip rectangle when one is set and something is left.
    void ClipBlitToScreen(int32_t& x, int32_t& y, int32_t& width, int32_t& height, int32_t& sourceX,
                          int32_t& sourceY) const;
    // The client origin to add when drawing on picture 0 while it is the windowed primary.
    void PictureDrawOrigin(int32_t picture, int32_t& dx, int32_t& dy) const;

    // --- current colour, lines, rectangles, gradients, animated pictures (8-bit components) ---
    void SetDrawColor(uint8_t r, uint8_t g, uint8_t b);
    // A display colour (5-6-5 or 5-5-5 as the display) as the current colour.
    void SetDrawColorValue(uint16_t colour) { drawColour_ = colour; }
    uint16_t GetDrawColor() const { return drawColour_; }
    bool PlotPoint(int32_t picture, int32_t x, int32_t y);
    bool DrawHorizontalLine(int32_t picture, int32_t x0, int32_t y, int32_t x1);
    bool DrawVerticalLine(int32_t picture, int32_t x, int32_t y0, int32_t y1);
    bool DrawLine(int32_t picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    bool DrawRectOutline(int32_t picture, int32_t x, int32_t y, int32_t width, int32_t height);
    bool FillRect(int32_t picture, int32_t x, int32_t y, int32_t width, int32_t height);
    bool DrawBevelRect(int32_t picture, int32_t x, int32_t y, int32_t width, int32_t height,
                       uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2);
    bool FillRectGradient(int32_t picture, int32_t x, int32_t y, int32_t width, int32_t height,
                          uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2);
    bool FillRectGradient3(int32_t picture, int32_t x, int32_t y, int32_t width, int32_t height,
                           uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2,
                           uint8_t r3, uint8_t g3, uint8_t b3);
    bool DrawLineRGB(int32_t picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t r,
                     uint8_t g, uint8_t b);
    bool DrawRectOutlineRGB(int32_t picture, int32_t x, int32_t y, int32_t width, int32_t height,
                            uint8_t r, uint8_t g, uint8_t b);
    bool FillRectRGB(int32_t picture, int32_t x, int32_t y, int32_t width, int32_t height,
                     uint8_t r, uint8_t g, uint8_t b);
    // frame >= 0 draws that frame; otherwise the frame follows `time` (-1: now), shifted by
    // `phase` frames.
    bool DrawAnimatedPicture(int32_t animated, int32_t destination, int32_t x, int32_t y,
                             int32_t phase, int32_t frame, int32_t time);

    // --- translucent primitives (50% mixes with the current colour unless said otherwise) ---
    bool BlendPixel(int32_t picture, int32_t x, int32_t y);
    bool DrawTranslucentHSpan(int32_t picture, int32_t x0, int32_t y, int32_t x1);
    bool DrawTranslucentVSpan(int32_t picture, int32_t x, int32_t y0, int32_t y1);
    bool DrawTranslucentLine(int32_t picture, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
    // Level 2: 13/16 of the colour; 4: 12/16; 6: 10/16; 10: 6/16; other levels 8/16.
    bool FillRectTranslucent(int32_t picture, int32_t x, int32_t y, int32_t width, int32_t height,
                             uint8_t red, uint8_t green, uint8_t blue, int32_t level);
    // Styles 0, 1, 2: spans of 8, 12, 16 pixels fading out from (x, y), or towards it.
    bool DrawFadeSpan(int32_t picture, int32_t x, int32_t y, uint8_t towardsStart,
                      uint8_t horizontal, int32_t style, uint16_t colour);

private:
    struct PictureTablesDeleter {
        void operator()(struct PictureTables* tables) const;
    };
    // The tables, made by LoadGraphicsCatalogue (or on first use: two empty slots).
    struct PictureTables& Tables();
    bool BlitPictures(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                      int32_t height, int32_t destination, int32_t x, int32_t y, bool keyed,
                      bool clipped);
    bool DrawPixelsInSoftware(int32_t source, int32_t sourceX, int32_t sourceY, int32_t width,
                              int32_t height, int32_t destination, int32_t x, int32_t y,
                              uint8_t keyed, int32_t level, bool shadow);
    // Loads `picture`, marks it used and locks it in `target`; false when it cannot be loaded
    // (5021) or locked.
    bool LockForDrawing(int32_t picture, std::optional<class LockedPicture>& target);
    // The start of a software draw over `area` (graphics/draw_lock.h): the area is cut to the
    // screen (for picture 0, and for every picture when `screenWithClip` and a clip rectangle
    // is set) and to the clip rectangle, the picture is locked in `target` (LockForDrawing) and
    // the area is cut to it. Holds what the draw returns when it ends there: true when nothing
    // is left to draw, false when the picture cannot be loaded or locked.
    std::optional<bool> StartSoftwareDraw(int32_t picture, struct DrawArea& area,
                                          bool screenWithClip,
                                          std::optional<class LockedPicture>& target);
    // A picture read and decoded, not yet in its slot (picture_tables.h).
    struct PreparedPicture;
    bool ReadPicture(int32_t picture, PreparedPicture& out);
    bool LoadPalettedPicture(int32_t picture, PreparedPicture& out);
    bool LoadBmpPicture(int32_t picture, PreparedPicture& out);
    bool CreatePictureSurface(int32_t picture, int32_t width, int32_t height, PreparedPicture& out);
    // The caller holds the display mutex and then the cache mutex.
    void InstallPicture(int32_t picture, PreparedPicture& prepared);
    void UnloadPictureLocked(int32_t picture);
    std::unique_ptr<struct PictureTables, PictureTablesDeleter> pictureTables_;
    int64_t pictureBytesInUse_ = 0;
    DisplayRect clipRect_{};
    uint16_t drawColour_ = 0;
    std::string catalogueError_;
    // END pictures
    // BEGIN screen (screen layers, mouse cursor, display state, gamma, transitions, screenshots)
public:
    // --- screen layers (graphics/screen_layers.h) -------------------------------------------
    static constexpr int LayerParamWords = 15;
    // A layer's drawing record: word 0 the kind (0 colour, 1 picture, 2 animated picture,
    // 3 routine, 4 gradient, others only their text), the rest as screen_layers.h describes.
    // Words hold pointers (the routine, the text), so they are as wide as a pointer.
    using LayerParams = std::array<intptr_t, LayerParamWords>;
    // A kind-3 layer's routine: (target picture, layer x and y on the target, region x, y,
    // width, height relative to the layer, word 2, the display). It draws only in the region.
    using LayerDrawingRoutine = void (*)(int32_t target, int32_t x, int32_t y, int32_t regionX,
                                         int32_t regionY, int32_t regionWidth, int32_t regionHeight,
                                         intptr_t argument, Display* display);
    struct ScreenLayer;
    // The layer number, or -1 with error 5025 when all 399 slots are used. The opaque rectangle
    // counts only for a transparent layer; an opaque layer hides what lies below all of it.
    int32_t CreateLayer(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t transparent,
                        int32_t depth, uint8_t visible, const LayerParams& params, int32_t opaqueX,
                        int32_t opaqueY, int32_t opaqueWidth, int32_t opaqueHeight);
    void DestroyLayer(int32_t layer);
    void MoveLayer(int32_t layer, int32_t x, int32_t y);
    void SetLayerDepth(int32_t layer, int32_t depth);
    int32_t GetTopLayerDepth();
    bool GetLayerParams(int32_t layer, LayerParams& out);
    void SetLayerParams(int32_t layer, const LayerParams& params);
    // Effect 0 shows or hides at once; 1 to 4 run a transition (graphics/layer_effects.h).
    void ShowLayer(int32_t layer, int32_t effect, int32_t duration);
    void HideLayer(int32_t layer, int32_t effect, int32_t duration, uint8_t free);
    void InvalidateLayer(int32_t layer);
    void InvalidateScreenRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // The caller holds the display lock.
    void MergeDirtyRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void SetRedrawExclusionRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void ClearRedrawExclusionRect();
    // The rectangle that redraws leave alone, when one is set.
    bool GetRedrawExclusionRect(DisplayRect* out);
    // A layer in use, or null (read under the display lock).
    const ScreenLayer* GetLayer(int32_t layer) const;
    // Layer numbers in drawing order, lowest depth first.
    std::vector<int32_t> LayersInDepthOrder() const;

    // --- mouse cursor (graphics/mouse_cursor.h) ---------------------------------------------
    struct CursorBlock;
    // Needs cursor records of at least 1 x 1; without them the system cursor stays in use.
    bool InitMouseCursor();
    void FreeMouseCursor();
    bool IsCursorReady() const;
    // The mouse position on the screen (the system cursor minus the client origin).
    void GetMousePosition(int32_t& x, int32_t& y) const;
    // Moves the system cursor to a desktop position.
    void SetMousePosition(int32_t x, int32_t y);
    void GetCurrentCursorMetrics(int32_t* width, int32_t* height, int32_t* hotX, int32_t* hotY);
    void GetLargestCursorSize(int32_t& width, int32_t& height) const;
    // 0 the back-buffer rectangle of this frame, 1 the one before, 2 the primary-surface
    // rectangle now, 3 the one before.
    void CopyCursorRectToPrimary(int32_t which);
    // For the video player: 1 saves the back buffer under the cursor into `surface`, 2 draws the
    // cursor there, 3 puts `surface` back.
    void BlitCursorPart(int32_t mode, tess::display::Surface* surface);
    const CursorBlock& Cursor() const { return *cursor_; }

    // --- display state, screenshots, transitions (graphics/display_state.h,
    //     graphics/screen_transitions.h) -------------------------------------------------------
    // x < 0: the whole screen; null name: the next free "Screen%02d.bmp" of the user folder.
    // False when nothing was written.
    bool SaveScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, const char* name);
    uint16_t GammaLevel(int channel) const;
    int32_t BlackoutPicture() const { return blackoutPicture_; }
    void SetDripTransition(int32_t maskPicture, int32_t left, int32_t top, int32_t right,
                           int32_t bottom);
    // The overlay of one presentation (SetOverlayCallback): reveals the back buffer over the
    // primary surface column by column inside the drip rectangle.
    static void DripTransition(tess::display::Surface* backBuffer, tess::display::Surface* primary);

private:
    struct LayerTable;
    struct DripSettings {
        int32_t maskPicture = 0;
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 799;  // exclusive
        int32_t bottom = 599;
    };
    // DestroyLayer's work for a caller that holds the display mutex already: the render thread
    // when a glide or a transition ends with the layer freed.
    void FreeLayerSlot(int32_t layer);
    bool CollectLayerRegion(const DisplayRect& dirty, int32_t layer);
    void AddLayerRegion(int32_t layer, int32_t x, int32_t y, int32_t width, int32_t height);
    void DrawLayer(int32_t layer);
    void LinkLayer(int32_t layer);
    void UnlinkLayer(int32_t layer);
    bool ValidLayer(int32_t layer) const;
    // Cursor helpers (mouse_cursor.cpp).
    struct CursorChange;
    CursorChange DetectCursorChange(uint32_t now);
    bool CursorCopy(tess::display::Surface& destination, int32_t x, int32_t y,
                    tess::display::Surface& source, const DisplayRect& from, bool keyed);
    bool DrawCursorFrame(tess::display::Surface& target, const DisplayRect& at, int32_t sourceX,
                         int32_t sourceY);
    void ResizeWindowedDisplay();
    void ChangeFullScreenMode();
    void ApplyGammaRamp(uint16_t red, uint16_t green, uint16_t blue);

    std::unique_ptr<LayerTable> layers_;
    std::unique_ptr<CursorBlock> cursor_;
    int32_t blackoutPicture_ = 0;
    DripSettings drip_;
    int32_t fadeMouseX_ = 100;
    int32_t fadeMouseY_ = 100;
    // A size change recorded while suspended, applied when the program comes back.
    uint8_t pendingModeChange_ = 0;
    // END screen
    // BEGIN effects (layer glides, animated layers, layer transitions)
public:
    // Moves a layer to (x, y) in steps over `duration` ms, one step per presented frame; with
    // `freeAtEnd` the layer is destroyed on arrival (at once when it stands there already).
    void GlideLayer(int32_t layer, int32_t x, int32_t y, int32_t duration, uint8_t freeAtEnd);
    // Lends a surface to the spare picture (N + 1): not purgeable, loaded, of the given size;
    // with `colourKeyed` its key is magenta. TakeSparePicture hands the surface back.
    void SetSparePicture(int32_t width, int32_t height, uint8_t colourKeyed,
                         std::unique_ptr<tess::display::Surface> surface);
    std::unique_ptr<tess::display::Surface> TakeSparePicture();
    int32_t SparePictureNumber() const { return GetPictureCount() + 1; }

private:
    // ShowLayer / HideLayer with an effect on a layer without a running transition; false when
    // no transition could start (the caller then shows or hides at once).
    bool StartLayerTransition(int32_t layer, int32_t effect, int32_t duration, bool show,
                              uint8_t free);
    // Ends a running transition at once: the surface goes, the opaque rectangle and the
    // transparent flag come back. True when the layer asked to be freed at the end.
    bool StopLayerTransition(int32_t layer);
    // Around the drawing of a transition layer in ComposeLayers: the target and offset to draw
    // the layer's regions at, then the copy onto the back buffer.
    int32_t BeginTransitionDrawing(int32_t layer);
    void EndTransitionDrawing(int32_t layer);
    // END effects
    // BEGIN fonts (bitmap-font text and outline fonts)
public:
    // --- text (graphics/text_draw.h): fonts 1..K are the outline fonts of "Font.ini", higher
    // numbers the catalogue's bitmap fonts; a number that is neither fails with 5010 ---
    // Alignment 0 left at x, 1 centred on x, 2 right-aligned at x; wave 1 or 2 lifts the
    // characters of a text of at most 32 in an arch, -1 lowers them, -2 lowers them twice as far.
    // Outline fonts draw on the screen whatever the destination, without wave. A text with a
    // line or page break is drawn left-aligned and flat. False for a null text, a bad font or a
    // glyph that could not be drawn (5019).
    bool DrawTextAligned(int32_t font, int32_t destination, int32_t x, int32_t y, const char* text,
                         int32_t alignment, int32_t wave);
    bool DrawTextLeft(int32_t font, int32_t x, int32_t y, const char* text);
    bool DrawTextCentered(int32_t font, int32_t x, int32_t y, const char* text);
    bool DrawTextRight(int32_t font, int32_t x, int32_t y, const char* text);
    bool DrawTextOnPicture(int32_t font, int32_t picture, int32_t x, int32_t y, const char* text);
    bool DrawTextOnPictureCentered(int32_t font, int32_t picture, int32_t x, int32_t y,
                                   const char* text);
    // Pixels, or -1 for a null text or a bad font. Width: the widest line; height: all lines.
    int32_t GetTextWidth(int32_t font, const char* text);
    int32_t GetTextHeight(int32_t font, const char* text);
    // One line: the baseline plus the deepest glyph of the text (the interface measures "Ay").
    int32_t GetTextLineHeight(int32_t font, const char* text);
    // Copies the text into `out` with "\n" so that every line fits `width`, and "\p" where the
    // lines would be taller than `height` (-1: no pages). The number of pages; -1 for a null
    // text or a bad font.
    int32_t WrapTextToWidth(int32_t font, const char* text, std::string& out, int32_t width,
                            int32_t height);
    // The page-th page (0 the first) of a text; 1 when page >= 1 exists.
    int32_t CopyTextPage(int32_t page, const char* text, std::string& out);
    // Line `line` (from 0) of a wrapped text; false when there is none.
    bool GetWrappedLine(int32_t line, const char* wrapped, std::string& out);

private:
    // GetTextHeight (every line) or, with `oneLine`, GetTextLineHeight.
    int32_t MeasureTextRows(int32_t font, const char* text, bool oneLine);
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
    // Copies a rectangle of the back buffer to the primary surface; false when the primary
    // already showed it (nothing copied).
    bool CopyToPrimary(const DisplayRect& rect);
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
    int64_t cacheLimit_ = 0;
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
    std::thread::id mainThread_ = std::this_thread::get_id();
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
