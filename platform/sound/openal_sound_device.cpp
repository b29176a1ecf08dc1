// The sound device on OpenAL Soft. Every handle is one OpenAL source with one buffer of the
// decoded sound. 2D samples are mono sources placed relative to the listener, so that the pan
// places them between the speakers; 3D samples are placed in the world and feed the reverb slot;
// streams keep their channels and are decoded whole when they are opened.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/files/files.h"
#include "platform/sound/sound_device.h"

namespace tess::sound {

namespace {

// The classic environment list in its order, as reverb presets.
const EFXEAXREVERBPROPERTIES EnvironmentPresets[26] = {
    EFX_REVERB_PRESET_GENERIC,         EFX_REVERB_PRESET_PADDEDCELL,
    EFX_REVERB_PRESET_ROOM,            EFX_REVERB_PRESET_BATHROOM,
    EFX_REVERB_PRESET_LIVINGROOM,      EFX_REVERB_PRESET_STONEROOM,
    EFX_REVERB_PRESET_AUDITORIUM,      EFX_REVERB_PRESET_CONCERTHALL,
    EFX_REVERB_PRESET_CAVE,            EFX_REVERB_PRESET_ARENA,
    EFX_REVERB_PRESET_HANGAR,          EFX_REVERB_PRESET_CARPETEDHALLWAY,
    EFX_REVERB_PRESET_HALLWAY,         EFX_REVERB_PRESET_STONECORRIDOR,
    EFX_REVERB_PRESET_ALLEY,           EFX_REVERB_PRESET_FOREST,
    EFX_REVERB_PRESET_CITY,            EFX_REVERB_PRESET_MOUNTAINS,
    EFX_REVERB_PRESET_QUARRY,          EFX_REVERB_PRESET_PLAIN,
    EFX_REVERB_PRESET_PARKINGLOT,      EFX_REVERB_PRESET_SEWERPIPE,
    EFX_REVERB_PRESET_UNDERWATER,      EFX_REVERB_PRESET_DRUGGED,
    EFX_REVERB_PRESET_DIZZY,           EFX_REVERB_PRESET_PSYCHOTIC,
};

enum class Kind { Sample, Sample3D, Stream, PcmStream };

struct Voice {
    Kind kind = Kind::Sample;
    ALuint source = 0;
    ALuint buffer = 0;
    int32_t loopCount = 1;
    int32_t volume = 127;
    int32_t pan = 64;
    Position3D position;
    bool started = false;
    // PCM streams: the buffers queued and not yet recycled.
    std::vector<ALuint> pcmBuffers;
    int pcmRate = 0;
    int pcmChannels = 0;
};

constexpr int32_t MaxQueuedLoops = 4096;

class OpenALSoundDevice : public SoundDevice {
public:
    ~OpenALSoundDevice() override { CloseOutput(); }

    bool OpenOutput(int rate, int, int) override {
        if (device_) return true;
        device_ = alcOpenDevice(nullptr);
        if (!device_) return false;
        efx_ = alcIsExtensionPresent(device_, "ALC_EXT_EFX") == ALC_TRUE;
        const ALCint attributes[] = {ALC_FREQUENCY, rate, ALC_MAX_AUXILIARY_SENDS, 1, 0};
        context_ = alcCreateContext(device_, attributes);
        if (!context_ || alcMakeContextCurrent(context_) != ALC_TRUE) {
            if (context_) alcDestroyContext(context_);
            alcCloseDevice(device_);
            context_ = nullptr;
            device_ = nullptr;
            return false;
        }
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        if (efx_) {
            alGetError();
            alGenAuxiliaryEffectSlots(1, &slot_);
            alGenEffects(1, &effect_);
            alEffecti(effect_, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
            if (alGetError() != AL_NO_ERROR) {
                if (effect_) alDeleteEffects(1, &effect_);
                if (slot_) alDeleteAuxiliaryEffectSlots(1, &slot_);
                effect_ = slot_ = 0;
                efx_ = false;
            } else {
                ApplyEnvironment();
            }
        }
        return true;
    }

    void CloseOutput() override {
        if (!device_) return;
        for (auto& [h, v] : voices_) Destroy(v);
        voices_.clear();
        if (slot_) alDeleteAuxiliaryEffectSlots(1, &slot_);
        if (effect_) alDeleteEffects(1, &effect_);
        slot_ = effect_ = 0;
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
    }

    bool IsAudible() const override { return device_ != nullptr; }

    SoundHandle AllocateSample() override { return NewVoice(Kind::Sample); }

    SoundHandle Allocate3DSample() override {
        return providerOpen_ ? NewVoice(Kind::Sample3D) : 0;
    }

    bool AttachImage(SoundHandle handle, const uint8_t* data, size_t size, bool) override {
        Voice* v = Find(handle);
        if (!v) return false;
        DecodedSound decoded;
        if (!DecodeSoundImage(data, size, decoded)) return false;
        if (decoded.channels == 2) Downmix(decoded);
        return Fill(*v, decoded);
    }

    SoundHandle OpenStream(const std::string& path) override {
        std::vector<uint8_t> image;
        if (!files::ReadWholeFile(path, image)) return 0;
        DecodedSound decoded;
        if (!DecodeSoundImage(image.data(), image.size(), decoded)) return 0;
        const SoundHandle h = NewVoice(Kind::Stream);
        Voice* v = Find(h);
        if (!v || !Fill(*v, decoded)) {
            Release(h);
            return 0;
        }
        return h;
    }

    SoundHandle OpenPcmStream(int rate, int channels) override {
        if (rate <= 0 || channels < 1 || channels > 2) return 0;
        const SoundHandle h = NewVoice(Kind::PcmStream);
        if (Voice* v = Find(h)) {
            v->pcmRate = rate;
            v->pcmChannels = channels;
        }
        return h;
    }

    bool QueuePcm(SoundHandle handle, const int16_t* samples, size_t frames) override {
        Voice* v = Find(handle);
        if (!v || v->kind != Kind::PcmStream || !samples) return false;
        if (frames == 0) return true;
        RecyclePcmBuffers(*v);
        const size_t bytes = frames * static_cast<size_t>(v->pcmChannels) * sizeof(int16_t);
        if (bytes > static_cast<size_t>(INT32_MAX)) return false;
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, v->pcmChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples,
                     static_cast<ALsizei>(bytes), v->pcmRate);
        alSourceQueueBuffers(v->source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            if (buffer) alDeleteBuffers(1, &buffer);
            return false;
        }
        v->pcmBuffers.push_back(buffer);
        // A started stream that ran dry plays on with what came late.
        const ALint state = State(*v);
        if (v->started && state != AL_PLAYING && state != AL_PAUSED) alSourcePlay(v->source);
        return true;
    }

    void Release(SoundHandle handle) override {
        auto it = voices_.find(handle);
        if (it == voices_.end()) return;
        Destroy(it->second);
        voices_.erase(it);
    }

    void SetLoopCount(SoundHandle handle, int32_t count) override {
        if (Voice* v = Find(handle)) v->loopCount = std::clamp(count, 0, MaxQueuedLoops);
    }

    void Start(SoundHandle handle) override {
        Voice* v = Find(handle);
        if (v && v->kind == Kind::PcmStream) {
            alSourcePlay(v->source);
            v->started = true;
            return;
        }
        if (!v || !v->buffer) return;
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        if (v->loopCount == 0) {
            alSourcei(v->source, AL_LOOPING, AL_TRUE);
            alSourcei(v->source, AL_BUFFER, static_cast<ALint>(v->buffer));
        } else {
            // A finite loop count plays the buffer that many times back to back.
            alSourcei(v->source, AL_LOOPING, AL_FALSE);
            std::vector<ALuint> queue(static_cast<size_t>(std::max(1, v->loopCount)), v->buffer);
            alSourceQueueBuffers(v->source, static_cast<ALsizei>(queue.size()), queue.data());
        }
        alSourcePlay(v->source);
        v->started = true;
    }

    void Pause(SoundHandle handle) override {
        Voice* v = Find(handle);
        if (v && State(*v) == AL_PLAYING) alSourcePause(v->source);
    }

    void Resume(SoundHandle handle) override {
        Voice* v = Find(handle);
        if (v && State(*v) == AL_PAUSED) alSourcePlay(v->source);
    }

    void End(SoundHandle handle) override {
        if (Voice* v = Find(handle)) {
            alSourceStop(v->source);
            v->started = false;
        }
    }

    void SetVolume(SoundHandle handle, int32_t volume) override {
        Voice* v = Find(handle);
        if (!v) return;
        v->volume = std::clamp(volume, 0, 127);
        alSourcef(v->source, AL_GAIN, static_cast<float>(v->volume) / 127.0f);
    }

    int32_t GetVolume(SoundHandle handle) const override {
        auto it = voices_.find(handle);
        return it == voices_.end() ? 0 : it->second.volume;
    }

    void SetPan(SoundHandle handle, int32_t pan) override {
        Voice* v = Find(handle);
        if (!v || v->kind == Kind::Sample3D) return;
        v->pan = std::clamp(pan, 0, 127);
        PlaceByPan(*v);
    }

    int Status(SoundHandle handle) override {
        Voice* v = Find(handle);
        if (!v) return StatusFree;
        switch (State(*v)) {
            case AL_PLAYING: return StatusPlaying;
            case AL_PAUSED: return StatusStopped;
            default: return StatusFinished;
        }
    }

    void SetPosition(SoundHandle handle, Position3D p) override {
        Voice* v = Find(handle);
        if (!v || v->kind != Kind::Sample3D) return;
        v->position = p;
        alSource3f(v->source, AL_POSITION, p.x, p.y, p.z);
    }

    Position3D GetPosition(SoundHandle handle) const override {
        auto it = voices_.find(handle);
        return it == voices_.end() ? Position3D{} : it->second.position;
    }

    std::vector<std::string> EnumerateProviders() override { return {"OpenAL Soft"}; }

    bool OpenProvider(int index) override {
        if (index != 0 || !device_) return false;
        providerOpen_ = true;
        return true;
    }

    void CloseProvider(int index) override {
        if (index == 0) providerOpen_ = false;
    }

    bool GetProviderEnvironment(int index, int32_t& environment) override {
        if (index != 0 || !efx_) return false;
        environment = environment_;
        return true;
    }

    void SetEnvironment(int32_t environment) override {
        if (environment < 0 || environment >= 26) return;
        environment_ = environment;
        ApplyEnvironment();
    }

    void SetEnvironmentVolume(float volume) override {
        environmentVolume_ = std::clamp(volume, 0.0f, 1.0f);
        if (slot_) alAuxiliaryEffectSlotf(slot_, AL_EFFECTSLOT_GAIN, environmentVolume_);
    }

    void Serve() override {}

private:
    Voice* Find(SoundHandle handle) {
        auto it = voices_.find(handle);
        return it == voices_.end() ? nullptr : &it->second;
    }

    static ALint State(const Voice& v) {
        ALint state = AL_INITIAL;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state;
    }

    SoundHandle NewVoice(Kind kind) {
        if (!device_) return 0;
        Voice v;
        v.kind = kind;
        alGetError();
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) return 0;
        if (kind == Kind::Sample3D) {
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            if (efx_) alSource3i(v.source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot_), 0, AL_FILTER_NULL);
        } else {
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            PlaceByPan(v);
        }
        const SoundHandle h = next_++;
        if (next_ == 0) next_ = 1;
        voices_[h] = v;
        return h;
    }

    static void PlaceByPan(const Voice& v) {
        // 0 hard left, 64 centre, 127 hard right, on a half circle in front of the listener.
        const float t = std::clamp((static_cast<float>(v.pan) - 64.0f) / 63.0f, -1.0f, 1.0f);
        const float angle = t * 3.14159265f / 2.0f;
        alSource3f(v.source, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
    }

    static void Downmix(DecodedSound& sound) {
        std::vector<int16_t> mono(sound.FrameCount());
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] = static_cast<int16_t>((sound.samples[2 * i] + sound.samples[2 * i + 1]) / 2);
        sound.samples = std::move(mono);
        sound.channels = 1;
    }

    bool Fill(Voice& v, const DecodedSound& decoded) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        if (v.buffer) alDeleteBuffers(1, &v.buffer);
        v.buffer = 0;
        alGetError();
        alGenBuffers(1, &v.buffer);
        alBufferData(v.buffer, decoded.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     decoded.samples.data(),
                     static_cast<ALsizei>(decoded.samples.size() * sizeof(int16_t)), decoded.rate);
        if (alGetError() != AL_NO_ERROR) {
            if (v.buffer) alDeleteBuffers(1, &v.buffer);
            v.buffer = 0;
            return false;
        }
        return true;
    }

    static void Destroy(Voice& v) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        if (v.buffer) alDeleteBuffers(1, &v.buffer);
        if (!v.pcmBuffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(v.pcmBuffers.size()), v.pcmBuffers.data());
        v.pcmBuffers.clear();
    }

    // Frees the buffers of a PCM stream that have been played.
    static void RecyclePcmBuffers(Voice& v) {
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        if (processed <= 0) return;
        std::vector<ALuint> done(static_cast<size_t>(processed));
        alSourceUnqueueBuffers(v.source, processed, done.data());
        alDeleteBuffers(processed, done.data());
        for (ALuint b : done)
            v.pcmBuffers.erase(std::remove(v.pcmBuffers.begin(), v.pcmBuffers.end(), b),
                               v.pcmBuffers.end());
    }

    void ApplyEnvironment() {
        if (!efx_ || !effect_) return;
        const EFXEAXREVERBPROPERTIES& r = EnvironmentPresets[environment_];
        alEffectf(effect_, AL_EAXREVERB_DENSITY, r.flDensity);
        alEffectf(effect_, AL_EAXREVERB_DIFFUSION, r.flDiffusion);
        alEffectf(effect_, AL_EAXREVERB_GAIN, r.flGain);
        alEffectf(effect_, AL_EAXREVERB_GAINHF, r.flGainHF);
        alEffectf(effect_, AL_EAXREVERB_GAINLF, r.flGainLF);
        alEffectf(effect_, AL_EAXREVERB_DECAY_TIME, r.flDecayTime);
        alEffectf(effect_, AL_EAXREVERB_DECAY_HFRATIO, r.flDecayHFRatio);
        alEffectf(effect_, AL_EAXREVERB_DECAY_LFRATIO, r.flDecayLFRatio);
        alEffectf(effect_, AL_EAXREVERB_REFLECTIONS_GAIN, r.flReflectionsGain);
        alEffectf(effect_, AL_EAXREVERB_REFLECTIONS_DELAY, r.flReflectionsDelay);
        alEffectfv(effect_, AL_EAXREVERB_REFLECTIONS_PAN, r.flReflectionsPan);
        alEffectf(effect_, AL_EAXREVERB_LATE_REVERB_GAIN, r.flLateReverbGain);
        alEffectf(effect_, AL_EAXREVERB_LATE_REVERB_DELAY, r.flLateReverbDelay);
        alEffectfv(effect_, AL_EAXREVERB_LATE_REVERB_PAN, r.flLateReverbPan);
        alEffectf(effect_, AL_EAXREVERB_ECHO_TIME, r.flEchoTime);
        alEffectf(effect_, AL_EAXREVERB_ECHO_DEPTH, r.flEchoDepth);
        alEffectf(effect_, AL_EAXREVERB_MODULATION_TIME, r.flModulationTime);
        alEffectf(effect_, AL_EAXREVERB_MODULATION_DEPTH, r.flModulationDepth);
        alEffectf(effect_, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, r.flAirAbsorptionGainHF);
        alEffectf(effect_, AL_EAXREVERB_HFREFERENCE, r.flHFReference);
        alEffectf(effect_, AL_EAXREVERB_LFREFERENCE, r.flLFReference);
        alEffectf(effect_, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, r.flRoomRolloffFactor);
        alEffecti(effect_, AL_EAXREVERB_DECAY_HFLIMIT, r.iDecayHFLimit);
        alAuxiliaryEffectSloti(slot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect_));
        alAuxiliaryEffectSlotf(slot_, AL_EFFECTSLOT_GAIN, environmentVolume_);
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool efx_ = false;
    ALuint slot_ = 0;
    ALuint effect_ = 0;
    int32_t environment_ = 0;
    float environmentVolume_ = 1.0f;
    bool providerOpen_ = false;
    SoundHandle next_ = 1;
    std::map<SoundHandle, Voice> voices_;
};

}  // namespace

std::unique_ptr<SoundDevice> CreateOpenALSoundDevice() {
    return std::make_unique<OpenALSoundDevice>();
}

}  // namespace tess::sound
