#include "audio/sound/audio_state.h"

#include <algorithm>

#include "audio/music/music.h"
#include "audio/sound/sound_view.h"
#include "heroes/not_yet_built.h"
#include "platform/clock/clock.h"
#include "scenario/not_yet_built.h"
#include "world/heroes/hero_block.h"
#include "world/not_yet_built.h"
#include "world/objects/object_registry.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/feature_types.h"
#include "world/types/type_tables_state.h"

namespace {

std::unique_ptr<AudioState>& Holder() {
    static std::unique_ptr<AudioState> state = std::make_unique<AudioState>();
    return state;
}

int32_t ArmyTypeCount() {
    return GetArmyCount();
}
int32_t BuildingTypeCount() {
    return std::max<int32_t>(0, GetBuildingCount());
}
int32_t FeatureTypeCount() {
    return static_cast<int32_t>(GetTypeTablesState().features.records.size());
}
uint32_t ArmyTypeCode(int32_t index) {
    return GetArmyCode(index);
}
uint32_t BuildingTypeCode(int32_t index) {
    return GetBuildingCode(index);
}
uint32_t FeatureTypeCode(int32_t index) {
    return GetFeatureCode(index);
}
uint32_t ProcessTime() {
    return tess::clock::TimeGetTime();
}

}  // namespace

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

SoundSetState::SoundSetState() {
    interfaceSlots.fill(-1);
    movementSounds.fill(-1);
    waterSounds.fill(-1);
    fallingSounds.fill(-1);
    heartbeatSounds.fill(-1);
}

SoundWorldHooks::SoundWorldHooks()
    : viewCenterX(SoundViewCenterX),
      viewCenterY(SoundViewCenterY),
      isCellVisible(SoundCellVisible),
      isPlayMode(IsPlayMode),
      armyTypeCount(ArmyTypeCount),
      buildingTypeCount(BuildingTypeCount),
      featureTypeCount(FeatureTypeCount),
      armyTypeCode(ArmyTypeCode),
      buildingTypeCode(BuildingTypeCode),
      featureTypeCode(FeatureTypeCode),
      localHeroCode(GetLocalHeroCode),
      localSideUnitLimit(GetLocalSideUnitLimit),
      timeMs(ProcessTime) {}

AudioState::~AudioState() {
    // The serving thread must never outlive the state it reads.
    StopMusicServer(music);
}

AudioState& GetAudioState() {
    return *Holder();
}

void ResetAudioState() {
    auto& holder = Holder();
    holder.reset();
    holder = std::make_unique<AudioState>();
}
