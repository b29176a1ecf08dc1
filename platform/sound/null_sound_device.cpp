/*
 * Stands in for a sound device without playing anything: it keeps voices in a table and records
 * each start in played. Add hands out the handles, and the other voice calls look them up and do
 * nothing, or return a neutral value, for an unknown one. No time passes here, so a voice changes
 * status only through calls, including Status itself when autoFinish_ is set. Fields such as
 * outputOpens, streamsOpen and providers decide which openings succeed.
 */
#include "platform/sound/null_sound_device.h"

#include <algorithm>

#include "platform/files/files.h"

namespace tess::sound {

NullSoundDevice::NullSoundDevice(bool autoFinish) : autoFinish_(autoFinish) {}

bool NullSoundDevice::OpenOutput(int, int, int) {
    outputOpen = outputOpens;
    return outputOpen;
}

void NullSoundDevice::CloseOutput() {
    // next_ is not reset, so a handle from before the close does not at once name a new voice.
    voices_.clear();
    outputOpen = false;
}

NullVoice* NullSoundDevice::Find(SoundHandle handle) {
    auto it = voices_.find(handle);
    return it == voices_.end() ? nullptr : &it->second;
}

const NullVoice* NullSoundDevice::Voice(SoundHandle handle) const {
    auto it = voices_.find(handle);
    return it == voices_.end() ? nullptr : &it->second;
}

SoundHandle NullSoundDevice::Add(NullVoice voice) {
    const SoundHandle h = next_++;
    // 0 is what the allocating calls return on failure, so it is skipped as a handle.
    if (next_ == 0) next_ = 1;
    voices_[h] = std::move(voice);
    return h;
}

SoundHandle NullSoundDevice::AllocateSample() {
    return Add(NullVoice{});
}

SoundHandle NullSoundDevice::Allocate3DSample() {
    // 3D voices need a provider opened through OpenProvider first.
    if (openProvider < 0) return 0;
    NullVoice v;
    v.kind = NullVoiceKind::Sample3D;
    return Add(v);
}

bool NullSoundDevice::AttachImage(SoundHandle handle, const uint8_t* data, size_t size, bool mp3) {
    NullVoice* v = Find(handle);
    if (!v || !data || size == 0) return false;
    // A WAV image is checked as the real device would; MP3 images are taken as they are, since
    // decoding them would be work for nothing.
    if (!mp3) {
        DecodedSound decoded;
        if (!DecodeSoundImage(data, size, decoded)) return false;
        // Only the length is kept; the decoded samples are dropped. An MP3 image leaves frames as
        // it was.
        v->frames = decoded.FrameCount();
    }
    v->attached = true;
    v->mp3 = mp3;
    v->imageSize = size;
    // A voice with fresh data counts as finished until Start, even if it was playing before.
    v->status = StatusFinished;
    return true;
}

SoundHandle NullSoundDevice::OpenStream(const std::string& path) {
    // With streamsOpen set the path is not looked at, so the file need not exist.
    if (!streamsOpen && !files::CanOpenForReading(path)) return 0;
    NullVoice v;
    v.kind = NullVoiceKind::Stream;
    v.path = path;
    v.attached = true;
    return Add(v);
}

void NullSoundDevice::Release(SoundHandle handle) {
    voices_.erase(handle);
}

SoundHandle NullSoundDevice::OpenPcmStream(int rate, int channels) {
    if (rate <= 0 || channels < 1 || channels > 2) return 0;
    NullVoice v;
    v.kind = NullVoiceKind::PcmStream;
    v.attached = true;
    v.pcmRate = rate;
    v.pcmChannels = channels;
    return Add(v);
}

bool NullSoundDevice::QueuePcm(SoundHandle handle, const int16_t* samples, size_t frames) {
    NullVoice* v = Find(handle);
    // A null pointer is accepted only with 0 frames, which adds nothing.
    if (!v || v->kind != NullVoiceKind::PcmStream || (!samples && frames > 0)) return false;
    // The samples are not stored, only counted, and the total keeps growing because nothing
    // consumes it.
    v->pcmFrames += frames;
    return true;
}

void NullSoundDevice::SetLoopCount(SoundHandle handle, int32_t count) {
    if (NullVoice* v = Find(handle)) v->loopCount = count;
}

void NullSoundDevice::Start(SoundHandle handle) {
    NullVoice* v = Find(handle);
    if (!v) return;
    v->status = StatusPlaying;
    // A snapshot of the settings at this moment: later volume or pan changes do not reach it, and
    // starting the same voice again adds a second entry.
    played.push_back({handle, v->kind, v->loopCount, v->volume, v->pan, v->position, v->path});
}

void NullSoundDevice::Pause(SoundHandle handle) {
    NullVoice* v = Find(handle);
    if (v && v->status == StatusPlaying) v->status = StatusStopped;
}

// Undoes Pause only. A finished voice stays finished, as Pause and Resume each act on one status.
void NullSoundDevice::Resume(SoundHandle handle) {
    NullVoice* v = Find(handle);
    if (v && v->status == StatusStopped) v->status = StatusPlaying;
}

void NullSoundDevice::End(SoundHandle handle) {
    if (NullVoice* v = Find(handle)) v->status = StatusFinished;
}

void NullSoundDevice::SetVolume(SoundHandle handle, int32_t volume) {
    // Kept within 0 to 127: 200 becomes 127 and -5 becomes 0.
    if (NullVoice* v = Find(handle)) v->volume = std::clamp(volume, 0, 127);
}

int32_t NullSoundDevice::GetVolume(SoundHandle handle) const {
    const NullVoice* v = Voice(handle);
    return v ? v->volume : 0;
}

void NullSoundDevice::SetPan(SoundHandle handle, int32_t pan) {
    if (NullVoice* v = Find(handle)) v->pan = std::clamp(pan, 0, 127);
}

int NullSoundDevice::Status(SoundHandle handle) {
    NullVoice* v = Find(handle);
    if (!v) return StatusFree;
    // The query itself ends the voice, so the first Status after Start already reports it
    // finished. A loop count of 0 is exempt and keeps playing until End or MarkFinished.
    if (autoFinish_ && v->status == StatusPlaying && v->loopCount != 0) v->status = StatusFinished;
    return v->status;
}

void NullSoundDevice::SetPosition(SoundHandle handle, Position3D position) {
    if (NullVoice* v = Find(handle)) v->position = position;
}

Position3D NullSoundDevice::GetPosition(SoundHandle handle) const {
    const NullVoice* v = Voice(handle);
    return v ? v->position : Position3D{};
}

std::vector<std::string> NullSoundDevice::EnumerateProviders() {
    std::vector<std::string> names;
    for (const NullProvider& p : providers) names.push_back(p.name);
    return names;
}

bool NullSoundDevice::OpenProvider(int index) {
    if (index < 0 || index >= static_cast<int>(providers.size()) || !providers[index].opens)
        return false;
    openProvider = index;
    return true;
}

void NullSoundDevice::CloseProvider(int index) {
    // Closing a provider other than the open one changes nothing. Existing 3D voices stay in the
    // table either way.
    if (index == openProvider) openProvider = -1;
}

bool NullSoundDevice::GetProviderEnvironment(int index, int32_t& value) {
    if (index < 0 || index >= static_cast<int>(providers.size()) ||
        !providers[index].hasEnvironment)
        return false;
    // One value serves all providers; the index only decides whether it may be read.
    value = environment;
    return true;
}

void NullSoundDevice::SetEnvironment(int32_t value) {
    environment = value;
    // Counts calls, so setting the same value twice adds 2.
    ++environmentChanges;
}

void NullSoundDevice::SetEnvironmentVolume(float volume) {
    environmentVolume = volume;
}

// Finishes a voice whatever its status or loop count, for cases where Status would leave it
// playing.
void NullSoundDevice::MarkFinished(SoundHandle handle) {
    if (NullVoice* v = Find(handle)) v->status = StatusFinished;
}

}  // namespace tess::sound
