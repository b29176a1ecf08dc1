// The rules of the puzzle, run once per fixed 20 ms step: pieces of three small blocks (or, in
// the Ultra game, sometimes one big block) come in at the top of the well when the drop timer
// runs out, the player pushes and turns them, lit blocks vanish and score the combo, every 32
// cleared blocks the level rises, and the game ends when a piece is due and a block still
// sticks out above y = 16.
#pragma once

#include <cstdint>

#include "puzzle/io/input.h"
#include "puzzle/sim/geometry.h"

inline constexpr int MaxPieceBodies = 3;
inline constexpr int GameTypeNormal = 0;
inline constexpr int GameTypeUltra = 1;
inline constexpr int MinColourCount = 5;
inline constexpr int MaxColourCount = 8;

inline constexpr int ShapeLine = 0;
inline constexpr int ShapeCorner = 1;
inline constexpr int ShapeBigBlock = 2;

inline constexpr int LitClearCounter = 44;  // a lit block vanishes once its counter passes this
inline constexpr int MaxDropTimer = 512;
inline constexpr int MinDropPeriod = 92;
inline constexpr int MaxComboTimer = 384;
inline constexpr int RestingCombo = 100;
inline constexpr int BlocksPerLevel = 32;
inline constexpr int BannerSteps = 200;
inline constexpr float DangerLine = 16.0f;
inline constexpr Vec3 SpawnPosition{10.0f, 18.99f, 0.0f};

struct NextPiece {
    int shape = ShapeLine;
    int colours[3] = {};
    int rotation = 0;  // clockwise quarter turns, 0 to 3
};

struct GameState {
    int gameType = GameTypeNormal;
    int colourCount = 6;
    int dropTimer = 0;
    int dropPeriod = 512;
    int periodStep = 64;
    int dropRequest = 0;
    int room = 1;
    int score = 0;
    int shownScore = 0;
    int combo = RestingCombo;
    int comboTimer = 0;
    int bestCombo = RestingCombo;
    int blocksCleared = 0;
    int level = 1;
    int gameOver = 0;
    int paused = 0;
    int bannerTimer = 0;
    NextPiece next;
};

// What the difficulty (the colour count) changes.
struct Difficulty {
    int colourCount;
    const char* label;  // shown on the game screen
    int normalScoreTable;
    int ultraScoreTable;
    int comboDivisor;
};
// The row of a colour count; a count outside 5 to 8 takes the nearest row.
const Difficulty& DifficultyFor(int colourCount);

// The controls held in one step.
struct PieceControls {
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    bool rotateLeft = false;
    bool rotateRight = false;
    bool drop = false;
};

// The controls from this frame's input: the bound keys, the bound joystick buttons (rotations
// and drop) and the joystick axes beyond +-8000. A key code or button number out of range
// never counts as held.
PieceControls ReadPieceControls(const InputState& input, const KeyBindings& keys,
                                const JoyBindings& joys);

// The start of a game: seeds the generator, empties the world, sets the game state (keeping the
// game type and colour count), chooses the first next piece, and sets the camera and the well.
void StartPuzzleGame(uint32_t seed);

// One step of physics and rules; the caller runs it only while the game is neither over nor
// paused, and follows it with SteerPiece.
void PuzzleTick();
// Applies the controls held in this step to the piece.
void SteerPiece(const PieceControls& controls);
// Pushes every point of one block of the piece tangentially about the piece's centre; a
// positive strength turns clockwise.
void SpinBody(int body, Vec3 axis, float strength);
// Builds the next piece of the game state at the position; it becomes the piece list.
void SpawnPiece(Vec3 position);
// Chooses the next piece by the rules of the game type.
void ChooseNextPiece();
// Counts lit blocks on and removes, scores and levels those that are due.
void ClearEnergisedBlocks();
// Marks the bodies of the piece list (for drawing their outline).
void RebuildSteeredMarks();
