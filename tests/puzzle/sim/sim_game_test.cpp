/*
 * Plays whole games with a scripted player and checks that blocks stay inside the well and that a
 * seed repeats the same game exactly. PlayGame sets up the world, then alternates a game step with
 * the player's steering until the game ends or the step limit is reached. The player reads the
 * shared simulation state to notice new pieces, and the outcome is gathered in a GameResult that
 * two runs can compare.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "puzzle/sim/rules.h"
#include "tests/puzzle/sim/sim_support.h"

namespace {

constexpr int StepsPerSecond = 50;

// A player who, for each new piece, pushes it sideways for a while, sometimes turns it and
// sometimes drops the next one early; the choices follow from the piece number alone.
class ScriptedPlayer {
public:
    explicit ScriptedPlayer(bool impatient) : impatient_(impatient) {}

    PieceControls Controls(int step) {
        const SimState& sim = Sim();
        int firstBody = sim.pieceCount > 0 ? sim.pieceList[0] : -1;
        // A change in the list's first body index counts as a new piece. With no piece the index
        // is -1, so the same index counts again after a gap.
        if (sim.pieceCount > 0 && firstBody != lastFirstBody_) {
            ++pieces_;
            pieceStep_ = 0;
        }
        lastFirstBody_ = firstBody;
        ++pieceStep_;

        PieceControls controls;
        // Since 7 and 9 share no factor, nine pieces in a row cover every push from -4 to 4. Piece
        // 1 gives 7 - 4 = 3, so it is pushed right while its step is below 45.
        int push = (pieces_ * 7) % 9 - 4;  // -4 (far left) to 4 (far right)
        int pushSteps = 15 * (push < 0 ? -push : push);
        if (pieceStep_ < pushSteps) {
            controls.left = push < 0;
            controls.right = push > 0;
        }
        if (pieces_ % 3 == 1 && pieceStep_ >= 10 && pieceStep_ < 40) controls.rotateRight = true;
        // Piece 7 meets this condition and the one above, so it holds both turns during steps 10
        // to 24.
        if (pieces_ % 5 == 2 && pieceStep_ >= 10 && pieceStep_ < 25) controls.rotateLeft = true;
        if (pieceStep_ >= 40 && pieceStep_ < 60 && step % 4 == 0) controls.down = true;
        if (impatient_ && pieceStep_ > 60) controls.drop = true;
        return controls;
    }

    int Pieces() const { return pieces_; }

private:
    bool impatient_;
    int lastFirstBody_ = -1;
    int pieces_ = 0;
    int pieceStep_ = 0;
};

struct GameResult {
    int steps = 0;
    int pieces = 0;
    int score = 0;
    int level = 0;
    int blocksCleared = 0;
    int bestCombo = 0;
    int gameOver = 0;
    int bodies = 0;
    uint64_t positions = 0;  // hash of every particle position's bits
    bool operator==(const GameResult&) const = default;
};

// Mixes the exact bits of x and y, so even the smallest rounding difference changes the result; z
// is left out. Each value is folded in before the multiplication, which makes the order of the
// particles count.
uint64_t HashPositions() {
    const SimState& sim = Sim();
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < sim.particleCount; ++i) {
        const float values[2] = {sim.particles[i].position.x, sim.particles[i].position.y};
        for (float value : values) {
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
        }
    }
    return hash;
}

// Plays a game as the game loop does (rules then steering in every step, nothing while the
// game is over) and checks after every step that no block has left the well.
GameResult PlayGame(uint32_t seed, int gameType, int colourCount, bool impatient, int maxSteps) {
    FreshWorld();
    GameState& game = Sim().game;
    // The type and colour count go in after the world is reset and before the game starts, so that
    // the start already sees them.
    game.gameType = gameType;
    game.colourCount = colourCount;
    StartPuzzleGame(seed);
    ScriptedPlayer player(impatient);
    GameResult result;
    const SimState& sim = Sim();
    for (int step = 0; step < maxSteps && !game.gameOver; ++step) {
        PuzzleTick();
        SteerPiece(player.Controls(step));
        // Counts the step that ended the game as well.
        result.steps = step + 1;
        for (int b = 0; b < sim.bodyCount; ++b) {
            const Body& body = sim.bodies[b];
            for (int k = 0; k < body.particleCount; ++k) {
                const Vec3 p = sim.particles[body.particles[k]].position;
                EXPECT_TRUE(p.x >= 4.0f && p.x <= 16.0f && p.y >= 0.0f && p.y <= 22.0f)
                    << "seed " << seed << " step " << step << " body " << b << " at " << p.x << ", "
                    << p.y;
                // Stops at the first bad point rather than reporting thousands. The result is then
                // only partly filled, which is why callers check for failures before reading it.
                if (::testing::Test::HasFailure()) return result;
            }
        }
    }
    result.pieces = player.Pieces();
    result.score = game.score;
    result.level = game.level;
    result.blocksCleared = game.blocksCleared;
    result.bestCombo = game.bestCombo;
    result.gameOver = game.gameOver;
    result.bodies = sim.bodyCount;
    result.positions = HashPositions();
    return result;
}

TEST(PuzzleSimGame, SeededGameStaysInTheWellForMinutes) {
    const int twoMinutes = 2 * 60 * StepsPerSecond;
    GameResult game = PlayGame(20240611, GameTypeNormal, 5, false, twoMinutes);
    ASSERT_FALSE(::testing::Test::HasFailure());
    EXPECT_EQ(game.steps, twoMinutes) << "the patient player should last two minutes";
    EXPECT_GT(game.pieces, 10);
    EXPECT_GT(game.blocksCleared, 0);
    EXPECT_GT(game.score, 0);
}

TEST(PuzzleSimGame, SameSeedPlaysTheSameGameToItsEnd) {
    const int tenMinutes = 10 * 60 * StepsPerSecond;
    // The impatient player asks for the next piece after 60 steps, so the well should fill long
    // before the limit of 30000 steps.
    GameResult first = PlayGame(4242, GameTypeUltra, 8, true, tenMinutes);
    ASSERT_FALSE(::testing::Test::HasFailure());
    EXPECT_EQ(first.gameOver, 1);
    EXPECT_LT(first.steps, tenMinutes);
    GameResult again = PlayGame(4242, GameTypeUltra, 8, true, tenMinutes);
    EXPECT_EQ(again, first);

    // The seed matters: other pieces come from the first one on.
    GameResult shortGame = PlayGame(4242, GameTypeUltra, 8, true, 300);
    GameResult otherSeed = PlayGame(4243, GameTypeUltra, 8, true, 300);
    // Only the hash is compared, because scores and counts may well agree after 300 steps, or six
    // seconds.
    EXPECT_NE(otherSeed.positions, shortGame.positions);
}

}  // namespace
