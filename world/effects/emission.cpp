/*
 * Turns playback records and effect codes into sprites from the pools: particle systems, lights
 * and animated effects. EmitPlayback hands a carrier's place to EmitPlaybackAt, which spawns the
 * particles and passes the light to SpawnLightAtCell. The effect starters look a code up with
 * GetEffectPlayback, allocate a sprite, place it, and give it a copy of the record when the code
 * has an emitter; EffectSprite::StepSprite later emits from that copy. A sprite that could not be
 * allocated ends the start without a sound.
 */
#include "world/effects/emission.h"

#include <algorithm>
#include <vector>

#include "audio/sound/positional_sound.h"
#include "records/options_record.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "world/objects/object_pools.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/particle_sprite.h"
#include "world/types/playback_tables.h"

namespace {

constexpr int EmissionViewMargin = 4;

// The upper bounds are exclusive: a view starting at column 10 and 20 cells wide accepts columns 6
// to 33. Without a terrain view nothing counts as near.
bool NearView(int x, int y) {
    const TerrainView* v = GetTerrainView();
    if (v == nullptr) return false;
    const int x0 = GetViewOriginX(v, 2) / CellWidth, y0 = GetViewOriginY(v, 2) / CellHeight;
    return x >= x0 - EmissionViewMargin && x < x0 + GetViewCellsWide(v) + EmissionViewMargin &&
           y >= y0 - EmissionViewMargin && y < y0 + GetViewCellsHigh(v) + EmissionViewMargin;
}

}  // namespace

LightSprite* SpawnLightAtCell(int x, int y, int colour, int intensity, int duration) {
    const int option = GetProgramOptions().options.lightEffects;
    if (option == 0) return nullptr;
    // Option 1 turns intensity 2 and duration 2 into 1 and 0. A light already at 0 and 0 cannot be
    // weakened further, so it is dropped; option 2 keeps it. Any other non-zero option leaves the
    // values alone.
    if (option == 1) {
        if (intensity == 0 && duration == 0) return nullptr;
        intensity = std::max(intensity - 1, 0);
        duration = std::max(duration - 2, 0);
    } else if (option == 2) {
        intensity = std::max(intensity - 1, 0);
        duration = std::max(duration - 1, 0);
    }
    if (!NearView(x, y)) return nullptr;
    LightSprite* light =
        AllocLightSprite(static_cast<int16_t>(colour), static_cast<int16_t>(intensity),
                         static_cast<int16_t>(duration), -1);
    if (light == nullptr) return nullptr;
    light->PlaceSprite(CellCenterPixelX(x), CellCenterPixelY(y), nullptr);
    light->MoveSpriteToTile(x, y + 2);
    return light;
}

// The view test uses the emitting cell; the light is tested again at its own cell, so it can be
// refused while the particles appear.
void EmitPlaybackAt(const PlaybackRecord& r, int pixelX, int pixelY, int cellX, int cellY,
                    bool light, int lightX, int lightY) {
    if (!NearView(cellX, cellY)) return;
    // A record with no count can still give a light, and a failed particle system does not stop
    // the light either.
    if (r.count > 0) {
        ParticleSprite* system =
            SpawnVisualEffect(pixelX + r.pixelDx, pixelY + r.pixelDy, r.count, r.colourBits,
                              r.spread, r.kind, static_cast<uint16_t>(r.row), r.tier, r.frameMode,
                              r.fadeMode, r.respawns, r.sizeClass, -1);
        if (system != nullptr && (r.cellDx != 0 || r.cellDy != 0)) {
            system->MoveSpriteToTile(cellX + r.cellDx, cellY + r.cellDy);
        }
    }
    if (light && r.light != 0) {
        SpawnLightAtCell(lightX + r.cellDx, lightY + r.cellDy, r.lightColour, r.lightIntensity,
                         r.lightDuration);
    }
}

void EmitPlayback(const MapSprite& carrier, const PlaybackRecord& record) {
    EmitPlaybackAt(record, carrier.pixelX, carrier.pixelY, carrier.cellX, carrier.cellY, true,
                   carrier.cellX, carrier.cellY);
}

// Has no view test, unlike SpawnEffectOnFigure, so the effect starts wherever the figure is.
EffectSprite* StartTableEffectOnFigure(MapSprite* figure, uint32_t code) {
    if (figure == nullptr) return nullptr;
    // Preset to the code itself, and handed to the lookup, which can put another animation in its
    // place.
    uint32_t animation = code;
    PlaybackRecord record;
    const bool emitter = GetEffectPlayback(code, animation, record);
    EffectSprite* effect = AllocEffectSprite(animation, 0, 0, 0, 1, -1);
    if (effect == nullptr) return nullptr;
    effect->PlaceSprite(figure->pixelX, figure->pixelY, nullptr);
    effect->MoveSpriteToTile(figure->cellX, figure->cellY);
    if (emitter) {
        // The record is a local variable, so the effect needs its own copy to emit from after this
        // call returns.
        effect->playback = record;
        effect->hasEmitter = 1;
    }
    return effect;
}

// The figure's metrics are taken off its pixel position to reach the anchor. A figure outside the
// widened view gets neither effect nor sound.
EffectSprite* SpawnEffectOnFigure(MapSprite* figure, uint32_t code, int rowOffset,
                                  const char* sound) {
    if (figure == nullptr || !NearView(figure->cellX, figure->cellY)) return nullptr;
    uint32_t animation = code;
    PlaybackRecord record;
    const bool emitter = GetEffectPlayback(code, animation, record);
    EffectSprite* effect = AllocEffectSprite(animation, 0, 0, 0, 1, -1);
    if (effect == nullptr) return nullptr;
    effect->PlaceSprite(figure->pixelX - figure->metricA, figure->pixelY - figure->metricB,
                        nullptr);
    if (rowOffset != 0) effect->MoveSpriteToTile(figure->cellX, figure->cellY + rowOffset);
    // Makes EffectSprite::DrawSprite pass shade bank 0 instead of -1.
    effect->basePalette = 1;
    if (emitter) {
        effect->playback = record;
        effect->hasEmitter = 1;
    }
    if (sound != nullptr && sound[0] != '\0') PlaySoundAtPoint(sound, figure->cellX, figure->cellY);
    return effect;
}

void SpawnEffectAtCell(int x, int y, uint32_t code, int detached, int rowOffset,
                       const char* sound) {
    SpawnEffectAtPixel(x, y, CellCenterPixelX(x), CellCenterPixelY(y), code, detached, rowOffset,
                       sound);
}

// Pixel and cell are given separately and not checked against each other, so the caller must keep
// them matching. The view is not tested here.
void SpawnEffectAtPixel(int x, int y, int pixelX, int pixelY, uint32_t code, int detached,
                        int rowOffset, const char* sound) {
    uint32_t animation = code;
    PlaybackRecord record;
    const bool emitter = GetEffectPlayback(code, animation, record);
    // Any non-zero value becomes 1 and plays the effect once; with 0 an animated effect loops in
    // StepSprite.
    EffectSprite* effect = AllocEffectSprite(animation, 0, 0, 0, detached != 0 ? 1 : 0, -1);
    if (effect == nullptr) return;
    effect->PlaceSprite(pixelX, pixelY, nullptr);
    // With a row offset of 0 the sprite stays on the cell that PlaceSprite gave it, and x and y
    // then matter only for the sound.
    if (rowOffset != 0) effect->MoveSpriteToTile(x, y + rowOffset);
    if (emitter) {
        effect->playback = record;
        effect->hasEmitter = 1;
    }
    if (sound != nullptr && sound[0] != '\0') PlaySoundAtPoint(sound, x, y);
}
