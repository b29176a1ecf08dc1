// The silent sound device: it keeps every handle's settings, plays nothing and records each
// start, so tests can see what would have been heard.
//
// Finishing: with `autoFinish` (the silent fallback of a machine without an audio device) a
// started sound that does not loop for ever reports itself finished at the next status query, so
// one-shots are reaped as they would be on a real device. Without it sounds play until a test
// calls MarkFinished or End is called.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/sound/sound_device.h"

namespace tess::sound {

enum class NullVoiceKind { Sample, Sample3D, Stream, PcmStream };

struct NullVoice {
    NullVoiceKind kind = NullVoiceKind::Sample;
    bool attached = false;
    bool mp3 = false;
    size_t imageSize = 0;
    size_t frames = 0;  // decoded frames of a WAV image
    std::string path;   // streams
    int pcmRate = 0;    // PCM streams: format and frames queued so far
    int pcmChannels = 0;
    size_t pcmFrames = 0;
    int32_t loopCount = 1;
    int32_t volume = 127;
    int32_t pan = 64;
    Position3D position;
    int status = StatusFinished;
};

// One start of a handle, with the settings it was started with.
struct NullPlayRecord {
    SoundHandle handle = 0;
    NullVoiceKind kind = NullVoiceKind::Sample;
    int32_t loopCount = 1;
    int32_t volume = 127;
    int32_t pan = 64;
    Position3D position;
    std::string path;
};

struct NullProvider {
    std::string name;
    bool opens = true;
    bool hasEnvironment = true;
};

class NullSoundDevice : public SoundDevice {
public:
    explicit NullSoundDevice(bool autoFinish = false);

    bool OpenOutput(int rate, int channels, int bits) override;
    void CloseOutput() override;
    bool IsAudible() const override { return false; }
    SoundHandle AllocateSample() override;
    SoundHandle Allocate3DSample() override;
    bool AttachImage(SoundHandle handle, const uint8_t* data, size_t size, bool mp3) override;
    SoundHandle OpenStream(const std::string& path) override;
    void Release(SoundHandle handle) override;
    SoundHandle OpenPcmStream(int rate, int channels) override;
    bool QueuePcm(SoundHandle handle, const int16_t* samples, size_t frames) override;
    void SetLoopCount(SoundHandle handle, int32_t count) override;
    void Start(SoundHandle handle) override;
    void Pause(SoundHandle handle) override;
    void Resume(SoundHandle handle) override;
    void End(SoundHandle handle) override;
    void SetVolume(SoundHandle handle, int32_t volume) override;
    int32_t GetVolume(SoundHandle handle) const override;
    void SetPan(SoundHandle handle, int32_t pan) override;
    int Status(SoundHandle handle) override;
    void SetPosition(SoundHandle handle, Position3D position) override;
    Position3D GetPosition(SoundHandle handle) const override;
    std::vector<std::string> EnumerateProviders() override;
    bool OpenProvider(int index) override;
    void CloseProvider(int index) override;
    bool GetProviderEnvironment(int index, int32_t& environment) override;
    void SetEnvironment(int32_t environment) override;
    void SetEnvironmentVolume(float volume) override;
    void Serve() override {}

    // Test controls and records.
    void MarkFinished(SoundHandle handle);
    const NullVoice* Voice(SoundHandle handle) const;
    size_t LiveHandles() const { return voices_.size(); }

    std::vector<NullProvider> providers{{"OpenAL Soft", true, true}};
    bool outputOpens = true;
    bool streamsOpen = true;  // a stream of a file that does not exist opens only when set
    bool outputOpen = false;
    int openProvider = -1;
    int32_t environment = 0;
    float environmentVolume = 1.0f;
    int environmentChanges = 0;
    std::vector<NullPlayRecord> played;

private:
    NullVoice* Find(SoundHandle handle);
    SoundHandle Add(NullVoice voice);

    bool autoFinish_;
    SoundHandle next_ = 1;
    std::map<SoundHandle, NullVoice> voices_;
};

}  // namespace tess::sound
