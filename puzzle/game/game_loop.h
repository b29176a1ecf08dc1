// The play of the puzzle game: a loop of drawn frames, each reading the input, running the
// fixed 20 ms steps that are due (at most five) and drawing the well, the pieces, the texts and
// the side panel; pausing, the quit question, the end of the game and the high-score insertion.
// Also the screen driver that every screen loop of the program runs through.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "puzzle/draw/text.h"
#include "puzzle/io/data_files.h"
#include "puzzle/sim/rules.h"

// ---------------------------------------------------------------------------------------------
// Screen driver

// What the screen loops take from the machine: the millisecond clock, the input of a frame,
// the end of a frame and the desktop's web browser. The real ones use SDL; tests put in
// scripted ones.
struct ScreenDriver {
    uint32_t (*ticks)() = nullptr;
    // Polls the events, the keyboard and the mouse, and the joystick when asked.
    void (*readInput)(bool joystick) = nullptr;
    void (*endFrame)() = nullptr;
    void (*openAddress)(const char* address) = nullptr;
    // Sees every line of text the screens draw, after formatting (tests read the screens so).
    void (*textObserver)(const char* line, int x, int y) = nullptr;
};

ScreenDriver& Driver();
// Puts back the real clock, input, frame end and browser, and no text observer.
void UseRealScreenDriver();

// A line of text through the driver's observer and DrawText. The values fill the format's
// codes; the formatted line is then drawn as a value, so no character of a value is a code.
void ScreenText(const char* format, int x, int y, int size, float red, float green, float blue,
                float alpha, std::initializer_list<TextArg> args = {});

// Lines of a lesson or hint, centred on the screen from a top y down, one every 12 pixels, size
// 12, white. "/s" in a line is the name of the key bound to the next control of the line.
struct ControlLine {
    const char* text;
    int control1 = -1;
    int control2 = -1;
};
void DrawControlLines(const ControlLine* lines, int count, int top, const KeyBindings& keys);

// ---------------------------------------------------------------------------------------------
// Step clock

inline constexpr uint32_t StepMilliseconds = 20;
inline constexpr int MaxStepsPerFrame = 5;

struct StepClock {
    uint32_t due = 0;  // the time at which the last step was due
};

// Whether another step runs in this frame, after the given number already ran in it: when more
// than 20 ms have passed since the clock, the clock advances by 20 ms. Time that a slow frame
// leaves over is caught up in later frames, five steps at most per frame.
bool TakeStep(StepClock& clock, uint32_t now, int stepsThisFrame);

// ---------------------------------------------------------------------------------------------
// Pieces of the game loop

// One step of the shown score towards the score, with the points sound for each rise.
void CatchUpShownScore(GameState& game);
// Strength of the level and game-over banners: fades in from 200 to 150, full to 50, out to 0.
float BannerAlpha(int bannerTimer);
// Puts a game into a table: the rank (0 to 9) whose entry now holds the level, score and best
// combo, the entries below moved down one; 10 when the score does not place. A score equal to
// an entry ranks above it. The name of the new entry is left as it was.
int InsertHighScore(ScoreTable& table, int level, int score, int bestCombo);

// How the side panel looks: the game's, or the tutorial's variant.
struct SidePanelLook {
    int nextBlockY = 71;
    const char* scorePattern = "888888888";
    int scoreSize = 21;
    const char* difficultyLabel = "";
    bool showGameType = true;
};
void DrawSidePanel(const SidePanelLook& look);

// The play field in its drawing order: gauges, blocks, joints, lightning and the next piece.
void DrawPlayField();

// The first-play hints and the rotation reminder for a hint counter; the reminder shows only
// while the rotated flag is not set.
void DrawHints(int hintCounter, int rotated, const KeyBindings& keys);
// The level, game-over and pause banners of the current game state and phase.
void DrawBanners(int phase, bool noGravity);

inline constexpr int HintsSkipped = 2800;
inline constexpr int HintCounterEnd = 4450;
inline constexpr int ReminderWatchFirst = 2801;
inline constexpr int ReminderWatchLast = 4049;
inline constexpr int ReminderShowFirst = 4051;
inline constexpr int ReminderShowLast = 4449;

enum GamePhase : int { PhasePlaying = 0, PhaseQuitQuestion = 1, PhaseLeaving = 2 };

struct GameLoopState {
    int phase = PhasePlaying;
    StepClock clock;
    int hintCounter = 0;
    int rotated = 0;
};

GameLoopState& GameLoop();

// Starts a game: the first-play file, the world, the game state (with the game type and colour
// count of the settings), the camera and the well, the step clock and, with the software
// renderer, the background copy.
void StartGame();
// One frame of play; false once the game loop has ended (left, or the program asked to quit).
bool RunGameFrame();
// Runs games until the player leaves; returns to the new-game screen.
void RunGame();
