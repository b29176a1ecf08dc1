// The soft-body world of the puzzle: every block is a ring of eight mass points held in shape
// by a spring between every pair of them. Three packed pools (particles, springs, bodies), the
// constant tables they are made from, the well, and the physics stages of one fixed 20 ms step.
// Every constant is per step; velocities are in world units per step.
#pragma once

#include <cstdint>

#include "puzzle/sim/geometry.h"

inline constexpr int MaxParticles = 16384;
inline constexpr int ParticleCreationLimit = 10000;  // refused while more than this are alive
inline constexpr int MaxSprings = 16384;
inline constexpr int MaxBodies = 256;
inline constexpr int MaxBodyPoints = 32;
inline constexpr int BlockPointCount = 8;
inline constexpr int BlockSpringCount = BlockPointCount * (BlockPointCount - 1) / 2;

inline constexpr int PermanentLife = 10000;
inline constexpr int SpringAlive = 10000;
inline constexpr int SpringBroken = -1;

inline constexpr int BlockMaterial = 1;
inline constexpr int JointSpringKind = 1;
inline constexpr int BigBlockTemplate = 0;
inline constexpr int SmallBlockTemplate = 1;

inline constexpr int WildcardColour = 32;
inline constexpr int BonusColour = 33;

enum BodyFlash : int { FlashNone = 0, FlashBumped = 1, FlashLit = 2 };

struct ParticleMaterial {
    float damping = 0.0f;
    float gravity = 0.0f;
    float bounce = 0.0f;
    float friction = 0.0f;
    int collidesWithWell = 0;
};

struct SpringKind {
    float stiffness = 0.0f;
    float compressLimit = 0.0f;
    float stretchLimit = 0.0f;
};

struct BodyTemplate {
    int pointCount = 0;
    Vec3 points[MaxBodyPoints];
    float mass = 0.0f;
};

struct Particle {
    Vec3 position;
    Vec3 previousPosition;
    Vec3 velocity;
    float mass = 0.0f;
    float damping = 0.0f;
    float gravity = 0.0f;
    float bounce = 0.0f;
    float friction = 0.0f;
    int body = -1;
    int life = 0;
    int collidesWithWell = 0;
};

struct Spring {
    int a = 0;
    int b = 0;
    int alive = 0;
    float restLength = 0.0f;
    float stiffness = 0.0f;
    float compressLimit = 0.0f;
    float stretchLimit = 0.0f;
};

struct Body {
    int bodyTemplate = 0;   // BigBlockTemplate or SmallBlockTemplate
    int colour = 0;         // 0 to 7, WildcardColour or BonusColour
    int litCounter = 0;     // 0 while unlit
    int joinedBody = -1;    // the next block of the same piece
    int joinDirection = 0;  // 1 along the piece's first axis, 2 along its second
    Vec3 centre;
    Vec3 upAxis;
    Vec3 sideAxis;
    int particleCount = 0;
    int particles[MaxBodyPoints] = {};
    int lightningStart = 0;
    int lightningTexture = 0;
    Vec3 lightningPoints[4];
    int flash = FlashNone;
};

// Fills the material, spring-kind and template tables; called before play.
void SetUpPhysics();
// Sets the well used by play and the tutorial: 12 wide and 22 high, from (4, 0) to (16, 22).
void SetStandardWell();
// Empties the particle, spring and body pools and the piece list (floating texts stay).
void ClearWorld();

// Appends a particle and returns its index, or -1 when more than 10000 are alive. A mass that
// is not above 0 becomes 0.001.
int CreateParticle(int material, Vec3 position, const Vec3* velocity, float mass, int body,
                   int life);
void RemoveParticle(int index);
void AgeParticles();

// Appends a spring between two particles at their current distance and returns its index; -1
// (nothing made) for a bad index, a duplicate, a zero length or a full pool.
int CreateSpring(int a, int b, int kind);
void RemoveSpring(int index);

// Appends a body with its eight particles and 28 springs and returns its index; -1 and nothing
// made when the body, particle or spring pool has no room for the whole block.
int CreateBody(int bodyTemplate, Vec3 position, const Orientation& orientation, int colour);
// The particles of a removed body live on, unowned, for two more steps.
void RemoveBody(int index);

// The stages of one step, in this order.
void IntegrateParticles();
void SolveSprings();
void BreakSprings();
void UpdateBodies();  // ends with CollideBody for every body

// The whole physics part of a step: the four stages above, then AgeParticles.
void StepSoftBodyWorld();

// The first well edge (lid, right wall, floor, left wall) that the segment crosses.
EdgeHit HitWell(Vec3 start, Vec3 end);
