/*
 * Owns the single AudioState and connects the sound code to the game through replaceable
 * functions. A new state's world hooks point at small functions here, which look up the shared
 * view or source when called and pass the question on. View and source live outside the audio
 * state, so what was installed in them survives ResetAudioState. The state itself is created on
 * first use, and its destructor shuts down the music thread.
 */
#include "audio/sound/audio_state.h"

#include <algorithm>

#include "audio/music/music.h"
#include "audio/sound/sound_view.h"
#include "audio/sound/sound_world_source.h"
#include "platform/clock/clock.h"

namespace {

// Kept behind a pointer so that ResetAudioState can replace the whole object.
std::unique_ptr<AudioState>& Holder() {
    static std::unique_ptr<AudioState> state = std::make_unique<AudioState>();
    return state;
}

// The default hooks ask the installed source when they are called, so an audio state made before
// the rooms above install theirs reads them all the same; an entry nobody installed answers 0.
uint8_t SourcePlayMode() {
    // Fetched once into a local, so the entry tested is the entry called; the functions below do
    // the same.
    const auto f = GetSoundWorldSource().isPlayMode;
    return f != nullptr ? f() : 0;
}
int32_t SourceArmyTypeCount() {
    const auto f = GetSoundWorldSource().armyTypeCount;
    return f != nullptr ? f() : 0;
}
int32_t SourceBuildingTypeCount() {
    const auto f = GetSoundWorldSource().buildingTypeCount;
    return f != nullptr ? f() : 0;
}
int32_t SourceFeatureTypeCount() {
    const auto f = GetSoundWorldSource().featureTypeCount;
    return f != nullptr ? f() : 0;
}
uint32_t SourceArmyTypeCode(int32_t index) {
    const auto f = GetSoundWorldSource().armyTypeCode;
    return f != nullptr ? f(index) : 0;
}
uint32_t SourceBuildingTypeCode(int32_t index) {
    const auto f = GetSoundWorldSource().buildingTypeCode;
    return f != nullptr ? f(index) : 0;
}
uint32_t SourceFeatureTypeCode(int32_t index) {
    const auto f = GetSoundWorldSource().featureTypeCode;
    return f != nullptr ? f(index) : 0;
}
uint32_t SourceLocalHeroCode() {
    const auto f = GetSoundWorldSource().localHeroCode;
    return f != nullptr ? f() : 0;
}
int32_t SourceLocalSideUnitLimit() {
    const auto f = GetSoundWorldSource().localSideUnitLimit;
    return f != nullptr ? f() : 0;
}
uint32_t ProcessTime() {
    return tess::clock::TimeGetTime();
}

}  // namespace

// Shared by the three functions below, which fetch it at each call, so a change to the view takes
// effect without rebuilding the hooks.
SoundView& GetSoundView() {
    static SoundView view;
    return view;
}

int32_t SoundViewCenterX() {
    return GetSoundView().centerX();
}

int32_t SoundViewCenterY() {
    return GetSoundView().centerY();
}

bool SoundCellVisible(int32_t x, int32_t y) {
    return GetSoundView().cellVisible(x, y);
}

// The tables start at -1 rather than 0, so code reading them must expect -1 in an entry that has
// not been filled.
SoundSetState::SoundSetState() {
    interfaceSlots.fill(-1);
    movementSounds.fill(-1);
    waterSounds.fill(-1);
    fallingSounds.fill(-1);
    heartbeatSounds.fill(-1);
}

// Gives each of these hooks a function from the start; MusicTick, for one, calls timeMs without
// testing it.
SoundWorldHooks::SoundWorldHooks()
    : viewCenterX(SoundViewCenterX),
      viewCenterY(SoundViewCenterY),
      isCellVisible(SoundCellVisible),
      isPlayMode(SourcePlayMode),
      armyTypeCount(SourceArmyTypeCount),
      buildingTypeCount(SourceBuildingTypeCount),
      featureTypeCount(SourceFeatureTypeCount),
      armyTypeCode(SourceArmyTypeCode),
      buildingTypeCode(SourceBuildingTypeCode),
      featureTypeCode(SourceFeatureTypeCode),
      localHeroCode(SourceLocalHeroCode),
      localSideUnitLimit(SourceLocalSideUnitLimit),
      timeMs(ProcessTime) {}

SoundWorldSource& GetSoundWorldSource() {
    static SoundWorldSource source;
    return source;
}

// Runs before the members are destroyed, so the music state and its thread object are still whole
// here.
AudioState::~AudioState() {
    // The serving thread must never outlive the state it reads.
    StopMusicServer(music);
}

// The reference is good only until the next ResetAudioState, so it should not be kept across one.
AudioState& GetAudioState() {
    return *Holder();
}

void ResetAudioState() {
    auto& holder = Holder();
    // The old state is destroyed first, which stops its music thread before a new state exists.
    // The holder is null meanwhile, so code run by the destructor must not call GetAudioState;
    // StopMusicServer is handed its MusicState instead.
    holder.reset();
    holder = std::make_unique<AudioState>();
}
