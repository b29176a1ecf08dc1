// The sound output of the game: 2D samples and 3D samples made from whole WAV or MP3 images in
// memory, streams opened by path, one 3D provider with its reverb environments, and the status
// that the game polls to learn that a sound has finished.
//
// Two devices implement it: the OpenAL Soft device, which really plays, and the null device,
// which plays nothing and records what it was asked to play (the game falls back to it when
// there is no audio device, and the tests drive it).
//
// Every handle kind lives in one handle space; 0 is never a handle. Calls with a handle that is
// not (or no longer) allocated do nothing. Volumes and pans use 0-127 scales (pan 64 centre).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tess::sound {

using SoundHandle = uint32_t;

// Status of a handle. A sample that has played to its end, was ended, or was never started is
// finished (2); a paused one is stopped.
inline constexpr int StatusFree = 1;
inline constexpr int StatusFinished = 2;
inline constexpr int StatusPlaying = 4;
inline constexpr int StatusStopped = 8;

struct Position3D {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // Opens the mixer output; false when no output can be had.
    virtual bool OpenOutput(int rate, int channels, int bits) = 0;
    virtual void CloseOutput() = 0;
    // Whether what is played is heard (false for the null device).
    virtual bool IsAudible() const = 0;

    virtual SoundHandle AllocateSample() = 0;
    // 0 when no 3D provider is open.
    virtual SoundHandle Allocate3DSample() = 0;
    // Attaches a whole WAV (`mp3` false) or MP3 file image; the device keeps what it needs, the
    // caller may free the image afterwards. False when the image cannot be decoded. Stereo stays
    // stereo; a long compressed image is decoded while it plays (see Serve).
    virtual bool AttachImage(SoundHandle handle, const uint8_t* data, size_t size, bool mp3) = 0;
    // A stream of the file at `path` (WAV or MP3, recognised by content), decoded while it plays;
    // 0 when it cannot be opened.
    virtual SoundHandle OpenStream(const std::string& path) = 0;
    virtual void Release(SoundHandle handle) = 0;
    // A stream fed with PCM by its owner while it plays (a video's sound track): interleaved
    // signed 16-bit frames, 1 or 2 channels, at `rate`. 0 when the device cannot make one.
    virtual SoundHandle OpenPcmStream(int /*rate*/, int /*channels*/) { return 0; }
    // Appends frames to such a stream; once started, a stream that ran dry plays on when more
    // arrive. False when the handle is not a PCM stream or the frames were refused.
    virtual bool QueuePcm(SoundHandle, const int16_t*, size_t /*frames*/) { return false; }

    // 0 plays for ever, n plays n times.
    virtual void SetLoopCount(SoundHandle handle, int32_t count) = 0;
    virtual void Start(SoundHandle handle) = 0;
    virtual void Pause(SoundHandle handle) = 0;
    virtual void Resume(SoundHandle handle) = 0;
    virtual void End(SoundHandle handle) = 0;
    virtual void SetVolume(SoundHandle handle, int32_t volume) = 0;
    virtual int32_t GetVolume(SoundHandle handle) const = 0;
    virtual void SetPan(SoundHandle handle, int32_t pan) = 0;
    virtual int Status(SoundHandle handle) = 0;
    virtual void SetPosition(SoundHandle handle, Position3D position) = 0;
    virtual Position3D GetPosition(SoundHandle handle) const = 0;

    // 3D providers, by index in the enumeration.
    virtual std::vector<std::string> EnumerateProviders() = 0;
    virtual bool OpenProvider(int index) = 0;
    virtual void CloseProvider(int index) = 0;
    // The provider's current reverb environment; false (value untouched) when it has none.
    virtual bool GetProviderEnvironment(int index, int32_t& environment) = 0;
    // Reverb environment by its number in the classic 26-environment list (0 generic ... 25
    // psychotic), and the reverb's effect volume 0.0-1.0.
    virtual void SetEnvironment(int32_t environment) = 0;
    virtual void SetEnvironmentVolume(float volume) = 0;

    // Upkeep that a background thread may call at any time: decodes what the playing streams and
    // long sounds need next (the music thread calls it every 60 ms). Without it they do not play
    // on past their start.
    virtual void Serve() = 0;
};

// The OpenAL Soft device; null when the library finds no usable output device.
std::unique_ptr<SoundDevice> CreateOpenALSoundDevice();

// Decoded PCM: interleaved signed 16-bit frames.
struct DecodedSound {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    size_t FrameCount() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Reads a RIFF WAVE image of 8- or 16-bit PCM, 1 or 2 channels. False with `error` naming the
// field and offset when it is not one.
bool ReadWaveImage(const uint8_t* data, size_t size, DecodedSound& out,
                   std::string* error = nullptr, const std::string& source = "wave image");
// A WAV or an MPEG audio file (recognised by content), converted to 16 bits with at most 2
// channels at its own rate. Other formats, and lists that name other files, are refused.
bool DecodeSoundImage(const uint8_t* data, size_t size, DecodedSound& out,
                      std::string* error = nullptr);
// Writes a 16-bit PCM WAV image.
std::vector<uint8_t> WriteWaveImage(const DecodedSound& sound);

}  // namespace tess::sound
