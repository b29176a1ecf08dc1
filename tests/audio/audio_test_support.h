// A fresh sound state on the silent device, with short synthesised sounds in loose files and in
// the sound archives of a temporary working folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/sound/audio_state.h"
#include "platform/sound/null_sound_device.h"

std::vector<uint8_t> ToneWave(int frames, int channels = 1);

class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the sound system on a new silent device (a recording one unless `autoFinish`).
    SoundSystem& MakeSoundSystem(int32_t channels = 16, uint8_t enabled = 1, bool open = true,
                                 bool autoFinish = false);
    // Writes a loose WAV file in the working folder; its name.
    std::string WriteSound(const std::string& name, int frames = 64);
    // Puts WAV members of these names into "SoundFX.rsq" (effects) or
    // "English\GameSpeech.rsq" (speech) and opens both archives.
    void MakeArchives(const std::vector<std::string>& effects,
                      const std::vector<std::string>& speech);

    SoundSystem* sound = nullptr;
    tess::sound::NullSoundDevice* device = nullptr;
    std::filesystem::path folder;
    std::filesystem::path oldFolder;
};
