// Frames per second of a drawn game frame with a full well: the background (the saved copy
// with the software renderer; tiles and well with OpenGL), the gauges, 60 settled blocks and a
// piece with its outline and joints, lightning around lit blocks, the next piece, floating
// texts, the hint lines, the side panel, the widgets and the cursor; each frame presented (into
// a 16-bit surface for the software renderer, a buffer swap for OpenGL). The software renderer
// is measured at the game's 640 by 480; OpenGL in a real window (Mesa under Xvfb) when a
// display is there. Read the "fps" counter.
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "puzzle/draw/quad_draw.h"
#include "puzzle/draw/textures.h"
#include "puzzle/draw/widgets.h"
#include "puzzle/game/game_loop.h"
#include "puzzle/game/world_draw.h"
#include "puzzle/io/hwconfig.h"
#include "puzzle/io/input.h"
#include "puzzle/sim/floating_texts.h"
#include "puzzle/sim/rules.h"
#include "puzzle/sim/sim_state.h"
#include "puzzle/sim/sound.h"

namespace {

// Block pictures, the game background and a font made in memory, plus the generated slots,
// ready for the renderer in use.
void MakeTextures() {
    ClearTextures();
    for (int slot :
         {0, 1, 2, 3, 4, 5, 6, 7, 20, 21, 22, 23, 24, 25, 26, 27, 40, 41, 42, 43, 44, 45, 46, 47}) {
        ResizeTexture(slot, 64, 64);
        TextureSlot& t = *FindTexture(slot);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                t.texels[size_t(y) * 64 + size_t(x)] =
                    PackTexel(uint32_t(37 * slot % 256), uint32_t(4 * x), uint32_t(4 * y),
                              (x < 2 || y < 2) ? 0 : 255);
    }
    for (int slot = SlotGameBackground; slot < SlotGameBackground + BackgroundTiles; ++slot) {
        ResizeTexture(slot, TileSide, TileSide);
        TextureSlot& t = *FindTexture(slot);
        for (size_t i = 0; i < t.texels.size(); ++i)
            t.texels[i] =
                PackTexel(uint32_t(i % 90), uint32_t(slot % 64), uint32_t(i / 128 % 120), 255);
    }
    ResizeTexture(SlotFont, FontSide, FontSide);
    TextureSlot& font = *FindTexture(SlotFont);
    for (size_t i = 0; i < font.texels.size(); ++i)
        font.texels[i] = PackTexel(255, 255, 255, (i * 7919) % 3 == 0 ? 255 : 0);
    const bool gl = Video().openGL != 0;
    for (int slot = 0; slot < TextureSlotCount; ++slot) {
        if (!TextureSlotInUse(slot)) continue;
        if (gl)
            UploadTexture(slot);
        else if (slot != SlotFont)
            ConvertTextureTo565(slot);
    }
    GenerateTextures();  // the formula slots, uploaded or converted
}

// Ten settled rows of six blocks, a few of them lit, and a piece above them.
void FillWell() {
    ResetSim();
    ResetMixer();
    SetUpPhysics();
    Files() = PuzzleFiles{};
    Sim().game.colourCount = 8;
    StartPuzzleGame(1);
    SimState& sim = Sim();
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 6; ++column)
            CreateBody(SmallBlockTemplate, {5.0f + 2.0f * column, 0.99f + 2.0f * row, 0.0f},
                       Orientation{}, (column + 2 * row) % 5);
    sim.game.next = NextPiece{ShapeLine, {5, 6, 7}, 1};
    SpawnPiece({10.0f, 20.99f, 0.0f});
    for (int step = 0; step < 100; ++step) {
        sim.game.dropTimer = 500;
        PuzzleTick();
    }
    for (int b = 0; b < sim.bodyCount; b += 7) {
        sim.bodies[b].litCounter = 10;
        sim.bodies[b].lightningTexture = SlotLightning + b % 4;
        for (int k = 0; k < 4; ++k)
            sim.bodies[b].lightningPoints[k] = {0.3f * k - 0.5f, 0.2f * k, 0};
    }
    sim.game.score = 123456;
    sim.game.shownScore = 123456;
    for (int k = 0; k < 6; ++k) AddFloatingText({6.0f + k, 8.0f, 0.0f}, "1250", 12, 0, 1, 0);
}

void DrawGameFrame() {
    BeginView(0, 0, 640, 480);
    Widgets().count = 0;
    AddWidget("Pryc", "", WidgetButton, 4, 1, 0, 0, 16, 1, 1, 1, 27, 0, WidgetNormal, 0, nullptr, 0,
              0, 0, 0, 0, nullptr, -1);
    AddWidget("Pauza", "", WidgetToggle, 5, 1, 560, 0, 16, 1, 1, 1, 'p', 0, WidgetNormal, 0,
              &Sim().game.paused, 0, 0, 0, 0, 0, ToggleValue, -1);
    UpdateWidgets();
    if (Video().openGL) {
        ClearFrame();
        DrawBackground(SlotGameBackground);
        DrawWell();
    } else {
        RestoreBackground();
    }
    DrawPlayField();
    DrawFloatingTexts();
    DrawHints(500, 0, Files().settings.keys);
    DrawBanners(PhasePlaying, false);
    SidePanelLook look;
    look.difficultyLabel = DifficultyFor(Sim().game.colourCount).label;
    DrawSidePanel(look);
    DrawWidgets();
    DrawCursor(1, 1, 1, 1);
}

void BM_SoftwareGameFrame(benchmark::State& state) {
    DisplayState& d = Video();
    d.openGL = 0;
    d.screenWidth = 640;
    d.screenHeight = 480;
    InitKeyNames();
    FillWell();
    MakeTextures();
    AllocateFrameBuffers();
    // The background drawn once per game and kept, as the game does.
    BeginView(0, 0, 640, 480);
    ClearFrame();
    DrawBackground(SlotGameBackground);
    DrawWell();
    SaveBackground();
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 16, 0xF800, 0x07E0, 0x001F, 0);
    for (auto _ : state) {
        DrawGameFrame();
        PresentFrameTo(surface);
        benchmark::DoNotOptimize(Drawing().back.pixels.data());
    }
    SDL_FreeSurface(surface);
    state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bodies"] = Sim().bodyCount;
}
BENCHMARK(BM_SoftwareGameFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_OpenGLGameFrame(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr || SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no X display for an OpenGL window");
        return;
    }
    DisplayState& d = Video();
    d.openGL = 1;
    d.screenWidth = 640;
    d.screenHeight = 480;
    d.bitsPerPixel = 16;
    d.fullScreen = 0;
    if (!SetDisplayVideoMode(true)) {
        state.SkipWithError("no OpenGL video mode");
        SDL_Quit();
        return;
    }
    GLuint names[TextureSlotCount] = {};
    glGenTextures(TextureSlotCount, names);
    for (int slot = 0; slot < TextureSlotCount; ++slot) d.textureNames[size_t(slot)] = names[slot];
    InitKeyNames();
    FillWell();
    MakeTextures();
    for (auto _ : state) {
        DrawGameFrame();
        SDL_GL_SwapBuffers();
    }
    glFinish();
    state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer != nullptr) state.SetLabel(renderer);
    SDL_Quit();
}
BENCHMARK(BM_OpenGLGameFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
