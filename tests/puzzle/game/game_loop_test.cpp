// The game loop: the step clock, the shown score and the banners, the high-score insertion,
// and whole games under scripted input: the quit question, the level delay, the end of a game
// and the first-play hints.
#include "puzzle/game/game_loop.h"

#include <SDL_keysym.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "puzzle/game/screens.h"
#include "tests/puzzle/game/game_support.h"
#include "tests/puzzle/sim/sim_support.h"

TEST(PuzzleGameLoopClock, AtMostFiveStepsPerFrameAndTheRestLater) {
    struct Case {
        const char* what;
        uint32_t start;
        std::vector<uint32_t> frameTimes;
        std::vector<int> stepsPerFrame;
    };
    const Case cases[] = {
        {"130 ms: five now, the sixth in the next frame", 1000, {1130, 1130}, {5, 1}},
        {"exactly 20 ms is not yet a step", 1000, {1020, 1021}, {0, 1}},
        {"a frame a step", 1000, {1021, 1042, 1063}, {1, 1, 1}},
        // A long stall is caught up five steps a frame; the remainder under 20 ms waits.
        {"one second behind", 0, {1000, 1000, 1000, 1001, 1010}, {5, 5, 5, 5, 5}},
        {"across the wrap of the millisecond clock", 0xFFFFFFF0u, {0x00000020u}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StepClock clock{c.start};
        for (size_t f = 0; f < c.frameTimes.size(); ++f) {
            int steps = 0;
            while (TakeStep(clock, c.frameTimes[f], steps)) ++steps;
            EXPECT_EQ(steps, c.stepsPerFrame[f]) << "frame " << f;
        }
    }
}

TEST(PuzzleGameLoopRules, ShownScoreRisesInSteps) {
    ListenToSounds();
    const struct {
        int score, shown, after;
    } cases[] = {
        {0, 0, 0},
        {100, 0, 25},
        {1001, 0, 100},
        {10001, 0, 1000},
        {100001, 0, 10000},
        {1000001, 0, 100000},
        {2000000, 1500000, 1510000},
    };
    for (const auto& c : cases) {
        GameState game;
        game.score = c.score;
        game.shownScore = c.shown;
        CatchUpShownScore(game);
        EXPECT_EQ(game.shownScore, c.after) << c.score << " " << c.shown;
    }
    EXPECT_GE(ChannelsPlaying(SoundPoints), 1);  // one points sound for each rise (reused)
}

TEST(PuzzleGameLoopRules, BannerFadesInHoldsAndFadesOut) {
    const struct {
        int timer;
        float alpha;
    } cases[] = {{200, 0.0f}, {175, 0.5f}, {150, 1.0f}, {100, 1.0f},
                 {50, 1.0f},  {25, 0.5f},  {0, 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(BannerAlpha(c.timer), c.alpha) << c.timer;
}

TEST(PuzzleGameLoopRules, HighScoreInsertion) {
    ScoreTable table = DefaultScoreTable();  // 50,000 down to 5,000
    table.names[9] = MakePlayerName("Posledni");
    table.names[4] = MakePlayerName("Paty");

    // Equal to the tenth entry: takes tenth place and pushes the old one out.
    ScoreTable t = table;
    EXPECT_EQ(InsertHighScore(t, 3, 5000, 175), 9);
    EXPECT_EQ(t.scores[9], 5000);
    EXPECT_EQ(t.levels[9], 3);
    EXPECT_EQ(t.bonuses[9], 175);

    // Below the table: not placed, nothing changes.
    t = table;
    EXPECT_EQ(InsertHighScore(t, 1, 4999, 100), ScoreRanks);
    EXPECT_EQ(t.scores, table.scores);

    // Equal to the fifth (30,000): ranks above it; the entries below move down one, the last
    // drops out, and the new entry keeps the name that stood there.
    t = table;
    EXPECT_EQ(InsertHighScore(t, 7, 30000, 400), 4);
    EXPECT_EQ(t.scores[4], 30000);
    EXPECT_EQ(t.levels[4], 7);
    EXPECT_EQ(t.scores[5], 30000);
    EXPECT_EQ(t.levels[5], 1);
    EXPECT_STREQ(t.names[5].data(), "Paty");
    EXPECT_STREQ(t.names[4].data(), "Paty");
    EXPECT_EQ(t.scores[9], 10000);

    // Above all: first place.
    t = table;
    EXPECT_EQ(InsertHighScore(t, 9, 999999, 3100), 0);
    EXPECT_EQ(t.scores[1], 50000);
}

namespace {

using PuzzleGameLoop = GameScreenTest;

// Runs frames of play until the condition holds or the frames run out; true when it held.
template <typename Condition>
bool PlayUntil(Condition condition, int limit, ScriptFrame frame = {}) {
    Script::Current().next = [frame] { return std::optional<ScriptFrame>(frame); };
    for (int i = 0; i < limit; ++i) {
        if (condition()) return true;
        if (!RunGameFrame()) return condition();
    }
    return condition();
}

void Play(const std::vector<ScriptFrame>& frames) {
    Script::Current().next = Frames(frames);
    for (size_t i = 0; i < frames.size(); ++i) RunGameFrame();
}

}  // namespace

TEST_F(PuzzleGameLoop, QuitQuestionPausesAndNoResumes) {
    Files().settings.levelDelay = 0;
    StartGame();
    GameLoopState& loop = GameLoop();
    GameState& game = Sim().game;
    Play(Idle(3, 40));
    ASSERT_GT(Sim().pieceCount, 0);  // no level delay: the first piece is in at once

    Play(Tap(SDLK_ESCAPE));
    EXPECT_EQ(loop.phase, PhaseQuitQuestion);
    EXPECT_EQ(game.paused, 1);
    EXPECT_TRUE(Script::Current().Shown("Konec hry?"));
    EXPECT_FALSE(Script::Current().Shown("PAUZA "));
    // Meanwhile the pause toggle is out of use, and the world stands still.
    const float y = Sim().particles[0].position.y;
    Play(Then(Tap(SDLK_p), Idle(5, 40)));
    EXPECT_EQ(game.paused, 1);
    EXPECT_EQ(Sim().particles[0].position.y, y);

    Play(Tap(SDLK_n));
    EXPECT_EQ(loop.phase, PhasePlaying);
    EXPECT_EQ(game.paused, 0);
    Play(Idle(3, 40));
    EXPECT_NE(Sim().particles[0].position.y, y);

    // The pause toggle, then the quit question answered yes.
    Play(Tap(SDLK_p));
    EXPECT_EQ(game.paused, 1);
    EXPECT_TRUE(Script::Current().Shown("PAUZA "));
    Play(Tap(SDLK_p));
    EXPECT_EQ(game.paused, 0);
    Play(Then(Tap(SDLK_ESCAPE), Tap(SDLK_y)));
    EXPECT_EQ(loop.phase, PhaseLeaving);
    EXPECT_FALSE(RunGameFrame());
}

TEST_F(PuzzleGameLoop, LevelDelayHoldsTheWorldWhileTheBannerShows) {
    Files().settings.levelDelay = 1;
    StartGame();
    GameState& game = Sim().game;
    EXPECT_EQ(game.bannerTimer, BannerSteps);
    // 199 steps of standing still under the banner, then play.
    ASSERT_TRUE(PlayUntil([&] { return game.bannerTimer <= 1; }, 400));
    EXPECT_EQ(Sim().pieceCount, 0);
    EXPECT_TRUE(Script::Current().Shown("Level 1"));
    ScriptFrame oneStep;
    oneStep.advance = 21;
    Play({oneStep});
    EXPECT_EQ(game.bannerTimer, 0);
    EXPECT_EQ(Sim().pieceCount, 3);
    EXPECT_FALSE(Script::Current().Shown("Level 1"));
}

TEST_F(PuzzleGameLoop, AfterGameOverOnlyALaterKeyLeaves) {
    Files().settings.levelDelay = 0;
    StartGame();
    GameState& game = Sim().game;
    game.gameOver = 1;
    game.bannerTimer = BannerSteps;
    // Keys during the first 50 steps after the end are ignored.
    ScriptFrame step;
    step.advance = 21;
    for (int i = 0; i < 45; ++i) Play({step});
    Play(Tap(SDLK_SPACE, 21));
    EXPECT_EQ(GameLoop().phase, PhasePlaying);
    EXPECT_TRUE(Script::Current().Shown("KONEC HRY"));
    Play(Idle(5, 21));
    ASSERT_LE(game.bannerTimer, 150);
    Play(Tap(SDLK_SPACE, 21));
    EXPECT_EQ(GameLoop().phase, PhaseLeaving);
    // The banner stays at full strength once shown.
    EXPECT_GE(game.bannerTimer, 100);
}

TEST_F(PuzzleGameLoop, WholeGameToTheHighScoresAndARestartWithoutHints) {
    Files().settings.levelDelay = 0;
    Files().settings.colourCount = 7;
    Files().settings.gameType = GameTypeUltra;
    Files().scores[6].scores.fill(0);  // any score places
    // First game: a few frames of play, then out through the quit question; the high-score
    // screen takes the name (Return keeps the one offered), then "Restart". The second game
    // goes the same way and ends with " Ok ".
    std::vector<ScriptFrame> game = Then(Idle(5), Then(Tap(SDLK_ESCAPE), Tap(SDLK_y)));
    std::vector<ScriptFrame> frames = Then(game, Then(Tap(SDLK_RETURN), Tap(SDLK_r)));
    frames = Then(frames, Then(game, Then(Tap(SDLK_RETURN), Tap(SDLK_ESCAPE))));
    auto list = Frames(frames);
    int highScoreVisits = 0;
    bool inHighScores = false;
    int hintFrames[3] = {};
    Script::Current().next = [&]() -> std::optional<ScriptFrame> {
        const Script& script = Script::Current();
        const bool now = script.Shown("Tve score ");
        if (now && !inHighScores) ++highScoreVisits;
        inHighScores = now;
        if (!now && script.Shown("  Ovladate tu  ")) ++hintFrames[std::min(highScoreVisits, 2)];
        return list();
    };
    ASSERT_FALSE(std::filesystem::exists(ScoreFileName));
    GameLoop().hintCounter = 123;  // RunGame starts it at 0
    RunGame();

    EXPECT_FALSE(Video().quit) << "the script ran out before the player left";
    // Every frame was used but the last: the release of the Escape that left.
    EXPECT_EQ(Script::Current().frames, int(frames.size()) - 1);
    EXPECT_EQ(highScoreVisits, 2);
    // The first game marked the first play with a one-byte score file and showed the hints;
    // the second found the file and skipped them.
    EXPECT_EQ(std::filesystem::file_size(ScoreFileName), 1u);
    EXPECT_GT(hintFrames[0], 0);
    EXPECT_EQ(hintFrames[1], 0);
    EXPECT_GE(GameLoop().hintCounter, HintsSkipped);
    // Both games entered the table of seven colours, Ultra, under the offered name.
    const ScoreTable& table = Files().scores[6];
    EXPECT_STREQ(table.names[0].data(), "Noname");
    EXPECT_STREQ(table.names[1].data(), "Noname");
    EXPECT_EQ(table.levels[0], 1);
    EXPECT_EQ(table.bonuses[0], 100);
    EXPECT_STREQ(Files().settings.playerName.data(), "Noname");
}
