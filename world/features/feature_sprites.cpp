// Feature sprites: their animation, its pause after each pass, and the fog that stills them.

#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "graphics/sprites/animation_set.h"
#include "records/options_record.h"
#include "world/features/feature_chunks.h"
#include "world/mapservices/map_sight.h"
#include "world/records/play_mode_source.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_sounds.h"
#include "world/types/feature_types.h"

namespace {
constexpr uint32_t FeatureFrameTime = 100;
}

void FeatureSprite::InitSprite(uint32_t c, int32_t seq, int32_t r, int32_t f, int32_t s) {
    MapSprite::InitSprite(c, seq, r, f, s);
    animationCategory = AnimationCategoryFeature;
    const uint16_t index = FindFeatureCfgIndex(c);
    if (index != NoFeatureIndex) typeIndex = index;
    const AnimationManager* manager = GetAnimationManager();
    animationSlot = manager != nullptr ? manager->GetAnimationSlot(AnimationCategoryFeature,
                                                                   static_cast<int16_t>(typeIndex))
                                       : FindAnimation(c);
    animated = 0;
    frameCount = 1;
    nextFrameTime = 0;
    editorOnly = ((c >> 8) & 0xFF) == 'I' && CurrentPlayMode() != 0 ? 1 : 0;
    if (manager != nullptr) {
        const int frames = manager->GetAnimationFrameCount(animationSlot, 0);
        if (frames > 1) {
            animated = 1;
            frameCount = static_cast<int16_t>(frames);
            nextFrameTime = GetGameClock() + FeatureFrameTime;
        }
    }
    spriteClass = SpriteClassFeature;
    visible = 1;
    discovered = 1;
    dense = 0;
    spareValue = 0;
    value1 = GetFeatureValue1(typeIndex);
    value2 = CurrentPlayMode() != 0 ? GetFeatureValue2(typeIndex) : 0;
}

void ItemSprite::InitSprite(uint32_t c, int32_t seq, int32_t r, int32_t f, int32_t s) {
    InitCodedSprite(c, seq, r, f, s, SpriteClassItem);
    animationCategory = AnimationCategoryInterface;
    nextFrameTime = GetGameClock() + 200;
    animated = 0;
    const AnimationManager* manager = GetAnimationManager();
    const int frames = manager != nullptr ? manager->GetAnimationFrameCount(animationSlot, 0) : 1;
    frameCount = static_cast<int16_t>(frames > 0 ? frames : 1);
}

bool FeatureSprite::StepSprite(uint32_t now) {
    EndOrderFlash(now);
    if (GetMapSight().fogOn()) {
        const uint8_t wasFogged = fogged;
        fogged = GetMapSight().cellVisible(cellX, cellY) ? 0 : 1;
        if (fogged != wasFogged) InvalidateSprite();
    }
    if (!animated || GetProgramOptions().options.animatedTerrain != 1) return true;
    if (static_cast<int32_t>(now - nextFrameTime) <= 0 || fogged) return true;
    nextFrameTime = now + FeatureFrameTime;
    frame = (frame + 1) % frameCount;
    if (frame == 0 && value2 != 0) {
        nextFrameTime += FeaturePassPause(static_cast<uint32_t>(value2), RollDice);
    }
    InvalidateSprite();
    return true;
}

bool FeatureSprite::SpriteSoundStep() {
    RunFeatureAmbience(this);
    return true;
}

void FeatureSprite::DrawSprite(const SpriteRect* clip) {
    if (editorOnly && CurrentPlayMode() != 0) return;
    MapSprite::DrawSprite(clip);
}
