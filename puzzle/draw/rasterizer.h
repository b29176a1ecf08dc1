// The software renderer's core: scan conversion of one textured, coloured quad in 16.16 fixed
// point into a 16-bit RGB565 frame buffer, and the copy of such a buffer to a screen surface
// of any common pixel depth. Plain code without SDL or OpenGL, so tests and benches drive it
// directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Draw-mode bits of DrawQuad and RasterizeQuad.
inline constexpr int DrawBlended = 1;  // texture alpha is coverage for the vertex colour
inline constexpr int DrawOpaque = 2;   // texels with alpha not 0 are copied as they are

// Textures are limited to this many texels on a side, so that 16.16 texture coordinates and
// their differences stay well inside 32 bits.
inline constexpr int MaxTextureSide = 4096;

// A 16-bit frame buffer: red in bits 11 to 15, green in 5 to 10, blue in 0 to 4.
struct FrameBuffer {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;

    void Allocate(int w, int h);
    void Fill(uint16_t value);
    uint16_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Texels of the software renderer: alpha in the top byte, RGB565 in the low 16 bits.
struct RasterTexture {
    const uint32_t* texels = nullptr;
    int width = 0;
    int height = 0;
};

// Pixels inside left <= x < right, top <= y < bottom are drawn.
struct ClipRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// One corner: pixel x and scan line y as integers; texture u, v and the colour red, green,
// blue, alpha in 16.16 fixed point (u and v in texels, colours with 255 as full).
struct RasterCorner {
    int x = 0;
    int y = 0;
    int32_t u = 0;
    int32_t v = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t alpha = 0;
};

// Screen corners farther out than this are pulled in to it: no real quad reaches so far, and
// the fixed-point positions and their differences then stay inside 32 bits.
inline constexpr int MaxPixelCoordinate = 8192;

// Draws the quad whose corners run top-left, top-right, bottom-right, bottom-left on the screen
// (a quad in the other turning direction draws nothing). Right and bottom edges are included.
// The clip rectangle is limited to the buffer; texture coordinates and colours are kept inside
// the texture and the colour range, so no input reads or writes outside the buffers.
void RasterizeQuad(const RasterCorner (&corners)[4], const RasterTexture& texture, int mode,
                   const ClipRect& clip, FrameBuffer& target);

// How a screen surface stores a pixel: bytes per pixel (2, 3 or 4) and, per channel, the shift
// of its lowest bit and the number of low bits lost from 8 (SDL's Rshift and Rloss).
struct SurfaceFormat {
    int bytesPerPixel = 2;
    int redShift = 11, greenShift = 5, blueShift = 0;
    int redLoss = 3, greenLoss = 2, blueLoss = 3;
};

// True when a surface of this format holds RGB565 exactly, so rows are copied unchanged.
bool IsRgb565(const SurfaceFormat& format);

// Copies the frame buffer into surface memory of the given size and pitch, converting each
// pixel to the surface's format. Only the rows and columns both hold are copied, so a surface
// of another size or depth is never written past its rows.
void CopyFrameToSurface(const FrameBuffer& frame, uint8_t* surfacePixels, int surfaceWidth,
                        int surfaceHeight, int pitch, const SurfaceFormat& format);
