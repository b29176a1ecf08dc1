// The sound system: one object through which the game plays every effect, voice and stream. It
// owns the sound device, a fixed table of channels (each holds at most one 2D sample, one stream
// or one 3D sample) and a cache of whole sound files under numeric sound ids.
//
// Operations answer -1 and keep an error code in `lastError` instead of failing loudly; a system
// built with sound off has no channels and answers -1 to everything.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/sound_device.h"

using SoundChannelCallback = void (*)(int32_t channel);
using SampleFinishedCallback = SoundChannelCallback;

// Error codes kept in SoundSystem::lastError.
inline constexpr int32_t SoundErrorOutput = 2;
inline constexpr int32_t SoundError3DData = 8;
inline constexpr int32_t SoundErrorBadChannel = 9;
inline constexpr int32_t SoundErrorNoChannel = 11;
inline constexpr int32_t SoundErrorNo3DSample = 15;
inline constexpr int32_t SoundErrorPan3D = 17;
inline constexpr int32_t SoundErrorNotCached = 18;
inline constexpr int32_t SoundErrorNoStream = 19;

inline constexpr int SoundChannelLimit = 30;
inline constexpr int SoundCacheSize = 200;
inline constexpr int ProviderTableSize = 16;

// Where LoadSoundData reads a sound.
enum SoundSource : int32_t {
    SoundSourceEffects = 0,         // "SoundFX.rsq"
    SoundSourceGameSpeech = 1,      // language folder + "GameSpeech.rsq"
    SoundSourceCampaignSpeech = 2,  // language folder + "CampaignSpeech.rsq"
    SoundSourceLooseFile = 3,       // the name is a path
};

struct SoundChannel {
    int32_t cacheSlot = -1;
    uint8_t allocated = 0;
    tess::sound::SoundHandle sample = 0;
    uint8_t started = 0;
    tess::sound::SoundHandle stream = 0;
    uint8_t isStream = 0;
    tess::sound::SoundHandle sample3D = 0;
    uint8_t is3D = 0;
    std::array<float, 3> panOrPosition{64.0f, 0.0f, 0.0f};
    uint8_t autoRelease = 0;
    int32_t priority = -10;
    uint8_t keep = 0;
};

struct SoundCacheEntry {
    std::vector<uint8_t> data;  // the whole sound file; empty when free
    int32_t soundId = -1;
    uint8_t isMp3 = 0;
    uint32_t size = 0;
    uint8_t temporary = 0;
};

// The 3D providers as enumerated.
struct ProviderTable {
    std::array<std::string, ProviderTableSize> names;
    std::array<int32_t, ProviderTableSize> handles{};  // device index + 1; 0 none
    uint16_t count = 0;
    uint32_t cycleIndex = 0;
    std::string noneText;
};

class SoundSystem {
public:
    // `device` null: the OpenAL Soft device, or the silent device when it cannot be had.
    SoundSystem(int32_t channelCount, uint8_t enabled,
                std::unique_ptr<tess::sound::SoundDevice> device = nullptr);
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    int32_t OpenSoundOutput(int32_t use3D, int32_t ignored, SoundChannelCallback sampleDone);
    void ShutdownSoundSystem();
    void CloseSoundOutput();
    tess::sound::SoundDevice* GetDigitalDriver() { return ready ? device_.get() : nullptr; }
    tess::sound::SoundDevice* Device() { return device_.get(); }

    int32_t CacheSound(const std::string& name, int32_t soundId, int32_t source);
    int32_t UnloadSound(int32_t soundId, int32_t flag);
    void UnloadAllSounds();
    // The whole file, or false when it cannot be read.
    static bool LoadSoundData(const std::string& name, int32_t source, std::vector<uint8_t>& out);

    int32_t LoadSoundChannel(int32_t soundId, int32_t priority, int32_t mode3D,
                             uint8_t keepChannel);
    int32_t StartSoundChannel(int32_t channel, int32_t loops, uint8_t autoReleaseChannel);
    int32_t StopSoundChannel(int32_t channel);
    int32_t ReleaseSoundChannel(int32_t channel);
    int32_t SetSoundVolume(int32_t channel, int32_t volume);
    int32_t GetSoundVolume(int32_t channel);
    int32_t SetSoundPan(int32_t channel, float pan);
    int32_t PlaySoundFile(const std::string& name, int32_t loops, int32_t mode, float pan,
                          int32_t volume, int32_t source);
    int32_t OpenSoundStream(const std::string& path, int32_t priority);
    int32_t CloseSoundStream(int32_t channel);
    void CloseAllSoundStreams();
    void PauseAllSounds(uint8_t pause);
    int32_t PauseSoundChannel(int32_t channel, uint8_t pause);
    bool SetChannelStolenCallback(SoundChannelCallback callback);
    void ReapFinishedSounds();

    // 3D providers and the reverb environments.
    int32_t Enumerate3DProviders();
    void Restart3DProviderCycle();
    const char* Next3DProviderName();
    int32_t Select3DProvider(const std::string& name);
    bool ProviderHasEax(const std::string& name);
    void ReopenCurrent3DProvider();
    int32_t SetEaxEnabled(uint8_t on);
    bool IsEaxEnabled() const;
    int32_t SetEaxEnvironment(int32_t environment);

    bool IsValidChannel(int32_t channel) const { return channel >= 0 && channel < channelCount; }
    const SoundChannel& Channel(int32_t channel) const { return channels[channel]; }
    const SoundCacheEntry& CacheEntry(int32_t index) const { return cache[index]; }

    uint8_t ready = 0;
    uint8_t enabled = 0;
    int32_t channelCount = 0;
    uint8_t eaxOn = 0;
    uint8_t eaxAvailable = 0;
    int32_t lastError = 0;
    std::string providerName;
    int32_t provider3D = 0;  // device index + 1 of the open provider; 0 none
    std::array<SoundChannel, SoundChannelLimit> channels;
    std::array<SoundCacheEntry, SoundCacheSize> cache;
    SoundChannelCallback channelStolen = nullptr;
    SoundChannelCallback sampleDone = nullptr;

private:
    int32_t ChooseChannel(int32_t priority);
    void ResetChannel(SoundChannel& c);
    void FreeCacheEntry(int32_t index);
    int32_t FindCacheEntry(int32_t soundId) const;
    void FillProviderTable();
    bool ReadProviderEax(int32_t handle);

    std::unique_ptr<tess::sound::SoundDevice> device_;
    bool fallbackAllowed_ = false;  // the device was chosen here, so the silent one may replace it
};

// The program-wide sound system as the frame makes, drives and deletes it. Each operation on a
// null system does nothing (or answers -1).
bool CreateSoundSystem(int channels, uint8_t soundEnabled);
SoundSystem* GetSoundSystem();
void DeleteSoundSystem();
int OpenSoundOutput(SoundSystem* sound, int mode, int device, SampleFinishedCallback callback);
void Select3DProvider(SoundSystem* sound, const std::string& provider);
void SetEaxEnvironment(SoundSystem* sound, int environment);
void SetEaxEnabled(SoundSystem* sound, uint8_t enabled);
void ShutdownSoundSystem(SoundSystem* sound);
void PauseAllSounds(SoundSystem* sound, uint8_t pause);
void ReapFinishedSounds(SoundSystem* sound);

// The sound of a one-shot id counter: ids run from -4000 to -2002 and then repeat.
int32_t NextOneShotSoundId(int32_t& counter);
// Format of a sound by its name: true for MP3 (the letter after the name's last dot is not "w").
bool IsMp3SoundName(const std::string& name);
