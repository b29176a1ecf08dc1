// All program-wide state of the puzzle's simulation in one record: the physics tables and
// pools, the well, the solver's scratch space, the piece, the game state, the floating texts,
// the camera and the random generator. One instance lives for the whole program; a test
// replaces it with a fresh one through ResetSim.
#pragma once

#include <cstdint>

#include "puzzle/sim/camera.h"
#include "puzzle/sim/floating_texts.h"
#include "puzzle/sim/geometry.h"
#include "puzzle/sim/rules.h"
#include "puzzle/sim/soft_body.h"

// What the solver keeps per spring during one step.
struct SpringScratch {
    Vec3 separation;
    float weightA = 0.0f;
    float weightB = 0.0f;
    float restLength = 0.0f;
    int a = 0;
    int b = 0;
};

struct SimState {
    ParticleMaterial materials[2];
    SpringKind springKinds[2];
    BodyTemplate templates[2];

    Particle particles[MaxParticles];
    int particleCount = 0;
    Spring springs[MaxSprings];
    int springCount = 0;
    Body bodies[MaxBodies];
    int bodyCount = 0;

    // Corners of the well: top-left, top-right, bottom-right, bottom-left.
    Vec3 well[4];

    // Rebuilt in every step by the solver, never kept between steps.
    Vec3 accumulatedVelocity[MaxParticles];
    Vec3 velocitySnapshot[MaxParticles];
    SpringScratch springScratch[MaxSprings];

    int pieceList[MaxPieceBodies] = {};
    int pieceCount = 0;
    int steeredMarks[MaxBodies] = {};

    GameState game;

    FloatingText texts[MaxFloatingTexts];
    int textCount = 0;

    Camera camera;

    uint32_t randomState = 1;
};

// The one instance, created on first use.
SimState& Sim();
// Replaces the instance with a fresh one (all pools empty, tables unset).
void ResetSim();
