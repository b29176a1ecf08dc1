/*
 * Copies one frame of keyboard, mouse and joystick from SDL into the shared InputState, and holds
 * the key name and character tables. The Read functions fetch raw values and pass them to the
 * Apply functions, which fold, scale and store them. Each device keeps its last frame beside the
 * current one, so a second read in the same frame overwrites the older copy and hides changes.
 * PollEvents works on other state: the focus and quit flags in Video() and the paused flag in
 * Sim().
 */
#include "puzzle/io/input.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "puzzle/io/hwconfig.h"
#include "puzzle/sim/sim_state.h"

InputState& Input() {
    static InputState input;
    return input;
}

KeyTables& Keys() {
    static KeyTables tables;
    return tables;
}

// ---------------------------------------------------------------------------------------------
// Key tables

namespace {

// The key indexes the table unchecked, so it must be below KeyCount. A name longer than 15
// characters is cut and still terminated.
void SetName(KeyTables& t, int key, const char* name) {
    std::snprintf(t.names[key].data(), KeyNameSize, "%s", name);
}

}  // namespace

void InitKeyNames() {
    KeyTables& t = Keys();
    // Starting from empty tables gives every key not set below the name "" and the character 0.
    t = KeyTables{};
    // Relies on SDL's letter codes being consecutive. SDLK_c is 'a' + 2, so its character is 'c'
    // and its name "C".
    for (int k = SDLK_a; k <= SDLK_z; ++k) {
        t.characters[k] = static_cast<char>('a' + (k - SDLK_a));
        const char name[2] = {static_cast<char>('A' + (k - SDLK_a)), '\0'};
        SetName(t, k, name);
    }
    for (int k = SDLK_0; k <= SDLK_9; ++k) {
        t.characters[k] = static_cast<char>('0' + (k - SDLK_0));
        const char name[2] = {static_cast<char>('0' + (k - SDLK_0)), '\0'};
        SetName(t, k, name);
    }
    static constexpr struct {
        int key;
        const char* name;
    } Named[] = {
        {SDLK_RETURN, "Enter"},  {SDLK_SPACE, "Space"},   {SDLK_COMMA, "Comma"},
        {SDLK_PERIOD, "Period"}, {SDLK_KP0, "Ins"},       {SDLK_KP1, "End"},
        {SDLK_KP3, "PgDn"},      {SDLK_KP5, "Center"},    {SDLK_KP7, "Home"},
        {SDLK_KP9, "PgUp"},      {SDLK_KP_PERIOD, "Del"}, {SDLK_KP_MINUS, "Minus"},
        {SDLK_KP_PLUS, "Plus"},  {SDLK_UP, "Up"},         {SDLK_DOWN, "Dolu"},
        {SDLK_RIGHT, "Prava"},   {SDLK_LEFT, "Leva"},     {SDLK_LSHIFT, "Shift"},
        {SDLK_LCTRL, "Ctrl"},    {SDLK_LALT, "Alt"},
    };
    // These keys get a name but no character, so KeyCharacter gives 0 even for Space, Comma and
    // Period.
    for (const auto& n : Named) SetName(t, n.key, n.name);
}

// The pointer leads into the shared table, so the caller must not free it, and a later
// InitKeyNames rewrites the text behind it.
const char* KeyName(int keyCode) {
    if (keyCode < 0 || keyCode >= KeyCount) return "";
    return Keys().names[keyCode].data();
}

char KeyCharacter(int keyCode) {
    if (keyCode < 0 || keyCode >= KeyCount) return 0;
    return Keys().characters[keyCode];
}

// ---------------------------------------------------------------------------------------------
// Plain steps

static_assert(SDLK_LAST == KeyCount);

// Changes flags and nothing else; the video and grab work is left to PollEvents through the
// returned action.
EventAction ApplyEvent(const SDL_Event& event, int& focus, int& quit, int& paused) {
    switch (event.type) {
        case SDL_ACTIVEEVENT:
            // SDL sends this event for mouse focus and minimising too. Without the test, moving
            // the pointer out of the window would pause the game.
            if ((event.active.state & SDL_APPINPUTFOCUS) == 0) return EventAction::None;
            if (event.active.gain) {
                focus = 1;
                return EventAction::RestoreVideo;
            }
            focus = 0;
            paused = 1;  // a running game pauses and stays paused until the player resumes it
            return EventAction::ReleaseGrab;
        case SDL_QUIT:
            quit = 1;
            return EventAction::None;
        default:
            return EventAction::None;
    }
}

void ApplyKeyboardState(InputState& input, const uint8_t* keyState, int keyStateCount) {
    // Must come before the clearing below, or the last frame would be lost.
    input.previousKeys = input.keys;
    input.keys.fill(0);
    // A short key array leaves the remaining keys up, a long one cannot run past the table, and a
    // count of 0 means keyState is not read.
    int n = std::clamp(keyStateCount, 0, KeyCount);
    for (int k = 0; k < n; ++k) input.keys[k] = keyState[k] ? 1 : 0;
    // Keys that act as another: each sets the second key, never clears it.
    static constexpr int Folds[][2] = {
        {SDLK_KP_ENTER, SDLK_RETURN}, {SDLK_RCTRL, SDLK_LCTRL}, {SDLK_RSHIFT, SDLK_LSHIFT},
        {SDLK_KP4, SDLK_LEFT},        {SDLK_KP6, SDLK_RIGHT},   {SDLK_KP8, SDLK_UP},
        {SDLK_KP2, SDLK_DOWN},
    };
    // Runs after all keys are copied, so that the copy cannot overwrite a folded key. With keypad
    // 4 and Left both held, releasing one still leaves Left down.
    for (const auto& f : Folds)
        if (input.keys[f[0]]) input.keys[f[1]] = 1;
}

void ApplyMouseState(InputState& input, int x, int y, uint32_t buttons, int screenWidth,
                     int screenHeight) {
    input.previousMouse = input.mouse;
    // The screens work in 640 by 480 whatever the window size. A window size of 0 cannot come
    // from the configuration, but never divide by it.
    int w = screenWidth > 0 ? screenWidth : 640;
    int h = screenHeight > 0 ? screenHeight : 480;
    // In a window 1280 wide, x = 1000 becomes 1000 * 640 / 1280 = 500. The 64-bit product cannot
    // overflow.
    input.mouse[MouseX] = static_cast<int32_t>(int64_t(x) * 640 / w);
    input.mouse[MouseY] = static_cast<int32_t>(int64_t(y) * 480 / h);
    input.mouse[MouseLeftDown] = (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) ? 1 : 0;
    input.mouse[MouseRightDown] = (buttons & SDL_BUTTON(SDL_BUTTON_RIGHT)) ? 1 : 0;
    // Set for the single frame in which the button goes up, so the Down word and previousMouse
    // must already be up to date.
    input.mouse[MouseLeftReleased] =
        !input.mouse[MouseLeftDown] && input.previousMouse[MouseLeftDown] ? 1 : 0;
    input.mouse[MouseRightReleased] =
        !input.mouse[MouseRightDown] && input.previousMouse[MouseRightDown] ? 1 : 0;
}

// Unlike the keyboard and mouse steps, this one does not save the previous frame; the caller must
// do so first, as ReadJoystick does.
void ApplyJoystickState(InputState& input, int axis0, int axis1,
                        const std::array<int, JoystickButtons>& buttons) {
    input.joystick[JoyAxis0] = axis0;
    input.joystick[JoyAxis1] = axis1;
    for (int b = 0; b < JoystickButtons; ++b) input.joystick[JoyButton0 + b] = buttons[b] ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Polling through SDL

void PollEvents() {
    DisplayState& d = Video();
    if (!d.focus) SDL_Delay(50);  // in the background, about 20 frames a second at most
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (ApplyEvent(event, d.focus, d.quit, Sim().game.paused)) {
            case EventAction::RestoreVideo:
                if (!SetDisplayVideoMode(false)) {
                    // Nothing can be drawn without a surface: end the program cleanly.
                    std::fprintf(stderr, "pelmoran: cannot set the video mode %dx%dx%d again: %s\n",
                                 d.screenWidth, d.screenHeight, d.bitsPerPixel, SDL_GetError());
                    // The break below leaves the switch, not the loop, so the events still queued
                    // are handled before the program ends.
                    d.quit = 1;
                    break;
                }
                if (d.openGL) {
                    // A new video mode can take the OpenGL context and its textures with it, so
                    // each slot in use is uploaded again.
                    for (int slot = 0; slot < TextureSlotCount; ++slot)
                        if (TextureSlotInUse(slot)) UploadTexture(slot);
                }
                SDL_WM_GrabInput(SDL_GRAB_OFF);
                SDL_ShowCursor(0);
                break;
            case EventAction::ReleaseGrab:
                SDL_WM_GrabInput(SDL_GRAB_OFF);
                break;
            case EventAction::None:
                break;
        }
    }
}

void ReadKeyboard() {
    SDL_PumpEvents();
    int count = 0;
    const Uint8* state = SDL_GetKeyState(&count);
    // SDL owns the key array; it is copied here and not kept. A null array counts as no keys held.
    ApplyKeyboardState(Input(), state, state != nullptr ? count : 0);
}

void ReadMouse() {
    int x = 0, y = 0;
    Uint8 buttons = SDL_GetMouseState(&x, &y);
    const DisplayState& d = Video();
    ApplyMouseState(Input(), x, y, buttons, d.screenWidth, d.screenHeight);
}

void ReadJoystick() {
    DisplayState& d = Video();
    if (!d.joystickEnabled) return;
    InputState& input = Input();
    // Copied before the null test, so without an open joystick both frames are equal and no change
    // is seen.
    input.previousJoystick = input.joystick;
    // GameMain turns joystick events off, so the state is refreshed by this call.
    SDL_JoystickUpdate();
    if (d.joystick == nullptr) return;
    std::array<int, JoystickButtons> buttons{};
    for (int b = 0; b < JoystickButtons; ++b) buttons[b] = SDL_JoystickGetButton(d.joystick, b);
    ApplyJoystickState(input, SDL_JoystickGetAxis(d.joystick, 0),
                       SDL_JoystickGetAxis(d.joystick, 1), buttons);
}
