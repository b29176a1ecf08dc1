/*
 * Draws textured quads and carries each frame to the screen, through OpenGL or the software
 * renderer as Video().openGL says. BeginView sets the projection that later DrawQuad calls rely
 * on, and EndFrame shows the result. In software, DrawQuad turns corners into pixels and
 * fixed-point values and rasterizes them into the back buffer, which PresentFrameTo copies to an
 * SDL surface. Buffers, view and observer live in the one DrawState from Drawing(), and
 * AllocateFrameBuffers must have sized the buffers before software drawing.
 */
#include "puzzle/draw/quad_draw.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "puzzle/draw/textures.h"
#include "puzzle/io/hwconfig.h"
#include "puzzle/io/input.h"

DrawState& Drawing() {
    static DrawState state;
    return state;
}

Quad ScreenQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                float red, float green, float blue, float alpha) {
    // The whole screen, (0, 0) to (640, 480), becomes x -1 to 1 and y 0.75 to -0.75. Both axes
    // divide by 320, so squares stay square.
    const float left = ScreenToNormalX(x0), right = ScreenToNormalX(x1);
    const float top = ScreenToNormalY(y0), bottom = ScreenToNormalY(y1);
    return Quad{{left, right, right, left}, {top, top, bottom, bottom},
                {u0, u1, u1, u0},           {v0, v0, v1, v1},
                {red, red, red, red},       {green, green, green, green},
                {blue, blue, blue, blue},   {alpha, alpha, alpha, alpha}};
}

void AllocateFrameBuffers() {
    // The sizes come from the display state, so the screen size must be settled first. Both
    // buffers get the same size, which RestoreBackground checks for.
    const DisplayState& d = Video();
    DrawState& s = Drawing();
    s.back.Allocate(d.screenWidth, d.screenHeight);
    s.savedBackground.Allocate(d.screenWidth, d.screenHeight);
}

void BeginView(int x, int y, int w, int h) {
    const DisplayState& d = Video();
    // OpenGL ignores the rectangle and covers the whole screen.
    if (d.openGL) {
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Without a depth test, later quads lie over earlier ones.
        glDisable(GL_DEPTH_TEST);
        glViewport(0, 0, d.screenWidth, d.screenHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // A vertex at depth -1 lands exactly on its normalised screen position.
        glFrustum(-1.0, 1.0, -0.75, 0.75, 1.0, 1000.0);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        return;
    }
    SoftwareView& v = Drawing().view;
    const int64_t sw = d.screenWidth, sh = d.screenHeight;
    // The scale comes from the width alone and serves both axes. A full view on a 1024 by 768
    // screen gives scale 512 and centre (512, 384), so y 0.75 lands 384 pixels above the centre,
    // on the top row. The products are 64-bit and are divided last, to keep precision.
    v.scale = static_cast<int>(sw * (w / 2) / 640);
    v.centreX = static_cast<int>(sw * (x + w / 2) / 640);
    v.centreY = static_cast<int>(sh * (y + h / 2) / 480);
    // Each edge is scaled from its own position, so views that touch in the 640 by 480 space share
    // the same pixel edge.
    v.clip.left = static_cast<int>(x * sw / 640);
    v.clip.top = static_cast<int>(y * sh / 480);
    v.clip.right = static_cast<int>((x + w) * sw / 640);
    v.clip.bottom = static_cast<int>((y + h) * sh / 480);
}

namespace {

// The comparison is strict, so a corner exactly on the limit keeps the quad. A NaN also makes this
// false and is left to AnyNotFinite.
bool AllBeyond(const float (&values)[4], float limit, bool above) {
    for (float value : values)
        if (above ? !(value > limit) : !(value < limit)) return false;
    return true;
}

// Only positions are tested; ToTexel and ToColour deal with bad texture coordinates and colours
// themselves.
bool AnyNotFinite(const Quad& q) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(q.x[i]) || !std::isfinite(q.y[i])) return true;
    return false;
}

// A pixel position of a projected corner, held where the rasterizer's fixed point is safe.
int ToPixel(float value) {
    // The clamp comes before the cast because converting a float outside int's range is undefined.
    // It does not remove NaN, so direct callers of DrawQuadSoftware must pass finite positions.
    const float limit = static_cast<float>(MaxPixelCoordinate);
    return static_cast<int>(std::clamp(value, -limit, limit));
}

// A texture coordinate in 16.16 texels, between the first and the last texel's inner halves.
int32_t ToTexel(float coordinate, int size) {
    const double fixed = double(coordinate) * 65536.0 * size;
    // For 256 texels, coordinate 1.0 gives 16777216 and is held to 16744447, which is still texel
    // 255. For a single texel high falls below low, and the max below then gives 0x8000.
    const double low = 0x8000, high = double(size - 1) * 65536.0 + 0x7FFF;
    if (!(fixed >= low)) return 0x8000;  // also for NaN
    if (fixed > high) return static_cast<int32_t>(std::max(high, low));
    return static_cast<int32_t>(fixed);
}

// A colour component in 16.16 with 255 as full. Components outside 0 to 1 are held to it, as
// OpenGL holds vertex colours, so that a colour above full never spills into the next channel.
int32_t ToColour(float component) {
    const float c = std::isfinite(component) ? std::clamp(component, 0.0f, 1.0f) : 0.0f;
    // Full colour, 1.0, becomes 16711680, which is 255 in 16.16; 0.5 becomes 127.5.
    return static_cast<int32_t>(c * 65536.0f * 255.0f);
}

void DrawQuadOpenGL(const Quad& q, int slot) {
    glBindTexture(GL_TEXTURE_2D, Video().textureNames[size_t(slot)]);
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glColor4f(q.red[i], q.green[i], q.blue[i], q.alpha[i]);
        glTexCoord2f(q.u[i], q.v[i]);
        glVertex3f(q.x[i], q.y[i], -1.0f);
    }
    glEnd();
}

}  // namespace

void DrawQuadSoftware(const Quad& q, int slot, int mode) {
    const TextureSlot* texture = FindTexture(slot);
    if (texture == nullptr || texture->width <= 0 || texture->height <= 0) return;
    // The rasterizer gets only a pointer and the dimensions, so the texel count must be checked
    // against them here.
    if (texture->texels.size() < size_t(texture->width) * size_t(texture->height)) return;
    DrawState& s = Drawing();
    const SoftwareView& v = s.view;
    RasterCorner corners[4];
    for (int i = 0; i < 4; ++i) {
        RasterCorner& c = corners[i];
        c.x = ToPixel(q.x[i] * float(v.scale) + float(v.centreX));
        // Normalised y grows upwards and pixel rows grow downwards, hence the minus sign. With the
        // default view, y 0.75 gives -240 + 240 = 0.
        c.y = ToPixel(-q.y[i] * float(v.scale) + float(v.centreY));
        c.u = ToTexel(q.u[i], texture->width);
        c.v = ToTexel(q.v[i], texture->height);
        c.red = ToColour(q.red[i]);
        c.green = ToColour(q.green[i]);
        c.blue = ToColour(q.blue[i]);
        c.alpha = ToColour(q.alpha[i]);
    }
    const RasterTexture raster{texture->texels.data(), texture->width, texture->height};
    RasterizeQuad(corners, raster, mode, v.clip, s.back);
}

void DrawQuad(const Quad& q, int slot, int mode) {
    // A quad is dropped only when all four corners lie beyond the same edge. The y limit is 1
    // although the screen ends at 0.75, so quads in between go on to the clipping.
    if (AllBeyond(q.x, -1.0f, false) || AllBeyond(q.x, 1.0f, true) ||
        AllBeyond(q.y, -1.0f, false) || AllBeyond(q.y, 1.0f, true))
        return;
    if (AnyNotFinite(q)) return;
    if (!TextureSlotInUse(slot)) return;
    DrawState& s = Drawing();
    // Called after every test in this function and before drawing, with either renderer.
    if (s.quadObserver != nullptr) s.quadObserver(q, slot, mode);
    if (Video().openGL)
        DrawQuadOpenGL(q, slot);
    else
        DrawQuadSoftware(q, slot, mode);
}

void ClearFrame(bool depthToo) {
    if (Video().openGL) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | (depthToo ? GL_DEPTH_BUFFER_BIT : 0));
        return;
    }
    Drawing().back.Fill(0);
}

void SaveBackground() {
    DrawState& s = Drawing();
    s.savedBackground = s.back;
}

void RestoreBackground() {
    DrawState& s = Drawing();
    // Buffers of different sizes leave the back buffer unchanged. Only the pixels are copied back,
    // not the dimensions.
    if (s.savedBackground.pixels.size() == s.back.pixels.size())
        s.back.pixels = s.savedBackground.pixels;
}

void DrawCursor(float red, float green, float blue, float alpha) {
    const InputState& input = Input();
    const float mx = float(input.mouse[MouseX]), my = float(input.mouse[MouseY]);
    // 32 texels of a 256-texel font texture, 0.125 of each side. With the mouse at (320, 240) the
    // quad covers 304 to 336 by 224 to 256.
    constexpr float Corner = 32.0f / 256.0f;
    DrawQuad(ScreenQuad(mx - 16, my - 16, mx + 16, my + 16, 0, 0, Corner, Corner, red, green, blue,
                        alpha),
             SlotFont, DrawBlended);
}

void PresentFrameTo(SDL_Surface* surface) {
    if (surface == nullptr || surface->format == nullptr) return;
    // When the lock fails this frame is not copied, and there is nothing to unlock.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0) return;
    const SDL_PixelFormat& f = *surface->format;
    SurfaceFormat format;
    format.bytesPerPixel = f.BytesPerPixel;
    // Shifts and losses come from the surface itself, so the copy follows its channel order and
    // depth.
    format.redShift = f.Rshift;
    format.greenShift = f.Gshift;
    format.blueShift = f.Bshift;
    format.redLoss = f.Rloss;
    format.greenLoss = f.Gloss;
    format.blueLoss = f.Bloss;
    // A palette surface (8 bits) has no channels to convert into; it is left alone.
    if (f.BytesPerPixel >= 2)
        CopyFrameToSurface(Drawing().back, static_cast<uint8_t*>(surface->pixels), surface->w,
                           surface->h, surface->pitch, format);
    // Pairs with the lock above and must run for palette surfaces too, so no path may return
    // between the two.
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void ShowFrame() {
    SDL_Surface* surface = Video().screenSurface;
    if (surface == nullptr) return;
    PresentFrameTo(surface);
    // The flip comes after PresentFrameTo has released its lock, as SDL does not allow flipping a
    // locked surface.
    SDL_Flip(surface);
}

void EndFrame() {
    if (Video().openGL)
        SDL_GL_SwapBuffers();
    else
        ShowFrame();
}
