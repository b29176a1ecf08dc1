// The tutorial: its scene, pausing, the lesson texts at their anchors, the emptied well, the
// piece that waits until 2700, and leaving with any key only after the last lesson.
#include <SDL_keysym.h>
#include <gtest/gtest.h>

#include "puzzle/game/tutorial.h"
#include "puzzle/sim/floating_texts.h"
#include "tests/puzzle/draw/draw_support.h"
#include "tests/puzzle/game/game_support.h"

namespace {

using PuzzleGameTutorial = GameScreenTest;

// Queues the script and runs one tutorial frame for each entry. The result of RunTutorialFrame is
// dropped, so a test that checks for leaving has to call it itself.
void RunFrames(const std::vector<ScriptFrame>& frames) {
    Script::Current().next = Frames(frames);
    for (size_t i = 0; i < frames.size(); ++i) RunTutorialFrame();
}

}  // namespace

TEST_F(PuzzleGameTutorial, SceneAndColourCount) {
    // A count other than the tutorial's own 5, so that the last check can tell that EndTutorial
    // puts the caller's value back.
    Sim().game.colourCount = 8;
    SetUpTutorial();
    const SimState& sim = Sim();
    EXPECT_EQ(sim.bodyCount, 9);
    EXPECT_EQ(sim.pieceCount, 3);
    EXPECT_EQ(sim.game.colourCount, 5);
    EXPECT_EQ(sim.game.dropTimer, 350);
    EXPECT_EQ(sim.game.next.shape, ShapeCorner);
    // The piece in hand is the corner at the top; the two lines lie on the floor.
    EXPECT_EQ(sim.bodies[sim.pieceList[0]].colour, 4);
    EXPECT_GT(sim.bodies[sim.pieceList[0]].centre.y, 15.0f);
    EXPECT_LT(sim.bodies[0].centre.y, 2.0f);
    EndTutorial();
    EXPECT_EQ(Sim().game.colourCount, 8);
}

TEST_F(PuzzleGameTutorial, PausingFreezesTheLessonButKeepsTheSceneInView) {
    SetUpTutorial();
    // Gives the slots counted below a texture, so that the block quads are drawn and recorded.
    for (int slot = 0; slot < 48; ++slot) ResizeTexture(slot, 2, 2, PackTexel(255, 255, 255, 255));
    TutorialState& t = Tutorial();
    // 60 frames of five steps make about 300, clear of the 250 asked for next.
    RunFrames(Idle(60, 100));  // five steps a frame
    ASSERT_GT(t.counter, 250);
    // The frames of this tap take no time, so the pause begins without a further step.
    RunFrames(Tap(SDLK_p, 0));
    ASSERT_EQ(Sim().game.paused, 1);
    const int counter = t.counter;
    const float phase = t.arrowPhase;
    const Vec3 where = Sim().particles[0].position;
    // Created only after the pause has begun, so no quad of a running frame is counted.
    QuadRecorder recorder;
    RunFrames(Idle(10, 100));
    EXPECT_EQ(t.counter, counter);
    EXPECT_EQ(t.arrowPhase, phase);
    EXPECT_EQ(Sim().particles[0].position.y, where.y);
    int blocks = 0;
    for (const DrawnQuad& q : recorder.quads()) blocks += q.slot < 48 ? 1 : 0;
    EXPECT_GE(blocks, 10 * 9);  // every block in every paused frame
    // This tap has time in its frames, so steps run again once the pause is lifted.
    RunFrames(Tap(SDLK_p, 100));
    EXPECT_GT(t.counter, counter);
}

TEST_F(PuzzleGameTutorial, LessonsStandAtTheirAnchorsWithTheBoundKeys) {
    SetUpTutorial();
    const struct {
        int counter;
        int line;
        const char* text;
        int y;
    } cases[] = {
        {0, 0, "  Ovladate tu  ", 155},   {250, 2, "pomoci Leva ", 179},
        {760, 2, "   A -a- D  ", 179},    {1250, 0, "Manevrujte s bloky", 230},
        {3060, 2, "    Space    ", 254},  {3600, 0, "zde se ukazuje", 211},
        {3900, 0, "  tento radek ", 352}, {10000, 0, "  Jsi jeste tady? ", 211},
    };
    for (const auto& c : cases) {
        Tutorial().counter = c.counter;
        // Drops the previous case's lines, since the index in the table counts from the first line
        // of this lesson.
        Script::Current().lines.clear();
        DrawLesson();
        const std::vector<DrawnLine>& lines = Script::Current().lines;
        // Must stop the test here, because the next two checks index the vector.
        ASSERT_GT(lines.size(), size_t(c.line)) << c.counter;
        EXPECT_EQ(lines[size_t(c.line)].text, c.text) << c.counter;
        EXPECT_EQ(lines[size_t(c.line)].y, c.y) << c.counter;
    }
}

TEST_F(PuzzleGameTutorial, WellEmptiesAt3900WhileTextsKeepRising) {
    SetUpTutorial();
    Tutorial().counter = TutorialWellEmptied - 1;
    // World y 10.5 is the camera's middle, screen y 240, so 239.5 after one step is a rise of half
    // a pixel.
    AddFloatingText({10, 10.5f, 0}, "25", 12, 0, 1, 0);
    TutorialStep();
    EXPECT_EQ(Sim().bodyCount, 0);
    EXPECT_EQ(Sim().pieceCount, 0);
    ASSERT_EQ(Sim().textCount, 1);
    EXPECT_FLOAT_EQ(Sim().texts[0].screenY, 239.5f);
    for (int i = 0; i < 60; ++i) TutorialStep();
    EXPECT_EQ(Sim().textCount, 0);
}

TEST_F(PuzzleGameTutorial, NoNewPieceBefore2700) {
    SetUpTutorial();
    // A copy, since the loop compares it with the live state after every step.
    const NextPiece next = Sim().game.next;
    while (Tutorial().counter < 2699) {
        TutorialStep();
        const NextPiece& now = Sim().game.next;
        ASSERT_EQ(now.shape, next.shape) << Tutorial().counter;
        ASSERT_EQ(now.rotation, next.rotation) << Tutorial().counter;
        ASSERT_EQ(now.colours[0], next.colours[0]) << Tutorial().counter;
    }
    // Set-up starts the timer at 350, so it is just one lower after all these steps; a tick in
    // each would have used it up long before.
    EXPECT_EQ(Sim().game.dropTimer, 349);
}

TEST_F(PuzzleGameTutorial, AnyKeyLeavesOnlyFromTheLastLesson) {
    SetUpTutorial();
    Tutorial().counter = TutorialKeyLeaves - 1;
    RunFrames(Tap(SDLK_SPACE, 0));  // no step runs: the counter stays at 4499
    EXPECT_EQ(Tutorial().counter, TutorialKeyLeaves - 1);
    EXPECT_EQ(Widgets().list[0].activated, 0);
    // At five steps per 100 ms a step takes 20 ms, so 21 ms gives exactly one.
    RunFrames(Idle(1, 21));
    ASSERT_EQ(Tutorial().counter, TutorialKeyLeaves);
    Script::Current().next = Frames({ScriptFrame{{SDLK_SPACE}, 630, 470, false, 0}});
    EXPECT_FALSE(RunTutorialFrame());
    EndTutorial();
    // The key that leaves the tutorial must not also activate the first widget.
    EXPECT_EQ(Widgets().list[0].activated, 0);
}
