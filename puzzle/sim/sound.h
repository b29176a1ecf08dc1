// The puzzle's sound: five short effects mixed on sixteen channels into one mono stream of
// signed 16-bit samples at 22050 Hz. The channel rules and the mixing are plain code; the SDL
// audio device, the WAV loading and the audio lock are in sound_sdl.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int SoundCount = 5;
inline constexpr int ChannelCount = 16;
inline constexpr int MaxOverlappingCollisions = 5;
inline constexpr int FullMixVolume = 64;  // half of the device's full volume at volume 1

enum SoundNumber : int {
    SoundLightning = 0,
    SoundPoints = 1,
    SoundLevelUp = 2,
    SoundWarning = 3,
    SoundCollide = 4,
};

extern const char* const SoundFileNames[SoundCount];

struct SoundEntry {
    int loaded = 0;
    const uint8_t* data = nullptr;
    uint32_t length = 0;  // bytes
};

struct SoundChannel {
    int active = 0;
    int sound = 0;
    uint32_t position = 0;  // bytes
    float volume = 0.0f;
};

// Shared between the main thread and the audio callback: channels change only under the lock.
struct SoundMixer {
    SoundEntry sounds[SoundCount];
    SoundChannel channels[ChannelCount];
    int audioReady = 0;
    void (*lock)() = nullptr;  // the device's audio lock; none without a device
    void (*unlock)() = nullptr;
};

SoundMixer& Mixer();
// A fresh mixer: no device, no sounds, all channels free. Frees nothing.
void ResetMixer();

// Starts a sound at a volume (limited to 0..1); does nothing without audio, for a sound that
// is not loaded, or when the channel rules refuse it.
void PlaySound(int sound, float volume);

// The work of the audio callback: clears the stream and mixes every active channel into it,
// freeing the channels whose sounds have played to the end.
void MixChannels(uint8_t* stream, int length);

// Adds len bytes of signed 16-bit little-endian samples from src into dst at a volume of 0 to
// 128, clipping to the sample range.
void MixSamples(uint8_t* dst, const uint8_t* src, uint32_t len, int volume);

// The device side (sound_sdl.cpp).
// Reads a WAV file and converts its samples with SDL's converter to the mixer's format (22050 Hz,
// signed 16-bit little-endian, mono). False with the reason when the file cannot be read or
// converted.
bool LoadMixSound(const char* path, std::vector<uint8_t>& samples, std::string& error);
// Opens the device and loads the five sounds from the current directory; without a device the
// game stays silent. A missing file leaves its sound silent; a file that is there but cannot be
// played is named on stderr and stays silent too.
void OpenAudio();
// Closes the device and frees the loaded sounds.
void CloseAudio();
void AudioCallback(void* userData, uint8_t* stream, int length);
