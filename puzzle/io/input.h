// Keyboard, mouse and joystick input, polled once per drawn frame into `InputState`, and the
// key-character and key-name tables.
#pragma once

#include <array>
#include <cstdint>

union SDL_Event;

inline constexpr int KeyCount = 323;  // SDL key codes 0 to 322
inline constexpr int MouseWords = 8;
inline constexpr int JoystickWords = 39;
inline constexpr int KeyNameSize = 16;  // 15 characters and the terminator

// Word indices of InputState::mouse.
enum MouseWord : int {
    MouseX = 0,
    MouseY = 1,
    MouseLeftDown = 4,
    MouseRightDown = 5,
    MouseLeftReleased = 6,
    MouseRightReleased = 7,
};

// Word indices of InputState::joystick.
enum JoystickWord : int {
    JoyAxis0 = 0,
    JoyAxis1 = 1,
    JoyButton0 = 7,  // buttons 0 to 3 are words 7 to 10
};
inline constexpr int JoystickButtons = 4;
inline constexpr int JoystickAxisThreshold = 8000;

// The seven game controls, in the order of the settings file.
enum Control : int {
    ControlLeft = 0,
    ControlRight,
    ControlUp,
    ControlDown,
    ControlRotateLeft,
    ControlRotateRight,
    ControlDrop,
    ControlCount
};

using KeyBindings = std::array<int32_t, ControlCount>;  // SDL key codes
using JoyBindings = std::array<int32_t, ControlCount>;  // joystick buttons (entries 4 to 6 used)

struct InputState {
    std::array<uint8_t, KeyCount> keys{};
    std::array<uint8_t, KeyCount> previousKeys{};
    std::array<int32_t, MouseWords> mouse{};
    std::array<int32_t, MouseWords> previousMouse{};
    std::array<int32_t, JoystickWords> joystick{};
    std::array<int32_t, JoystickWords> previousJoystick{};
};

InputState& Input();

// Key-character and key-name tables.
struct KeyTables {
    std::array<char, KeyCount> characters{};
    std::array<std::array<char, KeyNameSize>, KeyCount> names{};
};

KeyTables& Keys();

// Fills both key tables; called once at start.
void InitKeyNames();
// The name of a key, "" for a key without one or a code out of range.
const char* KeyName(int keyCode);
// The character of a key, 0 for a key without one or a code out of range.
char KeyCharacter(int keyCode);

// Per-frame polling through SDL, in this order on every screen.
void PollEvents();
void ReadKeyboard();
void ReadMouse();
void ReadJoystick();

// The plain steps behind the polling, free of SDL calls so that tests can drive them.

// What an event asks of the caller beyond the flags it changes.
enum class EventAction {
    None,
    RestoreVideo,  // the window regained the input focus: set the video mode again
    ReleaseGrab,   // the window lost the input focus
};

// Applies one SDL event to the focus and quit flags (the display state) and to the paused
// flag of the game.
EventAction ApplyEvent(const SDL_Event& event, int& focus, int& quit, int& paused);

// Takes a frame of the keyboard: keyState holds keyStateCount bytes in SDL key order.
void ApplyKeyboardState(InputState& input, const uint8_t* keyState, int keyStateCount);

// Takes a frame of the mouse: the window position, SDL's button mask and the window size.
void ApplyMouseState(InputState& input, int x, int y, uint32_t buttons, int screenWidth,
                     int screenHeight);

// Takes a frame of the joystick: axes 0 and 1 and buttons 0 to 3.
void ApplyJoystickState(InputState& input, int axis0, int axis1,
                        const std::array<int, JoystickButtons>& buttons);
