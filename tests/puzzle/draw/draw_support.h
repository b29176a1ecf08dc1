// Shared set-up of the drawing tests: the software renderer on a 640 by 480 screen with empty
// texture slots, a recorder of the quads drawn, and scripted input frames.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "puzzle/draw/quad_draw.h"
#include "puzzle/draw/textures.h"
#include "puzzle/io/hwconfig.h"
#include "puzzle/io/input.h"

inline void UseSoftwareScreen(int width = 640, int height = 480) {
    DisplayState& d = Video();
    d.openGL = 0;
    d.screenWidth = width;
    d.screenHeight = height;
    d.bitsPerPixel = 16;
    d.screenSurface = nullptr;
    ClearTextures();
    AllocateFrameBuffers();
    BeginView(0, 0, 640, 480);
    Drawing().quadObserver = nullptr;
}

struct DrawnQuad {
    Quad quad;
    int slot;
    int mode;
};

// Records every quad that DrawQuad draws while it lives.
class QuadRecorder {
public:
    QuadRecorder() {
        Quads().clear();
        Drawing().quadObserver = [](const Quad& q, int slot, int mode) {
            Quads().push_back({q, slot, mode});
        };
    }
    ~QuadRecorder() { Drawing().quadObserver = nullptr; }
    const std::vector<DrawnQuad>& quads() const { return Quads(); }
    void clear() { Quads().clear(); }

private:
    static std::vector<DrawnQuad>& Quads() {
        static std::vector<DrawnQuad> quads;
        return quads;
    }
};

// The screen-space x and y of a recorded quad's top-left corner.
inline float QuadLeft(const Quad& q) {
    return q.x[0] * 320.0f + 320.0f;
}
inline float QuadTop(const Quad& q) {
    return 240.0f - q.y[0] * 320.0f;
}

// One input frame: the keys held down, the mouse position in the 640 by 480 space and the
// left button.
inline void InputFrame(std::initializer_list<int> keysDown, int mouseX = 630, int mouseY = 470,
                       bool leftDown = false) {
    uint8_t state[KeyCount] = {};
    for (int key : keysDown) state[key] = 1;
    ApplyKeyboardState(Input(), state, KeyCount);
    ApplyMouseState(Input(), mouseX, mouseY, leftDown ? SDL_BUTTON(SDL_BUTTON_LEFT) : 0, 640, 480);
}
