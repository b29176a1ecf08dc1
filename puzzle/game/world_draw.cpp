/*
 * Turns the state of the simulation into textured quads, reading Sim() without changing it. Each
 * picture follows one path: a function works out four corners in world units, WorldQuad projects
 * them and adds texture coordinates and colour, and DrawQuad takes the result with a texture slot
 * and a draw mode. Beams, block sprites and frames are the shared pieces from which joints,
 * lightning, preview, gauges and well are built. The camera is read again for each corner, so it
 * must stay unchanged while a scene is drawn.
 */
#include "puzzle/game/world_draw.h"

#include <algorithm>
#include <numbers>

#include "puzzle/draw/quad_draw.h"
#include "puzzle/draw/rasterizer.h"
#include "puzzle/draw/textures.h"
#include "puzzle/io/hwconfig.h"
#include "puzzle/sim/rules.h"
#include "puzzle/sim/sim_state.h"

namespace {

// The texture coordinates of every beam, sprite and frame quad.
constexpr float BeamU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
// Corner i of a quad takes entry i of both tables, so corners must go round the picture in order,
// with v = 0 along the edge from corner 0 to corner 1.
constexpr float BeamV[4] = {0.0f, 0.0f, 1.0f, 1.0f};

// A quad over four world corners with the whole texture and one colour.
Quad WorldQuad(const Vec3 (&corners)[4], float red, float green, float blue, float alpha) {
    Quad q{};
    for (int i = 0; i < 4; ++i) {
        q.x[i] = ProjectX(corners[i].x);
        q.y[i] = ProjectY(corners[i].y);
        q.u[i] = BeamU[i];
        q.v[i] = BeamV[i];
        q.red[i] = red;
        q.green[i] = green;
        q.blue[i] = blue;
        q.alpha[i] = alpha;
    }
    return q;
}

void DrawGauge(Vec3 from, Vec3 to, float halfWidth, float red, float green, float blue) {
    DrawBeam(from, to, halfWidth, SlotWhite, DrawBlended, red, green, blue, 1.0f);
}

}  // namespace

float ProjectX(float x) {
    // The distance must not be zero. With camera.x = 10 and a distance of 20, x = 16 lands at 0.3.
    const Camera& camera = Sim().camera;
    return (x - camera.x) / camera.distance;
}

float ProjectY(float y) {
    const Camera& camera = Sim().camera;
    return (y - camera.y) / camera.distance;
}

void DrawBeam(Vec3 p0, Vec3 p1, float halfWidth, int slot, int mode, float red, float green,
              float blue, float alpha) {
    const Vec3 d = p1 - p0;
    // The cross product with the z axis is at right angles to the beam within the drawing plane;
    // for a beam along +x it points to +y. So u runs from p0 to p1 and v across the width.
    const Vec3 side = Normalise(Cross(ZAxis, d)) * halfWidth;
    const Vec3 corners[4] = {p0 + side, p1 + side, p1 - side, p0 - side};
    DrawQuad(WorldQuad(corners, red, green, blue, alpha), slot, mode);
}

void DrawLightningSegment(Vec3 p0, Vec3 p1, int slot) {
    // The overhang lets consecutive segments overlap where they meet at an angle.
    const Vec3 along = Normalise(p1 - p0) * LightningOverhang;
    DrawBeam(p0 - along, p1 + along, LightningHalfWidth, slot, DrawBlended, 1.0f, 1.0f, 1.0f, 1.0f);
}

void DrawBlockSprite(Vec3 centre, Vec3 first, Vec3 second, int slot, float halfSize) {
    const Vec3 a = first * halfSize, b = second * halfSize;
    const Vec3 corners[4] = {centre - a + b, centre + a + b, centre + a - b, centre - a - b};
    DrawQuad(WorldQuad(corners, 1.0f, 1.0f, 1.0f, 1.0f), slot, DrawOpaque);
}

void DrawFrame(const Vec3 (&c)[4], float border, int slot) {
    // The signs are fixed per corner, so c must run clockwise from the top-left. Neighbouring
    // sides share the slanted edge from outer[n] to c[n] and meet there without overlap.
    const Vec3 outer[4] = {{c[0].x - border, c[0].y + border, 0.0f},
                           {c[1].x + border, c[1].y + border, 0.0f},
                           {c[2].x + border, c[2].y - border, 0.0f},
                           {c[3].x - border, c[3].y - border, 0.0f}};
    for (int s = 0; s < 4; ++s) {
        const int n = (s + 1) % 4;
        const Vec3 corners[4] = {outer[s], outer[n], c[n], c[s]};
        DrawQuad(WorldQuad(corners, 1.0f, 1.0f, 1.0f, 1.0f), slot, DrawOpaque);
    }
}

int BodySlot(int colour, int flash) {
    if (colour >= WildcardColour) return colour;
    return colour + SlotHitBlocks * flash;
}

bool OutlineShows(int t) {
    // The last test also holds between 64 and 127, so there the outline is hidden only while t %
    // 32 is 24 to 31: t = 84 shows it (84 % 16 = 4), t = 90 does not. Below 64 it alternates 8
    // steps on, 8 off.
    return t >= 128 || (t >= 64 && t % 32 < 16) || t % 16 < 8;
}

void DrawBodies() {
    const SimState& sim = Sim();
    const bool outline = OutlineShows(sim.game.dropTimer);
    for (int b = 0; b < sim.bodyCount; ++b) {
        const Body& body = sim.bodies[b];
        if (body.particleCount < BlockPointCount) continue;  // not a block
        // Indices -1 and BlockPointCount both wrap, which lets corner 0 use the last particle and
        // lets the outline close its ring.
        const auto point = [&](int k) {
            return sim.particles[body.particles[(k + BlockPointCount) % BlockPointCount]].position;
        };
        Vec3 corners[4];
        for (int q = 0; q < 4; ++q) {
            // Corner q lies between particles 2q - 1 and 2q. Their midpoint is moved away from the
            // centre by 14.2 percent, so the picture reaches beyond the line joining the two.
            const Vec3 middle = (point(2 * q) + point(2 * q - 1)) * 0.5f;
            corners[q] = body.centre + BodyCornerSpread * (middle - body.centre);
        }
        DrawQuad(WorldQuad(corners, 1.0f, 1.0f, 1.0f, 1.0f), BodySlot(body.colour, body.flash),
                 DrawOpaque);
        if (sim.steeredMarks[b] && outline) {
            for (int k = 0; k < BlockPointCount; ++k)
                DrawBeam(point(k), point(k + 1), OutlineHalfWidth, SlotGreen, DrawOpaque, 1.0f,
                         1.0f, 1.0f, 1.0f);
        }
    }
}

void DrawJoints() {
    const SimState& sim = Sim();
    for (int b = 0; b < sim.bodyCount; ++b) {
        const Body& body = sim.bodies[b];
        if (body.joinedBody < 0 || body.particleCount < BlockPointCount) continue;
        // Particles 2 and 3 span the picture's edge between corners 1 and 2 of DrawBodies,
        // particles 4 and 5 the edge between corners 2 and 3. Other directions draw nothing.
        int first;
        if (body.joinDirection == 1)
            first = 2;
        else if (body.joinDirection == 2)
            first = 4;
        else
            continue;
        DrawBeam(sim.particles[body.particles[first]].position,
                 sim.particles[body.particles[first + 1]].position, JointHalfWidth, SlotJoint,
                 DrawOpaque, 1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void DrawBodyLightning() {
    const SimState& sim = Sim();
    for (int b = 0; b < sim.bodyCount; ++b) {
        const Body& body = sim.bodies[b];
        if (body.litCounter == 0) continue;
        const auto world = [&](int index) {
            const Vec3 p = body.lightningPoints[index % 4];
            return body.centre + p.x * body.upAxis + p.y * body.sideAxis;
        };
        // Three segments join four successive points of a ring of four, leaving one side open: a
        // start of 2 draws 2-3, 3-0 and 0-1. The points are stored relative to the body's axes, so
        // the lightning turns with the block.
        for (int r = 0; r < 3; ++r)
            DrawLightningSegment(world(body.lightningStart + r), world(body.lightningStart + r + 1),
                                 body.lightningTexture);
    }
}

void DrawNextPiece(Vec3 position) {
    const NextPiece& next = Sim().game.next;
    Orientation axes;
    ResetOrientation(axes);
    // Turned as SpawnPiece turns the piece, so the preview shows what comes.
    if (next.rotation != 0)
        RotateOrientation(axes, ZAxis,
                          static_cast<float>(next.rotation) * std::numbers::pi_v<float> / 2.0f);
    if (next.shape == ShapeBigBlock) {
        DrawBlockSprite(position, axes.first, axes.second, next.colours[0], 2.0f);
        return;
    }
    static constexpr float Line[3][2] = {{0.0f, 2.0f}, {0.0f, 0.0f}, {0.0f, -2.0f}};
    // A sprite of half-size 1 is 2 wide, so offsets 2 apart make the blocks touch. The corner
    // offsets add up to about zero on both axes, which keeps the centre of the three blocks at
    // position.
    static constexpr float Corner[3][2] = {
        {-0.6666f, 1.3333f}, {-0.6666f, -0.6666f}, {1.3333f, -0.6666f}};
    const auto& offsets = next.shape == ShapeCorner ? Corner : Line;
    for (int k = 0; k < 3; ++k) {
        const Vec3 at = position + offsets[k][0] * axes.first + offsets[k][1] * axes.second;
        DrawBlockSprite(at, axes.first, axes.second, next.colours[k], 1.0f);
    }
}

void DrawGameBars() {
    const GameState& game = Sim().game;
    const float t = static_cast<float>(game.dropTimer);
    const float p = static_cast<float>(game.dropPeriod);
    const float k = static_cast<float>(game.comboTimer);
    const int n = game.blocksCleared % BlocksPerLevel;

    // The bar is 20 high at t = 512 and shrinks with t. It is green at 512, yellow at 256 where
    // both channels reach 1, and pure red at 0.
    DrawGauge({20.0f, t * 20.0f / 512.0f, 0.0f}, {20.0f, 0.0f, 0.0f}, 0.3f,
              std::min(1.0f, (512.0f - t) / 256.0f), std::min(1.0f, t / 256.0f), 0.0f);
    // This mark uses the same scale as the bar, so the bar stands level with it when dropTimer
    // equals dropPeriod.
    DrawGauge({19.6f, p * 20.0f / 512.0f, 0.0f}, {20.4f, p * 20.0f / 512.0f, 0.0f}, 0.05f, 0.5f,
              0.5f, 0.5f);
    DrawGauge({24.0f, k * 15.0f / 384.0f, 0.0f}, {24.0f, 0.0f, 0.0f}, 0.3f, 0.0f, 0.75f, 0.0f);
    // The bar reaches its full width of 12, from x = 4 to 16, at n = 31, and starts again when the
    // remainder returns to 0.
    DrawGauge({4.0f, -1.5f, 0.0f}, {4.0f + static_cast<float>(n) * 12.0f / 31.0f, -1.5f, 0.0f},
              0.5f, static_cast<float>(n) / 48.0f, 0.0f, 1.0f);
    // The software renderer would lose the thinner line between its pixels.
    const float dangerWidth = Video().openGL ? 0.025f : 0.05f;
    const bool room = game.room != 0;
    DrawGauge({4.0f, DangerLine, 0.0f}, {16.0f, DangerLine, 0.0f}, dangerWidth, room ? 0.0f : 1.0f,
              room ? 1.0f : 0.0f, 0.0f);
}

void DrawWell() {
    // Cell centres lie at x = 5 to 15 and y = 1 to 21, so six columns and eleven rows cover x 4 to
    // 16 and y 0 to 22 without gaps.
    for (int i = 0; i <= 10; ++i)
        for (int j = 2; j <= 7; ++j)
            DrawBlockSprite({2.0f * j + 1.0f, 2.0f * i + 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f},
                            {0.0f, 1.0f, 0.0f}, SlotWellCell, 1.0f);
    const Vec3(&well)[4] = Sim().well;
    DrawFrame(well, 0.75f, SlotGreyRamp);
    DrawFrame({Vec3{-4.2f, 18.2f, 0.0f}, Vec3{2.2f, 18.2f, 0.0f}, Vec3{2.2f, 11.8f, 0.0f},
               Vec3{-4.2f, 11.8f, 0.0f}},
              0.5f, SlotGreyRamp);
    // This frame and the next two enclose the bars of DrawGameBars: their openings repeat the
    // bars' positions, widths and full lengths, so a change to either side needs the same change
    // in the other.
    DrawFrame({Vec3{19.7f, 20.0f, 0.0f}, Vec3{20.3f, 20.0f, 0.0f}, Vec3{20.3f, 0.0f, 0.0f},
               Vec3{19.7f, 0.0f, 0.0f}},
              0.25f, SlotGreyRamp);
    DrawFrame({Vec3{23.7f, 15.0f, 0.0f}, Vec3{24.3f, 15.0f, 0.0f}, Vec3{24.3f, 0.0f, 0.0f},
               Vec3{23.7f, 0.0f, 0.0f}},
              0.25f, SlotGreyRamp);
    DrawFrame({Vec3{4.0f, -1.0f, 0.0f}, Vec3{16.0f, -1.0f, 0.0f}, Vec3{16.0f, -2.0f, 0.0f},
               Vec3{4.0f, -2.0f, 0.0f}},
              0.25f, SlotGreyRamp);
}
