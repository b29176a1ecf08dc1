// The puzzle's home: the main menu over the title screen (the game's name spelled in blocks on
// the title background, a light sweeping across it, lightning on the blocks under the mouse and
// a hidden mode without gravity that four clicks on title blocks switch on), and the credits.
// The main menu owns the data files: it reads them when the program starts and writes them when
// the player leaves.
#pragma once

#include <cstdint>

#include "puzzle/sim/geometry.h"

inline constexpr int MaxTitleBlocks = 512;
inline constexpr int TitleRows = 8;
inline constexpr int TitleColumns = 64;
inline constexpr int AccessSteps = 4;
inline constexpr int TitleBlockSlot = 3;
inline constexpr int AccessBlockSlot = 1;

struct TitleBlock {
    Vec3 position;
    int slot = TitleBlockSlot;
    int hovered = 0;
    int lightningStart = 0;
    int lightningTexture = 8;
    Vec3 lightningPoints[4];
};

struct TitleScreenState {
    TitleBlock blocks[MaxTitleBlocks];
    int blockCount = 0;
    float sweep = -4.0f;
    uint32_t lastStep = 0;  // milliseconds
    int sequenceStep = 0;   // 0 to 4
    int noGravity = 0;
};

TitleScreenState& TitleScreen();

// Whether the title bitmap sets the cell; false outside the bitmap.
bool TitleBitmapCell(int row, int column);
// The four title blocks to click, in order, for the mode without gravity.
extern const int AccessSequence[AccessSteps];

// Runs until the player leaves or the program is asked to quit (declared in hwconfig.h too).
void RunMainMenu();
// Builds the title blocks and ends the hidden mode; on entry and after every sub-screen.
void SetUpTitleScreen();
void DrawTitleBlocks();
void UpdateTitleScreen();
void DrawTitleLightning();

void RunCreditsScreen();
// Minimises the window and hands the address to the desktop's web browser.
void OpenWebPage(const char* address);
// Starts "xdg-open" with the address as its one argument, no shell between, without waiting
// for it.
void LaunchWebBrowser(const char* address);

// The addresses the credits open.
extern const char* const SdlWebAddress;
extern const char* const SoundWebAddress;
