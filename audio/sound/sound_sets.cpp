/*
 * Loads and frees the sounds with fixed ids: the menu, slider and interface sets, each kept ready
 * on channels in numbered slots, and the battle set, which is cached by id only. A flag per set
 * makes repeated loads and frees harmless, and without a sound system the three slot sets stay
 * marked as not loaded so that a later call can load them. LoadGameSounds also starts the sound
 * catalogue, and FreeGameSounds ends it.
 */
#include "audio/sound/sound_sets.h"

#include <algorithm>
#include <vector>

#include "audio/sound/audio_state.h"
#include "audio/sound/positional_sound.h"
#include "audio/sound/sound_catalogue.h"

namespace {

constexpr int32_t InterfacePriority = 20;

struct FixedSound {
    int32_t id;
    const char* file;
    int32_t slot;
};

constexpr FixedSound MenuSet[] = {
    {21, "Error.wav", 33}, {0, "Boom.wav", 0}, {3, "NewClick.wav", 1}};
// Id 3 has no file because the menu set caches it, so the menu sounds must be loaded first for
// slot 11 to get its channel.
constexpr FixedSound InterfaceSet[] = {
    {4, "Highlight.wav", 2}, {5, "HighlightL.wav", 3}, {6, "HighlightR.wav", 4},
    {9, "Fade.wav", 5},      {10, "StatPop.wav", 6},   {3, nullptr, 11},
    {19, "FthSoft.wav", 15}, {1, "PageTurn.wav", 28},  {2, "PageTurn2.wav", 29}};
// Movement sounds by sound set 0 to 11.
constexpr FixedSound MovementSet[] = {
    {49, "Walk.wav", 0}, {44, "Stomp.wav", 1},    {47, "Trot.wav", 2},   {30, "Flap.wav", 3},
    {40, "Soar.wav", 4}, {43, "Splash.wav", 5},   {48, "Wagon.wav", 6},  {35, "Pad.wav", 7},
    {28, "Fire.wav", 8}, {41, "Sparkles.wav", 9}, {26, "Clank.wav", 10}, {37, "Skeleton.wav", 11}};
// These are exactly the ids LoadGameSounds caches outside the editor; a sound added there must be
// added here too or it stays cached.
constexpr int32_t PlayOnlyIds[] = {26, 28, 30, 35, 37, 38, 39, 40, 41, 43, 44,
                                   47, 48, 49, 52, 53, 54, 55, 56, 57, 58};

SoundSetState& Sets() {
    return GetAudioState().sets;
}

SoundSystem* Sound() {
    return GetAudioState().sound.get();
}

// A null file skips the caching and only takes a channel for an id that another set has cached.
void LoadIntoSlot(SoundSystem& sound, const FixedSound& s) {
    if (s.file) sound.CacheSound(s.file, s.id, SoundSourceEffects);
    Sets().interfaceSlots[s.slot] = sound.LoadSoundChannel(s.id, InterfacePriority, 0, 1);
}

// The slot goes back to -1 so that later volume changes and a second free pass it by.
void FreeSlot(SoundSystem& sound, int32_t slot) {
    int32_t& channel = Sets().interfaceSlots[slot];
    if (channel >= 0) sound.ReleaseSoundChannel(channel);
    channel = -1;
}

void SetSlotVolume(int32_t slot) {
    SoundSystem* sound = Sound();
    const int32_t channel = Sets().interfaceSlots[slot];
    if (sound && channel != -1) sound->SetSoundVolume(channel, GetEffectsVolume());
}

// Answers -1 when the file cannot be cached, so the sound tables never hold an id that failed to
// load.
int32_t CacheFixed(SoundSystem& sound, int32_t id, const char* file) {
    return sound.CacheSound(file, id, SoundSourceEffects) >= 0 ? id : -1;
}

}  // namespace

void InitInterfaceSoundSlots() {
    SoundSetState& s = Sets();
    // Filling a second time would lose the numbers of channels still held, which could then not be
    // released.
    if (s.slotsInitialised) return;
    s.interfaceSlots.fill(-1);
    s.slotsInitialised = 1;
}

int32_t GetInterfaceSoundChannel(int32_t slot) {
    if (slot < 0 || slot >= InterfaceSoundSlotCount) return -1;
    return Sets().interfaceSlots[slot];
}

void LoadMenuSounds(uint8_t force) {
    SoundSetState& s = Sets();
    SoundSystem* sound = Sound();
    // Forcing only drops the flag; the set is then loaded again without being freed first.
    if (force) s.menuLoaded = 0;
    if (s.menuLoaded || !sound) return;
    for (const FixedSound& f : MenuSet) sound->CacheSound(f.file, f.id, SoundSourceEffects);
    for (const FixedSound& f : MenuSet)
        s.interfaceSlots[f.slot] = sound->LoadSoundChannel(f.id, InterfacePriority, 0, 1);
    SetMenuSoundVolumes();
    s.menuLoaded = 1;
}

void FreeMenuSounds() {
    SoundSetState& s = Sets();
    SoundSystem* sound = Sound();
    if (!s.menuLoaded || !sound) return;
    // Channels are released before the sounds they were loaded from are unloaded.
    for (int32_t slot : {0, 1, 33}) FreeSlot(*sound, slot);
    for (int32_t id : {0, 3, 21}) sound->UnloadSound(id, 0);
    s.menuLoaded = 0;
}

void LoadSliderSound() {
    SoundSetState& s = Sets();
    SoundSystem* sound = Sound();
    if (s.sliderLoaded || !sound) return;
    LoadIntoSlot(*sound, {20, "SlideOpt.wav", SlotSlider});
    SetSliderSoundVolume();
    s.sliderLoaded = 1;
}

void FreeSliderSound() {
    SoundSetState& s = Sets();
    SoundSystem* sound = Sound();
    if (!s.sliderLoaded || !sound) return;
    FreeSlot(*sound, SlotSlider);
    sound->UnloadSound(20, 0);
    s.sliderLoaded = 0;
}

void LoadInterfaceSounds(uint8_t force) {
    SoundSetState& s = Sets();
    SoundSystem* sound = Sound();
    if (force) s.interfaceLoaded = 0;
    if (s.interfaceLoaded || !sound) return;
    for (const FixedSound& f : InterfaceSet) LoadIntoSlot(*sound, f);
    s.interfaceLoaded = 1;
    // The new channels take the current effect volume here; later changes reach them through
    // RefreshInterfaceSoundVolumes.
    SetInterfaceSoundVolumes();
}

void FreeInterfaceSounds() {
    SoundSetState& s = Sets();
    SoundSystem* sound = Sound();
    if (!s.interfaceLoaded || !sound) return;
    for (int32_t slot : {2, 3, 4, 5, 6, 11, 15, 28, 29}) FreeSlot(*sound, slot);
    // Nine slots but eight ids: id 3 in slot 11 belongs to the menu set, and FreeMenuSounds
    // unloads it.
    for (int32_t id : {4, 5, 6, 9, 10, 19, 1, 2}) sound->UnloadSound(id, 0);
    s.interfaceLoaded = 0;
}

void SetMenuSoundVolumes() {
    for (int32_t slot : {0, 1, 33}) SetSlotVolume(slot);
}

void SetSliderSoundVolume() {
    SetSlotVolume(SlotSlider);
}

void SetInterfaceSoundVolumes() {
    for (int32_t slot : {2, 3, 4, 5, 6, 11, 15, 28, 29}) SetSlotVolume(slot);
}

void RefreshInterfaceSoundVolumes() {
    SetMenuSoundVolumes();
    SetInterfaceSoundVolumes();
    SetSliderSoundVolume();
}

// Returns 1 in every case, even without a sound system; the tables are then sized and the
// catalogue started, but nothing is cached.
int32_t LoadGameSounds(uint8_t editor, int16_t force) {
    SoundSetState& s = Sets();
    if (!force && s.gameLoaded) return 1;
    // Remembered because FreeGameSounds must know whether the play-only sounds were cached.
    s.gameEditor = editor;
    const SoundWorldHooks& world = GetAudioState().world;
    // One entry per type of the battle's tables, so that every type index has its entry.
    const auto size = [](int32_t count) { return static_cast<size_t>(std::max(0, count)); };
    s.armySounds.assign(size(world.armyTypeCount()), -1);
    s.buildingSounds.assign(size(world.buildingTypeCount()), -1);
    s.buildingSounds2.assign(size(world.buildingTypeCount()), -1);
    s.featureSounds.assign(size(world.featureTypeCount()), -1);
    if (SoundSystem* sound = Sound()) {
        if (!editor) {
            CacheFixed(*sound, 52, "Scream.wav");
            CacheFixed(*sound, 53, "Trot.wav");
            CacheFixed(*sound, 54, "Trot.wav");
            for (const FixedSound& f : MovementSet)
                s.movementSounds[f.slot] = CacheFixed(*sound, f.id, f.file);
            s.waterSounds[0] = CacheFixed(*sound, 38, "SplashMove.wav");
            s.waterSounds[1] = CacheFixed(*sound, 39, "MarshMove.wav");
            s.fallingSounds[0] = CacheFixed(*sound, 55, "Falling0.wav");
            s.fallingSounds[1] = CacheFixed(*sound, 56, "Falling1.wav");
            s.heartbeatSounds[0] = CacheFixed(*sound, 58, "HeartBeatFast.wav");
            s.heartbeatSounds[1] = CacheFixed(*sound, 57, "HeartBeatSlow.wav");
        }
        // These two are cached for the editor as well, so FreeGameSounds unloads them
        // unconditionally.
        CacheFixed(*sound, 7, "Fire.wav");
        CacheFixed(*sound, 8, "Build.wav");
    }
    // On a forced reload the catalogue is already initialised, so this call leaves it and its
    // resident sounds as they are.
    InitSoundCatalogue(40);
    s.gameLoaded = 1;
    return 1;
}

void PlayClickSound() {
    SoundSystem* sound = Sound();
    if (sound) sound->StartSoundChannel(GetInterfaceSoundChannel(SlotMenuClick), 0, 0);
}

void FreeGameSounds() {
    SoundSetState& s = Sets();
    if (!s.gameLoaded) return;
    // The flag drops even without a sound system, so the next LoadGameSounds starts afresh.
    s.gameLoaded = 0;
    if (SoundSystem* sound = Sound()) {
        if (!s.gameEditor)
            for (int32_t id : PlayOnlyIds) sound->UnloadSound(id, 0);
        sound->UnloadSound(7, 0);
        sound->UnloadSound(8, 0);
    }
    // The reset also allows the next LoadGameSounds to initialise the catalogue again.
    ResetSoundCatalogue();
}
