/*
 * Shares a few looping channels among many sprites. UpdateAmbientSounds first runs the sprites'
 * sound steps, in which movement slots are claimed, refreshed or dropped, and then StepSlot loads,
 * swaps or repositions the channel of each movement slot. A claim that needs a new loop only sets
 * the slot's flag, and the load follows in that second stage. Slot and sprite both store the
 * channel number, so the two copies have to change together. Fire loops live in a second slot
 * array and load at once, while the terrain stream belongs to no sprite.
 */
#include "soundevents/ambience/ambience.h"

#include <algorithm>
#include <string>

#include "audio/sound/audio_state.h"
#include "audio/sound/positional_sound.h"
#include "records/options_record.h"
#include "soundevents/battle_sound_queries.h"
#include "soundevents/events/object_sounds.h"
#include "terrain/grid/terrain_view.h"
#include "world/combat/statuses.h"
#include "world/mapservices/map_weather.h"
#include "world/objects/world_object.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"

namespace {

// A slot changes hands only to a claimant more than this many cells nearer.
constexpr int Hysteresis = 5;
constexpr int32_t MovementPriority = 10;
constexpr int32_t FirePriority = 70;
constexpr int32_t TerrainPriority = 60;
constexpr int32_t FireSoundId = 7;
constexpr uint16_t FireKind = 7;
// Units in either air layer keep their own movement sound over water.
constexpr uint32_t AirLayerFlags = (1u << 20) | (1u << 21);
constexpr uint8_t MarshTerrain = 6, SplashTerrain = 7;
constexpr int FireChannel = sprite_sound::SpellLoopChannel;  // a building has no spell loop

SoundSystem* AmbientSoundSystem() {
    SoundSystem* s = GetAudioState().sound.get();
    return s != nullptr && s->enabled ? s : nullptr;
}

bool AmbientPlayMode() {
    const SoundWorldHooks& w = GetAudioState().world;
    return w.isPlayMode != nullptr && w.isPlayMode() != 0;
}

// Goes to the sound system directly, so channels are given back even while sound is disabled. The
// reset to -1 makes a second call do nothing.
void Release(int32_t& channel) {
    if (channel >= 0) {
        if (SoundSystem* s = GetAudioState().sound.get()) s->ReleaseSoundChannel(channel);
    }
    channel = -1;
}

// Does not release the channel; its number is lost here, so callers release it first or keep a
// copy.
void ClearSlot(AmbientSoundSlot& slot) {
    slot = AmbientSoundSlot{};
    slot.onWater = 0;
}

// Also drops the movement request, so the sprite stays silent until a new movement event sets it
// again.
void ClearSpriteAmbient(MapSprite* sprite) {
    if (sprite == nullptr) return;
    sprite->sound.channel = -1;
    sprite->sound.movementState = 0;
    sprite->sound.movementRequest = 0;
}

bool Audible(const MapSprite* sprite) {
    return IsSoundInRange(sprite->cellX, sprite->cellY) &&
           IsSoundHeard(sprite->cellX, sprite->cellY, sprite->visible);
}

int Distance(const MapSprite* sprite) {
    return GetSoundDistance(sprite->cellX, sprite->cellY);
}

void Place(SoundSystem& sound, const AmbientSoundSlot& slot) {
    if (slot.channel < 0) return;
    const PositionalSoundState& p = GetAudioState().positional;
    // Distance and pan are clamped to the range used to index the tables, so a distance of 30 uses
    // volume entry 24.
    const auto d = static_cast<size_t>(std::clamp<int32_t>(slot.values[0], 0, 24));
    const auto pan = static_cast<size_t>(std::clamp<int32_t>(slot.values[1], 0, 49));
    sound.SetSoundPan(slot.channel, p.pan[pan]);
    sound.SetSoundVolume(slot.channel, p.distanceVolume[d]);
}

Unit* UnitOf(MapSprite* sprite) {
    WorldObject* o = sprite != nullptr ? sprite->owner : nullptr;
    return o != nullptr && o->kind == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
}

// The water the sprite's cell holds for its unit: marsh or splash, 0 for none.
uint8_t WaterUnder(MapSprite* sprite, const Unit* unit) {
    if ((unit->flags & AirLayerFlags) != 0) return 0;
    const uint8_t kind = GetCellTerrainKind(GetTerrainView(), sprite->cellX, sprite->cellY);
    return kind == MarshTerrain || kind == SplashTerrain ? kind : 0;
}

// Loads and starts the slot's movement (or water) loop for its sprite; a failed load clears
// the sprite and the slot.
void LoadMovementLoop(SoundSystem& sound, AmbientSoundSlot& slot, Unit* unit) {
    // slot.channel is overwritten below, so the caller must have released it, and slot.sprite must
    // be the sprite of this unit.
    const SoundSetState& sets = GetAudioState().sets;
    const uint8_t water = WaterUnder(slot.sprite, unit);
    slot.onWater = water != 0 ? 1 : 0;
    int32_t id = -1;
    if (water == MarshTerrain) {
        id = sets.waterSounds[1];
    } else if (water == SplashTerrain) {
        id = sets.waterSounds[0];
    } else {
        const int set = GetTypeSoundSet(unit);
        if (set >= 0 && set < static_cast<int>(sets.movementSounds.size())) {
            id = sets.movementSounds[static_cast<size_t>(set)];
        }
    }
    const int32_t channel =
        id >= 0 ? sound.LoadSoundChannel(id, MovementPriority, 0, 1) : int32_t{-1};
    if (channel < 0) {
        ClearSpriteAmbient(slot.sprite);
        ClearSlot(slot);
        return;
    }
    sound.StartSoundChannel(channel, -1, 0);
    slot.channel = channel;
    SpriteSoundState& s = slot.sprite->sound;
    s.channel = channel;
    s.movementState = 1;
    s.movementRequest = 1;
    Place(sound, slot);
}

template <size_t N>
AmbientSoundSlot* SlotHolding(AmbientSoundSlot (&slots)[N], int32_t channel) {
    // Without this test a -1 would match a slot that has no channel.
    if (channel < 0) return nullptr;
    for (AmbientSoundSlot& slot : slots) {
        if (slot.channel == channel) return &slot;
    }
    return nullptr;
}

// The previous holder of a slot taken over loses its claim on the slot's channel.
void Dispossess(AmbientSoundSlot& slot, MapSprite* taker) {
    if (slot.sprite != nullptr && slot.sprite != taker) ClearSpriteAmbient(slot.sprite);
}

// An abandoned slot is emptied first, then a flagged one gets a fresh loop; the others are checked
// for a change of water and placed anew.
void StepSlot(SoundSystem& sound, AmbientSoundSlot& slot) {
    if (slot.inUse && slot.sprite == nullptr) {
        Release(slot.channel);
        ClearSlot(slot);
    }
    if (!slot.inUse && slot.channel >= 0) Release(slot.channel);
    Unit* unit = UnitOf(slot.sprite);
    if (slot.flag) {
        Release(slot.channel);
        slot.flag = 0;
        if (unit != nullptr) LoadMovementLoop(sound, slot, unit);
        return;
    }
    if (slot.channel < 0) return;
    // Reloads when the unit enters or leaves water, since onWater records only whether there was
    // some.
    if (unit != nullptr && (WaterUnder(slot.sprite, unit) != 0) != (slot.onWater != 0)) {
        Release(slot.channel);
        // Release reset only the slot's copy; LoadMovementLoop then sets both copies or clears
        // both.
        slot.sprite->sound.channel = -1;
        LoadMovementLoop(sound, slot, unit);
        return;
    }
    Place(sound, slot);
}

}  // namespace

void UpdateAmbientSounds() {
    SoundSystem* sound = AmbientSoundSystem();
    if (sound == nullptr || !AmbientPlayMode()) return;
    AdvanceSoundPassCounters();
    if (SpriteManager* m = GetSpriteManager()) {
        const TerrainView* view = GetTerrainView();
        const int rows = std::min(m->GetRowCount(), view != nullptr ? view->mapHeight : 0);
        for (int r = 0; r < rows; ++r) {
            for (MapSprite* s = m->GetRowSprites(r); s != nullptr;) {
                // Read before the step, so the walk goes on even if the step takes the sprite out
                // of its row.
                MapSprite* next = s->rowNext;
                s->SpriteSoundStep();
                s = next;
            }
        }
        // Slots follow the sprites so that a claim made in this pass gets its channel now. In the
        // next pass UpdateAmbientSlot looks the slot up by that number, and with -1 it would drop
        // the movement state.
        for (AmbientSoundSlot& slot : m->ambient) StepSlot(*sound, slot);
    }
    PlayTerrainAmbience(0);
}

// Searches in three rounds: a slot that already plays this sound set, then an unused one, then one
// whose holder is clearly farther away.
void ClaimAmbientSlot(MapSprite* sprite) {
    SpriteManager* m = GetSpriteManager();
    if (sprite == nullptr || m == nullptr) return;
    SpriteSoundState& s = sprite->sound;
    const bool moving = static_cast<int16_t>(s.movementValue) == 1;
    Unit* unit = UnitOf(sprite);
    if (!moving || unit == nullptr || !Audible(sprite)) {
        if (moving && s.channel >= 0) {
            if (AmbientSoundSlot* slot = SlotHolding(m->ambient, s.channel)) {
                Release(slot->channel);
                ClearSlot(*slot);
            }
        }
        ClearSpriteAmbient(sprite);
        return;
    }
    const int d = Distance(sprite);
    const int p = GetSoundPanIndex(sprite->cellX);
    const auto kind = static_cast<uint16_t>(GetTypeSoundSet(unit));
    const auto take = [&](AmbientSoundSlot& slot, bool changed) {
        // flag asks StepSlot to load a loop; without it the running channel passes to the new
        // sprite uninterrupted.
        slot.flag = changed ? 1 : 0;
        slot.sprite = sprite;
        slot.values[0] = d;
        slot.values[1] = p;
        slot.inUse = 1;
        slot.soundNumber = kind;
        s.movementState = 1;
        s.channel = slot.channel;
    };
    for (AmbientSoundSlot& slot : m->ambient) {
        if (slot.soundNumber != kind) continue;
        // Against a holder at distance 12 a claimant at 6 wins, since 6 < 7, and one at 7 does
        // not.
        if (d < slot.values[0] - Hysteresis) {
            Dispossess(slot, sprite);
            // The sound is the same, so a reload is needed only if the slot has no channel yet.
            take(slot, slot.channel < 0);
        } else {
            ClearSpriteAmbient(sprite);  // the kind is heard already
        }
        return;
    }
    for (AmbientSoundSlot& slot : m->ambient) {
        if (slot.inUse) continue;
        Release(slot.channel);
        take(slot, true);
        return;
    }
    // If no slot qualifies here either, the request stays set and the sprite tries again at its
    // next step.
    for (AmbientSoundSlot& slot : m->ambient) {
        if (slot.values[0] <= d + Hysteresis) continue;
        Dispossess(slot, sprite);
        Release(slot.channel);
        take(slot, true);
        return;
    }
}

void UpdateAmbientSlot(MapSprite* sprite) {
    SpriteManager* m = GetSpriteManager();
    if (sprite == nullptr || m == nullptr) return;
    SpriteSoundState& s = sprite->sound;
    if (Audible(sprite)) {
        AmbientSoundSlot* slot = SlotHolding(m->ambient, s.channel);
        if (slot == nullptr) {
            s.movementState = 0;
            s.movementRequest = 0;
            return;
        }
        // The slot was found by its channel number, so its loop is loaded and needs no fresh
        // start; StepSlot then uses the new distance and pan.
        slot->inUse = 1;
        slot->flag = 0;
        slot->values[0] = Distance(sprite);
        slot->values[1] = GetSoundPanIndex(sprite->cellX);
        return;
    }
    // ClearSlot forgets the number without releasing it; the sprite's own copy is what gets
    // released next.
    if (AmbientSoundSlot* slot = SlotHolding(m->ambient, s.channel)) ClearSlot(*slot);
    Release(s.channel);
    ClearSpriteAmbient(sprite);
}

bool DropAmbientSlot(MapSprite* sprite) {
    SpriteManager* m = GetSpriteManager();
    if (sprite == nullptr || m == nullptr || sprite->sound.channel < 0) return false;
    AmbientSoundSlot* slot = SlotHolding(m->ambient, sprite->sound.channel);
    if (slot == nullptr) return false;
    Release(slot->channel);
    ClearSlot(*slot);
    ClearSpriteAmbient(sprite);
    return true;
}

// Runs at each sound step of a burning building, so it starts the loop, repositions it later and
// tries again after a failure.
void StartBuildingFireSound(MapSprite* sprite) {
    SpriteManager* m = GetSpriteManager();
    SoundSystem* sound = AmbientSoundSystem();
    if (sprite == nullptr || m == nullptr || sound == nullptr) return;
    int32_t& own = sprite->sound.values2[FireChannel];
    AmbientSoundSlot* held = SlotHolding(m->positional, own);
    // Out of hearing the slot is given up, leaving it to another fire, and a later step can claim
    // one again.
    if (!Audible(sprite)) {
        if (held != nullptr) {
            Release(held->channel);
            ClearSlot(*held);
        }
        own = -1;
        return;
    }
    const int d = Distance(sprite);
    const int p = GetSoundPanIndex(sprite->cellX);
    if (held != nullptr) {
        held->values[0] = d;
        held->values[1] = p;
        Place(*sound, *held);
        return;
    }
    AmbientSoundSlot* slot = nullptr;
    for (AmbientSoundSlot& s : m->positional) {
        if (!s.inUse) {
            slot = &s;
            break;
        }
    }
    if (slot == nullptr) {
        for (AmbientSoundSlot& s : m->positional) {
            if (s.values[0] > d + Hysteresis) {
                slot = &s;
                break;
            }
        }
        if (slot == nullptr) return;
        // The former holder must forget the number, or it would go on pointing at a channel that
        // is about to be released.
        if (slot->sprite != nullptr) slot->sprite->sound.values2[FireChannel] = -1;
    }
    Release(slot->channel);
    ClearSlot(*slot);
    const int32_t channel = sound->LoadSoundChannel(FireSoundId, FirePriority, 0, 1);
    // The slot is already empty at this point, so a failed load leaves it free for the next
    // attempt.
    if (channel < 0) return;
    sound->StartSoundChannel(channel, -1, 0);
    slot->inUse = 1;
    slot->channel = channel;
    slot->soundNumber = FireKind;
    slot->sprite = sprite;
    slot->values[0] = d;
    slot->values[1] = p;
    own = channel;
    Place(*sound, *slot);
}

void StopBuildingFireSound(MapSprite* sprite) {
    if (sprite == nullptr) return;
    int32_t& own = sprite->sound.values2[FireChannel];
    if (SpriteManager* m = GetSpriteManager()) {
        if (AmbientSoundSlot* slot = SlotHolding(m->positional, own)) {
            Release(slot->channel);
            ClearSlot(*slot);
        }
    }
    own = -1;
    // Were this request left set, the building's next sound step would start the fire again.
    sprite->sound.eventRequests[sprite_sound::BurningStarts] = 0;
    sprite->sound.bytes[sprite_sound::BurningStops] = 0;
}

void PlayTerrainAmbience(int32_t volumeOnly) {
    SoundSystem* sound = AmbientSoundSystem();
    if (sound == nullptr || !AmbientPlayMode()) return;
    BattleAmbienceState& a = GetAudioState().ambience;
    if (volumeOnly == 1) {
        if (a.terrainPlaying && a.terrainChannel >= 0) {
            sound->SetSoundVolume(a.terrainChannel, GetEffectsVolume());
        }
        return;
    }
    // Without weather it counts as not day, and the climate's name is used.
    const bool day = GetMapWeather().exists() && GetMapWeather().isDay();
    const std::string name = day ? TimeOfDayAmbience : AskClimateName();
    const bool changed = (day ? 1 : 0) != a.terrainTimeOfDay;
    a.terrainTimeOfDay = day ? 1 : 0;
    const bool on = GetProgramOptions().options.terrainAmbience == 1;
    if (a.terrainPlaying) {
        // A running stream is changed only when the option is on and day has turned to night or
        // back.
        if (!on || !changed) return;
        sound->CloseSoundStream(a.terrainChannel);
        a.terrainChannel = -1;
        a.terrainPlaying = 0;
    } else if (!on || name.empty()) {
        return;
    }
    const int32_t channel =
        sound->OpenSoundStream("SoundFX\\Terrain\\" + name + ".wav", TerrainPriority);
    if (channel < 0) {
        a.terrainPlaying = 0;
        return;
    }
    sound->StartSoundChannel(channel, -1, 0);
    sound->SetSoundVolume(channel, GetEffectsVolume());
    a.terrainChannel = channel;
    a.terrainPlaying = 1;
}

// Resets the records only; a channel still open has to be given back through StopBattleAmbience
// beforehand.
void ResetBattleAmbience() {
    GetAudioState().ambience = BattleAmbienceState{};
}

void StopBattleAmbience() {
    BattleAmbienceState& a = GetAudioState().ambience;
    SoundSystem* sound = GetAudioState().sound.get();
    if (a.terrainPlaying && a.terrainChannel >= 0 && sound != nullptr) {
        sound->CloseSoundStream(a.terrainChannel);
    }
    Release(a.heartChannel);
    if (SpriteManager* m = GetSpriteManager()) {
        for (AmbientSoundSlot& slot : m->ambient) {
            Release(slot.channel);
            ClearSlot(slot);
        }
        for (AmbientSoundSlot& slot : m->positional) {
            Release(slot.channel);
            ClearSlot(slot);
        }
    }
    // Comes last, because the terrain and heart channel numbers used above are stored in this
    // state.
    a = BattleAmbienceState{};
}
