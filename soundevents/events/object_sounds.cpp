/*
 * Turns what happens to units, buildings and features into sounds. PlayUnitAcknowledge mostly just
 * leaves request flags on the sprite, and the unit and building sound steps later take those flags
 * and play them, so such an event is not heard until the sprite's next step. Voices wait on guard
 * counters that keep them apart, and a hero's own file is tried before the catalogue. Loops store
 * their channel in the sprite and give it back out of hearing, while movement loops go through the
 * ambient slots. Impact, lord and feature sounds skip the flags and are played directly.
 */
#include "soundevents/events/object_sounds.h"

#include "audio/sound/audio_state.h"
#include "audio/sound/positional_sound.h"
#include "audio/sound/sound_catalogue.h"
#include "audio/video/video_player.h"
#include "frame/system/random_numbers.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/options_record.h"
#include "soundevents/ambience/ambience.h"
#include "soundevents/battle_sound_queries.h"
#include "terrain/grid/terrain_view.h"
#include "world/buildings/building.h"
#include "world/combat/statuses.h"
#include "world/heroes/hero_block.h"
#include "world/objects/world_object.h"
#include "world/placement/object_placement.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/unit_figure_pickup.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/feature_types.h"
#include "world/types/type_records.h"
#include "world/units/effect_list.h"
#include "world/units/unit.h"

namespace ss = sprite_sound;

namespace {

// Fixed sounds of the battle set, cached under these ids.
constexpr int32_t BuildSound = 8;
constexpr int32_t FallingSounds[2] = {55, 56};

// A counter must be above its guard, so a guard of 90 refuses at 90 and accepts at 91.
constexpr int32_t VoiceGuard = 90;
constexpr int32_t DeathBlowGuard = 30;
constexpr int32_t ReadyGuard = 15;
constexpr int32_t StepsPerCollect = 10;

SoundSystem* Sound() {
    SoundSystem* s = GetAudioState().sound.get();
    return s != nullptr && s->enabled ? s : nullptr;
}

bool PlayMode() {
    const SoundWorldHooks& w = GetAudioState().world;
    return w.isPlayMode != nullptr && w.isPlayMode() != 0;
}

int VoiceLevel() {
    return GetProgramOptions().options.voiceLevel;
}

int32_t EffectsVolume() {
    return GetEffectsVolume();
}

PositionalSoundState& Counters() {
    return GetAudioState().positional;
}

// The sprite must not be null; the kind test has to come before the cast, since other objects are
// no units.
Unit* UnitOfSprite(MapSprite* sprite) {
    WorldObject* o = sprite->owner;
    return o != nullptr && o->kind == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
}

// movementValue is unsigned, and its 0xFFFF for no event reads as -1 through this cast.
int16_t AmbientEvent(const SpriteSoundState& s) {
    return static_cast<int16_t>(s.movementValue);
}

// Where a voice sits between the speakers and how loud it is.
enum class Placement { Fixed, Screen };

// Fixed ignores the distance and plays at the full effects volume; Screen takes the volume from
// the table by distance.
void Place(SoundSystem& sound, int32_t channel, const MapSprite* sprite, Placement placement) {
    const PositionalSoundState& p = Counters();
    if (placement == Placement::Fixed) {
        sound.SetSoundPan(channel, p.pan[GetFixedSoundPanIndex(sprite->cellX)]);
        sound.SetSoundVolume(channel, EffectsVolume());
    } else {
        sound.SetSoundPan(channel, p.pan[GetSoundPanIndex(sprite->cellX)]);
        sound.SetSoundVolume(channel,
                             p.distanceVolume[GetSoundDistance(sprite->cellX, sprite->cellY)]);
    }
}

// Loads a cached sound id into a channel and plays it once; the channel frees itself at the end.
void PlayOnce(SoundSystem& sound, int32_t soundId, int32_t priority, const MapSprite* sprite,
              Placement placement) {
    // Missing ids (-1) and failed loads end quietly, so callers can pass a catalogue result
    // straight on.
    if (soundId < 0) return;
    const int32_t channel = sound.LoadSoundChannel(soundId, priority, 0, 0);
    if (channel < 0) return;
    sound.StartSoundChannel(channel, 0, 1);
    Place(sound, channel, sprite, placement);
}

void PlayCatalogOnce(SoundSystem& sound, int32_t category, int32_t index, int32_t variant,
                     const char* heroName, int32_t priority, const MapSprite* sprite,
                     Placement placement) {
    PlayOnce(sound, GetCatalogSound(category, index, variant, 0, heroName), priority, sprite,
             placement);
}

// The name a hero speaks with: a hero carrying its own name.
bool IsNamedHero(const Unit* unit) {
    return unit != nullptr && unit->IsHero() && unit->record.U8(unit_record::CustomValues) != 0 &&
           !unit->record.Name().empty();
}

// Army types fill the indices below the army count, so anything from there on is treated as a hero
// type.
bool IsHeroType(const MapSprite* sprite) {
    return sprite->typeIndex >= GetArmyCount();
}

// A voice file the player put in the hero's folder, played instead of the catalogue's; false
// when there is none.
bool PlayCustomVoice(SoundSystem& sound, const MapSprite* sprite, const Unit* unit,
                     const std::string& file, Placement placement) {
    // False at any step sends PlayUnitVoice on to the catalogue, even for a file that exists but
    // does not start.
    if (unit == nullptr || !IsHeroType(sprite)) return false;
    const std::string name = unit->record.Name();
    if (name.empty() || !IsActiveSideHeroName(name)) return false;
    const std::string path = CustomVoicePath(name, file);
    // The empty path is tested first, so a name rejected by CustomVoicePath is not used to look up
    // a folder.
    if (path.empty() || !tess::files::IsFolder("UserData\\" + name) ||
        !tess::files::CanOpenForReading(path)) {
        return false;
    }
    const PositionalSoundState& p = Counters();
    const bool fixed = placement == Placement::Fixed;
    const float pan =
        p.pan[fixed ? GetFixedSoundPanIndex(sprite->cellX) : GetSoundPanIndex(sprite->cellX)];
    const int32_t volume =
        fixed ? EffectsVolume() : p.distanceVolume[GetSoundDistance(sprite->cellX, sprite->cellY)];
    return sound.PlaySoundFile(path, 0, 0, pan, volume, SoundSourceLooseFile) >= 0;
}

int RollVariant(const MapSprite* sprite, const Unit* unit) {
    const ArmyTypeRecord* type = FindArmyType(sprite->code);
    // An unknown type has no voices, giving variant 0 unless the hero rule applies.
    const int count = type != nullptr ? type->U16(ArmyField::VoiceCount) : 0;
    // The die is rolled whatever the count, so each call uses up one random roll.
    return VoiceVariant(count, IsHeroType(sprite) || IsNamedHero(unit), RollDice(1, 100, 0));
}

// A Select, Order, Conversion or death-blow voice: the hero's own file, else the catalogue's.
void PlayUnitVoice(SoundSystem& sound, MapSprite* sprite, int32_t category, int variant,
                   const std::string& file, int32_t priority, Placement placement) {
    Unit* unit = UnitOfSprite(sprite);
    if (PlayCustomVoice(sound, sprite, unit, file, placement)) return;
    // Kept in a local string because the catalogue gets a pointer into it; an unnamed unit passes
    // null.
    const std::string heroName = IsNamedHero(unit) ? unit->record.Name() : std::string();
    PlayCatalogOnce(sound, category, sprite->typeIndex, variant,
                    heroName.empty() ? nullptr : heroName.c_str(), priority, sprite, placement);
}

// Reads and clears in one go, so a request is served once at most.
bool TakePending(uint8_t& flag) {
    const bool was = flag != 0;
    flag = 0;
    return was;
}

// The counter starts again only on success; a refused voice does not lengthen the wait.
bool TakeVoiceTurn(int32_t& counter, int32_t guard) {
    if (counter <= guard) return false;
    counter = 0;
    return true;
}

// Works on the sound system itself rather than through Sound(), so a loop is released even after
// sound has been switched off.
void ReleaseChannel(int32_t& channel) {
    if (channel >= 0) {
        if (SoundSystem* sound = GetAudioState().sound.get()) sound->ReleaseSoundChannel(channel);
    }
    channel = -1;
}

void StopSpellLoop(SpriteSoundState& s) {
    ReleaseChannel(s.values2[ss::SpellLoopChannel]);
    s.values2[ss::SpellLoopSound] = -1;
}

// The movement sound lives in one of the ambient slots; the slot gives its channel back.
void FreeMovementChannel(MapSprite* sprite) {
    SpriteSoundState& s = sprite->sound;
    // A channel outside the slots is not touched by DropAmbientSlot and is released here.
    if (!DropAmbientSlot(sprite)) ReleaseChannel(s.channel);
    s.channel = -1;
}

// Records the wanted movement sound for PlayUnitSoundStep, which claims the slot. The channel
// itself is touched here only to give it back, when the event changes from 1 or the flag is 0.
void MovementEvent(MapSprite* sprite, int flag, int event) {
    SpriteSoundState& s = sprite->sound;
    if (flag == 1 && s.movementState) {
        if (event == AmbientEvent(s)) {
            s.movementRequest = 1;
            return;
        }
        // State without a channel means no loop is running, so clearing the state lets the next
        // step claim a slot afresh.
        if (s.channel < 0) {
            s.movementRequest = 1;
            s.movementState = 0;
            return;
        }
        if (AmbientEvent(s) != 1) return;
        FreeMovementChannel(sprite);
        s.movementState = 0;
        s.movementRequest = 1;
        s.movementValue = static_cast<uint16_t>(event);
        return;
    }
    if (flag != 0) {
        s.movementRequest = static_cast<uint8_t>(flag);
        s.movementValue = static_cast<uint16_t>(event);
        return;
    }
    if (s.channel >= 0 && AmbientEvent(s) == 1) FreeMovementChannel(sprite);
    s.movementState = 0;
    s.movementRequest = 0;
    s.movementValue = 0xFFFF;
    s.channel = -1;
}

void UpdateSpellLoopSound(SoundSystem& sound, MapSprite* sprite) {
    SpriteSoundState& s = sprite->sound;
    if (!IsSoundInRange(sprite->cellX, sprite->cellY) ||
        !IsSoundHeard(sprite->cellX, sprite->cellY, sprite->visible)) {
        // The SpellLoop byte stays set, so the loop is started again once the sprite is back in
        // hearing.
        ReleaseChannel(s.values2[ss::SpellLoopChannel]);
        return;
    }
    int32_t& channel = s.values2[ss::SpellLoopChannel];
    if (channel >= 0) {
        GetCatalogSound(CatSpellEffect, s.values2[ss::SpellLoopSound], 0, 0, nullptr);
        Place(sound, channel, sprite, Placement::Screen);
        return;
    }
    const Unit* unit = UnitOfSprite(sprite);
    // -1 means no spell with a loop; nothing is stored, and the question is put again at the next
    // step.
    const int32_t number = unit != nullptr ? AskUnitSpellEffectSound(unit) : -1;
    if (number < 0) return;
    const int32_t id = GetCatalogSound(CatSpellEffect, number, 0, 0, nullptr);
    if (id < 0) return;
    channel = sound.LoadSoundChannel(id, 70, 0, 1);
    if (channel < 0) return;
    s.values2[ss::SpellLoopSound] = number;
    Place(sound, channel, sprite, Placement::Screen);
    sound.StartSoundChannel(channel, -1, 0);
}

// The building's character video, shown beside the control panel while the battle runs; the
// battle screen's end callback forgets it.
void ShowCharacterVideo(const std::string& name) {
    const std::string path = CharacterVideoPath(name);
    if (path.empty() || !tess::files::CanOpenForReading(path)) return;
    AudioState& audio = GetAudioState();
    if (audio.characterVideo != nullptr) {
        VideoPlayer* earlier = audio.characterVideo;
        // Cleared before the close, so that code run by the close does not find the old player
        // here.
        audio.characterVideo = nullptr;
        VideoClose(earlier, 0);
    }
    VideoPlayer* player = VideoInit(
        path, VideoPreload | VideoDeleteOnRemove | VideoCallEnd | VideoRedrawOnClose, nullptr);
    if (player == nullptr) return;
    SetVideoEndCallback(player, GetBattleSoundQueries().characterVideoEnded);
    const TerrainView* view = GetTerrainView();
    // The video's place depends on the view: (480, 640) at a width of 1024, otherwise (365, 475).
    const bool wide = view != nullptr && view->viewWidth == 1024;
    const int32_t x = wide ? 480 : 365;
    const int32_t y = wide ? 640 : 475;
    const BattleSoundQueries& queries = GetBattleSoundQueries();
    if (queries.characterVideoStarting != nullptr) queries.characterVideoStarting(x, y);
    if (!VideoPlay(player, x, y, 1, 0, 0)) {
        // The player is stored in the audio state only after a successful start, so it has to be
        // deleted here.
        delete player;
        // Nothing plays: the panel gets its rectangle back at once.
        if (queries.characterVideoEnded != nullptr) queries.characterVideoEnded(0);
        return;
    }
    audio.characterVideo = player;
    audio.characterVideoPlaying = 1;
    if (queries.characterVideoStarted != nullptr) queries.characterVideoStarted();
}

void PlayBuildingSelectSound(SoundSystem& sound, BuildingSprite* sprite) {
    // The turn covers the video as well: a selection too soon after another voice brings neither.
    if (!TakeVoiceTurn(Counters().voiceCounter, VoiceGuard)) return;
    std::string character;
    if (AskGameRunState() == 2 && GetBuildingCharacterName(sprite->owner, character)) {
        ShowCharacterVideo(character);
    }
    // A building still under construction answers with the building noise in place of its own
    // sound.
    if (!IsBuildingFinished(sprite->owner)) {
        PlayOnce(sound, BuildSound, 100, sprite, Placement::Fixed);
        return;
    }
    PlayCatalogOnce(sound, CatBuilding, FindBuildingCfgIndex(sprite->code), 0, nullptr, 100, sprite,
                    Placement::Fixed);
}

// Buildings use movementState to mark a running loop; their channel belongs to the sprite and not
// to an ambient slot.
void UpdateBuildingAmbience(SoundSystem& sound, BuildingSprite* sprite) {
    SpriteSoundState& s = sprite->sound;
    if (!IsSoundInRange(sprite->cellX, sprite->cellY) ||
        !IsSoundHeard(sprite->cellX, sprite->cellY, sprite->visible)) {
        // Out of range the looping channel is given back.
        ReleaseChannel(s.channel);
        s.movementState = 0;
        return;
    }
    const int32_t id =
        GetCatalogSound(CatBuildingAmbience, FindBuildingCfgIndex(sprite->code), 0, 0, nullptr);
    if (!s.movementState) {
        if (id < 0) return;
        const int32_t channel = sound.LoadSoundChannel(id, 70, 0, 1);
        if (channel < 0) return;
        s.channel = channel;
        s.movementState = 1;
        sound.StartSoundChannel(channel, -1, 0);
    }
    if (s.channel >= 0) Place(sound, s.channel, sprite, Placement::Screen);
}

}  // namespace

// Turns a roll of 1 to 100 into a voice number, with later voices rarer: of four, 45 gives 1, 80
// gives 2, 92 gives 3 and 93 gives 4. A count outside 1 to 4 gives 0.
int VoiceVariant(int voiceCount, bool heroVoices, int roll) {
    if (heroVoices) voiceCount = 4;
    switch (voiceCount) {
        case 1:
            return 1;
        case 2:
            return roll <= 55 ? 1 : 2;
        case 3:
            return roll <= 50 ? 1 : roll <= 90 ? 2 : 3;
        case 4:
            return roll <= 45 ? 1 : roll <= 80 ? 2 : roll <= 92 ? 3 : 4;
        default:
            return 0;
    }
}

std::string CustomVoicePath(const std::string& name, const std::string& file) {
    // Both parts must pass as file names, or the result is empty, which callers test for. Name
    // "Hero" and file "Order2" give UserData\Hero\Order2.wav.
    if (!tess::files::IsSafeFileName(name) || !tess::files::IsSafeFileName(file)) return {};
    return "UserData\\" + name + "\\" + file + ".wav";
}

std::string CharacterVideoPath(const std::string& name) {
    if (!tess::files::IsSafeFileName(name)) return {};
    return "Characters\\" + name + ".bik";
}

void PlayUnitAcknowledge(MapSprite* sprite, int flag, int event) {
    if (sprite == nullptr) return;
    // These events pass even with sound off, because they change the movement record; a missed
    // stop would leave the sprite asking for a loop later.
    const bool movementKeepsGoing = event == 1 || event == 2 || event == -1;
    if (!movementKeepsGoing && (Sound() == nullptr || !PlayMode() || AskCutSceneLoaded())) return;
    SpriteSoundState& s = sprite->sound;
    const int voices = VoiceLevel();
    // At the lower voice level about two acknowledgements in five are spoken.
    const auto sometimes = [voices] { return voices >= 2 || RollDice(1, 5, 0) <= 2; };
    switch (event) {
        case 4:
        case 5:
            // The die is thrown only at voice level 1, as the tests stop early otherwise.
            if (voices > 0 && sometimes()) s.eventRequests[event == 4 ? ss::Select : ss::Order] = 1;
            return;
        case 6:
            if (voices > 0) s.eventRequests[ss::Ready] = 1;
            return;
        case 10:
            if (voices <= 0) return;
            if (flag == 1) {
                s.bytes[ss::SpellLoop] = 1;
            } else if (flag == 0) {
                s.bytes[ss::SpellLoop] = 0;
                StopSpellLoop(s);
            }
            return;
        case 11:
        case 12:
            if (voices > 0 && AskGameRunState() == 2) {
                s.eventRequests[event == 11 ? ss::DeathBlow : ss::UnitAmbience] = 1;
            }
            return;
        case 13: {
            if (voices <= 0) return;
            const Unit* unit = UnitOfSprite(sprite);
            // A hero's unit sprite speaks its Conversion voice here, and the rest use the Build
            // voice.
            const bool hero =
                sprite->spriteClass == SpriteClassUnit && unit != nullptr && unit->IsHero();
            s.eventRequests[hero ? ss::Conversion : ss::Build] = 1;
            return;
        }
        case 14:
            if (voices > 0) s.eventRequests[ss::CantBuild] = 1;
            return;
        case 15:
            if (voices > 0) s.eventRequests[ss::Conversion] = 1;
            return;
        // Fire and collapse are noises and not voices, so the voice level is not asked.
        case 7:
            s.eventRequests[ss::BurningStarts] = 1;
            return;
        case 8:
            s.bytes[ss::BurningStops] = 1;
            return;
        case 9:
            s.bytes[ss::Collapse] = 1;
            return;
        default:
            // Movement events 1, 2 and -1 end up here, as does each number without a case.
            MovementEvent(sprite, flag, event);
            return;
    }
}

void PlayUnitSoundStep(UnitSprite* sprite) {
    if (sprite == nullptr) return;
    SpriteSoundState& s = sprite->sound;
    // Counted ahead of the sound test, because the hero has to collect items with sound off too.
    // The counter passes 10 at the eleventh step.
    if (++s.stepCounter > StepsPerCollect) {
        s.stepCounter = 0;
        const Unit* unit = UnitOfSprite(sprite);
        if (unit != nullptr && unit->IsHero() && unit->owner == LocalSide() &&
            unit->GetHitPoints() > 0) {
            PickUpNearbyItem(sprite->cellX, sprite->cellY);
        }
    }
    SoundSystem* sound = Sound();
    if (sound == nullptr || !PlayMode()) return;
    ++sprite->soundCounter;
    PositionalSoundState& counters = Counters();
    const int typeIndex = sprite->typeIndex;
    if (TakePending(s.eventRequests[ss::Conversion])) {
        PlayUnitVoice(*sound, sprite, CatConversion, 0, "Conversion", 130, Placement::Fixed);
    }
    if (TakePending(s.eventRequests[ss::Build])) {
        PlayCatalogOnce(*sound, CatBuildVoice, typeIndex, 0, nullptr, 130, sprite,
                        Placement::Fixed);
    }
    if (TakePending(s.eventRequests[ss::CantBuild])) {
        PlayCatalogOnce(*sound, CatBuildVoice, typeIndex, 1, nullptr, 130, sprite,
                        Placement::Fixed);
    }
    if (TakePending(s.eventRequests[ss::UnitAmbience])) {
        PlayCatalogOnce(*sound, CatUnitAmbience, typeIndex, 0, nullptr, 10, sprite,
                        Placement::Screen);
    }
    // Taken before the turn is asked for, so a refused request is dropped and not saved up, and
    // without a request the counter stays untouched.
    if (TakePending(s.eventRequests[ss::DeathBlow]) &&
        TakeVoiceTurn(counters.voiceCounter, DeathBlowGuard)) {
        PlayUnitVoice(*sound, sprite, CatDeathBlow, 0, "Deathblow", 30, Placement::Screen);
    }
    if (TakePending(s.eventRequests[ss::Select]) &&
        TakeVoiceTurn(counters.voiceCounter, VoiceGuard)) {
        // One roll serves both sources, so variant 2 means Select2.wav in the hero's folder or
        // variant 2 of the catalogue.
        const int variant = RollVariant(sprite, UnitOfSprite(sprite));
        PlayUnitVoice(*sound, sprite, CatSelectVoice, variant, "Select" + std::to_string(variant),
                      100, Placement::Fixed);
    }
    if (TakePending(s.eventRequests[ss::Order]) &&
        TakeVoiceTurn(counters.voiceCounter, VoiceGuard)) {
        const int variant = RollVariant(sprite, UnitOfSprite(sprite));
        PlayUnitVoice(*sound, sprite, CatOrderVoice, variant, "Order" + std::to_string(variant),
                      100, Placement::Fixed);
    }
    // Ready voices wait on a counter of their own, so they do not use up the turn of select and
    // order voices.
    if (TakePending(s.eventRequests[ss::Ready]) &&
        TakeVoiceTurn(counters.readyCounter, ReadyGuard)) {
        PlayCatalogOnce(*sound, CatReadyVoice, typeIndex, 0, nullptr, 100, sprite,
                        Placement::Fixed);
    }
    if (s.bytes[ss::SpellLoop]) UpdateSpellLoopSound(*sound, sprite);

    // The movement sound in the ambient slots.
    if (AmbientEvent(s) == -1) {
        // With no movement event a loop still held is given back, and no claim follows.
        if (s.movementState) FreeMovementChannel(sprite);
        s.movementState = 0;
        return;
    }
    // A request without state has no slot yet; with both set the slot is only refreshed.
    if (s.movementRequest && !s.movementState) {
        ClaimAmbientSlot(sprite);
    } else if (s.movementState && s.movementRequest) {
        UpdateAmbientSlot(sprite);
    }
}

void PlayBuildingSoundStep(BuildingSprite* sprite) {
    if (sprite == nullptr) return;
    SoundSystem* sound = Sound();
    if (sound == nullptr || !PlayMode()) return;
    SpriteSoundState& s = sprite->sound;
    if (TakePending(s.eventRequests[ss::Select])) PlayBuildingSelectSound(*sound, sprite);
    const BuildingTypeRecord* type = FindBuildingType(sprite->code);
    if (type != nullptr && type->U8(BuildingField::AmbienceFlag) != 0) {
        UpdateBuildingAmbience(*sound, sprite);
    }
    // This flag is only read, not taken, so the fire loop is refreshed or retried at each step
    // while the building burns.
    if (s.eventRequests[ss::BurningStarts]) StartBuildingFireSound(sprite);
    // A stop asked for in the same step as a start wins, as it is handled second.
    if (TakePending(s.bytes[ss::BurningStops])) {
        s.eventRequests[ss::BurningStarts] = 0;
        StopBuildingFireSound(sprite);
    }
    // The flag is cleared first, so a collapse out of range is not heard later.
    if (TakePending(s.bytes[ss::Collapse]) && IsSoundInRange(sprite->cellX, sprite->cellY)) {
        // The bonus of -1 turns a roll of 1 or 2 into index 0 or 1.
        PlayOnce(*sound, FallingSounds[RollDice(1, 2, -1)], 141, sprite, Placement::Screen);
    }
}

void PlayLordVoice(int event) {
    SoundSystem* sound = Sound();
    if (sound == nullptr) return;
    const Unit* hero = GetSideHeroUnit(LocalSide());
    // Without the hero's sprite there is no cell to take pan and volume from.
    if (hero == nullptr || hero->sprite == nullptr) return;
    int variant = 0;
    std::string file = "Mana";
    if (event == 0) {
        const int roll = RollDice(1, 100, 0);
        variant = roll <= 50 ? 1 : roll <= 90 ? 2 : 3;
        file = "Spell" + std::to_string(variant);
    }
    const MapSprite* sprite = hero->sprite;
    const std::string name = AskCurrentHeroName();
    const std::string path = CustomVoicePath(name, file);
    if (!path.empty() && tess::files::IsFolder("UserData\\" + name) &&
        tess::files::CanOpenForReading(path)) {
        const PositionalSoundState& p = Counters();
        // Only a file that really starts ends the call; otherwise the catalogue sound follows.
        if (sound->PlaySoundFile(path, 0, 0, p.pan[GetSoundPanIndex(sprite->cellX)],
                                 p.distanceVolume[GetSoundDistance(sprite->cellX, sprite->cellY)],
                                 SoundSourceLooseFile) >= 0) {
            return;
        }
    }
    PlayCatalogOnce(*sound, event == 0 ? CatLordSpell : CatLordMana, 0, variant, nullptr, 140,
                    sprite, Placement::Screen);
}

void PlayImpactSound(MapSprite* sprite) {
    if (sprite == nullptr || GetProgramOptions().options.objectSounds == 0) return;
    SoundSystem* sound = Sound();
    if (sound == nullptr || !IsSoundInRange(sprite->cellX, sprite->cellY) ||
        !IsSoundHeard(sprite->cellX, sprite->cellY, sprite->visible)) {
        return;
    }
    Unit* unit = UnitOfSprite(sprite);
    if (unit == nullptr) return;
    const int kind = GetImpactSoundKind(unit);
    int variant = 0;
    // Only kinds 0 to 2 and 14 choose a variant; the others use variant 0.
    if (kind >= 0 && kind <= 2) {
        variant = GetSoundVariant(unit);
    } else if (kind == 14) {
        variant = unit->Code() == tess::bytes::FourCC("AFGX") ? 1 : 0;
    }
    PlayCatalogOnce(*sound, CatAttackImpact, kind, variant, nullptr, 30, sprite, Placement::Screen);
}

void UpdateFeatureAmbience(FeatureSprite* sprite) {
    if (sprite == nullptr || GetProgramOptions().options.terrainAmbience == 0) return;
    const FeatureTypeRecord* type = FindFeatureType(sprite->code);
    if (type == nullptr || type->U8(FeatureField::AmbienceFlag) == 0) return;
    SoundSystem* sound = Sound();
    if (sound == nullptr) return;
    SpriteSoundState& s = sprite->sound;
    if (!IsSoundInRange(sprite->cellX, sprite->cellY) ||
        !IsSoundHeard(sprite->cellX, sprite->cellY, sprite->visible)) {
        ReleaseChannel(s.channel);
        s.movementState = 0;
        return;
    }
    const int32_t id =
        GetCatalogSound(CatFeatureAmbience, FindFeatureCfgIndex(sprite->code), 0, 0, nullptr);
    if (id < 0) return;
    if (sprite->value1 == 0) {
        // A steady ambience: one looping channel, placed anew each pass.
        if (!s.movementState) {
            const int32_t channel = sound->LoadSoundChannel(id, 70, 0, 1);
            if (channel < 0) return;  // tried again at the next pass
            s.channel = channel;
            s.movementState = 1;
            sound->StartSoundChannel(channel, -1, 0);
        }
        if (s.channel >= 0) Place(*sound, s.channel, sprite, Placement::Screen);
        return;
    }
    // A sound now and then: once each time the interval has passed.
    const SoundWorldHooks& w = GetAudioState().world;
    const uint32_t now = w.timeMs != nullptr ? w.timeMs() : 0;
    const uint32_t next = static_cast<uint32_t>(s.value1);
    // The signed difference survives a wrap of the timer: now 5 against next 0xFFFFFFF0 gives 21,
    // so the sound is due. The value -1 means no time has been set.
    if (s.value1 != -1 && static_cast<int32_t>(now - next) <= 0) return;
    // Set before playing, so a failed load waits for the next interval too.
    s.value1 = static_cast<int32_t>(now + static_cast<uint32_t>(sprite->value1));
    PlayOnce(*sound, id, 70, sprite, Placement::Screen);
}

void ReleaseSpriteSounds(MapSprite* sprite) {
    if (sprite == nullptr) return;
    SpriteSoundState& s = sprite->sound;
    // DropAmbientSlot releases a channel held by a slot, so only one outside the slots is released
    // directly.
    if (s.channel >= 0 && !DropAmbientSlot(sprite)) ReleaseChannel(s.channel);
    s.channel = -1;
    StopSpellLoop(s);
    if (sprite->spriteClass == SpriteClassBuilding && s.eventRequests[ss::BurningStarts]) {
        StopBuildingFireSound(sprite);
    }
    s.movementState = 0;
    s.movementRequest = 0;
    // Marks no movement event, so a later unit step does not claim a slot for this sprite.
    s.movementValue = 0xFFFF;
}
