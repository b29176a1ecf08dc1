/*
 * Animates a burst of particles along precomputed random trajectories, so moving a particle is
 * just a matter of raising its age. InitParticleSprite picks colours and trajectories and enters
 * the sprite in the sprite manager's lists. StepSprite then raises the ages and reports whether
 * the burst goes on, and DrawSprite turns an age into a table point, shown as a coloured pixel
 * with a trail or as an animation frame. Drawing also changes state: it marks particles dead and,
 * for animations, can send them back to age 0. The trajectory tables must be built before the
 * first draw.
 */
#include "world/sprites/particle_sprite.h"

#include <algorithm>

#include "frame/clock/game_clock.h"
#include "graphics/display/display.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "platform/bytes/bytes.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "terrain/grid/view_redraw.h"
#include "world/particles/trajectory_tables.h"
#include "world/sprites/sprite_manager.h"

namespace {

constexpr int SizeClasses[4] = {96, 144, 176, 256};
// Red, green, blue on a 0..31 scale for colour bits 1..64.
constexpr uint8_t Colours[7][3] = {{27, 26, 25}, {22, 0, 0},  {0, 22, 0},  {0, 0, 18},
                                   {0, 25, 25},  {25, 25, 0}, {22, 15, 10}};
// Share of the particle's colour in sixteenths, by the number of points behind the head; the head
// itself is written unblended.
constexpr int TrailWeights[5] = {16, 13, 11, 9, 7};
constexpr int ParticleAnimationBase = 105;

uint16_t Pack(const uint8_t rgb[3], bool is555) {
    if (is555) return static_cast<uint16_t>(rgb[0] << 10 | rgb[1] << 5 | rgb[2]);
    // Green has six bits here, so its 0..31 value is doubled: 22 becomes 44.
    return static_cast<uint16_t>(rgb[0] << 11 | (rgb[1] * 2) << 5 | rgb[2]);
}

// w sixteenths of colour c over the existing pixel b, channel by channel.
uint16_t Blend(uint16_t c, uint16_t b, int w, bool is555) {
    const int gShift = 5, rShift = is555 ? 10 : 11, gBits = is555 ? 5 : 6;
    // The channels are mixed separately so that no carry spills into a neighbour: weight 13 with
    // 31 over 0 gives 13 * 31 / 16 = 25.
    auto mix = [&](int shift, int bits) {
        const int mask = (1 << bits) - 1;
        const int cv = (c >> shift) & mask, bv = (b >> shift) & mask;
        return ((w * cv + (16 - w) * bv) / 16) << shift;
    };
    return static_cast<uint16_t>(mix(rShift, 5) | mix(gShift, gBits) | mix(0, 5));
}

int LowestBit(int bits) {
    for (int i = 0; i < 7; ++i) {
        if (bits & (1 << i)) return i;
    }
    return 0;
}

}  // namespace

// Gives the first number of a block of 50, in the order in which BuildTrajectoryTables lays out
// its kinds: spread 2 with kind 2 gives 150, the block of j = 3. Kinds 4 and 8 ignore the spread,
// and an unlisted pair falls back to block 0.
uint16_t TrajectoryBaseFor(int spread, int kind) {
    if (spread == 1 && kind == 1) return 0;
    if (spread == 2 && kind == 1) return 50;
    if (spread == 1 && kind == 2) return 100;
    if (spread == 2 && kind == 2) return 150;
    if (spread == 4 && kind == 1) return 200;
    if (spread == 4 && kind == 2) return 250;
    if (kind == 4) return 300;
    if (kind == 8) return 350;
    return 0;
}

void ParticleSprite::InitParticleSprite(int x, int y, int countIn, int bits, int spreadIn, int kind,
                                        int animationRow, int tierIn, int frameModeIn,
                                        int fadeModeIn, int respawnsIn, int size, int serialIn) {
    MapSprite::InitSprite(tess::bytes::FourCC("PART"), 0, 0, 0, serialIn);
    trajectoryLength = TrajectoryLength;
    nextStepTime = GetGameClock() + 50;
    for (int i = 0; i < MaxParticles; ++i) {
        ages[i] = 0;
        phases[i] = static_cast<uint16_t>(i % 4);
    }
    spread = static_cast<uint16_t>(spreadIn);
    kindSelector = static_cast<uint16_t>(kind);
    // This clamp and those of tier and size keep later reads in range: count within the particle
    // arrays, tier within 0..2, size within the four size classes.
    count = static_cast<uint16_t>(std::clamp(countIn, 0, MaxParticles));
    colourBits = static_cast<uint16_t>(bits);
    animation = static_cast<uint16_t>(animationRow);
    tier = static_cast<uint16_t>(std::clamp(tierIn, 0, TrajectoryTiers - 1));
    sizeClass = static_cast<uint16_t>(std::clamp(size, 0, 3));
    frameMode = static_cast<uint16_t>(frameModeIn);
    fadeMode = static_cast<uint16_t>(fadeModeIn);
    // One pool for the whole burst, not an allowance per particle; DrawSprite spends it on
    // animated particles.
    respawns = static_cast<uint16_t>(std::max(respawnsIn, 0));
    depthOffsetSet = 0;
    if (animation != PixelParticles) {
        row = animation;
        frame = 0;
        animationCategory = 4;
        const AnimationManager* manager = GetAnimationManager();
        // The lowest colour bit selects the animation: colourBits 12 has bit 2 lowest, which gives
        // 105 + 2 = 107.
        animationSlot =
            manager != nullptr
                ? manager->GetAnimationSlot(
                      4, static_cast<int16_t>(ParticleAnimationBase + LowestBit(colourBits)))
                : NoAnimationSlot;
    }
    // Modes 6..9 pin the frame to 0..3, and mode 10 stores -1, which DrawSprite replaces with the
    // particle's own phase. Resetting the mode to 0 makes the switch there keep this frame.
    if (frameMode >= 6 && frameMode <= 10) {
        frame = frameMode == 10 ? -1 : frameMode - 6;
        frameMode = 0;
    }
    liveCount = static_cast<int16_t>(count);
    owner = nullptr;
    spriteClass = SpriteClassParticle;
    trajectoryBase = TrajectoryBaseFor(spread, kindSelector);

    int list[7], listLength = 0;
    for (int i = 0; i < 7; ++i) {
        if (colourBits & (1 << i)) list[listLength++] = i;
    }
    // Colours are dealt out in turn: colourBits 5 gives the list {0, 2}, so even particles take
    // colour 0 and odd ones colour 2. The fallback entry also keeps the modulo below from dividing
    // by zero.
    if (listLength == 0) list[listLength++] = 0;
    const bool is555 = IsPixelFormat555();
    for (int i = 0; i < MaxParticles; ++i) {
        ParticleRecord& p = particles[i];
        const int c = list[i % listLength];
        p.dead = 0;
        p.colourBit = static_cast<uint8_t>(1 << c);
        p.pixel = Pack(Colours[c], is555);
        // The counter is shared by all bursts and moves on by one per particle, so neighbours get
        // different paths of the same block.
        p.trajectory = static_cast<uint16_t>(trajectoryBase + NextTrajectoryNumber());
    }
    pixelX = static_cast<int16_t>(x);
    pixelY = static_cast<int16_t>(y);
    cellX = static_cast<int16_t>(PixelToCellX(x));
    cellY = static_cast<int16_t>(PixelToCellY(y));
    const int s = SizeClasses[sizeClass];
    drawRect = SpriteRect{static_cast<int16_t>(x - s / 2), static_cast<int16_t>(y - s / 2),
                          static_cast<int16_t>(s), static_cast<int16_t>(s)};
    if (SpriteManager* manager = GetSpriteManager()) {
        // A burst centred outside the map rows gets no row link but still goes on the active list,
        // if there is a manager.
        if (cellY >= 0 && cellY < manager->rowCount) manager->LinkSpriteIntoRow(this);
        manager->AddToActiveList(this);
    }
}

bool ParticleSprite::StepSprite(uint32_t now) {
    // The signed difference keeps the test right when the 32-bit clock wraps round. A call that
    // comes too early counts as alive.
    if (static_cast<int32_t>(now - nextStepTime) < 0) return true;
    nextStepTime = now + 25;
    // Pixel particles use up the 42 points in 21 steps; animated ones take 42 unless they respawn.
    const int growth = animation == PixelParticles ? 2 : 1;
    bool alive = false;
    for (int i = 0; i < liveCount && i < MaxParticles; ++i) {
        ages[i] += growth;
        if (ages[i] < TrajectoryLength) alive = true;
    }
    InvalidateSprite();
    return alive;
}

// A result of 0 means drawing without a fade. Mode 4 adds both ramps, so the value is high at the
// start and at the end of the visible life.
int ParticleFade(const TrajectoryPoint& point, int fadeMode) {
    switch (fadeMode) {
        case 1:
            return point.fadeOut;
        case 2:
            return point.progress;
        case 3:
            return point.fadeIn;
        case 4:
            return point.fadeOut + point.fadeIn;
        default:
            return 0;
    }
}

void ParticleSprite::DrawParticlePixels(uint16_t* pixels, int pitch, const SpriteRect& clip,
                                        bool is555) {
    const TerrainView* view = GetTerrainView();
    if (pixels == nullptr || view == nullptr) return;
    const int ox = GetViewOriginX(view, 2), oy = GetViewOriginY(view, 2);
    // Pixels are written straight into the locked picture, so the strict tests against this inset
    // clip are what bound the index y * pitch + x.
    const int left = clip.x + 2, top = clip.y + 2;
    const int right = clip.x + clip.width - 2, bottom = clip.y + clip.height - 2;
    for (int i = 0; i < liveCount && i < MaxParticles; ++i) {
        ParticleRecord& p = particles[i];
        const int a = ages[i];
        if (p.dead || a <= 0) continue;
        // Walks back from the head over up to four earlier points. Point 0 is left out, so a young
        // particle has a shorter trail: age 3 draws points 3, 2 and 1.
        for (int k = 0; k <= 4 && a - k > 0; ++k) {
            const TrajectoryPoint& point = GetTrajectoryPoint(tier, p.trajectory, a - k);
            if (point.x == TrajectoryEnd) {
                // The trail runs out before the particle dies. With the last point at 30, age 32
                // still draws points 30, 29 and 28; at age 36 even point 32, four back, has ended,
                // and dead is set.
                if (k >= 4) p.dead = 1;
                continue;
            }
            const int x = pixelX + point.x - ox, y = pixelY + point.y - oy;
            if (x <= left || x >= right || y <= top || y >= bottom) continue;
            uint16_t& target = pixels[y * pitch + x];
            target = k == 0 ? p.pixel : Blend(p.pixel, target, TrailWeights[k], is555);
        }
    }
}

void ParticleSprite::DrawSprite(const SpriteRect* clipIn) {
    const TerrainView* view = GetTerrainView();
    if (view == nullptr) return;
    const int viewWidth = GetViewPixelWidth(view), viewHeight = GetViewPixelHeight(view);
    SpriteRect clip = clipIn != nullptr ? *clipIn
                                        : SpriteRect{0, 0, static_cast<int16_t>(viewWidth),
                                                     static_cast<int16_t>(viewHeight)};
    clip.width = static_cast<int16_t>(std::min<int>(clip.width, viewWidth - clip.x));
    clip.height = static_cast<int16_t>(std::min<int>(clip.height, viewHeight - clip.y));
    discovered = 1;
    const int ox = GetViewOriginX(view, 2), oy = GetViewOriginY(view, 2);
    if (animation != PixelParticles) {
        for (int i = 0; i < liveCount && i < MaxParticles; ++i) {
            ParticleRecord& p = particles[i];
            if (p.dead) continue;
            const TrajectoryPoint& point = GetTrajectoryPoint(tier, p.trajectory, ages[i]);
            if (point.x == TrajectoryEnd) {
                // A respawn takes a new path from the same block. Age 0 lets the next StepSprite
                // see the particle as alive again; it is skipped for this draw.
                if (respawns > 0) {
                    ages[i] = 0;
                    p.trajectory = static_cast<uint16_t>(trajectoryBase + NextTrajectoryNumber());
                    --respawns;
                } else {
                    p.dead = 1;
                }
                continue;
            }
            int f = frame;
            switch (frameMode) {
                case 1:
                    f = point.cycle;
                    break;
                case 2:
                    f = point.growth;
                    break;
                case 3:
                    f = point.cycleReversed;
                    break;
                case 4:
                    f = point.shrink;
                    break;
                case 5:
                    f = point.pingPong;
                    break;
                default:
                    break;
            }
            if (f == -1) f = phases[i];
            const int fade = ParticleFade(point, fadeMode);
            if (fade != 0) SetAnimationFade(fade);
            DrawAnimationFrame(animationSlot, 0, row, f, pixelX + point.x - ox,
                               pixelY + point.y - oy);
            // The fade is set and cleared around a single draw call so that it does not carry over
            // to the next particle.
            if (fade != 0) ClearAnimationFade();
        }
        return;
    }
    Display* display = GetDisplay();
    if (display == nullptr) return;
    int32_t pitch = 0;
    uint8_t* bytes = display->LockPicture(0, nullptr, &pitch);
    if (bytes == nullptr) return;
    // The pitch arrives in bytes, while the drawing indexes 16-bit pixels.
    DrawParticlePixels(reinterpret_cast<uint16_t*>(bytes), pitch / 2, clip,
                       display->IsPixelFormat555());
    display->UnlockPicture(0);
}

void ParticleSprite::InvalidateSprite() {
    TerrainView* v = GetTerrainView();
    if (v == nullptr) return;
    // The rectangle grows by 10 pixels on each side, so size class 0 marks 116 x 116 pixels,
    // shifted from map to view coordinates.
    AddViewDirtyRect(v, drawRect.x - 10 - GetViewOriginX(v, 2),
                     drawRect.y - 10 - GetViewOriginY(v, 2), drawRect.width + 20,
                     drawRect.height + 20, true);
}

int32_t ParticleSprite::GetDrawDepth() {
    if (!depthOffsetSet) {
        depthOffsetSet = 1;
        // Distance from the centre to the lower edge of its cell row, worked out on the first call
        // and then kept. Added to pixelY it sorts the burst by that edge, and ages[0] raises the
        // depth as the first particle ages.
        depthOffset = (cellY + 1) * CellHeight - pixelY;
        if (depthOffset == 0) depthOffset = 1;
    }
    return pixelY + depthOffset + ages[0];
}
