// Everything the puzzle shows is a textured, coloured quad drawn by DrawQuad, through OpenGL or
// through the software rasterizer into a 16-bit frame buffer, whichever the display state
// chose at start. Callers give quads in normalised screen coordinates: X from -1 (left) to 1
// (right), Y from -0.75 (bottom) to 0.75 (top).
#pragma once

#include <cstdint>

#include "puzzle/draw/rasterizer.h"

struct SDL_Surface;

// Four corners in the order top-left, top-right, bottom-right, bottom-left as seen on the
// screen; u and v run from 0 to 1 over the texture, v downwards; colours 0 to 1.
struct Quad {
    float x[4];
    float y[4];
    float u[4];
    float v[4];
    float red[4];
    float green[4];
    float blue[4];
    float alpha[4];
};
static_assert(sizeof(Quad) == 32 * sizeof(float));

// Normalised coordinates of a point of the 640 by 480 screen space (y downwards).
inline float ScreenToNormalX(float x) {
    return (x - 320.0f) / 320.0f;
}
inline float ScreenToNormalY(float y) {
    return (240.0f - y) / 320.0f;
}

// A quad over the screen rectangle (x0, y0)-(x1, y1) of the 640 by 480 space with the texture
// rectangle (u0, v0)-(u1, v1) and one colour on all corners.
Quad ScreenQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                float red, float green, float blue, float alpha);

// The software renderer's view, set by BeginView: scale (half the view width in pixels),
// centre and clip rectangle in pixels.
struct SoftwareView {
    int scale = 320;
    int centreX = 320;
    int centreY = 240;
    ClipRect clip{0, 0, 640, 480};
};

// State of the drawing: the software renderer's frame buffers and view.
struct DrawState {
    FrameBuffer back;
    FrameBuffer savedBackground;
    SoftwareView view;
    // Sees every quad that DrawQuad draws (after the off-screen test), for tests and tools.
    void (*quadObserver)(const Quad& quad, int slot, int mode) = nullptr;
};

DrawState& Drawing();

// Allocates the back buffer and the saved-background buffer at the screen size (software
// renderer).
void AllocateFrameBuffers();

// Starts a frame's view on the rectangle x, y, w, h of the 640 by 480 space.
void BeginView(int x, int y, int w, int h);

// Draws one quad with the texture of a slot (0 to 511) in a draw mode (DrawBlended,
// DrawOpaque). A quad wholly beyond one edge is not drawn at all; an empty slot draws nothing.
void DrawQuad(const Quad& quad, int slot, int mode);

// The software half of DrawQuad: projects the corners with the view and rasterizes.
void DrawQuadSoftware(const Quad& quad, int slot, int mode);

// Clears the frame to black: the colour buffer (and the depth buffer when asked) with OpenGL,
// the back buffer with the software renderer.
void ClearFrame(bool depthToo = false);

// Software renderer: keeps the back buffer as the background, and puts it back.
void SaveBackground();
void RestoreBackground();

// Draws the cursor (the top-left 32 by 32 texels of the font) centred on the mouse.
void DrawCursor(float red, float green, float blue, float alpha);

// The software renderer's end of frame: the back buffer to the screen surface, then flip.
void ShowFrame();
// Copies the back buffer into a surface of any depth (locking it when it must be locked).
void PresentFrameTo(SDL_Surface* surface);

// Ends a frame with either renderer: ShowFrame, or the OpenGL buffer swap.
void EndFrame();
