// The game's own mouse cursor, drawn from the catalogue's cursor records (a picture, a hot spot
// and up to 16 timed frames).
//
// It is drawn in two ways. In each presented frame it is drawn into the back buffer before the
// copy and the back buffer is put back afterwards (DrawCursorIntoBackBuffer, RestoreUnderCursor),
// so that the copied frame shows it. Between frames, and while the main thread presents by
// itself (software cursor on), the render thread moves it on the primary surface directly
// (PresentWithSoftwareCursor): it puts back what it saved under the old place, saves what lies
// under the new one and draws the cursor there. A hide count lets nested callers hide it.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/display/display.h"

struct Display::CursorBlock {
    uint8_t ready = 0;
    uint8_t drawnVisible = 0;  // the cursor is on the screen as last drawn
    uint8_t visible = 1;       // it should be
    uint8_t restoreArmed = 0;  // the back buffer holds the cursor and save surface B its background
    int32_t hideCount = 0;
    int32_t lastX = 0;  // last drawn position (screen)
    int32_t lastY = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frame = 0;
    int32_t current = -1;  // -1: none
    int32_t requested = -1;
    int32_t frameSourceX = 0;
    int32_t frameSourceY = 0;
    uint8_t animated = 0;  // whether nextFrameTime counts
    uint32_t nextFrameTime = 0;
    int32_t picture = 0;
    // A: the background under the cursor on the primary surface; B: in the back buffer.
    std::unique_ptr<tess::display::Surface> saveA;
    std::unique_ptr<tess::display::Surface> saveB;
    // The cursor's rectangle in the back buffer this frame and the one before, on the primary
    // surface now and the one before (screen pixels, clipped to the screen).
    DisplayRect rects[4]{};
    // Where the frame source starts for each of those rectangles (moved by a cut on the left or
    // top edge).
    int32_t sourceX[4]{};
    int32_t sourceY[4]{};
    // BlitCursorPart's remembered rectangle and frame source.
    DisplayRect videoRect{};
    int32_t videoSourceX = 0;
    int32_t videoSourceY = 0;
};

inline constexpr int32_t CursorRectBackBuffer = 0;
inline constexpr int32_t CursorRectBackBufferBefore = 1;
inline constexpr int32_t CursorRectPrimary = 2;
inline constexpr int32_t CursorRectPrimaryBefore = 3;
