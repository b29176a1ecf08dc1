// The entry of the puzzle program: configuration, SDL start-up, the main menu, shutdown.
#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>

#include "puzzle/io/hwconfig.h"
#include "puzzle/io/input.h"
#include "puzzle/sim/sound.h"

namespace {

// 1-bit window icon mask, 32 rows of 4 bytes, left pixel in the high bit: four 16 by 16
// squares with rounded corners.
void BuildIconMask(Uint8 (&mask)[32 * 4]) {
    for (int row = 0; row < 32; ++row) {
        Uint8 a = 0xFF, b = 0xFF;
        if (row == 0 || row == 15 || row == 16 || row == 31) {
            a = 0x3F;
            b = 0xFC;
        } else if (row == 1 || row == 14 || row == 17 || row == 30) {
            a = 0x7F;
            b = 0xFE;
        }
        mask[row * 4 + 0] = a;
        mask[row * 4 + 1] = b;
        mask[row * 4 + 2] = a;
        mask[row * 4 + 3] = b;
    }
}

void SetWindowIcon() {
    SDL_Surface* icon = SDL_LoadBMP("pelmoran.bmp");
    if (icon == nullptr) return;  // the window keeps the system's icon
    static Uint8 mask[32 * 4];
    BuildIconMask(mask);
    SDL_WM_SetIcon(icon, mask);
    SDL_FreeSurface(icon);
}

// Opens the window in the configured mode. When OpenGL cannot be had, the software renderer
// is tried before giving up, since the game draws the same with either.
bool OpenWindow() {
    DisplayState& d = Video();
    if (SetDisplayVideoMode(true)) return true;
    std::fprintf(stderr, "pelmoran: cannot set the video mode %dx%dx%d%s: %s\n", d.screenWidth,
                 d.screenHeight, d.bitsPerPixel, d.openGL ? " with OpenGL" : "", SDL_GetError());
    if (!d.openGL) return false;
    d.openGL = 0;
    if (SetDisplayVideoMode(true)) {
        std::fprintf(stderr, "pelmoran: using the software renderer\n");
        return true;
    }
    std::fprintf(stderr, "pelmoran: cannot set the video mode: %s\n", SDL_GetError());
    return false;
}

void Shutdown() {
    DisplayState& d = Video();
    SDL_WM_IconifyWindow();
    if (d.joystickEnabled && d.joystick != nullptr) {
        SDL_JoystickClose(d.joystick);
        d.joystick = nullptr;
    }
    if (d.soundEnabled) CloseAudio();  // closes the device and frees the sounds
    SDL_Quit();
}

}  // namespace

int GameMain(int argc, char** argv) {
    HwConfig config = ReadHwConfig();
    if (SoftwareRendererRequested(argc, argv)) config.openGL = 0;

    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "pelmoran: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    // Without a sound device or joystick support the game runs without them rather than not at
    // all.
    if (config.soundEnabled && SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        std::fprintf(stderr, "pelmoran: no sound: %s\n", SDL_GetError());
        config.soundEnabled = 0;
    }
    if (config.joystickEnabled && SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "pelmoran: no joystick: %s\n", SDL_GetError());
        config.joystickEnabled = 0;
    }
    SDL_ShowCursor(0);  // the game draws its own cursor

    DisplayState& d = Video();
    ApplyHwConfig(config, d);
    SDL_WM_SetCaption("Pelmoran", "SDL");
    SetWindowIcon();
    if (!OpenWindow()) {
        SDL_Quit();
        return 1;
    }
    if (d.openGL) {
        GLuint names[TextureSlotCount] = {};
        glGenTextures(TextureSlotCount, names);
        for (int slot = 0; slot < TextureSlotCount; ++slot) d.textureNames[slot] = names[slot];
    }

    if (d.joystickEnabled && SDL_NumJoysticks() >= 1) {
        d.joystick = SDL_JoystickOpen(0);
        SDL_JoystickEventState(SDL_IGNORE);  // polled once per frame
    }

    LoadFont();
    LoadBackground(80, "bgtitle.bmp");
    LoadBackground(100, "bg.bmp");
    if (d.soundEnabled) OpenAudio();
    InitKeyNames();

    RunMainMenu();

    Shutdown();
    return 0;
}

int main(int argc, char** argv) {
    return GameMain(argc, argv);
}
