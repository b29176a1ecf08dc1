// Frames per second of the puzzle's two renderers drawing a busy game screen: the background's
// 20 tiles, the well's 66 cells, 66 turned blocks, lightning beams, about 150 characters of
// text and the cursor. The software renderer is measured at 640 by 480 and at 1280 by 960,
// with the whole frame drawn and with the saved background copied back (as the game does);
// OpenGL is measured in a real window (under Xvfb, Mesa) when a display is there.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "puzzle/draw/quad_draw.h"
#include "puzzle/draw/text.h"
#include "puzzle/draw/textures.h"
#include "puzzle/io/hwconfig.h"
#include "puzzle/sim/random.h"

namespace {

// Block pictures, backgrounds and a font made in memory, plus the generated slots.
void MakeTextures() {
    ClearTextures();
    // Slot by slot the first channel is a flat 40 * slot, wrapped at 256, so slot 7 gets 280 % 256
    // = 24, while the next two rise by 4 per pixel up to 252. The two leftmost columns and the
    // first two rows get alpha 0, which gives the block pictures transparent edges as well as
    // opaque texels.
    for (int slot = 0; slot < 8; ++slot) {
        ResizeTexture(slot, 64, 64);
        TextureSlot& t = *FindTexture(slot);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                t.texels[size_t(y) * 64 + size_t(x)] =
                    PackTexel(uint32_t(40 * slot % 256), uint32_t(4 * x), uint32_t(4 * y),
                              (x < 2 || y < 2) ? 0 : 255);
    }
    for (int slot = 100; slot < 120; ++slot) {
        ResizeTexture(slot, 128, 128);
        TextureSlot& t = *FindTexture(slot);
        // The first value wraps at 200, not at the row length of 128, so the pattern shifts from
        // row to row: row 0 starts at 0, row 1 at 128 and row 2 at 256 % 200 = 56.
        for (size_t i = 0; i < t.texels.size(); ++i)
            t.texels[i] =
                PackTexel(uint32_t(i % 200), uint32_t(slot), uint32_t(i / 128 % 256), 255);
    }
    ResizeTexture(SlotFont, 256, 256);
    TextureSlot& font = *FindTexture(SlotFont);
    // 7919 leaves 2 when divided by 3, so the test holds exactly when i is a multiple of 3 and a
    // third of the texels are opaque. A row has 256 texels, one more than a multiple of 3, so the
    // opaque columns move: 0, 3, 6 in row 0, then 2, 5, 8 in row 1.
    for (size_t i = 0; i < font.texels.size(); ++i)
        font.texels[i] = PackTexel(255, 255, 255, (i * 7919) % 3 == 0 ? 255 : 0);
    // A fixed seed just before the generated slots makes whatever they draw from this generator
    // the same in every run.
    SeedPuzzleRandom(1);
    GenerateTextures();  // the formula slots; converts or uploads them
    // The slots filled by hand above need their own conversion or upload. The choice follows
    // Video().openGL, so the caller must set that flag before it calls MakeTextures.
    for (int slot = 0; slot < 8; ++slot) {
        if (Video().openGL)
            UploadTexture(slot);
        else
            ConvertTextureTo565(slot);
    }
    for (int slot = 100; slot < 120; ++slot) {
        if (Video().openGL)
            UploadTexture(slot);
        else
            ConvertTextureTo565(slot);
    }
    if (Video().openGL) UploadTexture(SlotFont);
}

// A square of half-size s (world units of the game camera) turned by angle, at (x, y).
void DrawBlock(float x, float y, float s, float angle, int slot) {
    // World x 10 and y 10.5 land on 0, and a point 17 units away lands on 1 or -1. The half-size
    // is scaled the same way: s = 1 with angle 0 gives c = 1/17, about 0.059, and d = 0.
    const float c = std::cos(angle) * s / 17.0f, d = std::sin(angle) * s / 17.0f;
    const float cx = (x - 10.0f) / 17.0f, cy = (y - 10.5f) / 17.0f;
    // The corners are the offsets (-1, 1), (1, 1), (1, -1) and (-1, -1) turned by the angle.
    // Positions and texture coordinates must keep this same order, or the picture would be twisted
    // across the quad.
    Quad q{{cx - c - d, cx + c - d, cx + c + d, cx - c + d},
           {cy - d + c, cy + d + c, cy + d - c, cy - d - c},
           {0, 1, 1, 0},
           {0, 0, 1, 1},
           {1, 1, 1, 1},
           {1, 1, 1, 1},
           {1, 1, 1, 1},
           {1, 1, 1, 1}};
    DrawQuad(q, slot, DrawOpaque);
}

// Widens a line into a quad by pushing both ends sideways by w along the line's normal, so the
// beam is 2 * w wide. The two ends must differ, because the normal is divided by the length. From
// (5, 3) to (6, 9) with w = 0.3 the length is about 6.08 and the sideways step about (-0.296,
// 0.049).
void DrawBeam(float x0, float y0, float x1, float y1, float w, int slot) {
    const float dx = x1 - x0, dy = y1 - y0, l = std::hypot(dx, dy);
    const float sx = -dy / l * w, sy = dx / l * w;
    auto X = [](float x) { return (x - 10.0f) / 17.0f; };
    auto Y = [](float y) { return (y - 10.5f) / 17.0f; };
    Quad q{{X(x0 + sx), X(x1 + sx), X(x1 - sx), X(x0 - sx)},
           {Y(y0 + sy), Y(y1 + sy), Y(y1 - sy), Y(y0 - sy)},
           {0, 1, 1, 0},
           {0, 0, 1, 1},
           {1, 1, 1, 1},
           {1, 1, 1, 1},
           {1, 1, 1, 1},
           {1, 1, 1, 1}};
    DrawQuad(q, slot, DrawBlended);
}

// The cell centres run over x = 5, 7 ... 15 and y = 1, 3 ... 21. With a half-size of 1
// neighbouring cells touch without a gap. The background goes first because the cells are drawn
// over it.
void DrawBackgroundAndWell() {
    DrawBackground(100);
    for (int i = 0; i <= 10; ++i)
        for (int j = 2; j <= 7; ++j)
            DrawBlock(2.0f * j + 1, 2.0f * i + 1, 1.0f, 0.0f, SlotWellCell);
}

// The frame number only changes the tilt of the blocks: the remainder minus 3 lies between -3 and
// 3, so angles stay within 0.15 radians and repeat after seven frames. Block (i = 0, j = 2) in
// frame 0 gets (2 % 7 - 3) * 0.05 = -0.05.
void DrawMovingParts(int frame) {
    for (int i = 0; i <= 10; ++i)
        for (int j = 2; j <= 7; ++j)
            DrawBlock(2.0f * j + 1, 2.0f * i + 1, 1.0f, 0.05f * float((i + j + frame) % 7 - 3),
                      (i * 6 + j) % 8);
    // The beams are blended, so they are drawn after the blocks that show through them. Eight
    // beams share four lightning slots, each slot being used twice.
    for (int k = 0; k < 8; ++k)
        DrawBeam(5.0f + float(k), 3.0f, 6.0f + float(k), 9.0f, 0.3f, SlotLightning + k % 4);
    DrawText("Dalsi blok", TextCentred | 113, 71, 12, 1, 1, 1, 1);
    DrawText(" Body ", TextCentred | 96, 256, 16, 1, 1, 1, 1);
    DrawText("888888888", TextDigits | TextRightAligned | 192, 272, 21, 0, 0.125f, 0, 1);
    DrawText("/i", TextDigits | TextRightAligned | 192, 272, 21, 0, 1, 0, 1, 123456789);
    for (int line = 0; line < 6; ++line)
        DrawText("Manevrujte s bloky tak", TextCentreOnScreen, 150 + 12 * line, 12, 1, 1, 1, 1);
    DrawCursor(1, 1, 1, 1);
}

// The order matters: the buffers are allocated after the screen size is stored, and MakeTextures
// reads the openGL flag to choose conversion over upload.
void UseSoftware(int width, int height) {
    DisplayState& d = Video();
    d.openGL = 0;
    d.screenWidth = width;
    d.screenHeight = height;
    AllocateFrameBuffers();
    MakeTextures();
}

void BM_SoftwareWholeFrame(benchmark::State& state) {
    // The argument is the width and the height is three quarters of it, so 1280 gives 960. The
    // view below is 640 by 480 at either size.
    UseSoftware(int(state.range(0)), int(state.range(0)) * 3 / 4);
    int frame = 0;
    for (auto _ : state) {
        BeginView(0, 0, 640, 480);
        ClearFrame();
        DrawBackgroundAndWell();
        DrawMovingParts(frame++);
        // Tells the compiler that the pixel buffer is used, so the drawing cannot be dropped as
        // work without effect.
        benchmark::DoNotOptimize(Drawing().back.pixels.data());
    }
    // A rate counter is divided by the measured time: 200 iterations in 2 seconds are reported as
    // 100.
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoftwareWholeFrame)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);

// As the game draws: the background and the well once, copied back every frame.
void BM_SoftwareGameFrame(benchmark::State& state) {
    UseSoftware(int(state.range(0)), int(state.range(0)) * 3 / 4);
    // This block runs once, outside the timed loop. SaveBackground must come after the well is
    // drawn, since the loop relies on the saved picture for everything that does not move.
    BeginView(0, 0, 640, 480);
    ClearFrame();
    DrawBackgroundAndWell();
    SaveBackground();
    // The copy to a 32-bit screen, the depth most desktops have.
    SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, Video().screenWidth,
                                               Video().screenHeight, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    int frame = 0;
    for (auto _ : state) {
        BeginView(0, 0, 640, 480);
        // Stands in for ClearFrame and DrawBackgroundAndWell: the copy overwrites the previous
        // frame's blocks, beams and text.
        RestoreBackground();
        DrawMovingParts(frame++);
        // Copying to the screen surface is part of the time here but not in BM_SoftwareWholeFrame,
        // so the two rates differ by more than the saved background.
        PresentFrameTo(screen);
        benchmark::DoNotOptimize(screen->pixels);
    }
    SDL_FreeSurface(screen);
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoftwareGameFrame)->Arg(640)->Arg(1280)->Unit(benchmark::kMillisecond);

void BM_OpenGLFrame(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no display for an OpenGL window (run under xvfb-run)");
        return;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError((std::string("no video: ") + SDL_GetError()).c_str());
        return;
    }
    DisplayState& d = Video();
    d.openGL = 1;
    d.screenWidth = 640;
    d.screenHeight = 480;
    d.bitsPerPixel = 16;
    d.fullScreen = 0;
    if (!SetDisplayVideoMode(true)) {
        // The message is copied before SDL_Quit, because SDL_GetError returns a pointer into
        // storage that SDL owns.
        const std::string why = std::string("no OpenGL window: ") + SDL_GetError();
        SDL_Quit();
        state.SkipWithError(why.c_str());
        return;
    }
    // Texture names can only be made once a context exists, hence after the video mode is set.
    // They are stored before MakeTextures, which uploads the slots.
    GLuint names[TextureSlotCount] = {};
    glGenTextures(TextureSlotCount, names);
    for (int slot = 0; slot < TextureSlotCount; ++slot) d.textureNames[size_t(slot)] = names[slot];
    MakeTextures();
    // The label records which OpenGL renderer ran, so a software rasteriser is not mistaken for a
    // graphics card when results are compared.
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    int frame = 0;
    for (auto _ : state) {
        BeginView(0, 0, 640, 480);
        ClearFrame();
        DrawBackgroundAndWell();
        DrawMovingParts(frame++);
        EndFrame();
        // OpenGL may queue commands and return early. Waiting here puts the drawing itself inside
        // the measured time.
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    SDL_Quit();
}
// Wall-clock time is used because drawing may happen on the graphics card or in driver threads,
// which this thread's CPU time would miss. The fps rate is then based on it too.
BENCHMARK(BM_OpenGLFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
