/*
 * Plays sounds by joining three tables: cached sound files, channels, and device handles held by
 * the channels. A sound is cached under an id, LoadSoundChannel attaches its data to a channel,
 * and StartSoundChannel sets it going; PlaySoundFile does all of this in one call, and streams
 * skip the cache. Finished sounds are cleared away when ReapFinishedSounds is called, so it has to
 * run regularly. OpenSoundOutput comes before playing, and CloseSoundOutput empties both tables
 * before the device closes. The 3D provider table and the one-shot counter live in the shared
 * audio state, not in the object.
 */
#include "audio/sound/sound_system.h"

#include <cmath>

#include "audio/sound/audio_state.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/texts/string_table.h"
#include "platform/files/files.h"
#include "platform/sound/null_sound_device.h"

namespace snd = tess::sound;

namespace {

// ChooseChannel compares with a strict less-than, so a one-shot can take a channel of priority 139
// but not that of another one-shot.
constexpr int32_t OneShotPriority = 140;
// Sound files are small; anything larger than this is not a sound of the game.
constexpr int64_t LargestSoundFile = 256LL * 1024 * 1024;

// Simple mode is asked for at each use instead of being stored. It cuts the channels to 8 and
// turns off 3D samples, panning and the reverb environments.
bool SafeSoundMode() {
    return GetFrameState().commandLine.simpleSoundMode != 0;
}

const char* Text(int32_t id) {
    return GetString(id, nullptr, 0);
}

// The game environments 0..7 as numbers of the classic reverb environment list.
constexpr int32_t EnvironmentPresets[8] = {19, 14, 0, 12, 4, 20, 5, 22};

}  // namespace

int32_t NextOneShotSoundId(int32_t& counter) {
    const int32_t id = counter - 2000;
    ++counter;
    // The counter runs from -2000 to -2: at -2 the id is -2002, the step makes the counter -1, and
    // it goes back to -2000, whose id is -4000. The ids thus stay clear of -1, which marks a free
    // cache slot.
    if (counter >= -1) counter = -2000;
    return id;
}

bool IsMp3SoundName(const std::string& name) {
    // The extension of the file name itself: a dot in a folder name says nothing of the format.
    const size_t separator = name.find_last_of("\\/");
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    const size_t dot = name.find_last_of('.');
    // Rejects a name without a dot, a dot that belongs to a folder, and a dot at the very end,
    // where there is no letter to read. All three count as not MP3, just as "step.wav" does, while
    // "step.mp3" passes.
    if (dot == std::string::npos || dot < start || dot + 1 >= name.size()) return false;
    const char letter = name[dot + 1];
    return letter != 'w' && letter != 'W';
}

SoundSystem::SoundSystem(int32_t count, uint8_t enabledFlag,
                         std::unique_ptr<snd::SoundDevice> device)
    : device_(std::move(device)) {
    AudioState& state = GetAudioState();
    if (SafeSoundMode()) count = 8;
    // The provider table and the one-shot counter are shared state that outlives a sound system,
    // so each new one starts them afresh.
    state.providers = ProviderTable{};
    state.oneShotCounter = -2000;
    enabled = enabledFlag;
    // With sound off, channelCount stays 0 and no device is created here; the methods test
    // `enabled` before they touch the device.
    if (!enabled) return;
    // Keeps the count within the fixed channel array: 0 becomes 1 and 40 becomes 30.
    if (count != 16)
        count = count < 1 ? 1 : (count > SoundChannelLimit ? SoundChannelLimit : count);
    channelCount = count;
    // Only a device chosen here may later be swapped for the silent one. When the caller passes
    // its own device, a failed open is reported instead.
    if (!device_) {
        device_ = state.deviceFactory ? state.deviceFactory() : snd::CreateOpenALSoundDevice();
        fallbackAllowed_ = true;
    }
    if (!device_) device_ = std::make_unique<snd::NullSoundDevice>(true);
}

SoundSystem::~SoundSystem() {
    if (ready) CloseSoundOutput();
}

// Answers 0 on success, -1 with sound off, and the positive code SoundErrorOutput when no output
// opens, so a caller must test for 0 and not just for a negative value.
int32_t SoundSystem::OpenSoundOutput(int32_t use3D, int32_t, SoundChannelCallback callback) {
    if (!enabled) return -1;
    if (SafeSoundMode()) use3D = 0;
    providerName = Text(255);
    sampleDone = callback;
    if (!device_->OpenOutput(44100, 2, 16)) {
        // Without an audio device the game runs silent rather than not at all.
        bool opened = false;
        if (fallbackAllowed_) {
            device_ = std::make_unique<snd::NullSoundDevice>(true);
            opened = device_->OpenOutput(44100, 2, 16);
        }
        if (!opened) {
            lastError = SoundErrorOutput;
            return SoundErrorOutput;
        }
    }
    // Without 3D no provider is listed or selected, and LoadSoundChannel then refuses 3D samples
    // because provider3D is 0.
    if (!use3D) {
        eaxOn = 0;
        provider3D = 0;
        providerName = Text(256);
        ready = 1;
        return 0;
    }
    // This only lists the providers; none is open until Select3DProvider is called with one of the
    // listed names.
    FillProviderTable();
    ready = 1;
    return 0;
}

void SoundSystem::ShutdownSoundSystem() {
    if (ready) CloseSoundOutput();
}

void SoundSystem::CloseSoundOutput() {
    // Unloading frees the cached sounds, the started channels that use them, and the streams. The
    // loop after it picks up channels that were loaded but not started. Both need the device, so
    // they come before CloseOutput.
    UnloadAllSounds();
    for (int32_t i = 0; i < channelCount; ++i) {
        if (channels[i].allocated) ReleaseSoundChannel(i);
    }
    ready = 0;
    // provider3D holds the device index plus one, so that 0 can mean none; each device call takes
    // the one off again.
    if (provider3D) device_->CloseProvider(provider3D - 1);
    provider3D = 0;
    device_->CloseOutput();
}

bool SoundSystem::LoadSoundData(const std::string& name, int32_t source,
                                std::vector<uint8_t>& out) {
    out.clear();
    if (source == SoundSourceLooseFile) {
        const int64_t size = tess::files::FileSize(name);
        // A negative size is refused here along with an oversized one. An empty loose file passes
        // this test, whereas an archive member must have at least one byte.
        if (size < 0 || size > LargestSoundFile) return false;
        return tess::files::ReadWholeFile(name, out, LargestSoundFile);
    }
    std::string archive;
    switch (source) {
        case SoundSourceEffects:
            archive = "SoundFX.rsq";
            break;
        case SoundSourceGameSpeech:
            archive = GetLanguageFolder() + "GameSpeech.rsq";
            break;
        case SoundSourceCampaignSpeech:
            archive = GetLanguageFolder() + "CampaignSpeech.rsq";
            break;
        default:
            return false;
    }
    ArchiveManager* archives = GetArchiveManager();
    if (!archives) return false;
    const int64_t size = archives->GetArchiveMemberSize(archive, name);
    if (size <= 0 || size > LargestSoundFile) return false;
    const int handle = archives->OpenArchiveEntry(archive, name);
    if (handle < 0) return false;
    out.resize(static_cast<size_t>(size));
    const int64_t read =
        archives->ReadArchiveEntry(handle, out.data(), static_cast<uint32_t>(size));
    // The entry is closed before the byte count is checked, so a short read does not leave the
    // handle open.
    archives->CloseArchiveEntry(handle);
    if (read != size) {
        out.clear();
        return false;
    }
    return true;
}

// Puts the file in the first free slot and answers the slot index, not the sound id. It does not
// look for an id already cached: a second load fills another slot, and FindCacheEntry answers the
// lower one. With all 200 slots taken it answers -1.
int32_t SoundSystem::CacheSound(const std::string& name, int32_t soundId, int32_t source) {
    if (!enabled) return -1;
    int32_t index = -1;
    for (int32_t i = 0; i < SoundCacheSize; ++i) {
        if (cache[i].soundId == -1) {
            index = i;
            break;
        }
    }
    if (index < 0) return -1;
    SoundCacheEntry& e = cache[index];
    // The id is written only after the data has been read, so a failed load leaves the slot marked
    // free.
    if (!LoadSoundData(name, source, e.data)) return -1;
    e.soundId = soundId;
    e.isMp3 = IsMp3SoundName(name) ? 1 : 0;
    // The size of the image itself, whether it came from a file or an archive member.
    e.size = static_cast<uint32_t>(e.data.size());
    e.temporary = 0;
    return index;
}

// Free slots carry id -1, so a search for -1 must be refused or it would match an empty slot.
int32_t SoundSystem::FindCacheEntry(int32_t soundId) const {
    for (int32_t i = 0; i < SoundCacheSize; ++i)
        if (cache[i].soundId == soundId && soundId != -1) return i;
    return -1;
}

void SoundSystem::FreeCacheEntry(int32_t index) {
    SoundCacheEntry& e = cache[index];
    e.data.clear();
    e.data.shrink_to_fit();
    e.soundId = -1;
    e.isMp3 = 0;
    e.size = 0;
    e.temporary = 0;
}

// Stops and releases the started channels that play the entry before its data is freed, because
// they were attached to that memory. The second parameter has no effect.
int32_t SoundSystem::UnloadSound(int32_t soundId, int32_t) {
    if (!enabled) return -1;
    const int32_t index = FindCacheEntry(soundId);
    if (index < 0) {
        lastError = SoundErrorNotCached;
        return -1;
    }
    for (int32_t c = 0; c < channelCount; ++c) {
        if (channels[c].allocated && channels[c].cacheSlot == index && channels[c].started) {
            StopSoundChannel(c);
            ReleaseSoundChannel(c);
        }
    }
    FreeCacheEntry(index);
    return 0;
}

// Unloading goes by id, yet each step frees slot i itself: lower slots are already empty, so the
// search reaches slot i first even when two slots share an id.
void SoundSystem::UnloadAllSounds() {
    if (!enabled) return;
    for (int32_t i = 0; i < SoundCacheSize; ++i)
        if (cache[i].soundId != -1) UnloadSound(cache[i].soundId, 0);
    // Streams hold no cache slot, so the loop above does not reach them.
    for (int32_t c = 0; c < channelCount; ++c)
        if (channels[c].isStream) CloseSoundStream(c);
}

void SoundSystem::ResetChannel(SoundChannel& c) {
    // The cache slot goes too: a released channel must not be taken for the holder of a cache
    // entry that is later reused.
    c = SoundChannel{};
}

// Takes a free channel if there is one, otherwise the first by index that is not kept, not a
// stream, and of lower priority. It is the first match, not the lowest priority: for a request of
// 140, channels at 120 and 50 lose the one at 120. The answered channel is still unallocated, and
// the caller must fill it in and mark it.
int32_t SoundSystem::ChooseChannel(int32_t priority) {
    for (int32_t c = 0; c < channelCount; ++c)
        if (!channels[c].allocated) return c;
    for (int32_t c = 0; c < channelCount; ++c) {
        const SoundChannel& ch = channels[c];
        if (!ch.keep && ch.priority < priority && !ch.isStream) {
            // The callback runs before the release, while the channel still describes the sound
            // that is about to lose it.
            if (channelStolen) channelStolen(c);
            ReleaseSoundChannel(c);
            return c;
        }
    }
    lastError = SoundErrorNoChannel;
    return -1;
}

int32_t SoundSystem::LoadSoundChannel(int32_t soundId, int32_t priority, int32_t mode3D,
                                      uint8_t keepChannel) {
    if (!enabled) return -1;
    // The sound is looked up before a channel is chosen, so that a sound that is not there never
    // costs another sound its channel.
    const int32_t entry = FindCacheEntry(soundId);
    if (entry < 0) {
        lastError = SoundErrorNotCached;
        return -1;
    }
    // This may already have cut off another sound. If the 3D steps below fail, the channel simply
    // stays free, as `allocated` is set only at the end.
    const int32_t c = ChooseChannel(priority);
    if (c < 0) return -1;
    SoundChannel& ch = channels[c];
    const SoundCacheEntry& e = cache[entry];
    // In simple mode a 3D request falls through to an ordinary 2D sample instead of failing.
    if (mode3D == 1 && !SafeSoundMode()) {
        const snd::SoundHandle h = provider3D ? device_->Allocate3DSample() : 0;
        if (!h) {
            lastError = SoundErrorNo3DSample;
            return -1;
        }
        if (!device_->AttachImage(h, e.data.data(), e.size, e.isMp3 != 0)) {
            device_->Release(h);
            lastError = SoundError3DData;
            return -1;
        }
        ch.sample3D = h;
        ch.is3D = 1;
    } else {
        const snd::SoundHandle h = device_->AllocateSample();
        // A 2D sample that the device does not give is no error here: the channel is taken with
        // handle 0, and the start, volume and pan calls check for that.
        if (h) device_->AttachImage(h, e.data.data(), e.size, e.isMp3 != 0);
        ch.sample = h;
        ch.isStream = 0;
    }
    ch.cacheSlot = entry;
    ch.allocated = 1;
    ch.priority = priority;
    ch.keep = keepChannel;
    return c;
}

namespace {

// A count of 0 leaves the device's loop setting untouched, -1 is handed over as 0, and other
// counts pass unchanged.
void ApplyLoops(snd::SoundDevice& device, snd::SoundHandle h, int32_t loops) {
    if (!h || loops == 0) return;
    device.SetLoopCount(h, loops == -1 ? 0 : loops);
}

}  // namespace

// A bad channel answers the positive code SoundErrorBadChannel, not -1.
int32_t SoundSystem::StartSoundChannel(int32_t channel, int32_t loops, uint8_t autoReleaseChannel) {
    if (!enabled) return -1;
    if (!IsValidChannel(channel)) {
        lastError = SoundErrorBadChannel;
        return SoundErrorBadChannel;
    }
    SoundChannel& ch = channels[channel];
    if (ch.is3D && ch.sample3D) {
        ApplyLoops(*device_, ch.sample3D, loops);
        const snd::Position3D p = device_->GetPosition(ch.sample3D);
        ch.panOrPosition = {p.x, p.y, p.z};
        device_->Start(ch.sample3D);
    } else if (ch.isStream || ch.sample) {
        const snd::SoundHandle h = ch.isStream ? ch.stream : ch.sample;
        ApplyLoops(*device_, h, loops);
        if (h) device_->Start(h);
        ch.panOrPosition[0] = 64.0f;
    }
    // The mark is set even when the channel has no handle; ReapFinishedSounds passes over such a
    // channel.
    ch.started = 1;
    ch.autoRelease = autoReleaseChannel;
    return 0;
}

// Stopping a stream closes it and frees its channel, so it cannot be started again. A stopped
// sample keeps its channel and handle until ReleaseSoundChannel.
int32_t SoundSystem::StopSoundChannel(int32_t channel) {
    if (!enabled || !IsValidChannel(channel)) return -1;
    SoundChannel& ch = channels[channel];
    if (ch.isStream) return CloseSoundStream(channel);
    if (ch.is3D && ch.sample3D) device_->End(ch.sample3D);
    if (ch.sample) device_->End(ch.sample);
    return 0;
}

int32_t SoundSystem::ReleaseSoundChannel(int32_t channel) {
    if (!enabled || !IsValidChannel(channel)) return -1;
    SoundChannel& ch = channels[channel];
    if (ch.isStream) return CloseSoundStream(channel);
    if (ch.sample3D) device_->Release(ch.sample3D);
    if (ch.sample) device_->Release(ch.sample);
    ResetChannel(ch);
    return 0;
}

int32_t SoundSystem::SetSoundVolume(int32_t channel, int32_t volume) {
    if (!enabled || !IsValidChannel(channel)) return -1;
    SoundChannel& ch = channels[channel];
    // One channel has up to three handle fields, and the flags tell which is in use: 3D first,
    // then stream, then plain sample.
    const snd::SoundHandle h = ch.is3D ? ch.sample3D : (ch.isStream ? ch.stream : ch.sample);
    if (!h) return -1;
    device_->SetVolume(h, volume);
    return 0;
}

int32_t SoundSystem::GetSoundVolume(int32_t channel) {
    if (!enabled || !IsValidChannel(channel)) return -1;
    SoundChannel& ch = channels[channel];
    const snd::SoundHandle h = ch.is3D ? ch.sample3D : (ch.isStream ? ch.stream : ch.sample);
    if (!h) {
        lastError = SoundErrorBadChannel;
        return -1;
    }
    return device_->GetVolume(h);
}

int32_t SoundSystem::SetSoundPan(int32_t channel, float pan) {
    if (!enabled || SafeSoundMode() || !IsValidChannel(channel)) return -1;
    SoundChannel& ch = channels[channel];
    if (ch.is3D) {
        if (ch.sample3D) {
            // Turns a pan of 0 to 127 into an angle of -5 to 5 degrees on a circle of radius 10.
            // Pan 127 gives 5 degrees and x of about 0.87, pan 0 gives about -0.87, and 64 lands
            // almost at 0.
            const double degrees = (pan / 127.0) * 10.0 - 5.0;
            const float x = static_cast<float>(10.0 * std::sin(degrees * M_PI / 180.0));
            device_->SetPosition(ch.sample3D, {x, 0.0f, 0.0f});
        }
        lastError = SoundErrorPan3D;
        return -1;
    }
    const snd::SoundHandle h = ch.isStream ? ch.stream : ch.sample;
    if (!h) return -1;
    device_->SetPan(h, static_cast<int32_t>(pan));
    ch.panOrPosition[0] = pan;
    return 0;
}

int32_t SoundSystem::PlaySoundFile(const std::string& name, int32_t loops, int32_t mode, float pan,
                                   int32_t volume, int32_t source) {
    if (!enabled) return -1;
    if (SafeSoundMode()) {
        mode = 0;
        pan = 64.0f;
    }
    int32_t& counter = GetAudioState().oneShotCounter;
    // The id is only read from the counter here. The counter moves on at the end, after success,
    // so a failed attempt leaves the same id for the next one.
    const int32_t id = counter - 2000;
    const int32_t entry = CacheSound(name, id, source);
    if (entry < 0) return -1;
    // Marks the entry for ReapFinishedSounds, which frees it once its sound has finished or its
    // channel has gone to another sound.
    cache[entry].temporary = 1;
    const int32_t c = LoadSoundChannel(id, OneShotPriority, mode, 0);
    if (c < 0) {
        // No channel holds the entry yet, so it is dropped at once.
        UnloadSound(id, 0);
        return -1;
    }
    SoundChannel& ch = channels[c];
    // Volume and pan are applied only on the 2D path; a 3D one-shot starts at the position the
    // device reports.
    if (mode == 1 && ch.is3D) {
        ApplyLoops(*device_, ch.sample3D, loops);
        const snd::Position3D p = device_->GetPosition(ch.sample3D);
        ch.panOrPosition = {p.x, p.y, p.z};
        device_->Start(ch.sample3D);
    } else {
        SetSoundVolume(c, volume);
        SetSoundPan(c, pan);
        ApplyLoops(*device_, ch.sample, loops);
        if (ch.sample) device_->Start(ch.sample);
    }
    ch.started = 1;
    ch.autoRelease = 1;
    NextOneShotSoundId(counter);
    return c;
}

// Opens the stream without starting it; StartSoundChannel does that. Once open, it cannot lose its
// channel to another sound, whatever the priorities.
int32_t SoundSystem::OpenSoundStream(const std::string& path, int32_t priority) {
    if (!enabled) return -1;
    const int32_t c = ChooseChannel(priority);
    if (c < 0) return -1;
    SoundChannel& ch = channels[c];
    ch.stream = device_->OpenStream(path);
    if (!ch.stream) {
        // A file that cannot be opened gives no stream: the caller hears of it.
        ResetChannel(ch);
        return -1;
    }
    ch.isStream = 1;
    ch.allocated = 1;
    ch.priority = priority;
    return c;
}

int32_t SoundSystem::CloseSoundStream(int32_t channel) {
    if (!enabled || !IsValidChannel(channel)) return -1;
    SoundChannel& ch = channels[channel];
    if (!ch.isStream) {
        lastError = SoundErrorNoStream;
        return -1;
    }
    if (ch.stream) device_->Release(ch.stream);
    ResetChannel(ch);
    return 0;
}

void SoundSystem::CloseAllSoundStreams() {
    if (!enabled) return;
    for (int32_t c = 0; c < channelCount; ++c)
        if (channels[c].isStream) CloseSoundStream(c);
}

// Only the value 1 pauses; any other value resumes.
int32_t SoundSystem::PauseSoundChannel(int32_t channel, uint8_t pause) {
    if (!enabled || !IsValidChannel(channel)) return -1;
    SoundChannel& ch = channels[channel];
    for (snd::SoundHandle h : {ch.sample3D, ch.stream, ch.sample}) {
        if (!h) continue;
        if (pause == 1)
            device_->Pause(h);
        else
            device_->Resume(h);
    }
    return 0;
}

void SoundSystem::PauseAllSounds(uint8_t pause) {
    if (!enabled) return;
    for (int32_t c = 0; c < channelCount; ++c)
        if (channels[c].started) PauseSoundChannel(c, pause);
}

bool SoundSystem::SetChannelStolenCallback(SoundChannelCallback callback) {
    channelStolen = callback;
    return true;
}

// Works in two passes: first the temporary cache entries, then the channels. Sounds cached with
// CacheSound are not temporary and stay until they are unloaded.
void SoundSystem::ReapFinishedSounds() {
    if (!enabled) return;
    for (int32_t i = 0; i < SoundCacheSize; ++i) {
        if (cache[i].soundId == -1 || !cache[i].temporary) continue;
        bool keep = false;
        for (int32_t c = 0; c < channelCount; ++c) {
            const SoundChannel& ch = channels[c];
            if (!ch.allocated || ch.cacheSlot != i) continue;
            const snd::SoundHandle h = ch.is3D ? ch.sample3D : ch.sample;
            // A channel without a handle has no status to ask for, so its entry is kept.
            keep = !h || device_->Status(h) != snd::StatusFinished;
            break;
        }
        if (!keep) FreeCacheEntry(i);
    }
    for (int32_t c = 0; c < channelCount; ++c) {
        SoundChannel& ch = channels[c];
        if (!ch.started) continue;
        const snd::SoundHandle h = ch.is3D ? ch.sample3D : (ch.isStream ? ch.stream : ch.sample);
        if (!h || device_->Status(h) != snd::StatusFinished) continue;
        // The callback comes before the channel is cleared, so it can still look at what was
        // playing.
        if (sampleDone) sampleDone(c);
        // Clearing the mark keeps a finished sound from being reported again on the next call.
        // Without autoRelease the channel stays allocated and can be started again.
        ch.started = 0;
        if (ch.isStream)
            CloseSoundStream(c);
        else if (ch.autoRelease)
            ReleaseSoundChannel(c);
    }
}

// --- 3D providers and the reverb environments ----------------------------------------------------

void SoundSystem::FillProviderTable() {
    ProviderTable& table = GetAudioState().providers;
    for (std::string& n : table.names) n.clear();
    table.handles.fill(0);
    table.count = 0;
    const std::vector<std::string> names = device_->EnumerateProviders();
    for (size_t i = 0; i < names.size() && table.count < ProviderTableSize; ++i) {
        table.names[table.count] = names[i].substr(0, 255);
        // The first device provider, index 0, gets handle 1, which leaves 0 free to mean none.
        table.handles[table.count] = static_cast<int32_t>(i) + 1;
        ++table.count;
    }
}

int32_t SoundSystem::Enumerate3DProviders() {
    if (!enabled) return -1;
    FillProviderTable();
    return GetAudioState().providers.count;
}

void SoundSystem::Restart3DProviderCycle() {
    if (enabled) GetAudioState().providers.cycleIndex = 0;
}

// The value starts at -1, and anything else the device writes there counts as reverb support. The
// callers open the provider before asking.
bool SoundSystem::ReadProviderEax(int32_t handle) {
    int32_t value = -1;
    device_->GetProviderEnvironment(handle - 1, value);
    return value != -1;
}

// Restores the selected provider after a query has closed it, and reads its reverb support anew.
// The reverb level starts at 0 until SetEaxEnvironment raises it.
void SoundSystem::ReopenCurrent3DProvider() {
    if (!enabled || !provider3D) return;
    device_->OpenProvider(provider3D - 1);
    if (ReadProviderEax(provider3D)) {
        eaxOn = eaxAvailable = 1;
        device_->SetEnvironmentVolume(0.0f);
    } else {
        eaxOn = eaxAvailable = 0;
    }
}

// Each call tries the next listed provider and answers its name if it opens, otherwise the "none"
// text. With A that opens and B that does not, the calls give A, none, and then none until
// Restart3DProviderCycle. The pointer refers to text in the shared table and holds only until that
// text is replaced.
const char* SoundSystem::Next3DProviderName() {
    if (!enabled) return Text(256);
    ProviderTable& table = GetAudioState().providers;
    table.noneText = Text(257);
    if (provider3D) device_->CloseProvider(provider3D - 1);
    uint32_t i = table.cycleIndex;
    while (i < ProviderTableSize && table.names[i].empty()) ++i;
    if (i >= ProviderTableSize) {
        table.cycleIndex = ProviderTableSize;
        ReopenCurrent3DProvider();
        return table.noneText.c_str();
    }
    // The index moves on before the trial, so a provider that fails to open is not tried again on
    // the next call.
    table.cycleIndex = i + 1;
    if (table.handles[i] && device_->OpenProvider(table.handles[i] - 1)) {
        device_->CloseProvider(table.handles[i] - 1);
        ReopenCurrent3DProvider();
        return table.names[i].c_str();
    }
    ReopenCurrent3DProvider();
    return table.noneText.c_str();
}

int32_t SoundSystem::Select3DProvider(const std::string& name) {
    if (!enabled) return -1;
    // 3D samples were allocated under the provider that is about to close, so their channels are
    // released first.
    for (int32_t c = 0; c < channelCount; ++c)
        if (channels[c].allocated && channels[c].is3D) ReleaseSoundChannel(c);
    if (provider3D) device_->CloseProvider(provider3D - 1);
    provider3D = 0;
    if (name.empty()) {
        providerName.clear();
        eaxOn = eaxAvailable = 0;
        return -1;
    }
    // The name must match a listed one exactly, so the table has to be filled beforehand by
    // OpenSoundOutput with 3D or by Enumerate3DProviders.
    const ProviderTable& table = GetAudioState().providers;
    int32_t found = -1;
    for (int32_t i = 0; i < ProviderTableSize; ++i) {
        if (!table.names[i].empty() && table.names[i] == name) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        providerName = Text(256);
        eaxOn = eaxAvailable = 0;
        return -1;
    }
    provider3D = table.handles[found];
    providerName = name;
    if (!provider3D) return -1;
    if (!device_->OpenProvider(provider3D - 1)) {
        // A provider that does not open leaves the game without 3D sound.
        provider3D = 0;
        eaxOn = eaxAvailable = 0;
        return -1;
    }
    if (ReadProviderEax(provider3D)) {
        eaxOn = eaxAvailable = 1;
        device_->SetEnvironmentVolume(0.0f);
    } else {
        eaxOn = eaxAvailable = 0;
    }
    return 0;
}

// Finds out by opening the named provider for a moment. The current one is closed for the trial
// and reopened afterwards, whatever the answer.
bool SoundSystem::ProviderHasEax(const std::string& name) {
    if (!enabled) return false;
    const ProviderTable& table = GetAudioState().providers;
    for (int32_t i = 0; i < ProviderTableSize; ++i) {
        if (table.names[i].empty() || table.names[i] != name) continue;
        const int32_t handle = table.handles[i];
        if (!handle) return false;
        if (provider3D) device_->CloseProvider(provider3D - 1);
        bool has = false;
        if (device_->OpenProvider(handle - 1)) {
            has = ReadProviderEax(handle);
            device_->CloseProvider(handle - 1);
        }
        ReopenCurrent3DProvider();
        return has;
    }
    return false;
}

int32_t SoundSystem::SetEaxEnabled(uint8_t on) {
    if (!enabled || SafeSoundMode()) return -1;
    // The flag must be set first, because SetEaxEnvironment refuses to act while it is 0.
    eaxOn = on;
    if (on) SetEaxEnvironment(3);
    return 0;
}

bool SoundSystem::IsEaxEnabled() const {
    if (!enabled || SafeSoundMode()) return false;
    return eaxOn != 0;
}

int32_t SoundSystem::SetEaxEnvironment(int32_t environment) {
    if (!enabled || SafeSoundMode() || !eaxOn || !provider3D) return -1;
    // -1 silences the reverb and keeps the environment, while 0 to 7 pick a preset from the table,
    // so 3 selects preset 12. Other numbers change nothing and still answer 0.
    if (environment == -1) {
        device_->SetEnvironmentVolume(0.0f);
    } else if (environment >= 0 && environment <= 7) {
        // A chosen environment is heard at its preset's own level.
        device_->SetEnvironment(EnvironmentPresets[environment]);
        device_->SetEnvironmentVolume(1.0f);
    }
    return 0;
}
