// The scenario's answers to the sounds: whether the battle is in play mode, whether a cut-scene is
// loaded and the battle's climate.
#include <string>

#include "audio/sound/sound_world_source.h"
#include "records/loading_progress.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/cutscenes/cut_scene.h"
#include "soundevents/battle_sound_queries.h"

namespace {

std::string ClimateName() {
    return GetBattleState().climateName;
}

}  // namespace

void InstallScenarioBattleSounds() {
    GetSoundWorldSource().isPlayMode = IsPlayMode;
    BattleSoundQueries& queries = GetBattleSoundQueries();
    queries.isCutSceneLoaded = IsCutSceneLoaded;
    queries.climateName = ClimateName;
}
