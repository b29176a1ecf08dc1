// The SDL 1.2 side of the puzzle's sound: the device, the WAV files and the audio lock.
#include <SDL.h>

#include "puzzle/sim/sound.h"

namespace {

void LockDevice() { SDL_LockAudio(); }
void UnlockDevice() { SDL_UnlockAudio(); }

// The buffers SDL_LoadWAV gave us, kept to be freed by CloseAudio.
Uint8* loadedBuffers[SoundCount] = {};

}  // namespace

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
  if (SDL_OpenAudio(&wanted, nullptr) < 0) return;  // no device: the game stays silent

  SoundMixer& mixer = Mixer();
  mixer.lock = LockDevice;
  mixer.unlock = UnlockDevice;
  for (int i = 0; i < SoundCount; ++i) {
    // Played unconverted: each file holds 22050 Hz, signed 16-bit mono samples.
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(SoundFileNames[i], &format, &buffer, &length) == nullptr) continue;
    loadedBuffers[i] = buffer;
    mixer.sounds[i].data = buffer;
    mixer.sounds[i].length = length;
    mixer.sounds[i].loaded = 1;
  }
  SDL_PauseAudio(0);
  mixer.audioReady = 1;
}

void CloseAudio() {
  SoundMixer& mixer = Mixer();
  if (!mixer.audioReady) return;
  SDL_CloseAudio();
  for (int i = 0; i < SoundCount; ++i) {
    if (loadedBuffers[i] != nullptr) SDL_FreeWAV(loadedBuffers[i]);
    loadedBuffers[i] = nullptr;
  }
  ResetMixer();
}
