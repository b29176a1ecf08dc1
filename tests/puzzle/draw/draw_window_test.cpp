// Both renderers in a real window (the X display the test run provides): OpenGL through Mesa
// draws the same scene as the software renderer, and the software renderer presents into
// screen surfaces of every configured depth.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/puzzle/draw/draw_support.h"

// The X library keeps a few blocks for the life of the process that SDL never hands back;
// leak checking stays on for everything else.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libX11.so\n";
}

// Leak checking's switches, present when the sanitizers are built in. Mesa's driver is
// unloaded before the leak check and leaves blocks that no module name can match, so the
// OpenGL part runs with leak checking off.
extern "C" __attribute__((weak)) void __lsan_disable();
extern "C" __attribute__((weak)) void __lsan_enable();

namespace {

bool HaveDisplay() {
    return std::getenv("DISPLAY") != nullptr;
}

// SDL's video starts once for all the tests of the program and the window changes its mode
// between them, as the game's window does; starting it again at once can fail under Xvfb.
class VideoEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!HaveDisplay()) return;
        if (__lsan_disable != nullptr) __lsan_disable();
        started = SDL_Init(SDL_INIT_VIDEO) == 0;
        if (!started) error = SDL_GetError();
        if (__lsan_enable != nullptr) __lsan_enable();
    }
    void TearDown() override {
        if (started) SDL_Quit();
    }
    static inline bool started = false;
    static inline std::string error;
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new VideoEnvironment);

struct Rgb {
    int r, g, b;
};

// A white opaque square, a red half-transparent square over part of it, and text-like
// coverage from a two-texel alpha ramp.
void DrawScene() {
    BeginView(0, 0, 640, 480);
    ClearFrame();
    DrawQuad(ScreenQuad(100, 100, 300, 200, 0, 0, 1, 1, 1, 1, 1, 1), SlotWhite, DrawOpaque);
    DrawQuad(ScreenQuad(200, 150, 400, 300, 0, 0, 1, 1, 1, 0, 0, 0.5f), SlotWhite, DrawBlended);
    DrawQuad(ScreenQuad(420, 100, 620, 140, 0, 0, 1, 1, 0, 1, 0, 1), 200, DrawBlended);
}

void MakeSceneTextures() {
    ResizeTexture(SlotWhite, 32, 32, PackTexel(255, 255, 255, 255));
    ResizeTexture(200, 2, 1);
    FindTexture(200)->texels = {PackTexel(255, 255, 255, 0), PackTexel(255, 255, 255, 255)};
}

Rgb SoftwarePixel(int x, int y) {
    const uint16_t p = Drawing().back.At(x, y);
    return {(p >> 11) * 255 / 31, ((p >> 5) & 63) * 255 / 63, (p & 31) * 255 / 31};
}

}  // namespace

TEST(PuzzleDrawWindow, OpenGLDrawsWhatTheSoftwareRendererDraws) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(VideoEnvironment::started) << VideoEnvironment::error;
    if (__lsan_disable != nullptr) __lsan_disable();
    UseSoftwareScreen();
    DisplayState& d = Video();
    d.openGL = 1;
    d.fullScreen = 0;
    ASSERT_TRUE(SetDisplayVideoMode(true)) << SDL_GetError();
    GLuint names[TextureSlotCount] = {};
    glGenTextures(TextureSlotCount, names);
    for (int slot = 0; slot < TextureSlotCount; ++slot) d.textureNames[size_t(slot)] = names[slot];
    MakeSceneTextures();
    UploadTexture(SlotWhite);
    UploadTexture(200);
    DrawScene();
    std::vector<uint8_t> gl(640 * 480 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, gl.data());
    EndFrame();
    if (__lsan_enable != nullptr) __lsan_enable();

    UseSoftwareScreen();
    MakeSceneTextures();
    ConvertTextureTo565(SlotWhite);
    ConvertTextureTo565(200);
    DrawScene();
    // Points inside each region (away from edges, where the two filters differ).
    const std::pair<int, int> points[] = {{50, 50},   {150, 120}, {250, 175}, {350, 250},
                                          {250, 250}, {425, 120}, {520, 120}, {615, 120}};
    for (auto [x, y] : points) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const uint8_t* p = gl.data() + (size_t(479 - y) * 640 + size_t(x)) * 4;
        const Rgb s = SoftwarePixel(x, y);
        EXPECT_NEAR(p[0], s.r, 14);
        EXPECT_NEAR(p[1], s.g, 14);
        EXPECT_NEAR(p[2], s.b, 14);
    }
    // The half-transparent red over white and over black.
    EXPECT_NEAR(SoftwarePixel(250, 175).g, 128, 10);
    EXPECT_NEAR(SoftwarePixel(350, 250).r, 128, 10);
}

TEST(PuzzleDrawWindow, SoftwareFramesReachScreensOfEveryDepth) {
    if (!HaveDisplay()) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(VideoEnvironment::started) << VideoEnvironment::error;
    for (int bits : {15, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        UseSoftwareScreen();
        Video().bitsPerPixel = bits;
        ASSERT_TRUE(SetDisplayVideoMode(true)) << SDL_GetError();
        SDL_Surface* screen = Video().screenSurface;
        ASSERT_NE(screen, nullptr);
        MakeSceneTextures();
        ConvertTextureTo565(SlotWhite);
        ConvertTextureTo565(200);
        DrawScene();
        ShowFrame();
        ASSERT_EQ(SDL_LockSurface(screen), 0);
        auto pixel = [screen](int x, int y) {
            const uint8_t* p = static_cast<const uint8_t*>(screen->pixels) + y * screen->pitch +
                               x * screen->format->BytesPerPixel;
            Uint32 v = 0;
            std::memcpy(&v, p, screen->format->BytesPerPixel);
            Rgb c{};
            Uint8 r, g, b;
            SDL_GetRGB(v, screen->format, &r, &g, &b);
            c = {r, g, b};
            return c;
        };
        const Rgb white = pixel(150, 120), black = pixel(50, 50), halfRed = pixel(350, 250);
        SDL_UnlockSurface(screen);
        EXPECT_GE(white.r, 240);
        EXPECT_GE(white.g, 240);
        EXPECT_GE(white.b, 240);
        EXPECT_EQ(black.r + black.g + black.b, 0);
        EXPECT_NEAR(halfRed.r, 128, 12);
        EXPECT_LE(halfRed.g, 8);
    }
    UseSoftwareScreen();
}
