/*
 * Keeps one mixer of loaded sounds and playing channels, and turns it into a sample stream.
 * PlaySound claims a channel under the device lock and sets it to the start of a sound;
 * MixChannels, run from the audio callback, adds the active channels together, moves them on and
 * frees the finished ones. The two meet only in the channel table.
 */
#include "puzzle/sim/sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The order must match SoundNumber, because OpenAudio stores the file at index i as sound i.
const char* const SoundFileNames[SoundCount] = {"lightnin.wav", "points.wav", "levelup.wav",
                                                "warning.wav", "collide.wav"};

SoundMixer& Mixer() {
    static SoundMixer mixer;
    return mixer;
}

void ResetMixer() {
    Mixer() = SoundMixer{};
}

namespace {

// Holds the device lock for a scope, so that PlaySound's early return also releases it. Without a
// device both pointers are null and nothing is locked.
class MixerLock {
public:
    explicit MixerLock(const SoundMixer& mixer) : mixer_(mixer) {
        if (mixer_.lock != nullptr) mixer_.lock();
    }
    ~MixerLock() {
        if (mixer_.unlock != nullptr) mixer_.unlock();
    }
    MixerLock(const MixerLock&) = delete;
    MixerLock& operator=(const MixerLock&) = delete;

private:
    const SoundMixer& mixer_;
};

int FindChannel(const SoundMixer& mixer, int sound) {
    if (sound == SoundPoints) {
        // The score counter's tick restarts on its own channel rather than piling up.
        for (int c = 0; c < ChannelCount; ++c) {
            const SoundChannel& channel = mixer.channels[c];
            if (!channel.active || channel.sound == SoundPoints) return c;
        }
        return -1;
    }
    int samePlaying = 0;
    for (int c = 0; c < ChannelCount; ++c) {
        const SoundChannel& channel = mixer.channels[c];
        if (!channel.active) {
            if (sound == SoundCollide && samePlaying >= MaxOverlappingCollisions) return -1;
            return c;
        }
        if (channel.sound == sound) ++samePlaying;
    }
    // All channels are busy: the new sound is dropped and the playing ones go on.
    return -1;
}

}  // namespace

void PlaySound(int sound, float volume) {
    SoundMixer& mixer = Mixer();
    if (!mixer.audioReady || sound < 0 || sound >= SoundCount) return;
    if (!mixer.sounds[sound].loaded) return;
    // NaN or negative volumes (from a runaway impact) play silently instead of overflowing.
    if (!(volume > 0.0f)) volume = 0.0f;
    volume = std::min(volume, 1.0f);

    // The search also runs under the lock: the callback frees channels on its own thread.
    MixerLock lock(mixer);
    int channel = FindChannel(mixer, sound);
    if (channel < 0) return;
    SoundChannel& target = mixer.channels[channel];
    target.active = 1;
    target.sound = sound;
    target.position = 0;
    target.volume = volume;
}

void MixSamples(uint8_t* dst, const uint8_t* src, uint32_t len, int volume) {
    if (volume == 0) return;
    for (uint32_t i = 0; i + 1 < len; i += 2) {
        // The low byte comes first, and the cast to int16_t restores the sign: bytes 0x00, 0x80
        // give -32768. At volume 64 a sample of 1000 adds 500.
        int source = static_cast<int16_t>(static_cast<uint16_t>(src[i] | (src[i + 1] << 8)));
        source = source * volume / 128;
        int existing = static_cast<int16_t>(static_cast<uint16_t>(dst[i] | (dst[i + 1] << 8)));
        // Clipping keeps loud sums from wrapping round to the other sign: 30000 + 10000 becomes
        // 32767.
        int sum = std::clamp(existing + source, -32768, 32767);
        dst[i] = static_cast<uint8_t>(sum & 0xFF);
        dst[i + 1] = static_cast<uint8_t>((sum >> 8) & 0xFF);
    }
}

void MixChannels(uint8_t* stream, int length) {
    if (length <= 0) return;
    std::memset(stream, 0, static_cast<size_t>(length));
    SoundMixer& mixer = Mixer();
    uint32_t bytes = static_cast<uint32_t>(length);
    for (SoundChannel& channel : mixer.channels) {
        if (!channel.active) continue;
        const SoundEntry& entry = mixer.sounds[channel.sound];
        if (channel.position < entry.length && entry.data != nullptr) {
            // The last part of a sound may be shorter than the buffer. With 3000 bytes and buffers
            // of 2048, the second call mixes 952 and leaves the position at 4096, which frees the
            // channel.
            uint32_t count = std::min(bytes, entry.length - channel.position);
            MixSamples(stream, entry.data + channel.position, count,
                       static_cast<int>(std::trunc(channel.volume * FullMixVolume)));
        }
        // The position moves by the whole buffer, so the end is reached, or passed, here.
        channel.position += bytes;
        if (channel.position >= entry.length) channel.active = 0;
    }
}
