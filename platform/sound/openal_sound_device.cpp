// The sound device on OpenAL Soft. Every handle is one OpenAL source.
//
// Short sounds are decoded whole into a buffer when they are attached. Long compressed images
// attached to a sample (the music) and streams opened by path are decoded a piece at a time by
// Serve, which the music thread calls: the main thread only opens the decoder. Serve decodes
// without holding the device lock, so the game's calls never wait for a decode.
//
// Stereo stays stereo. A 2D sample placed off centre by its pan, and every 3D sample, plays a
// mono downmix, since only a mono source can be placed between the speakers or in the world:
// 3D samples are downmixed when attached; a 2D sample keeps both forms and plays the one its pan
// asks for, switching at its current position when the pan moves while it plays. A stream takes
// its form when it is started.
//
// Every public call takes the device lock; the music thread reaches the device only through
// Serve.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx-presets.h>
#include <AL/efx.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/files/files.h"
#include "platform/sound/sound_device.h"
#include "platform/sound/sound_stream.h"

namespace tess::sound {

namespace {

// The classic environment list in its order, as reverb presets.
const EFXEAXREVERBPROPERTIES EnvironmentPresets[26] = {
    EFX_REVERB_PRESET_GENERIC,    EFX_REVERB_PRESET_PADDEDCELL,
    EFX_REVERB_PRESET_ROOM,       EFX_REVERB_PRESET_BATHROOM,
    EFX_REVERB_PRESET_LIVINGROOM, EFX_REVERB_PRESET_STONEROOM,
    EFX_REVERB_PRESET_AUDITORIUM, EFX_REVERB_PRESET_CONCERTHALL,
    EFX_REVERB_PRESET_CAVE,       EFX_REVERB_PRESET_ARENA,
    EFX_REVERB_PRESET_HANGAR,     EFX_REVERB_PRESET_CARPETEDHALLWAY,
    EFX_REVERB_PRESET_HALLWAY,    EFX_REVERB_PRESET_STONECORRIDOR,
    EFX_REVERB_PRESET_ALLEY,      EFX_REVERB_PRESET_FOREST,
    EFX_REVERB_PRESET_CITY,       EFX_REVERB_PRESET_MOUNTAINS,
    EFX_REVERB_PRESET_QUARRY,     EFX_REVERB_PRESET_PLAIN,
    EFX_REVERB_PRESET_PARKINGLOT, EFX_REVERB_PRESET_SEWERPIPE,
    EFX_REVERB_PRESET_UNDERWATER, EFX_REVERB_PRESET_DRUGGED,
    EFX_REVERB_PRESET_DIZZY,      EFX_REVERB_PRESET_PSYCHOTIC,
};

enum class Kind { Sample, Sample3D, Stream, PcmStream };

// A sound decoded a piece at a time. The decoder and the pieces belong to the thread that holds
// `mutex`; the device's own records of the voice stay under the device lock.
struct Feed {
    std::mutex mutex;
    SoundStreamDecoder decoder;
    // The start of the voice that the decoder's position belongs to; a new start rewinds.
    uint32_t generation = 0;
    bool fresh = true;  // nothing read since the decoder was opened or rewound
    bool ended = false;
    int32_t playsLeft = 1;  // after the current one; -1 for ever
};

struct Voice {
    Kind kind = Kind::Sample;
    ALuint source = 0;
    ALuint buffer = 0;      // the whole sound as decoded
    ALuint monoBuffer = 0;  // its downmix, for a stereo 2D sample
    bool playingMono = false;
    int32_t loopCount = 1;
    int32_t volume = 127;
    int32_t pan = 64;
    Position3D position;
    bool started = false;
    bool paused = false;
    // Streams and pieced samples.
    std::shared_ptr<Feed> feed;
    uint32_t generation = 0;
    bool feedDone = false;  // the decoder gave its last piece for this start
    int feedRate = 0;
    int feedChannels = 0;
    // Buffers queued on the source and not yet recycled (PCM streams and fed voices).
    std::vector<ALuint> pcmBuffers;
    int pcmRate = 0;
    int pcmChannels = 0;
};

constexpr int32_t MaxQueuedLoops = 4096;
// Compressed images larger than this are decoded a piece at a time (about four seconds of
// typical MP3).
constexpr size_t PiecedImageBytes = 64 * 1024;
// A piece is a quarter of a second; Serve keeps about a second queued ahead of the playing.
constexpr int PiecesPerSecond = 4;
constexpr int PiecesAhead = 4;

bool IsWaveImage(const uint8_t* data, size_t size) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

std::vector<int16_t> Downmixed(const int16_t* stereo, size_t frames) {
    std::vector<int16_t> mono(frames);
    for (size_t i = 0; i < frames; ++i)
        mono[i] = static_cast<int16_t>((stereo[2 * i] + stereo[2 * i + 1]) / 2);
    return mono;
}

bool WantsMono(const Voice& v) {
    return v.kind == Kind::Sample3D || v.pan != 64;
}

class OpenALSoundDevice : public SoundDevice {
public:
    ~OpenALSoundDevice() override { CloseOutput(); }

    bool OpenOutput(int rate, int, int) override {
        std::lock_guard<std::mutex> lock(mutex_);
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
        std::lock_guard<std::mutex> lock(mutex_);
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

    bool IsAudible() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return device_ != nullptr;
    }

    SoundHandle AllocateSample() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return NewVoice(Kind::Sample);
    }

    SoundHandle Allocate3DSample() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return providerOpen_ ? NewVoice(Kind::Sample3D) : 0;
    }

    bool AttachImage(SoundHandle handle, const uint8_t* data, size_t size, bool) override {
        if (!data || size == 0) return false;
        // Long compressed sounds are not decoded here: only their decoder is opened, outside
        // the device lock.
        if (!IsWaveImage(data, size) && size > PiecedImageBytes) {
            auto image = std::make_shared<const std::vector<uint8_t>>(data, data + size);
            auto feed = std::make_shared<Feed>();
            if (!feed->decoder.Open(media::Source::Shared(std::move(image)))) return false;
            std::lock_guard<std::mutex> lock(mutex_);
            Voice* v = Find(handle);
            if (!v || v->kind == Kind::PcmStream || v->kind == Kind::Stream) return false;
            Reset(*v);
            AttachFeed(*v, std::move(feed));
            return true;
        }
        DecodedSound decoded;
        if (!DecodeSoundImage(data, size, decoded)) return false;
        std::lock_guard<std::mutex> lock(mutex_);
        Voice* v = Find(handle);
        if (!v || v->kind == Kind::PcmStream || v->kind == Kind::Stream) return false;
        Reset(*v);
        return Fill(*v, decoded);
    }

    SoundHandle OpenStream(const std::string& path) override {
        if (!files::CanOpenForReading(path)) return 0;
        auto feed = std::make_shared<Feed>();
        if (!feed->decoder.Open(media::Source::File(files::ResolvePath(path)))) return 0;
        std::lock_guard<std::mutex> lock(mutex_);
        const SoundHandle h = NewVoice(Kind::Stream);
        if (Voice* v = Find(h)) AttachFeed(*v, std::move(feed));
        return h;
    }

    SoundHandle OpenPcmStream(int rate, int channels) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (rate <= 0 || channels < 1 || channels > 2) return 0;
        const SoundHandle h = NewVoice(Kind::PcmStream);
        if (Voice* v = Find(h)) {
            v->pcmRate = rate;
            v->pcmChannels = channels;
        }
        return h;
    }

    bool QueuePcm(SoundHandle handle, const int16_t* samples, size_t frames) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Voice* v = Find(handle);
        if (!v || v->kind != Kind::PcmStream || !samples) return false;
        if (frames == 0) return true;
        RecycleBuffers(*v);
        if (!QueueBuffer(*v, samples, frames, v->pcmChannels, v->pcmRate)) return false;
        // A started stream that ran dry plays on with what came late.
        const ALint state = State(*v);
        if (v->started && state != AL_PLAYING && state != AL_PAUSED) alSourcePlay(v->source);
        return true;
    }

    void Release(SoundHandle handle) override {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = voices_.find(handle);
        if (it == voices_.end()) return;
        Destroy(it->second);
        voices_.erase(it);
    }

    void SetLoopCount(SoundHandle handle, int32_t count) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (Voice* v = Find(handle)) v->loopCount = std::clamp(count, 0, MaxQueuedLoops);
    }

    void Start(SoundHandle handle) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Voice* v = Find(handle);
        if (!v) return;
        if (v->kind == Kind::PcmStream) {
            alSourcePlay(v->source);
            v->started = true;
            return;
        }
        if (v->feed) {
            // Serve rewinds the decoder for the new start and begins playing once the first
            // pieces are queued.
            StopAndUnqueue(*v);
            ++v->generation;
            v->feedDone = false;
            v->playingMono = v->feedChannels == 2 && WantsMono(*v);
            v->started = true;
            v->paused = false;
            return;
        }
        if (!v->buffer) return;
        v->playingMono = v->monoBuffer && WantsMono(*v);
        QueueWhole(*v, v->loopCount == 0 ? 0 : std::max(1, v->loopCount), 0);
        alSourcePlay(v->source);
        v->started = true;
        v->paused = false;
    }

    void Pause(SoundHandle handle) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Voice* v = Find(handle);
        if (!v || !v->started || v->paused) return;
        if (v->feed) {
            v->paused = true;
            alSourcePause(v->source);
        } else if (State(*v) == AL_PLAYING) {
            v->paused = true;
            alSourcePause(v->source);
        }
    }

    void Resume(SoundHandle handle) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Voice* v = Find(handle);
        if (!v || !v->paused) return;
        v->paused = false;
        if (State(*v) == AL_PAUSED) alSourcePlay(v->source);
    }

    void End(SoundHandle handle) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (Voice* v = Find(handle)) {
            alSourceStop(v->source);
            v->started = false;
            v->paused = false;
            if (v->feed) {
                StopAndUnqueue(*v);
                ++v->generation;
            }
        }
    }

    void SetVolume(SoundHandle handle, int32_t volume) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Voice* v = Find(handle);
        if (!v) return;
        v->volume = std::clamp(volume, 0, 127);
        alSourcef(v->source, AL_GAIN, static_cast<float>(v->volume) / 127.0f);
    }

    int32_t GetVolume(SoundHandle handle) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = voices_.find(handle);
        return it == voices_.end() ? 0 : it->second.volume;
    }

    void SetPan(SoundHandle handle, int32_t pan) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Voice* v = Find(handle);
        if (!v || v->kind == Kind::Sample3D) return;
        v->pan = std::clamp(pan, 0, 127);
        PlaceByPan(*v);
        if (!v->feed && v->monoBuffer && v->started && WantsMono(*v) != v->playingMono)
            SwitchForm(*v);
    }

    int Status(SoundHandle handle) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Voice* v = Find(handle);
        if (!v) return StatusFree;
        const ALint state = State(*v);
        if (state == AL_PAUSED || (v->paused && v->started)) return StatusStopped;
        if (state == AL_PLAYING) return StatusPlaying;
        // A fed voice waiting for its first pieces, or one that ran dry while its decoder still
        // has more, is still playing.
        if (v->feed && v->started && !v->feedDone) return StatusPlaying;
        return StatusFinished;
    }

    void SetPosition(SoundHandle handle, Position3D p) override {
        std::lock_guard<std::mutex> lock(mutex_);
        Voice* v = Find(handle);
        if (!v || v->kind != Kind::Sample3D) return;
        v->position = p;
        alSource3f(v->source, AL_POSITION, p.x, p.y, p.z);
    }

    Position3D GetPosition(SoundHandle handle) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = voices_.find(handle);
        return it == voices_.end() ? Position3D{} : it->second.position;
    }

    std::vector<std::string> EnumerateProviders() override { return {"OpenAL Soft"}; }

    bool OpenProvider(int index) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (index != 0 || !device_) return false;
        providerOpen_ = true;
        return true;
    }

    void CloseProvider(int index) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (index == 0) providerOpen_ = false;
    }

    bool GetProviderEnvironment(int index, int32_t& environment) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (index != 0 || !efx_) return false;
        environment = environment_;
        return true;
    }

    void SetEnvironment(int32_t environment) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (environment < 0 || environment >= 26) return;
        environment_ = environment;
        ApplyEnvironment();
    }

    void SetEnvironmentVolume(float volume) override {
        std::lock_guard<std::mutex> lock(mutex_);
        environmentVolume_ = std::clamp(volume, 0.0f, 1.0f);
        if (slot_) alAuxiliaryEffectSlotf(slot_, AL_EFFECTSLOT_GAIN, environmentVolume_);
    }

    // Tops up every playing fed voice to about a second ahead: what to decode is taken under
    // the device lock, decoded under each feed's own lock only, and queued under the device
    // lock again, for the voice's start that asked for it.
    void Serve() override {
        struct Job {
            SoundHandle handle;
            std::shared_ptr<Feed> feed;
            uint32_t generation;
            int pieces;
            int32_t loopCount;
            bool mono;
            int pieceFrames;
            std::vector<std::vector<int16_t>> decoded;
            bool ended = false;
        };
        std::vector<Job> jobs;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!device_) return;
            for (auto& [h, v] : voices_) {
                if (!v.feed || !v.started || v.paused || v.feedDone) continue;
                RecycleBuffers(v);
                const int queued = static_cast<int>(v.pcmBuffers.size());
                if (queued >= PiecesAhead) continue;
                jobs.push_back({h,
                                v.feed,
                                v.generation,
                                PiecesAhead - queued,
                                v.loopCount,
                                v.playingMono,
                                std::max(256, v.feedRate / PiecesPerSecond),
                                {}});
            }
        }
        for (Job& job : jobs)
            Decode(job.feed, job.generation, job.loopCount, job.mono, job.pieces, job.pieceFrames,
                   job.decoded, job.ended);
        std::lock_guard<std::mutex> lock(mutex_);
        if (!device_) return;
        for (Job& job : jobs) {
            Voice* v = Find(job.handle);
            if (!v || v->feed != job.feed || v->generation != job.generation || !v->started)
                continue;
            RecycleBuffers(*v);
            const int channels = v->playingMono ? 1 : v->feedChannels;
            for (const std::vector<int16_t>& piece : job.decoded)
                QueueBuffer(*v, piece.data(), piece.size() / channels, channels, v->feedRate);
            if (job.ended) v->feedDone = true;
            const ALint state = State(*v);
            if (!v->paused && state != AL_PLAYING && state != AL_PAUSED && !v->pcmBuffers.empty())
                alSourcePlay(v->source);
        }
    }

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
            if (efx_)
                alSource3i(v.source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot_), 0,
                           AL_FILTER_NULL);
        } else {
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            PlaceByPan(v);
        }
        const SoundHandle h = next_++;
        if (next_ == 0) next_ = 1;
        voices_[h] = std::move(v);
        return h;
    }

    static void PlaceByPan(const Voice& v) {
        // 0 hard left, 64 centre, 127 hard right, on a half circle in front of the listener.
        const float t = std::clamp((static_cast<float>(v.pan) - 64.0f) / 63.0f, -1.0f, 1.0f);
        const float angle = t * 3.14159265f / 2.0f;
        alSource3f(v.source, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
    }

    static bool MakeBuffer(ALuint& buffer, const int16_t* samples, size_t frames, int channels,
                           int rate) {
        const size_t bytes = frames * static_cast<size_t>(channels) * sizeof(int16_t);
        if (bytes > static_cast<size_t>(INT32_MAX)) return false;
        alGetError();
        alGenBuffers(1, &buffer);
        alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples,
                     static_cast<ALsizei>(bytes), rate);
        if (alGetError() != AL_NO_ERROR) {
            if (buffer) alDeleteBuffers(1, &buffer);
            buffer = 0;
            return false;
        }
        return true;
    }

    // Appends a buffer of frames to the voice's queue.
    static bool QueueBuffer(Voice& v, const int16_t* samples, size_t frames, int channels,
                            int rate) {
        if (frames == 0) return true;
        ALuint buffer = 0;
        if (!MakeBuffer(buffer, samples, frames, channels, rate)) return false;
        alSourceQueueBuffers(v.source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return false;
        }
        v.pcmBuffers.push_back(buffer);
        return true;
    }

    // Takes the whole sound (both forms of a stereo 2D sample).
    bool Fill(Voice& v, DecodedSound& decoded) {
        if (decoded.channels == 2 && v.kind == Kind::Sample3D) {
            decoded.samples = Downmixed(decoded.samples.data(), decoded.FrameCount());
            decoded.channels = 1;
        }
        if (!MakeBuffer(v.buffer, decoded.samples.data(), decoded.FrameCount(), decoded.channels,
                        decoded.rate))
            return false;
        if (decoded.channels == 2) {
            const std::vector<int16_t> mono =
                Downmixed(decoded.samples.data(), decoded.FrameCount());
            if (!MakeBuffer(v.monoBuffer, mono.data(), mono.size(), 1, decoded.rate)) {
                alDeleteBuffers(1, &v.buffer);
                v.buffer = 0;
                return false;
            }
        }
        return true;
    }

    static void AttachFeed(Voice& v, std::shared_ptr<Feed> feed) {
        v.feedRate = feed->decoder.Rate();
        v.feedChannels = feed->decoder.Channels();
        v.feed = std::move(feed);
        v.feedDone = false;
        ++v.generation;
    }

    // Stops the source and drops everything queued on it.
    static void StopAndUnqueue(Voice& v) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        if (!v.pcmBuffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(v.pcmBuffers.size()), v.pcmBuffers.data());
        v.pcmBuffers.clear();
    }

    // Forgets what the voice held, keeping its settings.
    static void Reset(Voice& v) {
        StopAndUnqueue(v);
        if (v.buffer) alDeleteBuffers(1, &v.buffer);
        if (v.monoBuffer) alDeleteBuffers(1, &v.monoBuffer);
        v.buffer = v.monoBuffer = 0;
        v.feed.reset();
        v.started = v.paused = false;
    }

    // Queues the whole sound in the form the voice plays: `plays` times from `offset` frames into
    // the first, or for ever (0).
    static void QueueWhole(Voice& v, int32_t plays, ALint offset) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        const ALuint buffer = v.playingMono ? v.monoBuffer : v.buffer;
        if (plays == 0) {
            alSourcei(v.source, AL_LOOPING, AL_TRUE);
            alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        } else {
            // A finite loop count plays the buffer that many times back to back.
            alSourcei(v.source, AL_LOOPING, AL_FALSE);
            std::vector<ALuint> queue(static_cast<size_t>(plays), buffer);
            alSourceQueueBuffers(v.source, static_cast<ALsizei>(queue.size()), queue.data());
        }
        if (offset > 0) alSourcei(v.source, AL_SAMPLE_OFFSET, offset);
    }

    // Moves a started stereo 2D sample to its other form at the point it has reached.
    static void SwitchForm(Voice& v) {
        const ALint state = State(v);
        v.playingMono = !v.playingMono;
        if (state != AL_PLAYING && state != AL_PAUSED) return;  // takes effect at the next start
        ALint offset = 0;
        ALint processed = 0;
        alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        ALint frames = 0;
        alGetBufferi(v.buffer, AL_SIZE, &frames);
        frames /= 4;  // stereo 16-bit
        int32_t plays = 0;
        if (v.loopCount != 0) {
            const int32_t total = std::max(1, v.loopCount);
            // The offset counts from the start of the whole queue.
            const int32_t done = frames > 0 ? offset / frames : processed;
            plays = std::max(1, total - done);
            if (frames > 0) offset %= frames;
        } else if (frames > 0) {
            offset %= frames;
        }
        QueueWhole(v, plays, offset);
        alSourcePlay(v.source);
        if (state == AL_PAUSED) alSourcePause(v.source);
    }

    static void Destroy(Voice& v) {
        Reset(v);
        alDeleteSources(1, &v.source);
    }

    // Frees the queued buffers that have been played.
    static void RecycleBuffers(Voice& v) {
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

    // Decodes up to `pieces` pieces for a start of a fed voice; runs without the device lock.
    static void Decode(const std::shared_ptr<Feed>& feed, uint32_t generation, int32_t loopCount,
                       bool mono, int pieces, int pieceFrames,
                       std::vector<std::vector<int16_t>>& out, bool& ended) {
        std::lock_guard<std::mutex> lock(feed->mutex);
        if (feed->generation != generation) {
            feed->generation = generation;
            feed->ended = !feed->fresh && !feed->decoder.Rewind();
            feed->fresh = true;
            feed->playsLeft = loopCount == 0 ? -1 : std::max(1, loopCount) - 1;
        }
        const int channels = feed->decoder.Channels();
        for (int i = 0; i < pieces && !feed->ended; ++i) {
            std::vector<int16_t> piece;
            while (piece.empty() && !feed->ended) {
                if (feed->decoder.Read(static_cast<size_t>(pieceFrames), piece)) {
                    feed->fresh = false;
                    break;
                }
                // The end of one play: the next begins, when there is one.
                if (feed->playsLeft == 0 || feed->fresh || !feed->decoder.Rewind()) {
                    feed->ended = true;
                    break;
                }
                if (feed->playsLeft > 0) --feed->playsLeft;
                feed->fresh = true;
            }
            if (piece.empty()) break;
            if (mono && channels == 2) piece = Downmixed(piece.data(), piece.size() / 2);
            out.push_back(std::move(piece));
        }
        ended = feed->ended;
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

    mutable std::mutex mutex_;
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
