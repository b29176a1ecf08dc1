// Drawing of the play field: the blocks of the soft-body world, the joints between the blocks
// of a piece, the lightning around lit blocks, the outline of the steered piece, the preview of
// the next piece, the well with its frames and the three gauges. Every element is one or more
// quads projected here with the camera of the simulation (Sim().camera): a world point (x, y)
// lands at the normalised screen position ((x - camera x) / distance, (y - camera y) / distance).
#pragma once

#include "puzzle/sim/geometry.h"

// Half-widths and slots the play field uses.
inline constexpr float OutlineHalfWidth = 0.05f;
inline constexpr float JointHalfWidth = 0.2f;
inline constexpr float LightningHalfWidth = 0.3f;
inline constexpr float LightningOverhang = 0.1f;
inline constexpr float BodyCornerSpread = 1.142f;

// Where a world point of the plane z = 0 lands in normalised screen coordinates.
float ProjectX(float x);
float ProjectY(float y);

// A band from p0 to p1 of the given half-width, texture across its length.
void DrawBeam(Vec3 p0, Vec3 p1, float halfWidth, int slot, int mode, float red, float green,
              float blue, float alpha);
// The segment p0-p1 lengthened by the overhang at both ends, drawn as a blended white beam.
void DrawLightningSegment(Vec3 p0, Vec3 p1, int slot);
// A square of half-size s turned by the two axes, white, opaque.
void DrawBlockSprite(Vec3 centre, Vec3 first, Vec3 second, int slot, float halfSize);
// A frame of the given border around the quadrilateral c0 (top-left) to c3 (bottom-left).
void DrawFrame(const Vec3 (&corners)[4], float border, int slot);

// The slot of a body's picture: its colour's picture for its flash state, or the colour itself
// for the wildcard and bonus blocks.
int BodySlot(int colour, int flash);
// Whether the outline of the steered piece shows at this drop timer: steady from 128 on,
// slow blinking from 64, fast below.
bool OutlineShows(int dropTimer);

void DrawBodies();
void DrawJoints();
void DrawBodyLightning();
void DrawNextPiece(Vec3 position);
void DrawGameBars();
void DrawWell();
