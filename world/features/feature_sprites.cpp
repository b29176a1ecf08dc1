// Feature, item and marker sprites: the features' animation, its pause after each pass and the
// fog that stills and darkens them, their draw depth, and the drawing of all three.

#include "frame/clock/game_clock.h"
#include "frame/system/random_numbers.h"
#include "graphics/sprites/animation_set.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "world/features/feature_chunks.h"
#include "world/mapservices/map_sight.h"
#include "world/objects/world_object.h"
#include "world/records/play_mode_source.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_sounds.h"
#include "world/types/feature_types.h"
#include "world/types/type_tables_state.h"

namespace {
constexpr uint32_t FeatureFrameTime = 100;
// The darkened shade bank of things in ground that is not seen now.
constexpr int FoggedShadeBank = 6;
// The drawing mode of a dense cluster's features: their shadow pixels are left out, so that the
// shadows of close plants and rocks do not darken one another.
constexpr int DenseClusterMode = 11;
// The pile count of the scenario editor: a digit of "ERNX" left of and above the pile.
constexpr size_t PileCountOffset = 656;
constexpr int PileCountDx = -20, PileCountDy = -30;
// Set when the pile was emptied or taken (a treasure picked up): it is no longer shown.
constexpr size_t PileHiddenOffset = PileCountOffset + 2;

// The fog is drawn under the sprites, so what stands in ground not seen now darkens itself.
int FogShadeBank(const MapSprite& s) {
    return GetMapSight().fogOn() && !GetMapSight().cellVisible(s.cellX, s.cellY) ? FoggedShadeBank
                                                                                 : -1;
}
}  // namespace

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
    const TerrainView* v = GetTerrainView();
    if (v == nullptr || animationSlot == NoAnimationSlot || !DrawRectMeetsClip(clip)) return;
    DrawAnimationFrameWith(animationSlot, sequence, -1, row, frame, pixelX - GetViewOriginX(v, 2),
                           pixelY - GetViewOriginY(v, 2), dense ? DenseClusterMode : -1, -1,
                           FogShadeBank(*this));
}

int32_t FeatureSprite::GetDrawDepth() {
    if (depthOffset == 0) {
        // Half the footprint's height below the top row: the middle of the feature.
        int32_t offset = 0;
        if (owner != nullptr && owner->GetKind() == ObjectKindFeature) {
            const auto& types = GetTypeTablesState().features.types;
            const int16_t type = static_cast<const Feature*>(owner)->featureType;
            if (type >= 0 && static_cast<size_t>(type) < types.size()) {
                const int h = types[static_cast<size_t>(type)].U8(FeatureField::FootprintHeight);
                offset = (h * CellHeight - CellHeight) >> 1;
            }
        }
        depthOffset = offset == 0 ? 1 : offset;
    }
    return pixelY + depthOffset;
}

void ItemSprite::DrawSprite(const SpriteRect* clip) {
    const TerrainView* v = GetTerrainView();
    if (v == nullptr || animationSlot == NoAnimationSlot || !DrawRectMeetsClip(clip)) return;
    const GroundItem* pile = owner != nullptr && owner->GetKind() == ObjectKindGroundItem
                                 ? static_cast<const GroundItem*>(owner)
                                 : nullptr;
    if (pile != nullptr && pile->record.bytes[PileHiddenOffset] != 0) return;
    discovered = 1;
    const int x = pixelX - GetViewOriginX(v, 2), y = pixelY - GetViewOriginY(v, 2);
    DrawAnimationFrameWith(animationSlot, sequence, -1, row, frame, x, y, -1, -1,
                           FogShadeBank(*this));
    if (CurrentPlayMode() != 0 || pile == nullptr || pile->MarkingFlag() != 0) return;
    const uint16_t digits = FindAnimation(tess::bytes::FourCC("ERNX"));
    if (digits == NoAnimationSlot) return;
    const int count = pile->record.bytes[PileCountOffset] | pile->record.bytes[PileCountOffset + 1]
                                                                << 8;
    DrawAnimationFrameWith(digits, 0, -1, 0, count, x + PileCountDx, y + PileCountDy, -1, -1, -1);
}

void MarkerSprite::DrawSprite(const SpriteRect* clip) {
    const TerrainView* v = GetTerrainView();
    if (v == nullptr || animationSlot == NoAnimationSlot || !DrawRectMeetsClip(clip)) return;
    DrawAnimationFrame(animationSlot, sequence, row, frame, pixelX - GetViewOriginX(v, 2),
                       pixelY - GetViewOriginY(v, 2));
}
