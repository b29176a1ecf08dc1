/*
 * Checks the game rules on top of the simulation: clearing lit blocks, scores and combos, levels,
 * the drop countdown, choosing and building pieces, and steering. Most tests put the shared state
 * just short of an event, by setting a timer, a counter or the next piece, and then run one
 * PuzzleTick or call the single rule directly. Table tests call SetUp again for a case when
 * leftovers from the previous one would change the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzle/sim/rules.h"
#include "tests/puzzle/sim/sim_support.h"

namespace {

class PuzzleSimRules : public ::testing::Test {
protected:
    void SetUp() override {
        FreshWorld();
        ListenToSounds();
        StartPuzzleGame(7);
        Sim().game.dropTimer = 500;  // no piece unless a test asks for one
    }
};

// Copies the texts in pool order, which is the order of creation as long as none has been removed.
std::vector<std::string> FloatingTextsShown() {
    std::vector<std::string> texts;
    for (int i = 0; i < Sim().textCount; ++i) texts.emplace_back(Sim().texts[i].text);
    return texts;
}

TEST_F(PuzzleSimRules, ThreeTouchingBlocksLightAndClearWithTheCombo) {
    SimState& sim = Sim();
    // An L of colour 1 resting on the floor, and a block of another colour beside it.
    SmallBlockAt(7.0f, 0.99f, 1);
    SmallBlockAt(9.0f, 0.99f, 1);
    SmallBlockAt(7.0f, 2.99f, 1);
    SmallBlockAt(11.0f, 0.99f, 2);

    PuzzleTick();
    // The contact sets the counter to 1 and the clearing rule moves it on within the same step, so
    // it already reads 2.
    for (int b = 0; b < 3; ++b) EXPECT_EQ(sim.bodies[b].litCounter, 2) << b;
    EXPECT_EQ(sim.bodies[3].litCounter, 0);
    EXPECT_EQ(ChannelsPlaying(SoundLightning), 1);

    for (int step = 2; step < 44; ++step) PuzzleTick();
    EXPECT_EQ(sim.bodyCount, 4);
    PuzzleTick();  // the 44th step after lighting clears them
    ASSERT_EQ(sim.bodyCount, 1);
    EXPECT_EQ(sim.bodies[0].colour, 2);

    const GameState& game = sim.game;
    // Each block scores the current combo and then raises it by 25, so three blocks score 100, 125
    // and 150 and leave the combo at 175.
    EXPECT_EQ(game.score, 100 + 125 + 150);
    EXPECT_EQ(game.combo, 175);
    EXPECT_EQ(game.bestCombo, 175);
    // The clearing step itself already takes one off the timer, which leaves 191.
    EXPECT_EQ(game.comboTimer, 3 * 64 - 1);
    EXPECT_EQ(game.blocksCleared, 3);
    EXPECT_EQ(FloatingTextsShown(), (std::vector<std::string>{"100", "125", "150"}));
    EXPECT_FLOAT_EQ(sim.texts[0].green, 1.0f);
    EXPECT_FLOAT_EQ(sim.texts[0].red, 0.0f);

    // The streak runs out: back to the resting combo, too short for a message.
    for (int step = 0; step < 3 * 64 - 1; ++step) PuzzleTick();
    EXPECT_EQ(game.comboTimer, 0);
    EXPECT_EQ(game.combo, 100);
    // A text lasts 61 steps, so the three score texts are long gone after 191.
    EXPECT_EQ(sim.textCount, 0);
}

TEST_F(PuzzleSimRules, ComboMessageWhenTheStreakEnds) {
    struct Case {
        int colourCount;
        int blocks;
        const char* message;  // nullptr for none
    };
    // The same message takes more blocks with fewer colours: 80 blocks with 7 colours earn what 40
    // earn with 8. Neighbouring counts such as 39 and 40 or 659 and 660 pin the exact limits.
    const Case cases[] = {
        {5, 6, "   Dobre  "},          {5, 5, nullptr},
        {6, 60, "   Skvele  "},        {8, 39, "   Skvele  "},
        {8, 40, "   Super   "},        {8, 60, "   Excelentni  "},
        {8, 99, "   Mega   "},         {8, 119, "   Elitni  "},
        {8, 120, "Brimvak combo"},     {8, 659, "Brimvak combo"},
        {8, 660, "Zeltorin combo!!!"}, {7, 80, "   Super   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocks);
        SetUp();
        GameState& game = Sim().game;
        game.colourCount = c.colourCount;
        // Builds the combo that clearing this many blocks would leave: 6 blocks give 100 + 150 =
        // 250. With the timer at 1, the next step ends the streak.
        game.combo = 100 + 25 * c.blocks;
        game.comboTimer = 1;
        PuzzleTick();
        EXPECT_EQ(game.combo, 100);
        if (c.message == nullptr) {
            EXPECT_TRUE(FloatingTextsShown().empty());
        } else {
            EXPECT_EQ(FloatingTextsShown(),
                      (std::vector<std::string>{c.message, std::to_string(c.blocks) + " bloku "}));
        }
    }
}

// Makes a lit block that the next clearing removes.
void DueBlock(int colour, int bodyTemplate = SmallBlockTemplate) {
    int body = CreateBody(bodyTemplate, {10.0f, 10.0f, 0.0f}, Orientation{}, colour);
    ASSERT_GE(body, 0);
    Sim().bodies[body].litCounter = LitClearCounter;
}

TEST_F(PuzzleSimRules, LevelUpShortensTheDropPeriod) {
    // The drop from one entry to the next shrinks every second level: 64, then 48 twice, 36 twice,
    // 27 twice, 19 twice, 13 twice and 6, after which the period stays at 92.
    const int periods[] = {448, 384, 336, 288, 252, 216, 189, 162, 143, 124, 111, 98, 92, 92, 92};
    GameState& game = Sim().game;
    for (int level = 1; level <= 15; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(game.level, level);
        // One block short of the boundary, so the single due block below completes the level.
        game.blocksCleared = level * BlocksPerLevel - 1;
        // Every cleared block raises the combo by 25; resetting it keeps the block's own score at
        // 100 in each round.
        game.combo = 100;
        int scoreBefore = game.score;
        ListenToSounds();
        DueBlock(0);
        ClearEnergisedBlocks();
        EXPECT_EQ(ChannelsPlaying(SoundLevelUp), 1);
        EXPECT_EQ(game.dropPeriod, periods[level - 1]);
        // The bonus uses the level just finished: completing level 1 gives 100 + 1000.
        EXPECT_EQ(game.score - scoreBefore, 100 + level * 1000);
        EXPECT_EQ(game.bannerTimer, BannerSteps);
        if (level == 2) {
            EXPECT_EQ(game.periodStep, 48);
        }
        ClearWorld();
    }

    // Between level-ups the period stays.
    game.blocksCleared = 5;
    DueBlock(0);
    ClearEnergisedBlocks();
    EXPECT_EQ(game.level, 16);
    EXPECT_EQ(game.dropPeriod, 92);
}

TEST_F(PuzzleSimRules, BonusAndBigBlocksScore) {
    SimState& sim = Sim();
    GameState& game = sim.game;
    game.combo = 150;
    DueBlock(BonusColour);
    ClearEnergisedBlocks();
    // The bonus block brings 1200, eight times the combo of 150, while the combo itself grows by
    // the usual 25.
    EXPECT_EQ(game.score, 1200);
    EXPECT_EQ(game.combo, 175);
    ASSERT_EQ(FloatingTextsShown(), std::vector<std::string>{"1200"});
    EXPECT_FLOAT_EQ(sim.texts[0].red, 1.0f);
    EXPECT_FLOAT_EQ(sim.texts[0].blue, 0.2f);

    // A cleared big block lights every unlit block of its colour, and only those.
    SmallBlockAt(6.0f, 3.0f, 4);
    SmallBlockAt(14.0f, 3.0f, 4);
    SmallBlockAt(10.0f, 3.0f, 5);
    DueBlock(4, BigBlockTemplate);
    ClearEnergisedBlocks();
    ASSERT_EQ(sim.bodyCount, 3);
    // The big block scores just the plain combo, which the bonus block had raised to 175.
    EXPECT_EQ(game.score, 1200 + 175);
    for (int b = 0; b < 3; ++b) {
        // Comparing the two conditions for equality catches both a block of colour 4 left dark and
        // one of another colour lit by mistake.
        EXPECT_EQ(sim.bodies[b].litCounter != 0, sim.bodies[b].colour == 4) << b;
    }
}

TEST_F(PuzzleSimRules, LitBlockOfThePieceWaitsForTheNextPiece) {
    SimState& sim = Sim();
    SpawnPiece(SpawnPosition);
    ASSERT_EQ(sim.pieceCount, 3);
    int held = sim.pieceList[1];
    sim.bodies[held].litCounter = 40;
    // The counter climbs from 40 and stops at its limit while the block is still in the piece
    // list, so further calls do not remove it.
    for (int i = 0; i < 10; ++i) ClearEnergisedBlocks();
    EXPECT_EQ(sim.bodies[held].litCounter, LitClearCounter);
    EXPECT_EQ(sim.bodyCount, 3);
    SpawnPiece({10.0f, 8.0f, 0.0f});  // the next piece takes over the list
    ClearEnergisedBlocks();
    // Two pieces of three bodies less the released block leave five.
    EXPECT_EQ(sim.bodyCount, 5);
    EXPECT_EQ(sim.game.blocksCleared, 1);
}

TEST_F(PuzzleSimRules, CountdownSoundsAtTheWarningSteps) {
    for (int timer = 0; timer <= 130; ++timer) {
        SCOPED_TRACE(timer);
        ListenToSounds();
        // Timer 0 can bring in a piece, so the world is emptied in every round to keep it out of
        // the later ones.
        ClearWorld();
        Sim().game.dropTimer = timer;
        PuzzleTick();
        bool expected =
            timer == 127 || timer == 95 || timer == 63 || timer == 47 || timer == 31 || timer == 15;
        EXPECT_EQ(ChannelsPlaying(SoundWarning), expected ? 1 : 0);
    }
}

TEST_F(PuzzleSimRules, NewPieceNeedsRoomBelowTheDangerLine) {
    struct Case {
        float top;  // highest point of the block already in the well
        int dropTimer;
        int dropRequest;
        bool spawns;
        bool gameOver;
    };
    // A top at exactly 16.0 still leaves room. Without room, an expired timer ends the game, while
    // an early request is merely refused and the countdown goes on.
    const Case cases[] = {
        {16.0f, 0, 0, true, false},
        {16.01f, 0, 0, false, true},
        {16.0f, 100, 1, true, false},
        {16.01f, 100, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        SCOPED_TRACE(c.dropTimer);
        SetUp();
        SimState& sim = Sim();
        sim.materials[BlockMaterial].gravity = 0.0f;  // the block stays exactly where it is put
        int block = SmallBlockAt(10.0f, 14.0f, 0);
        const Body& body = sim.bodies[block];
        // Lifting two points is enough, because room is judged by the highest point and not by the
        // block's centre.
        sim.particles[body.particles[0]].position.y = c.top;
        sim.particles[body.particles[1]].position.y = c.top;
        sim.game.dropTimer = c.dropTimer;
        sim.game.dropRequest = c.dropRequest;
        PuzzleTick();
        EXPECT_EQ(sim.bodyCount, c.spawns ? 4 : 1);
        EXPECT_EQ(sim.game.gameOver, c.gameOver ? 1 : 0);
        EXPECT_EQ(sim.game.room, c.top <= 16.0f ? 1 : 0);
        if (c.gameOver) {
            EXPECT_EQ(sim.game.bannerTimer, BannerSteps);
        }
        if (c.spawns) {
            // Both spawning cases end at 511: 0 + 512 is 512, and 100 + 512 is capped to 512, so
            // time saved by an early drop is not carried over. The same step then takes one off.
            EXPECT_EQ(sim.game.dropTimer, std::min(c.dropTimer + 512, 512) - 1);
        }
        if (!c.spawns && !c.gameOver) {
            EXPECT_EQ(sim.game.dropTimer, c.dropTimer - 1);
        }
    }
}

TEST_F(PuzzleSimRules, SpawnBuildsJoinedPieces) {
    struct Case {
        int shape;
        int rotation;
        int bodies;
        int springs;
        Vec3 firstCentre;
        int secondJoin;
    };
    // Each body has 28 springs, the number of pairs among 8 points, and the two joints of a
    // three-block piece add 16, so the total is 100. The spawn position is the mean of the block
    // centres: the corner's first block lies 2/3 to the left and 4/3 above it. Join directions
    // belong to the unturned shape, so the turned line still has 2.
    const Case cases[] = {
        {ShapeLine, 0, 3, 3 * 28 + 16, {10.0f, 20.99f, 0.0f}, 2},
        {ShapeLine, 1, 3, 3 * 28 + 16, {12.0f, 18.99f, 0.0f}, 2},
        {ShapeCorner, 0, 3, 3 * 28 + 16, {9.3334f, 20.3233f, 0.0f}, 1},
        {ShapeBigBlock, 2, 1, 28, {10.0f, 18.99f, 0.0f}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape * 10 + c.rotation);
        SetUp();
        SimState& sim = Sim();
        // Setting the next piece by hand keeps the random choice out of the test.
        sim.game.next = NextPiece{c.shape, {1, 2, 3}, c.rotation};
        SpawnPiece(SpawnPosition);
        ASSERT_EQ(sim.bodyCount, c.bodies);
        EXPECT_EQ(sim.pieceCount, c.bodies);
        EXPECT_EQ(sim.springCount, c.springs);
        EXPECT_NEAR(sim.bodies[0].centre.x, c.firstCentre.x, 1e-3f);
        EXPECT_NEAR(sim.bodies[0].centre.y, c.firstCentre.y, 1e-3f);
        if (c.bodies == 3) {
            // The bodies form a chain, 0 to 1 and 1 to 2, in the order of the colours.
            EXPECT_EQ(sim.bodies[0].joinedBody, 1);
            EXPECT_EQ(sim.bodies[0].joinDirection, 2);
            EXPECT_EQ(sim.bodies[1].joinedBody, 2);
            EXPECT_EQ(sim.bodies[1].joinDirection, c.secondJoin);
            EXPECT_EQ(sim.bodies[2].colour, 3);
        } else {
            EXPECT_EQ(sim.bodies[0].bodyTemplate, BigBlockTemplate);
            // A big block uses only the first of the three colours.
            EXPECT_EQ(sim.bodies[0].colour, 1);
        }
    }
}

TEST_F(PuzzleSimRules, UltraGameDrawsSpecials) {
    GameState& game = Sim().game;
    game.gameType = GameTypeUltra;
    game.colourCount = 5;
    bool bonus = false;
    bool wildcard = false;
    bool big = false;
    // One draw may well hold no special, so the flags gather what turns up over many draws, while
    // the range checks apply to each one.
    for (int i = 0; i < 2000; ++i) {
        ChooseNextPiece();
        const NextPiece& next = game.next;
        ASSERT_GE(next.rotation, 0);
        ASSERT_LT(next.rotation, 4);
        for (int colour : next.colours) {
            ASSERT_TRUE(colour < 5 || colour == BonusColour || colour == WildcardColour) << colour;
            bonus = bonus || colour == BonusColour;
            wildcard = wildcard || colour == WildcardColour;
        }
        if (next.shape == ShapeBigBlock) {
            big = true;
            EXPECT_LT(next.colours[0], 5);  // a big block is always of an ordinary colour
        }
    }
    EXPECT_TRUE(bonus && wildcard && big);

    game.gameType = GameTypeNormal;
    for (int i = 0; i < 500; ++i) {
        ChooseNextPiece();
        ASSERT_LT(game.next.shape, ShapeBigBlock);
        for (int colour : game.next.colours) ASSERT_LT(colour, 5);
    }

    // A colour count outside 5 to 8 (a damaged settings file) is read as the nearest one rather
    // than dividing by zero.
    game.colourCount = 0;
    ChooseNextPiece();
    for (int colour : game.next.colours) EXPECT_LT(colour, 5);
    // 0 is read as 5 colours and 99 as 8, so these are the divisors at the two ends of the range.
    EXPECT_EQ(DifficultyFor(0).comboDivisor, 4);
    EXPECT_EQ(DifficultyFor(99).comboDivisor, 1);
    EXPECT_STREQ(DifficultyFor(6).label, "   Stredni  ");
}

// ---------------------------------------------------------------------------------------------
// Steering

TEST_F(PuzzleSimRules, ControlsComeFromKeysButtonsAndAxes) {
    const KeyBindings keys = {276, 275, 273, 274, 97, 100, 32};
    struct Case {
        std::string name;
        int key;  // held key code, -1 none
        int axis0;
        int axis1;
        int button;  // held joystick button, -1 none
        JoyBindings joys;
        PieceControls expected;
    };
    // The first four entries name axes for left, right, up and down, and the last three name
    // buttons for the two turns and the drop. Here all four directions use the first axis pair.
    const JoyBindings defaultJoys = {0, 0, 0, 0, 0, 1, 2};
    // Takes a pointer to a member, so each case can name the one control it expects while the
    // others keep their default of false.
    auto only = [](bool PieceControls::*field) {
        PieceControls controls;
        controls.*field = true;
        return controls;
    };
    const std::vector<Case> cases = {
        {"left arrow", 276, 0, 0, -1, defaultJoys, only(&PieceControls::left)},
        {"space drops", 32, 0, 0, -1, defaultJoys, only(&PieceControls::drop)},
        {"axis at -8000 is not pushed", -1, -8000, 0, -1, defaultJoys, PieceControls{}},
        {"axis beyond -8000 steers left", -1, -8001, 0, -1, defaultJoys,
         only(&PieceControls::left)},
        {"axis beyond 8000 steers right", -1, 8001, 0, -1, defaultJoys,
         only(&PieceControls::right)},
        {"axis 1 up", -1, 0, -9000, -1, defaultJoys, only(&PieceControls::up)},
        {"axis 1 down", -1, 0, 32767, -1, defaultJoys, only(&PieceControls::down)},
        {"button 2 drops", -1, 0, 0, 2, defaultJoys, only(&PieceControls::drop)},
        {"button 0 turns left", -1, 0, 0, 0, defaultJoys, only(&PieceControls::rotateLeft)},
        {"button beyond the four is never held",
         -1,
         0,
         0,
         3,
         {0, 0, 0, 0, 0, 1, 40},
         PieceControls{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputState input;
        if (c.key >= 0) input.keys[static_cast<size_t>(c.key)] = 1;
        input.joystick[JoyAxis0] = c.axis0;
        input.joystick[JoyAxis1] = c.axis1;
        if (c.button >= 0) input.joystick[static_cast<size_t>(JoyButton0 + c.button)] = 1;
        PieceControls got = ReadPieceControls(input, keys, c.joys);
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.right, c.expected.right);
        EXPECT_EQ(got.up, c.expected.up);
        EXPECT_EQ(got.down, c.expected.down);
        EXPECT_EQ(got.rotateLeft, c.expected.rotateLeft);
        EXPECT_EQ(got.rotateRight, c.expected.rotateRight);
        EXPECT_EQ(got.drop, c.expected.drop);
    }
    // A key binding read from a damaged settings file never reaches past the key table.
    InputState input;
    // With every key held, a control stays off only if its binding is rejected, not because the
    // key happened to be up.
    input.keys.fill(1);
    const KeyBindings broken = {-1, 323, 100000, -5, 400, 323, 1 << 30};
    // The button bindings -1, 9 and 4 all lie outside the four buttons numbered 0 to 3.
    PieceControls got = ReadPieceControls(input, broken, {0, 0, 0, 0, -1, 9, 4});
    EXPECT_FALSE(got.left || got.right || got.up || got.down || got.rotateLeft || got.rotateRight ||
                 got.drop);
}

TEST_F(PuzzleSimRules, SteeringPushesEveryPointOfThePiece) {
    SimState& sim = Sim();
    sim.game.next = NextPiece{ShapeLine, {0, 1, 2}, 0};
    SpawnPiece(SpawnPosition);
    SmallBlockAt(6.0f, 5.0f, 3);  // a free block is not steered

    PieceControls controls;
    controls.left = true;
    controls.up = true;
    SteerPiece(controls);
    for (int b = 0; b < 3; ++b) {
        for (int k = 0; k < 8; ++k) {
            const Vec3 v = sim.particles[sim.bodies[b].particles[k]].velocity;
            // Left and up each add their full 0.002; the diagonal is not scaled down to the same
            // total speed.
            EXPECT_FLOAT_EQ(v.x, -0.002f);
            EXPECT_FLOAT_EQ(v.y, 0.002f);
        }
    }
    EXPECT_FLOAT_EQ(Length(sim.particles[sim.bodies[3].particles[0]].velocity), 0.0f);

    // Turning right (clockwise): the top block moves right, the bottom one left, the middle one
    // only turns in place.
    for (int i = 0; i < sim.particleCount; ++i) sim.particles[i].velocity = Vec3{};
    PieceControls turn;
    turn.rotateRight = true;
    SteerPiece(turn);
    // Averaging the 8 points removes a block's own spin and leaves the movement of the block as a
    // whole.
    auto meanVelocity = [&](int b) {
        Vec3 sum;
        for (int k = 0; k < 8; ++k) sum += sim.particles[sim.bodies[b].particles[k]].velocity;
        return sum * 0.125f;
    };
    // The points of the top block move in slightly different directions, so their mean falls a
    // little short of 0.002.
    EXPECT_GT(meanVelocity(0).x, 0.0015f);
    EXPECT_LT(meanVelocity(2).x, -0.0015f);
    EXPECT_NEAR(meanVelocity(1).x, 0.0f, 1e-6f);
    // Each point gets the same speed whatever its distance from the turning centre; only the
    // direction differs.
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(Length(sim.particles[sim.bodies[0].particles[k]].velocity), 0.002f, 1e-6f);
    }

    // The drop request follows the drop control while there is a piece, and keeps its value
    // while there is none.
    PieceControls drop;
    drop.drop = true;
    SteerPiece(drop);
    EXPECT_EQ(sim.game.dropRequest, 1);
    // The drop control is released in the next call, so a request still at 1 shows that steering
    // without a piece leaves it alone.
    sim.pieceCount = 0;
    SteerPiece(PieceControls{});
    EXPECT_EQ(sim.game.dropRequest, 1);
}

TEST_F(PuzzleSimRules, SteeredPieceStaysInsideTheWell) {
    struct Case {
        std::string name;
        PieceControls controls;
    };
    PieceControls upLeft;
    upLeft.up = upLeft.left = true;
    PieceControls downRight;
    downRight.down = downRight.right = downRight.rotateRight = true;
    PieceControls spinning;
    spinning.rotateLeft = spinning.up = true;
    const Case cases[] = {
        {"up and left", upLeft}, {"down, right, turning", downRight}, {"spinning up", spinning}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SimState& sim = Sim();
        sim.game.next = NextPiece{ShapeCorner, {0, 1, 2}, 1};
        SpawnPiece(SpawnPosition);
        for (int step = 0; step < 400; ++step) {
            // Refilling the timer in every step keeps a new piece from taking over the list, so
            // the same piece is steered for all 400 steps.
            sim.game.dropTimer = 500;
            PuzzleTick();
            SteerPiece(c.controls);
            for (int i = 0; i < sim.particleCount; ++i) {
                const Vec3 p = sim.particles[i].position;
                ASSERT_TRUE(p.x >= 4.0f && p.x <= 16.0f && p.y >= 0.0f && p.y <= 22.0f)
                    << "step " << step << " at " << p.x << ", " << p.y;
            }
        }
        // The three colours differ, so the piece cannot light and clear itself, and all its blocks
        // must still be listed.
        EXPECT_EQ(sim.pieceCount, 3);
    }
}

}  // namespace
