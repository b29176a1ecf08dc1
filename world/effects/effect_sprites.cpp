// The effect and light sprites: their animation timing, their emitters and their lights.

#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "graphics/sprites/animation_set.h"
#include "platform/bytes/bytes.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "world/effects/emission.h"
#include "world/mapservices/map_sight.h"
#include "world/sprites/map_sprite.h"
#include "world/types/playback_tables.h"

using tess::bytes::FourCC;

namespace {

// A light takes a step at most every 50 ms, while its end time allows 150 ms per step. With 8
// steps it normally ends by count after about 400 ms; the 1200 ms limit matters only when steps
// come late.
constexpr uint32_t LightStepInterval = 50;
constexpr uint32_t LightFrameSpan = 150;

// The signed difference keeps the comparison right when the clock wraps; a time equal to now has
// not passed yet.
bool Passed(uint32_t now, uint32_t time) {
    return static_cast<int32_t>(now - time) > 0;
}

}  // namespace

void EffectSprite::InitEffect(uint32_t c, int32_t seq, int32_t r, int32_t f, uint8_t det,
                              int32_t s) {
    MapSprite::InitSprite(c, seq, r, f, s);
    invisible = c == FourCC("EDUM") ? 1 : 0;
    // Starts high so that the first step of an effect with an emitter already reaches a usual
    // interval and emits at once.
    emitterCounter = 1000;
    hasEmitter = 0;
    animationCategory = AnimationCategoryEffect;
    detached = det;
    animationSlot = FindAnimation(c);
    animated = 0;
    frameCount = 1;
    const bool flickers = c == FourCC("EZ09") || c == FourCC("EZ11") || c == FourCC("EZ32");
    frameTime = EffectFrameTime(c, flickers ? RollDice(3, 10, 0) : 0);
    const uint32_t now = GetGameClock();
    // EX02 gets its own delay before the first frame change only; later changes use frameTime.
    nextFrameTime = now + (c == FourCC("EX02") ? NextExplosionDelay() : frameTime);
    // An invisible effect draws nothing but still needs frames: StepSprite returns early when
    // animated is 0, and then its emitter would never run.
    if (invisible) {
        animated = 1;
        frameCount = 16;
    } else if (const AnimationManager* manager = GetAnimationManager()) {
        const int frames = manager->GetAnimationFrameCount(animationSlot, 0);
        if (frames > 1) {
            animated = 1;
            frameCount = static_cast<int16_t>(frames);
        }
    }
    basePalette = 0;
    spriteClass = SpriteClassEffect;
    // Three times the nominal length: 16 frames of 50 ms give 2400 ms. Only a detached effect is
    // ended by it, when its steps come late.
    endTime = now + 3 * static_cast<uint32_t>(frameCount) * frameTime;
}

// False means the effect has run out. One that is not animated returns true each time, so it never
// ends here.
bool EffectSprite::StepSprite(uint32_t now) {
    if (!animated || !Passed(now, nextFrameTime)) return true;
    // While hidden the counter stands still too, so the emission resumes where it paused.
    if (hasEmitter && visible && !hiddenWithParent) {
        if (++emitterCounter >= playback.interval) {
            emitterCounter = 0;
            EmitPlayback(*this, playback);
        }
    }
    // Counted from now and not from the missed time, so a late step is not followed by a burst of
    // catch-up frames.
    nextFrameTime = now + frameTime;
    // A detached effect plays through once; any other wraps round to frame 0 and goes on.
    if (detached) {
        ++frame;
        if (frame >= frameCount || Passed(now, endTime)) {
            InvalidateSprite();
            return false;
        }
        InvalidateSprite();
        return true;
    }
    frame = (frame + 1) % frameCount;
    InvalidateSprite();
    return true;
}

namespace {

// Draws a frame of an effect or a light at its place when its rectangle meets the clip.
void DrawEffectFrame(const MapSprite& s, const SpriteRect* clip, int colourVariant, int shadeBank) {
    const TerrainView* v = GetTerrainView();
    if (v == nullptr || s.animationSlot == NoAnimationSlot) return;
    const int ox = GetViewOriginX(v, 2), oy = GetViewOriginY(v, 2);
    const SpriteRect& r = s.drawRect;
    // The rectangle is in map pixels, so the view origin is taken off before the test. Rectangles
    // that only touch the clip's edge are still drawn.
    if (clip != nullptr && (r.x - ox > clip->x + clip->width || r.x - ox + r.width < clip->x ||
                            r.y - oy > clip->y + clip->height || r.y - oy + r.height < clip->y)) {
        return;
    }
    DrawAnimationFrameWith(s.animationSlot, s.sequence, -1, s.row, s.frame, s.pixelX - ox,
                           s.pixelY - oy, -1, colourVariant, shadeBank);
}

}  // namespace

void EffectSprite::DrawSprite(const SpriteRect* clip) {
    if (hiddenWithParent || invisible) return;
    if (GetMapSight().fogOn() && !visible) return;
    // Flames and explosions keep their own colours under the map's shading.
    DrawEffectFrame(*this, clip, -1, basePalette ? 0 : -1);
}

void EffectSprite::InvalidateSprite() {
    if (!invisible) MapSprite::InvalidateSprite();
}

// The first call fixes the distance from the sprite to the lower edge of its cell row, and later
// calls add it to the current pixelY. With pixelY 100 and the edge at 120 the offset is 20, so at
// pixelY 110 the depth is 130. Since 0 means not worked out yet, a true 0 is stored as 1.
int32_t EffectSprite::GetDrawDepth() {
    if (depthOffset == 0) {
        depthOffset = (cellY + 1) * CellHeight - pixelY;
        if (depthOffset == 0) depthOffset = 1;
    }
    return pixelY + depthOffset;
}

void LightSprite::InitLight(int16_t c, int16_t i, int16_t d, int32_t s) {
    MapSprite::InitSprite(FourCC("ELIT"), 0, 0, 0, s);
    stepIndex = 0;
    discovered = 1;
    visible = 1;
    animationCategory = AnimationCategoryEffect;
    animationSlot = FindAnimation(FourCC("ELIT"));
    duration = d;
    intensity = i;
    stepCount = static_cast<int16_t>(LightStepCount(d));
    // Colours 0..6 become variants 1..7; any other value falls back to 2.
    colour = c >= 0 && c <= 6 ? static_cast<int16_t>(c + 1) : 2;
    spriteClass = SpriteClassLight;
    const uint32_t now = GetGameClock();
    nextStepTime = now + LightStepInterval;
    endTime = now + LightFrameSpan * static_cast<uint32_t>(stepCount);
}

bool LightSprite::StepSprite(uint32_t now) {
    if (!Passed(now, nextStepTime)) return true;
    ++stepIndex;
    nextStepTime = now + LightStepInterval;
    frame = LightFrame(duration, intensity, stepIndex);
    InvalidateSprite();
    // Ends at whichever comes first, the last step or the end time.
    return stepIndex < stepCount && !Passed(now, endTime);
}

// Unlike an effect, a light is not tested against the fog.
void LightSprite::DrawSprite(const SpriteRect* clip) {
    if (hiddenWithParent) return;
    // The light's colour 1..7 is the frame's colour variant.
    DrawEffectFrame(*this, clip, colour, -1);
}

// Works like the effect's depth but measures to the edge one row further down, which gives a
// larger depth for the same cell and pixel.
int32_t LightSprite::GetDrawDepth() {
    if (depthOffset == 0) {
        depthOffset = (cellY + 2) * CellHeight - pixelY;
        if (depthOffset == 0) depthOffset = 1;
    }
    return pixelY + depthOffset;
}
