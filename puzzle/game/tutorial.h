// The tutorial: a scripted lesson of about 90 seconds. A small scene is set up in the well, the
// rules of the game run while a script timed by a step counter pushes and turns the piece itself
// and shows the lesson texts with pulsing arrows that point at what they explain. The player can
// pause it and leave it at any time; after the last lesson any key leaves it.
#pragma once

#include "puzzle/game/game_loop.h"

inline constexpr int TutorialKeyLeaves = 4500;  // from this counter on any key leaves
inline constexpr int TutorialWellEmptied = 3900;

struct TutorialState {
    int counter = 0;          // steps since the start, counted while not paused
    float arrowPhase = 0.0f;  // radians
    int savedColourCount = 6;
    StepClock clock;
};

TutorialState& Tutorial();

// The whole tutorial; returns to the main menu.
void RunTutorial();
// The scene, the game state and the clock of the start.
void SetUpTutorial();
// One frame; false once the tutorial has ended (left, or the program asked to quit).
bool RunTutorialFrame();
// Widgets reset and the colour count put back.
void EndTutorial();
// One 20 ms step of the script and the rules, run only while not paused.
void TutorialStep();
// The scripted controls, run right after PuzzleTick in each playing step.
void SteerTutorialPiece();
// Whether the rules run at a counter value.
bool TutorialPlays(int counter);
// The lesson texts and arrow of the current counter.
void DrawLesson();
