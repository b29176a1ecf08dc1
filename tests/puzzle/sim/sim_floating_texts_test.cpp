/*
 * Checks the life of floating texts from creation to drawing, and the random number sequence. A
 * text's world position is projected to screen pixels when it is added; each update then raises
 * and ages it, and its remaining life gives the alpha used for drawing. The drawing test catches
 * the quads through an observer instead of reading pixels. The random test has no fixture and
 * resets the simulation itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "puzzle/draw/quad_draw.h"
#include "puzzle/draw/textures.h"
#include "puzzle/io/hwconfig.h"
#include "puzzle/sim/floating_texts.h"
#include "puzzle/sim/random.h"
#include "tests/puzzle/sim/sim_support.h"

namespace {

class PuzzleSimTexts : public ::testing::Test {
protected:
    void SetUp() override { FreshWorld(); }
};

TEST_F(PuzzleSimTexts, TextRisesAndFades) {
    AddFloatingText({10.0f, 10.5f, 0.0f}, "100", 12, 0.0f, 1.0f, 0.0f);
    AddFloatingText({4.0f, 0.0f, 0.0f}, "x", 12, 1.0f, 1.0f, 1.0f);
    const SimState& sim = Sim();
    ASSERT_EQ(sim.textCount, 2);
    EXPECT_FLOAT_EQ(sim.texts[0].screenX, 320.0f);
    EXPECT_FLOAT_EQ(sim.texts[0].screenY, 240.0f);
    // The expected values put the view centre at (10, 10.5) and the camera 17 away: x = 4 lies 6
    // to the left, so 320 - 320 * 6 / 17 is about 207.1. Screen y grows downwards, so y = 0 lands
    // below the middle.
    EXPECT_NEAR(sim.texts[1].screenX, 320.0f - 320.0f * 6.0f / 17.0f, 1e-3f);
    EXPECT_NEAR(sim.texts[1].screenY, 240.0f + 320.0f * 10.5f / 17.0f, 1e-3f);
    EXPECT_FLOAT_EQ(FloatingTextAlpha(sim.texts[0]), 1.0f);

    for (int step = 0; step < 20; ++step) UpdateFloatingTexts();
    // 20 steps at half a pixel each lift the text from 240 to 230, and 40 of its 60 steps of life
    // remain.
    EXPECT_FLOAT_EQ(sim.texts[0].screenY, 230.0f);
    EXPECT_FLOAT_EQ(FloatingTextAlpha(sim.texts[0]), 40.0f / 60.0f);
    for (int step = 20; step < 60; ++step) UpdateFloatingTexts();
    EXPECT_EQ(sim.textCount, 2);  // still there at life 0
    UpdateFloatingTexts();        // the 61st step removes both, the last one as well
    EXPECT_EQ(sim.textCount, 0);
}

TEST_F(PuzzleSimTexts, TextsOfDifferentAgesLeaveInTurn) {
    AddFloatingText({10, 10, 0}, "old", 12, 1, 1, 1);
    for (int step = 0; step < 30; ++step) UpdateFloatingTexts();
    AddFloatingText({10, 10, 0}, "new", 12, 1, 1, 1);
    AddFloatingText({10, 10, 0}, "newer", 12, 1, 1, 1);
    // 30 + 31 = 61 steps remove "old", while the two younger texts have aged by 31 steps.
    for (int step = 0; step < 31; ++step) UpdateFloatingTexts();
    // "old" went first; the last text moved into its slot and was still updated in that pass.
    const SimState& sim = Sim();
    ASSERT_EQ(sim.textCount, 2);
    EXPECT_EQ(std::string(sim.texts[0].text), "newer");
    EXPECT_EQ(sim.texts[0].life, sim.texts[1].life);
    EXPECT_FLOAT_EQ(sim.texts[0].screenY, sim.texts[1].screenY);
}

TEST_F(PuzzleSimTexts, LongTextsAreCutAndAFullPoolDropsNewTexts) {
    const std::string longText(100, 'a');
    AddFloatingText({10, 10, 0}, longText.c_str(), 12, 1, 1, 1);
    EXPECT_EQ(std::string(Sim().texts[0].text), std::string(63, 'a'));
    for (int i = 1; i < MaxFloatingTexts; ++i) AddFloatingText({10, 10, 0}, "n", 12, 1, 1, 1);
    ASSERT_EQ(Sim().textCount, MaxFloatingTexts);
    AddFloatingText({10, 10, 0}, "dropped", 12, 1, 1, 1);
    EXPECT_EQ(Sim().textCount, MaxFloatingTexts);
    RemoveFloatingText(MaxFloatingTexts);  // out of range: ignored
    EXPECT_EQ(Sim().textCount, MaxFloatingTexts);
    // The last text fills the freed slot, so slot 0 now reads "n" instead of the long text.
    RemoveFloatingText(0);
    EXPECT_EQ(std::string(Sim().texts[0].text), "n");
    // A point at the camera's own depth has no screen position.
    Sim().textCount = 0;
    // The pool had to be emptied first, because a full one would drop this text for the other
    // reason.
    AddFloatingText({10, 10, Sim().camera.distance}, "x", 12, 1, 1, 1);
    EXPECT_EQ(Sim().textCount, 0);
}

struct DrawnCharacter {
    float left;
    float top;
    float alpha;
};

// A static list lets the observer lambda record characters without capturing anything; it outlives
// a test, so it has to be cleared before use.
std::vector<DrawnCharacter>& Drawn() {
    static std::vector<DrawnCharacter> drawn;
    return drawn;
}

TEST_F(PuzzleSimTexts, TextsAreDrawnCentredAndFadingAndNeverAsFormats) {
    DisplayState& display = Video();
    display.openGL = 0;
    display.screenWidth = 640;
    display.screenHeight = 480;
    display.screenSurface = nullptr;
    ClearTextures();
    AllocateFrameBuffers();
    BeginView(0, 0, 640, 480);
    ResizeTexture(SlotFont, 256, 256, PackTexel(255, 255, 255, 255));
    Drawn().clear();
    // Quad coordinates are measured from the screen centre in units of 320 pixels with y upwards,
    // so they are turned back into pixels from the top left.
    Drawing().quadObserver = [](const Quad& quad, int, int) {
        Drawn().push_back(
            {quad.x[0] * 320.0f + 320.0f, 240.0f - quad.y[0] * 320.0f, quad.alpha[0]});
    };

    AddFloatingText({10.0f, 10.5f, 0.0f}, "5/i", 12, 1, 1, 1);  // a slash is shown as it is
    for (int step = 0; step < 30; ++step) UpdateFloatingTexts();
    DrawFloatingTexts();
    // The observer is removed so that later drawing no longer adds to the list.
    Drawing().quadObserver = nullptr;
    ClearTextures();

    ASSERT_EQ(Drawn().size(), 3u);
    // Three characters of 12 pixels are 36 wide, so the first starts 18 left of the centre and the
    // third at 302 + 24 = 326. After 30 steps the middle is at 240 - 15 = 225, and the top lies
    // half a character above it.
    EXPECT_NEAR(Drawn()[0].left, 320.0f - 18.0f, 0.01f);
    EXPECT_NEAR(Drawn()[0].top, 225.0f - 6.0f, 0.01f);
    EXPECT_NEAR(Drawn()[2].left, 320.0f + 6.0f, 0.01f);
    EXPECT_FLOAT_EQ(Drawn()[0].alpha, 0.5f);
}

TEST(PuzzleSimRandom, SameSequenceForASeedOnEveryMachine) {
    ResetSim();
    SeedPuzzleRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(PuzzleRandom(), value);
    SeedPuzzleRandom(12345);
    // Starting from the opposite ends makes the first draw replace both values.
    int low = PuzzleRandomMax;
    int high = 0;
    for (int i = 0; i < 100000; ++i) {
        int value = PuzzleRandom();
        low = std::min(low, value);
        high = std::max(high, value);
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, PuzzleRandomMax);
}

}  // namespace
