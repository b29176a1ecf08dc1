// Particle systems: sparks, smoke, blood, debris and glitter. A system of up to 32 particles,
// each following one precomputed trajectory, drawn as single pixels with a fading trail blended
// into the screen or as small animation frames. The class stands with the other sprite classes,
// whose pools hold it; its steps and drawing are built in world/particles.
#pragma once

#include <cstdint>

#include "world/sprites/map_sprite.h"

inline constexpr int MaxParticles = 32;
inline constexpr uint16_t PixelParticles = 65535;

struct ParticleRecord {
    uint8_t dead = 0;
    uint8_t colourBit = 0;
    uint16_t pixel = 0;
    uint16_t trajectory = 0;  // 0..399 within the tier
};

class ParticleSprite : public MapSprite {
public:
    int32_t trajectoryLength = 42;
    uint32_t nextStepTime = 0;
    int32_t ages[MaxParticles] = {};
    uint16_t spread = 1;
    uint16_t kindSelector = 1;
    uint16_t count = 0;
    uint16_t colourBits = 0;
    uint16_t animation = PixelParticles;
    uint16_t tier = 0;
    uint16_t sizeClass = 0;
    uint16_t frameMode = 0;
    uint16_t fadeMode = 0;
    uint16_t respawns = 0;
    uint16_t trajectoryBase = 0;
    uint16_t phases[MaxParticles] = {};
    int16_t liveCount = 0;
    ParticleRecord particles[MaxParticles];
    uint8_t depthOffsetSet = 0;

    void InitParticleSprite(int x, int y, int count, int colourBits, int spread, int kind,
                            int animation, int tier, int frameMode, int fadeMode, int respawns,
                            int sizeClass, int serial);
    bool StepSprite(uint32_t now) override;
    void DrawSprite(const SpriteRect* clip) override;
    void InvalidateSprite() override;
    int32_t GetDrawDepth() override;
    // Pixel particles into a locked 16-bit picture of the view (pitch in pixels), within the
    // clip rectangle in view pixels.
    void DrawParticlePixels(uint16_t* pixels, int pitch, const SpriteRect& clip, bool is555);
};

// The translucency of a framed particle at a trajectory point by the system's fade mode (1 the
// fade-out, 2 the progress, 3 the fade-in, 4 both fades; others 0, opaque).
struct TrajectoryPoint;
int ParticleFade(const TrajectoryPoint& point, int fadeMode);
// The trajectory kind's first trajectory for the spread (1, 2, 4) and kind (1, 2, 4, 8)
// selectors.
uint16_t TrajectoryBaseFor(int spread, int kind);
