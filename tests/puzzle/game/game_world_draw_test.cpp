// Drawing of the play field: the projection of beams, sprites and frames, the slots and corners
// of the blocks, the blinking outline, the gauges, the preview of the next piece, and golden
// pixels of the well on the software renderer.
#include <gtest/gtest.h>

#include <cmath>

#include "puzzle/game/world_draw.h"
#include "puzzle/sim/rules.h"
#include "puzzle/sim/sim_state.h"
#include "tests/puzzle/draw/draw_support.h"
#include "tests/puzzle/sim/sim_support.h"

namespace {

// World coordinates of a recorded corner under the game camera.
float WorldX(const Quad& q, int i) {
    return q.x[i] * 17.0f + 10.0f;
}
float WorldY(const Quad& q, int i) {
    return q.y[i] * 17.0f + 10.5f;
}

class PuzzleGameWorldDraw : public ::testing::Test {
protected:
    void SetUp() override {
        FreshWorld();
        UseSoftwareScreen();
        // Every slot the play field uses holds a plain texture, so every quad is drawn.
        for (int slot = 0; slot < 120; ++slot)
            ResizeTexture(slot, 4, 4, PackTexel(255, 255, 255, 255));
    }
};

}  // namespace

TEST_F(PuzzleGameWorldDraw, BeamsSpritesAndFramesProjectWithTheCamera) {
    QuadRecorder recorder;
    DrawBeam({4, 1, 0}, {16, 1, 0}, 0.5f, SlotWhite, DrawBlended, 1, 0, 0, 1);
    ASSERT_EQ(recorder.quads().size(), 1u);
    const Quad& beam = recorder.quads()[0].quad;
    const float beamX[4] = {4, 16, 16, 4}, beamY[4] = {1.5f, 1.5f, 0.5f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(WorldX(beam, i), beamX[i], 1e-4);
        EXPECT_NEAR(WorldY(beam, i), beamY[i], 1e-4);
    }
    EXPECT_EQ(recorder.quads()[0].mode, DrawBlended);
    EXPECT_EQ(beam.red[2], 1.0f);
    EXPECT_EQ(beam.green[2], 0.0f);

    // A beam of no length has no direction: all corners on its point, nothing undefined.
    recorder.clear();
    DrawBeam({10, 10, 0}, {10, 10, 0}, 0.5f, SlotWhite, DrawBlended, 1, 1, 1, 1);
    ASSERT_EQ(recorder.quads().size(), 1u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(WorldX(recorder.quads()[0].quad, i), 10.0f, 1e-4);

    // The camera's distance sets the scale: 17 units from the middle is the screen's edge.
    recorder.clear();
    DrawBlockSprite({10, 10.5f, 0}, {1, 0, 0}, {0, 1, 0}, 3, 17.0f);
    ASSERT_EQ(recorder.quads().size(), 1u);
    const Quad& sprite = recorder.quads()[0].quad;
    EXPECT_FLOAT_EQ(sprite.x[0], -1.0f);
    EXPECT_FLOAT_EQ(sprite.y[0], 1.0f);
    EXPECT_FLOAT_EQ(sprite.x[2], 1.0f);
    EXPECT_FLOAT_EQ(sprite.y[2], -1.0f);
    EXPECT_EQ(recorder.quads()[0].slot, 3);
    EXPECT_EQ(recorder.quads()[0].mode, DrawOpaque);

    // A frame is four quads between the outer and the inner corners.
    recorder.clear();
    DrawFrame({Vec3{4, -1, 0}, Vec3{16, -1, 0}, Vec3{16, -2, 0}, Vec3{4, -2, 0}}, 0.25f,
              SlotGreyRamp);
    ASSERT_EQ(recorder.quads().size(), 4u);
    const Quad& top = recorder.quads()[0].quad;
    EXPECT_NEAR(WorldX(top, 0), 3.75f, 1e-4);
    EXPECT_NEAR(WorldY(top, 0), -0.75f, 1e-4);
    EXPECT_NEAR(WorldX(top, 2), 16.0f, 1e-4);
    EXPECT_NEAR(WorldY(top, 2), -1.0f, 1e-4);
}

TEST_F(PuzzleGameWorldDraw, BodiesTakeTheirPictureAndTheSteeredPieceItsOutline) {
    const int plain = SmallBlockAt(8, 5, 3);
    const int hit = SmallBlockAt(12, 5, 2);
    const int wildcard = SmallBlockAt(8, 9, WildcardColour);
    SimState& sim = Sim();
    sim.bodies[hit].flash = FlashBumped;
    sim.pieceList[0] = wildcard;
    sim.pieceCount = 1;
    RebuildSteeredMarks();
    sim.game.dropTimer = 200;

    QuadRecorder recorder;
    DrawBodies();
    // Three blocks, then the outline of the steered one: eight green beams.
    ASSERT_EQ(recorder.quads().size(), 3u + 8u);
    EXPECT_EQ(recorder.quads()[size_t(plain)].slot, 3);
    EXPECT_EQ(recorder.quads()[size_t(hit)].slot, 22);
    EXPECT_EQ(recorder.quads()[size_t(wildcard)].slot, WildcardColour);
    for (size_t k = 3; k < recorder.quads().size(); ++k)
        EXPECT_EQ(recorder.quads()[k].slot, SlotGreen);

    // A corner is the middle of two neighbouring points pushed out by 1.142 from the centre:
    // the top-left one of an unturned block lies at 0.87 x 1.142 from its centre.
    const Quad& q = recorder.quads()[size_t(plain)].quad;
    const Vec3 centre = sim.bodies[plain].centre;
    EXPECT_NEAR(WorldX(q, 0) - centre.x, -0.87f * 1.142f, 1e-3);
    EXPECT_NEAR(WorldY(q, 0) - centre.y, 0.87f * 1.142f, 1e-3);
    EXPECT_NEAR(WorldX(q, 2) - centre.x, 0.87f * 1.142f, 1e-3);
    EXPECT_NEAR(WorldY(q, 2) - centre.y, -0.87f * 1.142f, 1e-3);
}

TEST(PuzzleGameWorldDrawRules, OutlineIsSteadyThenBlinksSlowlyThenFast) {
    const struct {
        int timer;
        bool shows;
    } cases[] = {{512, true}, {128, true}, {127, false}, {120, false}, {100, true}, {96, true},
                 {63, false}, {56, false}, {48, true},   {40, false},  {7, true},   {0, true}};
    for (const auto& c : cases) EXPECT_EQ(OutlineShows(c.timer), c.shows) << c.timer;
    EXPECT_EQ(BodySlot(0, FlashLit), 40);
    EXPECT_EQ(BodySlot(7, FlashNone), 7);
    EXPECT_EQ(BodySlot(BonusColour, FlashLit), BonusColour);
}

TEST_F(PuzzleGameWorldDraw, GaugesShowTimersLevelProgressAndTheDangerLine) {
    GameState& game = Sim().game;
    QuadRecorder recorder;
    auto bars = [&] {
        recorder.clear();
        DrawGameBars();
        return recorder.quads();
    };
    game.dropTimer = 512;
    game.dropPeriod = 256;
    game.comboTimer = 384;
    game.blocksCleared = 31;
    game.room = 1;
    std::vector<DrawnQuad> q = bars();
    ASSERT_EQ(q.size(), 5u);
    // Drop gauge: full and green; its top at y 20.
    EXPECT_NEAR(WorldY(q[0].quad, 0), 20.0f, 1e-3);
    EXPECT_FLOAT_EQ(q[0].quad.red[0], 0.0f);
    EXPECT_FLOAT_EQ(q[0].quad.green[0], 1.0f);
    // The period mark at y 10; the combo gauge full at y 15.
    EXPECT_NEAR(WorldY(q[1].quad, 0), 10.05f, 1e-3);
    EXPECT_NEAR(WorldY(q[2].quad, 0), 15.0f, 1e-3);
    // The level gauge is full just before the 32nd block, the danger line green with room.
    EXPECT_NEAR(WorldX(q[3].quad, 1), 16.0f, 1e-3);
    EXPECT_FLOAT_EQ(q[4].quad.green[0], 1.0f);
    EXPECT_FLOAT_EQ(q[4].quad.red[0], 0.0f);

    game.dropTimer = 0;
    game.blocksCleared = 32;
    game.room = 0;
    q = bars();
    ASSERT_EQ(q.size(), 5u);
    EXPECT_FLOAT_EQ(q[0].quad.red[0], 1.0f);
    EXPECT_FLOAT_EQ(q[0].quad.green[0], 0.0f);
    EXPECT_NEAR(WorldX(q[3].quad, 1), 4.0f, 1e-3);  // empty again after every 32nd block
    EXPECT_FLOAT_EQ(q[4].quad.red[0], 1.0f);
    EXPECT_FLOAT_EQ(q[4].quad.green[0], 0.0f);
    // The software renderer draws the danger line twice as thick as OpenGL would.
    EXPECT_NEAR(WorldY(q[4].quad, 0) - WorldY(q[4].quad, 3), 0.1f, 1e-4);
}

TEST_F(PuzzleGameWorldDraw, NextPieceFollowsItsShapeAndTurn) {
    GameState& game = Sim().game;
    QuadRecorder recorder;
    game.next = NextPiece{ShapeLine, {4, 5, 6}, 1};
    DrawNextPiece({-1, 15, 0});
    ASSERT_EQ(recorder.quads().size(), 3u);
    // A quarter turn lays the line across: the blocks sit at x -1 + 2, -1 and -1 - 2 (or the
    // other way round), all at y 15.
    float xs[3];
    for (int k = 0; k < 3; ++k) {
        const Quad& q = recorder.quads()[size_t(k)].quad;
        EXPECT_EQ(recorder.quads()[size_t(k)].slot, 4 + k);
        xs[k] = (WorldX(q, 0) + WorldX(q, 2)) / 2;
        EXPECT_NEAR((WorldY(q, 0) + WorldY(q, 2)) / 2, 15.0f, 1e-3);
    }
    EXPECT_NEAR(std::fabs(xs[0] - xs[2]), 4.0f, 1e-3);
    EXPECT_NEAR(xs[1], -1.0f, 1e-3);

    recorder.clear();
    game.next = NextPiece{ShapeBigBlock, {2, 0, 0}, 0};
    DrawNextPiece({-1, 15, 0});
    ASSERT_EQ(recorder.quads().size(), 1u);
    const Quad& big = recorder.quads()[0].quad;
    EXPECT_EQ(recorder.quads()[0].slot, 2);
    EXPECT_NEAR(WorldX(big, 1) - WorldX(big, 0), 4.0f, 1e-3);  // half-size 2
}

TEST_F(PuzzleGameWorldDraw, WellGoldenPixelsOnTheSoftwareRenderer) {
    // The generated textures: well cells, the grey ramp of the frames, white.
    ClearTextures();
    GenerateTextures();
    ClearFrame();
    BeginView(0, 0, 640, 480);
    DrawWell();
    const auto grey = [](uint16_t p) { return int(p >> 5 & 0x3F) * 4; };  // green, 0 to 255
    // Screen positions of world points under the game camera.
    const auto sx = [](float x) { return int(320 + 320 * (x - 10) / 17); };
    const auto sy = [](float y) { return int(240 + 320 * (10.5f - y) / 17); };
    const FrameBuffer& back = Drawing().back;
    // The middle of a cell is its lighter face, level 48; between the cells the darker edge.
    EXPECT_NEAR(grey(back.At(sx(5), sy(1))), 48, 4);
    EXPECT_NEAR(grey(back.At(sx(15), sy(21))), 48, 4);
    EXPECT_LT(grey(back.At(sx(6), sy(1))), 40);
    // Outside the well and its frames the cleared frame stays black; the frame is drawn.
    EXPECT_EQ(back.At(sx(18), sy(10)), 0);
    EXPECT_NE(back.At(sx(3.7f), sy(10)), 0);
    EXPECT_NE(back.At(sx(16.3f), sy(10)), 0);
    // The next-piece box is framed but empty inside.
    EXPECT_NE(back.At(sx(-4.45f), sy(15)), 0);
    EXPECT_EQ(back.At(sx(-1), sy(15)), 0);
    // The level gauge's frame: around (4..16, -1..-2) with a border of 0.25.
    EXPECT_NE(back.At(sx(10), sy(-0.9f)), 0);
}
