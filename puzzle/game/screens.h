// Four screens of the menu tree, each a loop of its own that ends with its first widget (the
// back button, Escape) or when the program is asked to quit: the new-game screen, the
// high-score screen (the eight tables, and the name entry after a game with a new high score),
// the options screen (key and joystick bindings, two options, the colour editor) and the colour
// editor (the eight block colours).
#pragma once

#include <cstdint>

#include "puzzle/io/data_files.h"
#include "puzzle/io/input.h"

// A table above 7 lets the high-score screen choose it from the settings, with selectors.
inline constexpr int ChooseScoreTable = 10;

void RunNewGameScreen();
// table 0 to 7 or ChooseScoreTable; row the rank 0 to 9 of a new entry, or 10 for none;
// afterGame 1 at the end of a game (with the "Restart" button), 0 from the main menu.
void RunHighScoreScreen(int table, int row, int afterGame);
void RunOptionsScreen();
void RunColourEditor();

// The words for a game's best combo with a number of colours, and the three extra lines of the
// two highest ratings (null otherwise).
struct ComboRating {
    const char* title;
    const char* const* lines;
};
ComboRating RateCombo(int bestCombo, int colourCount);

// The binding a waiting key button takes from the keys down in this frame: the last named key
// in key-code order, or the binding unchanged. True when any key is down (the wait ends).
bool CaptureKey(const InputState& input, int32_t& binding);
// The same for a joystick button (0 to 3).
bool CaptureJoystickButton(const InputState& input, int32_t& binding);

// A colour component from the mouse's distance into a slider: 0, 16, ..., 240, and 255 at the
// right end.
int SliderValue(int offset);

// Colour components of a block colour (red in the top byte).
int ColourComponent(uint32_t colour, int component);  // 0 red, 1 green, 2 blue
uint32_t WithComponent(uint32_t colour, int component, int value);
