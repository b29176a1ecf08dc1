// The world's answers to what the sound service reads of it: the type tables' sizes and codes,
// the local hero's figure and the local side's unit limit.
#include <algorithm>

#include "audio/sound/sound_world_source.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/sides/side_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/feature_types.h"
#include "world/types/type_tables_state.h"

namespace {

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

}  // namespace

void InstallSoundWorldSource() {
    SoundWorldSource& source = GetSoundWorldSource();
    source.armyTypeCount = ArmyTypeCount;
    source.buildingTypeCount = BuildingTypeCount;
    source.featureTypeCount = FeatureTypeCount;
    source.armyTypeCode = ArmyTypeCode;
    source.buildingTypeCode = BuildingTypeCode;
    source.featureTypeCode = FeatureTypeCode;
    source.localHeroCode = GetLocalHeroCode;
    source.localSideUnitLimit = GetLocalSideUnitLimit;
}
