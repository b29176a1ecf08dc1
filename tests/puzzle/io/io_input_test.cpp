/*
 * Checks how SDL's keyboard, mouse, joystick and window events become the game's input words. The
 * first tests pass made-up device states straight to the functions that apply them, one call
 * standing for one frame, so they need no window. The last one sends events through SDL's real
 * queue and uses the display, simulation and input state shared by the program, which is why it
 * sets its own starting values.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "puzzle/io/hwconfig.h"
#include "puzzle/io/input.h"
#include "puzzle/sim/sim_state.h"

TEST(PuzzleIoInput, KeyNamesAndCharacters) {
    InitKeyNames();
    struct Case {
        int key;
        const char* name;
        char character;
    };
    // A name and a character are separate answers: Space has a name but gives 0 as its character.
    // Letters show in upper case and are typed in lower case. The numbers 323 and -1 lie just past
    // the ends of SDL's key range and must give empty answers as well.
    const Case cases[] = {
        {SDLK_RETURN, "Enter", 0},
        {SDLK_SPACE, "Space", 0},
        {SDLK_a, "A", 'a'},
        {SDLK_z, "Z", 'z'},
        {SDLK_0, "0", '0'},
        {SDLK_9, "9", '9'},
        {SDLK_KP0, "Ins", 0},
        {SDLK_KP5, "Center", 0},
        {SDLK_KP_PERIOD, "Del", 0},
        {SDLK_UP, "Up", 0},
        {SDLK_DOWN, "Dolu", 0},
        {SDLK_RIGHT, "Prava", 0},
        {SDLK_LEFT, "Leva", 0},
        {SDLK_LSHIFT, "Shift", 0},
        {SDLK_LALT, "Alt", 0},
        // Keys folded into others, and keys outside the table, have no name.
        {SDLK_KP8, "", 0},
        {SDLK_KP2, "", 0},
        {SDLK_RSHIFT, "", 0},
        {SDLK_RCTRL, "", 0},
        {SDLK_ESCAPE, "", 0},
        {SDLK_F8, "", 0},
        {322, "", 0},
        {323, "", 0},
        {-1, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(KeyName(c.key), c.name) << c.key;
        EXPECT_EQ(KeyCharacter(c.key), c.character) << c.key;
    }
}

TEST(PuzzleIoInput, KeyboardFoldsKeysAndKeepsThePreviousFrame) {
    InputState input;
    uint8_t state[SDLK_LAST] = {};
    // These three fold into the up arrow, the left Ctrl and Return. The source key stays set too,
    // as the check of keypad 8 shows.
    state[SDLK_KP8] = 1;
    state[SDLK_RCTRL] = 1;
    state[SDLK_KP_ENTER] = 1;
    ApplyKeyboardState(input, state, SDLK_LAST);
    EXPECT_EQ(input.keys[SDLK_UP], 1);
    EXPECT_EQ(input.keys[SDLK_KP8], 1);
    EXPECT_EQ(input.keys[SDLK_LCTRL], 1);
    EXPECT_EQ(input.keys[SDLK_RETURN], 1);
    EXPECT_EQ(input.keys[SDLK_DOWN], 0);
    EXPECT_EQ(input.previousKeys[SDLK_UP], 0);

    // Next frame: keypad 8 let go, the real up arrow held; folding never clears a key.
    state[SDLK_KP8] = 0;
    state[SDLK_RCTRL] = 0;
    state[SDLK_KP_ENTER] = 0;
    state[SDLK_UP] = 1;
    // The current keys have to be saved as the previous ones before the new state comes in. The up
    // arrow counts as held in both frames although a different physical key held it in each.
    ApplyKeyboardState(input, state, SDLK_LAST);
    EXPECT_EQ(input.keys[SDLK_UP], 1);
    EXPECT_EQ(input.previousKeys[SDLK_UP], 1);
    EXPECT_EQ(input.keys[SDLK_LCTRL], 0);
    EXPECT_EQ(input.previousKeys[SDLK_LCTRL], 1);

    // A shorter state array than the table leaves the other keys up.
    uint8_t few[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Keys 0 to 9 are taken from the array. The up arrow, held in the frame before, must drop to 0
    // and not keep its old value.
    ApplyKeyboardState(input, few, 10);
    EXPECT_EQ(input.keys[9], 1);
    EXPECT_EQ(input.keys[SDLK_UP], 0);
}

TEST(PuzzleIoInput, MouseIsScaledTo640By480) {
    struct Case {
        int x, y, w, h, ex, ey;
    };
    // Scaling rounds down: 1279 * 640 / 1280 is 639.5 and gives 639, so the last pixel of the
    // window stays inside 640 by 480. With a size of 0 the position passes through unchanged.
    const Case cases[] = {
        {1279, 959, 1280, 960, 639, 479}, {0, 0, 1280, 960, 0, 0},
        {639, 479, 640, 480, 639, 479},   {400, 300, 800, 600, 320, 240},
        {799, 599, 800, 600, 639, 479},   {100, 100, 0, 0, 100, 100},  // no size: no division
    };
    for (const Case& c : cases) {
        InputState input;
        ApplyMouseState(input, c.x, c.y, 0, c.w, c.h);
        EXPECT_EQ(input.mouse[MouseX], c.ex) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
        EXPECT_EQ(input.mouse[MouseY], c.ey) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
    }
}

TEST(PuzzleIoInput, AHeldButtonClicksOnceWhenLetGo) {
    // One InputState serves all frames, because a release is found by comparing with the button
    // state of the frame before.
    InputState input;
    const uint32_t left = SDL_BUTTON(SDL_BUTTON_LEFT);
    const uint32_t middle = SDL_BUTTON(SDL_BUTTON_MIDDLE);
    const uint32_t right = SDL_BUTTON(SDL_BUTTON_RIGHT);
    // Frames: left down for three frames, then up; right down and up; middle ignored.
    const uint32_t frames[] = {left, left | middle, left, 0, right, 0, middle, 0};
    int leftClicks = 0, rightClicks = 0;
    for (uint32_t buttons : frames) {
        ApplyMouseState(input, 10, 10, buttons, 640, 480);
        EXPECT_EQ(input.mouse[MouseLeftDown], (buttons & left) ? 1 : 0);
        EXPECT_EQ(input.mouse[MouseRightDown], (buttons & right) ? 1 : 0);
        // Adding up the release words checks their length as well as their number. The left button
        // goes up in the fourth of eight frames, so a word that stayed set would count 5 and not
        // 1.
        leftClicks += input.mouse[MouseLeftReleased];
        rightClicks += input.mouse[MouseRightReleased];
    }
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 1);
}

TEST(PuzzleIoInput, EventsSetFocusQuitAndPause) {
    int focus = 1, quit = 0, paused = 0;
    SDL_Event e{};

    e.type = SDL_ACTIVEEVENT;
    e.active.gain = 0;
    e.active.state = SDL_APPMOUSEFOCUS;  // the mouse leaving the window changes nothing
    EXPECT_EQ(ApplyEvent(e, focus, quit, paused), EventAction::None);
    EXPECT_EQ(focus, 1);
    EXPECT_EQ(paused, 0);

    // The state is a set of bits, so the input focus bit has to be found with the mouse bit set
    // beside it.
    e.active.state = SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS;
    EXPECT_EQ(ApplyEvent(e, focus, quit, paused), EventAction::ReleaseGrab);
    EXPECT_EQ(focus, 0);
    EXPECT_EQ(paused, 1);

    e.active.gain = 1;
    e.active.state = SDL_APPINPUTFOCUS;
    EXPECT_EQ(ApplyEvent(e, focus, quit, paused), EventAction::RestoreVideo);
    EXPECT_EQ(focus, 1);
    EXPECT_EQ(paused, 1);  // the game stays paused until the player resumes it
    EXPECT_EQ(quit, 0);

    // SDL_Event is a union, so it is cleared to keep bytes of the focus event out of the key
    // event.
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    EXPECT_EQ(ApplyEvent(e, focus, quit, paused), EventAction::None);
    EXPECT_EQ(quit, 0);

    e = SDL_Event{};
    e.type = SDL_QUIT;
    EXPECT_EQ(ApplyEvent(e, focus, quit, paused), EventAction::None);
    EXPECT_EQ(quit, 1);
}

TEST(PuzzleIoInput, JoystickWords) {
    InputState input;
    // The axes keep their raw values, down to the lowest 16-bit number. The four buttons go to
    // words 7 to 10 as 0 or 1, so the 5 becomes 1.
    ApplyJoystickState(input, -32768, 9000, {1, 0, 5, 1});
    EXPECT_EQ(input.joystick[JoyAxis0], -32768);
    EXPECT_EQ(input.joystick[JoyAxis1], 9000);
    EXPECT_EQ(input.joystick[7], 1);
    EXPECT_EQ(input.joystick[8], 0);
    EXPECT_EQ(input.joystick[9], 1);
    EXPECT_EQ(input.joystick[10], 1);
    for (int w : {2, 3, 4, 5, 6, 11, 38}) EXPECT_EQ(input.joystick[w], 0) << w;
}

// The polling glue on SDL's dummy video driver: no window system needed.
TEST(PuzzleIoInput, PollEventsDrainsTheQueueAndRestoresTheMode) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The driver has to be in the environment before this call, since SDL chooses its video driver
    // here.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    DisplayState& d = Video();
    HwConfig config;
    config.openGL = 0;
    config.screenWidth = 320;
    config.screenHeight = 240;
    ApplyHwConfig(config, d);
    ASSERT_TRUE(SetDisplayVideoMode(true));
    ASSERT_NE(d.screenSurface, nullptr);
    // The simulation state is shared, so an earlier pause could otherwise make the check for 1
    // below pass by itself.
    Sim().game.paused = 0;

    SDL_Event e{};
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = 0;
    e.active.state = SDL_APPINPUTFOCUS;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    PollEvents();
    EXPECT_EQ(d.focus, 0);
    EXPECT_EQ(Sim().game.paused, 1);

    e.active.gain = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Two events now wait for a single PollEvents call; handling one per call would leave quit at
    // 0.
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    PollEvents();
    EXPECT_EQ(d.focus, 1);
    EXPECT_EQ(d.quit, 1);
    EXPECT_EQ(Sim().game.paused, 1);
    ASSERT_NE(d.screenSurface, nullptr);
    EXPECT_EQ(d.screenSurface->w, 320);
    // SDL owns the surface and may replace it when a mode is set, so the stored pointer has to be
    // the current one after the mode is restored.
    EXPECT_EQ(d.screenSurface, SDL_GetVideoSurface());

    // A frame of keyboard and mouse through SDL: nothing held, the mouse inside 640 by 480.
    ReadKeyboard();
    ReadMouse();
    EXPECT_EQ(Input().keys[SDLK_SPACE], 0);
    EXPECT_LT(Input().mouse[MouseX], 640);
    // Frees the display surface, so d.screenSurface must not be used after this.
    SDL_Quit();
}
