/*
 * Runs the game on the state in Sim(): PuzzleTick advances the physics, clears lit blocks, decides
 * whether a piece is due and ends the combo when its timer runs out. SpawnPiece turns game.next
 * into bodies and records them in pieceList, which SteerPiece and SpinBody then push through
 * particle velocities. Piece choice and the lightning picture draw from the same random generator,
 * so adding, removing or reordering a draw changes the pieces that follow for a given seed.
 */
#include "puzzle/sim/rules.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

#include "puzzle/sim/floating_texts.h"
#include "puzzle/sim/random.h"
#include "puzzle/sim/sim_state.h"
#include "puzzle/sim/soft_body.h"
#include "puzzle/sim/sound.h"

namespace {

// DifficultyFor picks the row by colour count minus MinColourCount, so the rows must stay in order
// of colour count without gaps.
constexpr Difficulty Difficulties[] = {
    {5, "   Lehky  ", 0, 4, 4},
    {6, "   Stredni  ", 1, 5, 3},
    {7, "   Tezky  ", 2, 6, 2},
    {8, "   Epxert   ", 3, 7, 1},
};

constexpr float SteerPush = 0.002f;
constexpr float SpinStrength = 0.002f;
constexpr int ComboStep = 25;
constexpr int ComboTimerStep = 64;
constexpr int ComboMessageThreshold = 250;
constexpr int BonusMultiplier = 8;

// Pairs of points (earlier block first) that join two blocks of a piece.
constexpr int SecondAxisJoint[8][2] = {{0, 4}, {0, 5}, {1, 4}, {1, 5},
                                       {2, 3}, {2, 6}, {7, 3}, {7, 6}};
constexpr int FirstAxisJoint[8][2] = {{6, 2}, {6, 3}, {7, 2}, {7, 3},
                                      {0, 1}, {0, 4}, {5, 1}, {5, 4}};

// Neighbouring centres are 2 units apart. The offsets of each shape add up to about zero, which
// puts the spawn position at the middle of the piece, and entry 1 is the block that both others
// join.
constexpr Vec3 LineOffsets[3] = {{0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -2.0f, 0.0f}};
constexpr Vec3 CornerOffsets[3] = {
    {-0.6666f, 1.3333f, 0.0f}, {-0.6666f, -0.6666f, 0.0f}, {1.3333f, -0.6666f, 0.0f}};

struct ComboMessage {
    int below;  // m below this value
    const char* text;
};
// Searched from the top for the first limit above m, so the limits must rise.
constexpr ComboMessage ComboMessages[] = {
    {20, "   Dobre  "},  {40, "   Skvele  "},  {60, "   Super   "},    {80, "   Excelentni  "},
    {100, "   Mega   "}, {120, "   Elitni  "}, {660, "Brimvak combo"},
};
constexpr const char* TopComboMessage = "Zeltorin combo!!!";

int ColourChoices(const GameState& game) {
    return DifficultyFor(game.colourCount).colourCount;
}

void JoinBlocks(int earlier, int later, const int (&pairs)[8][2]) {
    // SpawnPiece passes on a negative index when a block could not be created; that joint is then
    // left out.
    if (earlier < 0 || later < 0) return;
    SimState& sim = Sim();
    const Body& a = sim.bodies[earlier];
    const Body& b = sim.bodies[later];
    for (const auto& pair : pairs) {
        CreateSpring(a.particles[pair[0]], b.particles[pair[1]], JointSpringKind);
    }
}

// Recovers the block count from the combo: 600 gives (600 - 100) / 25 = 20 blocks, and with six
// colours m = 20 / 3 = 6, which selects the first message. It must run before the combo is reset.
void ShowComboMessage(const GameState& game) {
    int blocks = (game.combo - RestingCombo) / ComboStep;
    int m = blocks / DifficultyFor(game.colourCount).comboDivisor;
    const char* text = TopComboMessage;
    for (const ComboMessage& message : ComboMessages) {
        if (m < message.below) {
            text = message.text;
            break;
        }
    }
    AddFloatingText({10.0f, 11.0f, 0.0f}, text, 20, 0.9f, 0.9f, 0.2f);
    char line[FloatingTextSize];
    std::snprintf(line, sizeof line, "%d bloku ", blocks);
    AddFloatingText({10.0f, 10.0f, 0.0f}, line, 16, 0.9f, 0.9f, 0.2f);
}

void LightBody(Body& body) {
    body.litCounter = 1;
    body.flash = FlashLit;
}

// Scores one due block, counts it towards the level, and removes it.
void ClearBlock(SimState& sim, int index) {
    GameState& game = sim.game;
    Body& body = sim.bodies[index];
    bool bonus = body.colour == BonusColour;
    // Uses the combo before this block raises it: from rest the first block scores 100 and the
    // second 125, while a bonus block at 125 scores 1000.
    int points = bonus ? BonusMultiplier * game.combo : game.combo;
    game.score += points;
    char text[FloatingTextSize];
    std::snprintf(text, sizeof text, "%d", points);
    if (bonus) {
        AddFloatingText(body.centre, text, 12, 1.0f, 1.0f, 0.2f);
    } else {
        AddFloatingText(body.centre, text, 12, 0.0f, 1.0f, 0.0f);
    }

    game.combo += ComboStep;
    game.comboTimer = std::min(game.comboTimer + ComboTimerStep, MaxComboTimer);
    game.bestCombo = std::max(game.bestCombo, game.combo);

    game.blocksCleared += 1;
    // A level is gained at 32, 64, 96 blocks and so on. The level being finished sets the reward,
    // so the first gain adds 1000.
    if (game.blocksCleared % BlocksPerLevel == 0) {
        game.dropPeriod -= game.periodStep;
        // After an even level the step shrinks by about a quarter in whole numbers: 64, 48, 36,
        // 27, then 13 + 6 = 19. The period thus goes from 512 to 448, 384 and 336.
        if (game.level % 2 == 0) game.periodStep = game.periodStep / 2 + game.periodStep / 4;
        game.score += game.level * 1000;
        game.level += 1;
        game.bannerTimer = BannerSteps;
        PlaySound(SoundLevelUp, 1.0f);
    }
    game.dropPeriod = std::max(game.dropPeriod, MinDropPeriod);

    // A big block lights the unlit blocks of its colour as it goes. They start at 1 and so vanish
    // later, after their own countdown; the block itself is already lit and is passed over.
    if (body.bodyTemplate == BigBlockTemplate) {
        for (int other = 0; other < sim.bodyCount; ++other) {
            Body& candidate = sim.bodies[other];
            if (candidate.litCounter == 0 && candidate.colour == body.colour) LightBody(candidate);
        }
    }
    // Comes last because another body may move into this slot, after which the reference would no
    // longer mean the cleared block.
    RemoveBody(index);
}

// Replaces one of four lightning points per step, so the bolt changes gradually. Only lit blocks
// use up random numbers here.
void AnimateLightning(SimState& sim) {
    for (int b = 0; b < sim.bodyCount; ++b) {
        Body& body = sim.bodies[b];
        if (body.litCounter == 0) continue;
        body.lightningStart = (body.lightningStart + 1) % 4;
        body.lightningTexture = 8 + PuzzleRandom() % 4;
        // Offsets reach about 0.91 for a small block (128 / 140) and 1.83 for a big one (128 /
        // 70).
        float spread = body.bodyTemplate == BigBlockTemplate ? 70.0f : 140.0f;
        // x before y, so that a seed always draws the same picture.
        float x = static_cast<float>(PuzzleRandom() % 256 - 128) / spread;
        float y = static_cast<float>(PuzzleRandom() % 256 - 128) / spread;
        body.lightningPoints[body.lightningStart] = {x, y, 0.0f};
    }
}

// One point above the line is enough; a point exactly at 16 does not count.
bool BlockSticksOut(const SimState& sim, const Body& body) {
    for (int k = 0; k < body.particleCount; ++k) {
        if (sim.particles[body.particles[k]].position.y > DangerLine) return true;
    }
    return false;
}

}  // namespace

const Difficulty& DifficultyFor(int colourCount) {
    // Six colours give row 1, and a count of 4 is first raised to 5 and gives row 0.
    int row = std::clamp(colourCount, MinColourCount, MaxColourCount) - MinColourCount;
    return Difficulties[row];
}

PieceControls ReadPieceControls(const InputState& input, const KeyBindings& keys,
                                const JoyBindings& joys) {
    auto keyHeld = [&](int control) {
        int code = keys[static_cast<size_t>(control)];
        return code >= 0 && code < KeyCount && input.keys[static_cast<size_t>(code)] != 0;
    };
    // Buttons share the joystick array with the axes, starting at JoyButton0.
    auto buttonHeld = [&](int control) {
        int button = joys[static_cast<size_t>(control)];
        return button >= 0 && button < JoystickButtons &&
               input.joystick[static_cast<size_t>(JoyButton0 + button)] != 0;
    };
    int axis0 = input.joystick[JoyAxis0];
    int axis1 = input.joystick[JoyAxis1];
    PieceControls controls;
    // Both directions can be held at once, for example by key and stick; their pushes then cancel
    // in SteerPiece.
    controls.left = keyHeld(ControlLeft) || axis0 < -JoystickAxisThreshold;
    controls.right = keyHeld(ControlRight) || axis0 > JoystickAxisThreshold;
    controls.up = keyHeld(ControlUp) || axis1 < -JoystickAxisThreshold;
    controls.down = keyHeld(ControlDown) || axis1 > JoystickAxisThreshold;
    controls.rotateLeft = keyHeld(ControlRotateLeft) || buttonHeld(ControlRotateLeft);
    controls.rotateRight = keyHeld(ControlRotateRight) || buttonHeld(ControlRotateRight);
    controls.drop = keyHeld(ControlDrop) || buttonHeld(ControlDrop);
    return controls;
}

void StartPuzzleGame(uint32_t seed) {
    SimState& sim = Sim();
    // Must come before the draws for the first piece, or the seed would not decide them.
    SeedPuzzleRandom(seed);
    ClearWorld();
    ClearFloatingTexts();

    GameState& game = sim.game;
    // With the timer at zero the first PuzzleTick brings in a piece at once and then refills the
    // timer.
    game.dropTimer = 0;
    game.dropPeriod = 512;
    game.periodStep = 64;
    game.score = 0;
    game.shownScore = 0;
    game.comboTimer = 0;
    game.combo = RestingCombo;
    game.gameOver = 0;
    game.paused = 0;
    // The first piece is never one of the Ultra game's specials.
    int colours = ColourChoices(game);
    game.next.shape = PuzzleRandom() % 2;
    for (int& colour : game.next.colours) colour = PuzzleRandom() % colours;
    game.next.rotation = PuzzleRandom() % 4;
    game.bestCombo = RestingCombo;
    game.blocksCleared = 0;
    game.level = 1;
    game.bannerTimer = BannerSteps;

    sim.camera = GameCamera;
    SetStandardWell();
}

// Later rolls override earlier ones. In the Ultra game each block has a 1 in 32 chance of the
// bonus colour, then the whole piece a 1 in 32 chance of being wildcards, then a 1 in 16 chance of
// becoming a big block.
void ChooseNextPiece() {
    GameState& game = Sim().game;
    NextPiece& next = game.next;
    int colours = ColourChoices(game);
    next.shape = PuzzleRandom() % 2;
    for (int& colour : next.colours) colour = PuzzleRandom() % colours;
    if (game.gameType == GameTypeUltra) {
        for (int& colour : next.colours) {
            if (PuzzleRandom() % 32 == 0) colour = BonusColour;
        }
        if (PuzzleRandom() % 32 == 0) {
            for (int& colour : next.colours) colour = WildcardColour;
        }
        if (PuzzleRandom() % 16 == 0) {
            next.shape = ShapeBigBlock;
            // Draws an ordinary colour again, since entry 0 may hold the bonus or wildcard colour
            // by now. SpawnPiece reads no other entry for a big block.
            next.colours[0] = PuzzleRandom() % colours;
        }
    }
    next.rotation = PuzzleRandom() % 4;
}

void PuzzleTick() {
    SimState& sim = Sim();
    GameState& game = sim.game;

    // Clearing runs after the physics and before the room test, so a block that vanishes in this
    // step no longer blocks the next piece.
    StepSoftBodyWorld();
    UpdateFloatingTexts();
    ClearEnergisedBlocks();

    int timer = game.dropTimer;
    // Sounds with 127, 95, 63, 47, 31 and 15 steps left, so the warnings come closer together near
    // the end.
    if ((timer >= 64 && timer <= 127 && timer % 32 == 31) ||
        (timer >= 0 && timer < 64 && timer % 16 == 15)) {
        PlaySound(SoundWarning, 1.0f);
    }

    game.room = 1;
    for (int b = 0; b < sim.bodyCount; ++b) {
        const Body& body = sim.bodies[b];
        // Blocks that have reached the clearing limit do not count. Without this, a lit block of
        // the piece in hand, which waits at the limit for the next piece, could keep that piece
        // out.
        if (body.litCounter < LitClearCounter && BlockSticksOut(sim, body)) {
            game.room = 0;
            break;
        }
    }

    // An early request without room is ignored, but a timer that runs out without room ends the
    // game.
    if (game.dropTimer < 1 || (game.dropRequest && game.room)) {
        if (!game.room) {
            game.gameOver = 1;
            game.bannerTimer = BannerSteps;
            return;
        }
        // The waiting piece must be built before ChooseNextPiece overwrites it.
        SpawnPiece(SpawnPosition);
        ChooseNextPiece();
        // Time left over from an early request is kept up to the cap: 100 steps left with a period
        // of 300 gives 400.
        game.dropTimer = std::min(game.dropTimer + game.dropPeriod, MaxDropTimer);
    }

    if (game.dropTimer > 0) game.dropTimer -= 1;

    if (game.comboTimer > 0) {
        game.comboTimer -= 1;
        if (game.comboTimer < 1) {
            // The message reads the combo, so it comes before the reset. The threshold of 250
            // corresponds to six cleared blocks.
            if (game.combo >= ComboMessageThreshold) ShowComboMessage(game);
            game.combo = RestingCombo;
        }
    }

    AnimateLightning(sim);
}

void SteerPiece(const PieceControls& controls) {
    SimState& sim = Sim();
    for (int k = 0; k < sim.pieceCount; ++k) {
        int index = sim.pieceList[k];
        const Body& body = sim.bodies[index];
        for (int p = 0; p < body.particleCount; ++p) {
            Vec3& velocity = sim.particles[body.particles[p]].velocity;
            if (controls.left) velocity.x -= SteerPush;
            if (controls.right) velocity.x += SteerPush;
            if (controls.up) velocity.y += SteerPush;
            if (controls.down) velocity.y -= SteerPush;
        }
        if (controls.rotateLeft) SpinBody(index, ZAxis, -SpinStrength);
        if (controls.rotateRight) SpinBody(index, ZAxis, SpinStrength);
        // Does not move the piece itself; the next PuzzleTick reads it and brings in the waiting
        // piece early if there is room.
        sim.game.dropRequest = controls.drop ? 1 : 0;
    }
}

// Takes the mean of the piece's block centres as pivot, so calls for each block turn the piece as
// a whole. With an empty piece list the body turns about its own centre.
void SpinBody(int index, Vec3 axis, float strength) {
    SimState& sim = Sim();
    if (index < 0 || index >= sim.bodyCount) return;
    const Body& body = sim.bodies[index];
    Vec3 pivot = body.centre;
    if (sim.pieceCount > 0) {
        Vec3 sum;
        for (int k = 0; k < sim.pieceCount; ++k) sum += sim.bodies[sim.pieceList[k]].centre;
        pivot = sum * (1.0f / static_cast<float>(sim.pieceCount));
    }
    for (int p = 0; p < body.particleCount; ++p) {
        Particle& particle = sim.particles[body.particles[p]];
        Vec3 tangent = Cross(particle.position - pivot, axis);
        // The push has the same size at any distance from the pivot; a point exactly on it has no
        // tangent and gets none.
        if (Length(tangent) > 0.0f) particle.velocity += strength * Normalise(tangent);
    }
}

void SpawnPiece(Vec3 position) {
    SimState& sim = Sim();
    const NextPiece& next = sim.game.next;
    Orientation orientation;
    ResetOrientation(orientation);
    if (next.rotation != 0) {
        // One quarter turn takes the second axis from up to right, so the first block of a line,
        // normally 2 above the position, comes in 2 to its right.
        RotateOrientation(orientation, ZAxis,
                          static_cast<float>(next.rotation) * std::numbers::pi_v<float> / 2.0f);
    }

    // Lets go of the previous piece: its blocks stay in the world but are no longer steered, and
    // lit ones waiting at the limit can now clear.
    sim.pieceCount = 0;
    if (next.shape == ShapeBigBlock) {
        int big = CreateBody(BigBlockTemplate, position, orientation, next.colours[0]);
        if (big >= 0) sim.pieceList[sim.pieceCount++] = big;
        return;
    }

    bool corner = next.shape == ShapeCorner;
    const Vec3(&offsets)[3] = corner ? CornerOffsets : LineOffsets;
    int blocks[3];
    for (int k = 0; k < 3; ++k) {
        Vec3 at = position + offsets[k].x * orientation.first + offsets[k].y * orientation.second;
        blocks[k] = CreateBody(SmallBlockTemplate, at, orientation, next.colours[k]);
        if (k == 1) JoinBlocks(blocks[0], blocks[1], SecondAxisJoint);
        if (k == 2) JoinBlocks(blocks[1], blocks[2], corner ? FirstAxisJoint : SecondAxisJoint);
    }
    if (blocks[0] >= 0 && blocks[1] >= 0) {
        // Records the chain from block 0 to 1 to 2; direction 2 means joined along the second axis
        // and 1 along the first.
        sim.bodies[blocks[0]].joinedBody = blocks[1];
        sim.bodies[blocks[0]].joinDirection = 2;
    }
    if (blocks[1] >= 0 && blocks[2] >= 0) {
        sim.bodies[blocks[1]].joinedBody = blocks[2];
        sim.bodies[blocks[1]].joinDirection = corner ? 1 : 2;
    }
    for (int block : blocks) {
        if (block >= 0) sim.pieceList[sim.pieceCount++] = block;
    }
}

void RebuildSteeredMarks() {
    SimState& sim = Sim();
    std::fill(std::begin(sim.steeredMarks), std::end(sim.steeredMarks), 0);
    for (int k = 0; k < sim.pieceCount; ++k) sim.steeredMarks[sim.pieceList[k]] = 1;
}

void ClearEnergisedBlocks() {
    SimState& sim = Sim();
    // Marks are kept by body index, and indices shift when bodies are removed, so they are rebuilt
    // before being read.
    RebuildSteeredMarks();
    for (int b = 0; b < sim.bodyCount; ++b) {
        Body& body = sim.bodies[b];
        if (body.litCounter == 0) continue;
        // A lit block of the piece in hand waits at the limit until the next piece takes over.
        if (sim.steeredMarks[b] && body.litCounter >= LitClearCounter) continue;
        // A block lit at 1 passes 44 on the 44th count and is removed in the same call.
        body.litCounter += 1;
    }
    // Removal is a separate pass so that a body moved to another slot is neither counted twice nor
    // missed, and blocks lit by a vanishing big block are not counted in this step.
    for (int b = 0; b < sim.bodyCount;) {
        if (sim.bodies[b].litCounter > LitClearCounter) {
            ClearBlock(sim, b);  // the body moved into slot b is examined next
        } else {
            ++b;
        }
    }
}
