/*
 * Lights touching small blocks of matching colour and pushes overlapping blocks apart, one body at
 * a time. CollideBody walks the other bodies, settles the colour rule for a pair and then hands
 * the pair to ResolveContacts, which tests only A's points against the other outline; the reverse
 * test needs a call with the other body as A. Contacts change velocities in the shared particle
 * array, never positions, so each impulse is already seen by the tests after it.
 */
#include "puzzle/sim/contacts.h"

#include <cmath>

#include "puzzle/sim/sim_state.h"
#include "puzzle/sim/sound.h"

namespace {

constexpr float NearBox = 3.0f;        // small blocks farther apart on an axis are skipped
constexpr float TouchDistance = 2.2f;  // centres of touching small blocks
constexpr float PushOut = 0.05f;
constexpr float ImpulseScale = 1.2f;
constexpr float LoudImpact = 0.2f;

void Light(Body& body) {
    body.litCounter = 1;
    body.flash = FlashLit;
}

// Follows a segment from A's centre to each of its points; where it crosses an edge of B, the
// point has gone past that edge.
void ResolveContacts(SimState& sim, const Body& a, Body& b) {
    if (b.particleCount <= 0) return;
    for (int k = 0; k < a.particleCount; ++k) {
        Particle& point = sim.particles[a.particles[k]];
        for (int j = 0; j < b.particleCount; ++j) {
            Particle& q0 = sim.particles[b.particles[j]];
            // The remainder joins the last point to the first, which closes the outline.
            Particle& q1 = sim.particles[b.particles[(j + 1) % b.particleCount]];
            EdgeHit hit = SegmentCrossesEdge(a.centre, point.position, q0.position, q1.position);
            if (!hit.hit) continue;

            float d0 = Length(hit.point - q0.position);
            float d1 = Length(hit.point - q1.position);
            // An edge whose two ends coincide has no place along it; it shares the push evenly.
            float w0 = 0.5f;
            float w1 = 0.5f;
            if (d0 + d1 > 0.0f) {
                // The nearer end takes more: a hit 0.5 from q0 and 1.5 from q1 gives weights 0.75
                // and 0.25.
                w0 = d1 / (d0 + d1);
                w1 = d0 / (d0 + d1);
            }

            // Velocity of the edge at the hit relative to the point, plus a push towards A's
            // centre that grows with depth: a crossing at t = 0.8 adds 0.2 * 0.05 = 0.01.
            Vec3 relative = w0 * q0.velocity + w1 * q1.velocity - point.velocity +
                            (1.0f - hit.t) * PushOut * hit.normal;
            ApplyFriction(relative, hit.normal, point.friction);

            float massA = point.mass;
            float massB = w0 * q0.mass + w1 * q1.mass;
            float shareA = massA / (massA + massB);  // massA is at least 0.001
            float shareB = massB / (massA + massB);
            // The normal faces A's centre, so a positive product means that edge and point are
            // still closing in; a pair already separating is left alone.
            if (Dot(relative, hit.normal) > 0.0f) {
                // Each side moves by the other's share of the mass, so the lighter one changes
                // more.
                point.velocity += ImpulseScale * shareB * relative;
                q0.velocity -= ImpulseScale * w0 * shareA * relative;
                q1.velocity -= ImpulseScale * w1 * shareA * relative;
                float impact = Length(relative);
                if (impact > LoudImpact) {
                    PlaySound(SoundCollide, 0.5f * impact);
                    if (b.flash == FlashNone) b.flash = FlashBumped;
                }
            }
        }
    }
}

}  // namespace

void CollideBody(int index) {
    SimState& sim = Sim();
    if (index < 0 || index >= sim.bodyCount) return;
    Body& a = sim.bodies[index];
    int firstNeighbour = -1;
    int secondNeighbour = -1;
    bool somethingLit = false;

    for (int other = 0; other < sim.bodyCount; ++other) {
        if (other == index) continue;
        Body& b = sim.bodies[other];
        Vec3 offset = a.centre - b.centre;
        bool bothSmall =
            a.bodyTemplate == SmallBlockTemplate && b.bodyTemplate == SmallBlockTemplate;
        // NearBox is larger than TouchDistance, so this skip cannot lose a colour match.
        if (bothSmall && (std::fabs(offset.x) > NearBox || std::fabs(offset.y) > NearBox ||
                          std::fabs(offset.z) > NearBox)) {
            continue;
        }

        // The match is one-sided: a wildcard A matches a coloured B, but a coloured A does not
        // match a wildcard B.
        bool colourMatches = a.colour == b.colour || a.colour == WildcardColour;
        if (colourMatches && b.colour != WildcardColour && bothSmall &&
            Length(offset) < TouchDistance) {
            if (a.colour != WildcardColour) {
                if (firstNeighbour < 0) {
                    firstNeighbour = other;
                } else if (secondNeighbour < 0) {
                    secondNeighbour = other;
                }
            }
            // A coloured block catches light from a lit neighbour, while a wildcard needs an unlit
            // one, takes over its colour and lights both.
            if (a.litCounter == 0 && ((b.litCounter != 0 && a.colour != WildcardColour) ||
                                      (a.colour == WildcardColour && b.litCounter == 0))) {
                Light(a);
                somethingLit = true;
                if (a.colour == WildcardColour) {
                    a.colour = b.colour;
                    b.litCounter = 1;
                }
            }
        }

        ResolveContacts(sim, a, b);
    }

    // A and two matching neighbours make a group of three, even when the two neighbours do not
    // touch each other.
    if (firstNeighbour >= 0 && secondNeighbour >= 0) {
        Body* trio[3] = {&a, &sim.bodies[firstNeighbour], &sim.bodies[secondNeighbour]};
        for (Body* body : trio) {
            if (body->litCounter == 0) {
                Light(*body);
                somethingLit = true;
            }
        }
    }
    if (somethingLit) PlaySound(SoundLightning, 1.0f);
}
