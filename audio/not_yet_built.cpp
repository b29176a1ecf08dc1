// Operations of the sound and video system that are not built yet, with minimal bodies until
// they are: no side has a hero name, and no video plays.

#include "audio/not_yet_built.h"

#include "audio/sound/audio_state.h"

bool IsActiveSideHeroName(const std::string&) {
    return false;
}
int32_t GetUnitSpellEffectSound(const Unit*) {
    return -1;
}
bool GetBuildingCharacterName(const WorldObject*, std::string&) {
    return false;
}
void OnCharacterVideoEnd(uint8_t) {
    GetAudioState().characterVideo = nullptr;
}

bool IsPortraitVideoPlaying() {
    return false;
}
void ClosePortraitVideo() {}
