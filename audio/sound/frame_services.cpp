// The sound operations the frame calls at start-up, in its loop and at shutdown, on the one
// program-wide sound system.
#include "audio/sound/audio_state.h"
#include "audio/sound/sound_system.h"

// The old system is destroyed before the new one is built; a plain assignment would construct the
// new one while the old one still existed.
bool CreateSoundSystem(int channels, uint8_t soundEnabled) {
    AudioState& state = GetAudioState();
    state.sound.reset();
    state.sound = std::make_unique<SoundSystem>(channels, soundEnabled);
    return state.sound != nullptr;
}

// The state keeps ownership. The pointer is null before creation and dangles once
// CreateSoundSystem or DeleteSoundSystem has run.
SoundSystem* GetSoundSystem() {
    return GetAudioState().sound.get();
}

void DeleteSoundSystem() {
    GetAudioState().sound.reset();
}

// A null system answers -1, and the void operations below do nothing for one, so the frame can
// call them without a sound system.
int OpenSoundOutput(SoundSystem* sound, int mode, int device, SampleFinishedCallback callback) {
    return sound ? sound->OpenSoundOutput(mode, device, callback) : -1;
}

void Select3DProvider(SoundSystem* sound, const std::string& provider) {
    if (sound) sound->Select3DProvider(provider);
}

void SetEaxEnvironment(SoundSystem* sound, int environment) {
    if (sound) sound->SetEaxEnvironment(environment);
}

void SetEaxEnabled(SoundSystem* sound, uint8_t enabled) {
    if (sound) sound->SetEaxEnabled(enabled);
}

void ShutdownSoundSystem(SoundSystem* sound) {
    if (sound) sound->ShutdownSoundSystem();
}

void PauseAllSounds(SoundSystem* sound, uint8_t pause) {
    if (sound) sound->PauseAllSounds(pause);
}

void ReapFinishedSounds(SoundSystem* sound) {
    if (sound) sound->ReapFinishedSounds();
}
