// The SDL 1.2 side of the puzzle's sound: the device, the WAV files and the audio lock.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "puzzle/sim/sound.h"

namespace {

constexpr int MixRate = 22050;

// Plain functions that fit the mixer's lock pointers, so the mixing code needs no SDL.
void LockDevice() {
    SDL_LockAudio();
}
void UnlockDevice() {
    SDL_UnlockAudio();
}

// The loaded sounds in the mixer's format, kept until CloseAudio.
std::vector<uint8_t> loadedSounds[SoundCount];

}  // namespace

// The caller's samples are replaced only on success; a failure sets the error and leaves them as
// they were.
bool LoadMixSound(const char* path, std::vector<uint8_t>& samples, std::string& error) {
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path, &format, &buffer, &length) == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt{};
    const int made = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq,
                                       AUDIO_S16LSB, 1, MixRate);
    if (made < 0 || cvt.len_mult <= 0) {
        SDL_FreeWAV(buffer);
        error = "no conversion to 22050 Hz 16-bit mono";
        return false;
    }
    // Whole sample frames only: a cut last frame would be read as another channel's sample.
    const Uint32 frameBytes = static_cast<Uint32>(((format.format & 0xFF) / 8) * format.channels);
    if (frameBytes == 0) {
        SDL_FreeWAV(buffer);
        error = "no sample frames";
        return false;
    }
    // For 16-bit stereo a frame is 4 bytes, so 1003 bytes are cut to 1000.
    length -= length % frameBytes;
    // SDL converts in place, and the data may grow on the way by up to len_mult times, so the
    // buffer is sized for that.
    std::vector<uint8_t> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult) + 8);
    if (length > 0) std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    // A result of 0 from SDL_BuildAudioCVT means the file already has the mixer's format, and the
    // copied bytes are used as they are.
    if (made > 0 && length > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) < 0) {
            error = "the conversion failed";
            return false;
        }
        length = static_cast<Uint32>(std::max(0, cvt.len_cvt));
    }
    length &= ~1u;
    work.resize(length);
    samples = std::move(work);
    return true;
}

void AudioCallback(void* /*userData*/, uint8_t* stream, int length) {
    MixChannels(stream, length);
}

void OpenAudio() {
    SDL_AudioSpec wanted{};
    wanted.freq = 22050;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = AudioCallback;
    wanted.userdata = nullptr;
    // With no second spec SDL itself converts for the hardware, so the callback can rely on the
    // format asked for.
    if (SDL_OpenAudio(&wanted, nullptr) < 0) return;  // no device: the game stays silent

    SoundMixer& mixer = Mixer();
    mixer.lock = LockDevice;
    mixer.unlock = UnlockDevice;
    // The device opens paused, so the callback does not run while the entries are filled;
    // SDL_PauseAudio(0) starts it afterwards.
    for (int i = 0; i < SoundCount; ++i) {
        std::FILE* file = std::fopen(SoundFileNames[i], "rb");
        if (file == nullptr) continue;  // a missing sound stays silent
        std::fclose(file);
        std::string error;
        if (!LoadMixSound(SoundFileNames[i], loadedSounds[i], error)) {
            std::fprintf(stderr, "pelmoran: %s: not played: %s\n", SoundFileNames[i],
                         error.c_str());
            continue;
        }
        // Points into the vector's own storage, so loadedSounds must not change until the device
        // is closed.
        mixer.sounds[i].data = loadedSounds[i].data();
        mixer.sounds[i].length = static_cast<uint32_t>(loadedSounds[i].size());
        mixer.sounds[i].loaded = 1;
    }
    SDL_PauseAudio(0);
    mixer.audioReady = 1;
}

// The device closes first, which ends the callback, and only then are the samples it reads freed.
// ResetMixer then drops the stale pointers and lock functions.
void CloseAudio() {
    SoundMixer& mixer = Mixer();
    if (!mixer.audioReady) return;
    SDL_CloseAudio();
    for (std::vector<uint8_t>& sound : loadedSounds) std::vector<uint8_t>().swap(sound);
    ResetMixer();
}
