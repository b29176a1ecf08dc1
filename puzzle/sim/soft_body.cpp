/*
 * Simulates blocks as point masses joined by springs, and manages the pools they live in.
 * Particles, springs and bodies sit packed in the shared SimState and name each other by index, so
 * a removal moves the last entry into the gap and corrects the indices that named it. The tables
 * must be filled before blocks can be made. In a step, particles move and bounce off the well,
 * springs then correct the velocities for the next move, overstrained springs go, bodies are
 * refreshed and collided, and short-lived particles age.
 */
#include "puzzle/sim/soft_body.h"

#include "puzzle/sim/contacts.h"
#include "puzzle/sim/sim_state.h"
#include "puzzle/sim/sound.h"

namespace {

// Points run clockwise from the left end of the top side. Points 2 and 3 must stay the upper and
// lower end of the right side, because RefreshBody takes the up axis from them.
constexpr Vec3 BigBlockPoints[BlockPointCount] = {
    {-1.75f, 1.99f, 0.0f}, {1.75f, 1.99f, 0.0f},   {1.99f, 1.75f, 0.0f},   {1.99f, -1.75f, 0.0f},
    {1.75f, -1.99f, 0.0f}, {-1.75f, -1.99f, 0.0f}, {-1.99f, -1.75f, 0.0f}, {-1.99f, 1.75f, 0.0f}};
constexpr Vec3 SmallBlockPoints[BlockPointCount] = {
    {-0.75f, 0.99f, 0.0f}, {0.75f, 0.99f, 0.0f},   {0.99f, 0.75f, 0.0f},   {0.99f, -0.75f, 0.0f},
    {0.75f, -0.99f, 0.0f}, {-0.75f, -0.99f, 0.0f}, {-0.99f, -0.75f, 0.0f}, {-0.99f, 0.75f, 0.0f}};

constexpr int WallPushLimit = 10;
constexpr float WallClearance = 0.01f;
constexpr float LoudImpact = 0.2f;
constexpr int SolverIterations = 8;
constexpr int BigBlockLitCounter = 30;

void FillTemplate(BodyTemplate& bodyTemplate, const Vec3 (&points)[BlockPointCount]) {
    bodyTemplate = BodyTemplate{};
    bodyTemplate.pointCount = BlockPointCount;
    for (int i = 0; i < BlockPointCount; ++i) bodyTemplate.points[i] = points[i];
    bodyTemplate.mass = 1.0f;
}

// Derives centre and axes from the particles' present positions. The plain average is also the
// centre of mass, because CreateBody gives the particles of a block equal masses.
void RefreshBody(SimState& sim, Body& body) {
    Vec3 sum;
    for (int k = 0; k < body.particleCount; ++k) sum += sim.particles[body.particles[k]].position;
    body.centre =
        body.particleCount > 0 ? sum * (1.0f / static_cast<float>(body.particleCount)) : Vec3{};
    Vec3 up;
    if (body.particleCount > 3) {
        up = Normalise(sim.particles[body.particles[2]].position -
                       sim.particles[body.particles[3]].position);
    }
    body.upAxis = up;
    // Up turned a quarter anticlockwise: up (0, 1) gives side (-1, 0), which points left.
    body.sideAxis = Normalise(Vec3{-up.y, up.x, 0.0f});
}

// Plays out the rest of a move that meets a wall: the particle is set beside the hit point, its
// velocity is changed, and the remaining share of the step runs along the new velocity, which may
// hit again.
void PushOutOfWell(SimState& sim, Particle& particle) {
    float scale = 1.0f;
    for (int pass = 0; pass < WallPushLimit; ++pass) {
        EdgeHit hit = HitWell(particle.previousPosition, particle.position);
        if (!hit.hit) break;
        particle.position = hit.point + WallClearance * hit.normal;
        // The share of the step still to travel: hits at t 0.25 and then 0.5 leave 0.75 and then
        // 0.375.
        scale *= 1.0f - hit.t;
        Vec3 response = particle.velocity;
        ApplyFriction(response, hit.normal, particle.friction);
        // A bounce above 1 turns the motion round: at 1.2, a velocity part of 1 that the response
        // holds in full becomes -0.2.
        particle.velocity -= particle.bounce * response;
        // Only the first hit of a step sounds and flashes, so a particle rattling in a corner
        // counts once.
        if (pass == 0) {
            float impact = Length(response);
            if (impact > LoudImpact) {
                PlaySound(SoundCollide, 0.5f * impact);
                if (particle.body >= 0 && particle.body < sim.bodyCount) {
                    sim.bodies[particle.body].flash = FlashBumped;
                }
            }
        }
        particle.previousPosition = particle.position;
        particle.position = particle.previousPosition + scale * particle.velocity;
    }
}

}  // namespace

// Needed again after ResetSim; until then CreateBody finds a point count of 0 and refuses.
void SetUpPhysics() {
    SimState& sim = Sim();
    sim.materials[0] = {0.0f, 0.0f, 1.5f, 0.3f, 1};
    sim.materials[1] = {0.99f, 0.001f, 1.2f, 0.001f, 1};
    // 0.19999 rather than 0.2: the blocks were tuned with this value.
    sim.springKinds[0] = {0.19999f, 0.5f, 0.5f};
    sim.springKinds[1] = sim.springKinds[0];
    FillTemplate(sim.templates[BigBlockTemplate], BigBlockPoints);
    FillTemplate(sim.templates[SmallBlockTemplate], SmallBlockPoints);
}

void SetStandardWell() {
    SimState& sim = Sim();
    sim.well[0] = {4.0f, 22.0f, 0.0f};
    sim.well[1] = {16.0f, 22.0f, 0.0f};
    sim.well[2] = {16.0f, 0.0f, 0.0f};
    sim.well[3] = {4.0f, 0.0f, 0.0f};
}

// Only the counts drop to zero. Old entries stay in the arrays and are overwritten in full when
// their slot is used again.
void ClearWorld() {
    SimState& sim = Sim();
    sim.particleCount = 0;
    sim.springCount = 0;
    sim.bodyCount = 0;
    sim.pieceCount = 0;
}

int CreateParticle(int material, Vec3 position, const Vec3* velocity, float mass, int body,
                   int life) {
    SimState& sim = Sim();
    if (sim.particleCount > ParticleCreationLimit) return -1;
    if (material < 0 || material > 1) return -1;
    const ParticleMaterial& row = sim.materials[material];
    int index = sim.particleCount;
    Particle& particle = sim.particles[index];
    particle = Particle{};
    particle.position = position;
    particle.previousPosition = position;
    particle.velocity = velocity != nullptr ? *velocity : Vec3{};
    // The floor keeps SolveSprings from dividing by a total mass of zero.
    particle.mass = mass > 0.0f ? mass : 0.001f;
    particle.body = body;
    particle.life = life;
    particle.damping = row.damping;
    particle.gravity = row.gravity;
    particle.bounce = row.bounce;
    particle.friction = row.friction;
    particle.collidesWithWell = row.collidesWithWell;
    ++sim.particleCount;
    return index;
}

// The particle's springs go first, while the index still means this particle. Only then does the
// last particle take the slot, and the springs and the body that knew it by its old index are
// corrected.
void RemoveParticle(int index) {
    SimState& sim = Sim();
    if (index < 0 || index >= sim.particleCount) return;
    int last = --sim.particleCount;
    for (int s = 0; s < sim.springCount;) {
        if (sim.springs[s].a == index || sim.springs[s].b == index) {
            RemoveSpring(s);  // the spring moved into slot s is examined next
        } else {
            ++s;
        }
    }
    if (index == last) return;
    sim.particles[index] = sim.particles[last];
    for (int s = 0; s < sim.springCount; ++s) {
        if (sim.springs[s].a == last) sim.springs[s].a = index;
        if (sim.springs[s].b == last) sim.springs[s].b = index;
    }
    int owner = sim.particles[index].body;
    if (owner >= 0 && owner < sim.bodyCount) {
        Body& body = sim.bodies[owner];
        for (int k = 0; k < body.particleCount; ++k) {
            if (body.particles[k] == last) body.particles[k] = index;
        }
    }
}

// Particles with PermanentLife are skipped, so those of a live block do not expire. A life of 1,
// as set by RemoveBody, becomes 0 in one pass and -1 in the next, when the particle goes.
void AgeParticles() {
    SimState& sim = Sim();
    for (int i = 0; i < sim.particleCount; ++i) {
        if (sim.particles[i].life < PermanentLife) --sim.particles[i].life;
        while (i < sim.particleCount && sim.particles[i].life < 0) {
            RemoveParticle(i);
            // The particle that took the slot came from the end and has not aged in this pass.
            if (i < sim.particleCount && sim.particles[i].life < PermanentLife) {
                --sim.particles[i].life;
            }
        }
    }
}

// The present distance becomes the rest length, so both ends must be in place first. Joining a
// particle to itself fails through the zero length.
int CreateSpring(int a, int b, int kind) {
    SimState& sim = Sim();
    if (a < 0 || b < 0 || a >= sim.particleCount || b >= sim.particleCount) return -1;
    if (kind < 0 || kind > 1) return -1;
    if (sim.springCount >= MaxSprings) return -1;
    for (int s = 0; s < sim.springCount; ++s) {
        const Spring& spring = sim.springs[s];
        if ((spring.a == a && spring.b == b) || (spring.a == b && spring.b == a)) return -1;
    }
    float length = Length(sim.particles[b].position - sim.particles[a].position);
    if (length == 0.0f) return -1;
    const SpringKind& springKind = sim.springKinds[kind];
    int index = sim.springCount++;
    Spring& spring = sim.springs[index];
    spring.a = a;
    spring.b = b;
    spring.alive = SpringAlive;
    spring.restLength = length;
    spring.stiffness = springKind.stiffness;
    spring.compressLimit = springKind.compressLimit;
    spring.stretchLimit = springKind.stretchLimit;
    return index;
}

// The last spring takes the freed index, so a loop that removes must look at the same slot again.
void RemoveSpring(int index) {
    SimState& sim = Sim();
    if (index < 0 || index >= sim.springCount) return;
    int last = --sim.springCount;
    if (index != last) sim.springs[index] = sim.springs[last];
}

int CreateBody(int bodyTemplate, Vec3 position, const Orientation& orientation, int colour) {
    SimState& sim = Sim();
    if (bodyTemplate != BigBlockTemplate && bodyTemplate != SmallBlockTemplate) return -1;
    const BodyTemplate& shape = sim.templates[bodyTemplate];
    int points = shape.pointCount;
    if (points <= 0 || points > MaxBodyPoints) return -1;  // tables not set up
    // A block is made whole or not at all, so no body ever names particles it does not own.
    if (sim.bodyCount >= MaxBodies) return -1;
    // CreateParticle must still accept the last point, when points - 1 others have been added.
    // With eight points a count of 9993 passes (9993 + 7 = 10000) and 9994 is refused.
    if (sim.particleCount + points - 1 > ParticleCreationLimit) return -1;
    if (sim.springCount + points * (points - 1) / 2 > MaxSprings) return -1;

    int index = sim.bodyCount;
    Body& body = sim.bodies[index];
    body = Body{};
    body.bodyTemplate = bodyTemplate;
    body.colour = colour;
    body.joinedBody = -1;
    body.litCounter = bodyTemplate == BigBlockTemplate ? BigBlockLitCounter : 0;

    float mass = shape.mass / static_cast<float>(points);
    const Vec3& first = orientation.first;
    const Vec3& second = orientation.second;
    for (int k = 0; k < points; ++k) {
        float a = shape.points[k].x;
        float b = shape.points[k].y;
        Vec3 at{position.x + a * first.x + b * second.x, position.y + a * first.y + b * second.y,
                0.0f};
        body.particles[body.particleCount++] =
            CreateParticle(BlockMaterial, at, nullptr, mass, index, PermanentLife);
    }
    for (int i = 0; i < points; ++i) {
        for (int j = i + 1; j < points; ++j) {
            CreateSpring(body.particles[i], body.particles[j], JointSpringKind);
        }
    }
    RefreshBody(sim, body);
    ++sim.bodyCount;
    return index;
}

// Fills the gap with the last body and renames that one wherever it is named. The loose particles
// keep their springs until AgeParticles drops them.
void RemoveBody(int index) {
    SimState& sim = Sim();
    if (index < 0 || index >= sim.bodyCount) return;
    Body& body = sim.bodies[index];
    for (int k = 0; k < body.particleCount; ++k) {
        Particle& particle = sim.particles[body.particles[k]];
        particle.life = 1;
        particle.body = -1;
    }
    for (int k = 0; k < sim.pieceCount; ++k) {
        if (sim.pieceList[k] == index) {
            sim.pieceList[k] = sim.pieceList[--sim.pieceCount];
            break;
        }
    }
    // Links to the removed body must be cleared before the last body is renamed to this index; the
    // other way round, links to the renamed body would be lost too.
    for (int b = 0; b < sim.bodyCount; ++b) {
        if (sim.bodies[b].joinedBody == index) sim.bodies[b].joinedBody = -1;
    }

    body = Body{};
    int last = --sim.bodyCount;
    if (index == last) return;
    body = sim.bodies[last];
    sim.bodies[last] = Body{};
    for (int k = 0; k < body.particleCount; ++k) sim.particles[body.particles[k]].body = index;
    for (int k = 0; k < sim.pieceCount; ++k) {
        if (sim.pieceList[k] == last) sim.pieceList[k] = index;
    }
    for (int b = 0; b < sim.bodyCount; ++b) {
        if (sim.bodies[b].joinedBody == last) sim.bodies[b].joinedBody = index;
    }
}

// Velocity changes before position, so gravity already counts in this step's move. With gravity
// 0.001 and damping 0.99 a free fall levels off at 0.099 per step: (0.099 + 0.001) * 0.99 = 0.099.
void IntegrateParticles() {
    SimState& sim = Sim();
    for (int i = 0; i < sim.particleCount; ++i) {
        Particle& particle = sim.particles[i];
        particle.velocity.y -= particle.gravity;
        particle.velocity *= particle.damping;
    }
    for (int i = 0; i < sim.particleCount; ++i) {
        Particle& particle = sim.particles[i];
        particle.previousPosition = particle.position;
        particle.position += particle.velocity;
        if (particle.collidesWithWell) PushOutOfWell(sim, particle);
    }
}

// Changes velocities, not positions, aiming to bring each spring to its rest length after the next
// move. The corrections of one iteration all start from the same snapshot, so no spring sees what
// another has just done.
void SolveSprings() {
    SimState& sim = Sim();
    int particleCount = sim.particleCount;
    int springCount = sim.springCount;
    Vec3* accumulated = sim.accumulatedVelocity;
    Vec3* snapshot = sim.velocitySnapshot;
    for (int i = 0; i < particleCount; ++i) accumulated[i] = sim.particles[i].velocity;
    for (int s = 0; s < springCount; ++s) {
        const Spring& spring = sim.springs[s];
        const Particle& a = sim.particles[spring.a];
        const Particle& b = sim.particles[spring.b];
        SpringScratch& scratch = sim.springScratch[s];
        scratch.separation = b.position - a.position;
        float totalMass = a.mass + b.mass;  // each at least 0.001
        // Each end is weighted by the other's mass, so the lighter one moves more and total
        // momentum is kept.
        scratch.weightA = spring.stiffness * b.mass / totalMass;
        scratch.weightB = spring.stiffness * a.mass / totalMass;
        scratch.restLength = spring.restLength;
        scratch.a = spring.a;
        scratch.b = spring.b;
    }
    for (int iteration = 0; iteration < SolverIterations; ++iteration) {
        for (int i = 0; i < particleCount; ++i) snapshot[i] = accumulated[i];
        for (int s = 0; s < springCount; ++s) {
            const SpringScratch& scratch = sim.springScratch[s];
            Vec3 separation = scratch.separation + snapshot[scratch.b] - snapshot[scratch.a];
            float length = Length(separation);
            Vec3 unit;
            if (length > 0.0f) {
                unit = Vec3{separation.x / length, separation.y / length, separation.z / length};
            } else {
                // Ends about to meet give no direction; the spring pushes them apart along the line
                // they lie on now (and does nothing if they already coincide) rather than filling
                // the velocities with NaNs.
                unit = Normalise(scratch.separation);
            }
            float extension = length - scratch.restLength;
            // A positive extension draws the ends together, a negative one pushes them apart. With
            // equal masses each weight is about 0.1, so a predicted length of 4 against a rest
            // length of 3.5 changes each velocity by about 0.05.
            accumulated[scratch.a] += unit * extension * scratch.weightA;
            accumulated[scratch.b] -= unit * extension * scratch.weightB;
        }
    }
    for (int i = 0; i < particleCount; ++i) sim.particles[i].velocity = accumulated[i];
}

// Judges the length a spring would have after the next move, so it needs the velocities
// SolveSprings has just set. Limits are distances, not ratios: at 0.5 both ways, a rest length of
// 3.5 holds from 3 to 4.
void BreakSprings() {
    SimState& sim = Sim();
    for (int s = 0; s < sim.springCount; ++s) {
        Spring& spring = sim.springs[s];
        const Particle& a = sim.particles[spring.a];
        const Particle& b = sim.particles[spring.b];
        float length = Length((b.position + b.velocity) - (a.position + a.velocity));
        float deviation =
            length < spring.restLength ? spring.restLength - length : length - spring.restLength;
        float limit = length < spring.restLength ? spring.compressLimit : spring.stretchLimit;
        bool broken = limit > 0.0f ? deviation / limit > 1.0f : deviation > 0.0f;
        if (broken) spring.alive = SpringBroken;
    }
    for (int s = 0; s < sim.springCount;) {
        if (sim.springs[s].alive == SpringBroken) {
            RemoveSpring(s);
        } else {
            ++s;
        }
    }
}

// All centres and axes are refreshed before the first collision, so no body is tested against a
// neighbour's values from the previous step.
void UpdateBodies() {
    SimState& sim = Sim();
    for (int b = 0; b < sim.bodyCount; ++b) RefreshBody(sim, sim.bodies[b]);
    for (int b = 0; b < sim.bodyCount; ++b) CollideBody(b);
}

void StepSoftBodyWorld() {
    IntegrateParticles();
    SolveSprings();
    BreakSprings();
    UpdateBodies();
    AgeParticles();
}

EdgeHit HitWell(Vec3 start, Vec3 end) {
    const SimState& sim = Sim();
    for (int edge = 0; edge < 4; ++edge) {
        EdgeHit hit = SegmentCrossesEdge(start, end, sim.well[edge], sim.well[(edge + 1) % 4]);
        if (hit.hit) return hit;
    }
    return EdgeHit{};
}
