// What the interface needs of the display, in one seam: the layers of screens and controls, the
// drawing that the controls' routines do, the cursor, the pointer position, the clock and the
// 50 ms window timer. The program uses DisplayGraphics, which forwards to the Display; tests
// install a recording stand-in.
#pragma once

#include <cstdint>

#include "interface/interface_types.h"

class Display;

// A layer's drawing routine, called with the control (or nothing) as its argument. Clip x and y
// are relative to the layer.
using InterfaceLayerRoutine = void (*)(int32_t target, int32_t layerX, int32_t layerY,
                                       int32_t clipX, int32_t clipY, int32_t clipWidth,
                                       int32_t clipHeight, intptr_t argument, Display* display);

// How a layer draws itself.
struct LayerRecipe {
    enum Kind : int32_t {
        Fill = 0,
        Picture = 1,
        AnimatedPicture = 2,
        Routine = 3,
        Gradient = 4,
        Nothing = 5
    };
    Kind kind = Nothing;
    int32_t picture = 0;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    int32_t width = 0;
    int32_t height = 0;
    Colour colours[3];
    InterfaceLayerRoutine routine = nullptr;
    intptr_t argument = 0;
};

class InterfaceGraphics {
public:
    virtual ~InterfaceGraphics() = default;

    // --- the screen and its layers ---------------------------------------------------------
    virtual bool HasDisplay() const = 0;
    virtual int32_t ScreenWidth() const = 0;
    virtual int32_t ScreenHeight() const = 0;
    virtual bool IsSuspended() const = 0;
    // The layer number, or -1 when none is free.
    virtual int32_t CreateLayer(int32_t x, int32_t y, int32_t width, int32_t height,
                                bool transparent, int32_t depth, bool visible,
                                const LayerRecipe& recipe) = 0;
    virtual void DestroyLayer(int32_t layer) = 0;
    virtual void ShowLayer(int32_t layer, int32_t effect, int32_t timeMs) = 0;
    virtual void HideLayer(int32_t layer, int32_t effect, int32_t timeMs, bool release) = 0;
    virtual void MoveLayer(int32_t layer, int32_t x, int32_t y) = 0;
    virtual void GlideLayer(int32_t layer, int32_t x, int32_t y, int32_t timeMs, bool release) = 0;
    virtual void SetLayerDepth(int32_t layer, int32_t depth) = 0;
    // Changes the source corner of a picture layer.
    virtual void SetLayerSource(int32_t layer, int32_t sourceX, int32_t sourceY) = 0;
    // Changes the width and height of a picture layer's drawing.
    virtual void SetLayerPictureSize(int32_t layer, int32_t width, int32_t height) = 0;
    virtual void InvalidateLayer(int32_t layer) = 0;
    virtual void InvalidateScreen() = 0;
    // 1 takes the display lock, 0 releases it.
    virtual void LockDisplay(bool take) = 0;
    virtual void SetMouseCursor(int32_t cursor) = 0;

    // --- drawing (inside layer routines) ---------------------------------------------------
    // The picture that the drawing below goes to: the one a layer routine was handed (the back
    // buffer, 0, or a transition's spare picture). Kept per thread.
    virtual void SetDrawTarget(int32_t target) { (void)target; }
    // Width 0 removes the clip.
    virtual void SetClipRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, Colour c) = 0;
    virtual void DrawRectOutline(int32_t x, int32_t y, int32_t width, int32_t height, Colour c) = 0;
    virtual void DrawBevel(int32_t x, int32_t y, int32_t width, int32_t height, Colour first,
                           Colour second) = 0;
    virtual void FillGradient3(int32_t x, int32_t y, int32_t width, int32_t height, Colour a,
                               Colour b, Colour c) = 0;
    virtual void BlendRect(int32_t x, int32_t y, int32_t width, int32_t height, Colour c,
                           int32_t level) = 0;
    virtual void DrawPicture(int32_t picture, int32_t sourceX, int32_t sourceY, int32_t width,
                             int32_t height, int32_t x, int32_t y) = 0;
    virtual void DrawAnimatedPicture(int32_t picture, int32_t x, int32_t y) = 0;
    // False (both 0) when the picture cannot be loaded.
    virtual bool GetPictureSize(int32_t picture, int32_t& width, int32_t& height) = 0;
    // Alignment 0 left, 1 centred, 2 right.
    virtual void DrawText(int32_t font, int32_t x, int32_t y, const char* text,
                          int32_t alignment) = 0;
    virtual int32_t TextWidth(int32_t font, const char* text) = 0;
    virtual int32_t TextLineHeight(int32_t font, const char* text) = 0;
    // The rows the text's glyphs cover below the point it is drawn at, where the font tells
    // them (the layout report measures what a control cuts); false where it does not.
    virtual bool TextInkRows(int32_t font, const char* text, int32_t& top, int32_t& bottom) {
        (void)font, (void)text, (void)top, (void)bottom;
        return false;
    }

    // --- input side ------------------------------------------------------------------------
    virtual uint32_t NowMs() = 0;
    // The system pointer in display coordinates.
    virtual void PointerPosition(int32_t& x, int32_t& y) = 0;
    // A desktop point in display coordinates.
    virtual void DesktopToDisplay(int32_t x, int32_t y, int32_t& outX, int32_t& outY) = 0;
    // The 50 ms window timer of the main window; its id, or 0 when there is no window.
    virtual uint32_t StartTimer(uint32_t id, uint32_t periodMs) = 0;
    virtual void StopTimer(uint32_t id) = 0;
    // Posts a close request to the main window.
    virtual void PostCloseRequest() = 0;
    // The default window procedure for messages the interface leaves alone.
    virtual int64_t DefaultWindowProc(uint32_t window, uint32_t message, uint64_t wParam,
                                      int64_t lParam) = 0;
};

// The program's graphics: the Display of GetDisplay() and the window system of the program.
InterfaceGraphics& DisplayGraphics();
