/*
 * Plays one track at a time through a single device sample and keeps a background thread servicing
 * the device. InitMusic allocates the sample, reads the soundtrack description and starts the
 * thread. PlayMusicTrack then turns a track number into a path and LoadTrack attaches and starts
 * the file, while MusicTick starts another ambient track once one has run out. The functions share
 * the MusicState inside the audio state, where the stopped flag tells MusicTick to leave silence
 * alone. The thread reaches the device only through a shared control block, so it can be shut down
 * separately.
 */
#include "audio/music/music.h"

#include <chrono>
#include <cstdio>

#include "audio/music/music_links.h"
#include "audio/sound/audio_state.h"
#include "frame/frame_state.h"
#include "frame/settings/ini_file.h"
#include "frame/settings/program_options.h"
#include "frame/system/logs.h"
#include "frame/system/random_numbers.h"
#include "frame/system/user_folders.h"
#include "platform/files/files.h"

namespace snd = tess::sound;

namespace {

constexpr int ServeIntervalMs = 60;
constexpr size_t LargestTrackFile = 256u * 1024 * 1024;
constexpr int ServerStopWaitMs = 2000;

bool MusicEnabled() {
    return GetFrameState().commandLine.musicEnabled != 0;
}

MusicState& Music() {
    return GetAudioState().music;
}

std::string Soundtrack() {
    const MusicLinks& links = GetMusicLinks();
    return links.soundtrack ? links.soundtrack() : std::string();
}

// The size counts a terminating byte, so 48 keeps at most 47 characters. It must be at least 1.
std::string Cut(std::string text, size_t bufferSize) {
    if (text.size() > bufferSize - 1) text.resize(bufferSize - 1);
    return text;
}

// An ambient pattern must hold exactly one "%d" (and may hold "%%"): it is a file name with a
// number in it, and must never become a format that reads arguments that are not there.
bool IsSafeTrackPattern(const std::string& pattern) {
    // "Ambient%d.mp3" passes; "Ambient%02d.mp3" fails at the 0 after the percent sign, and so does
    // a pattern that ends in a lone "%".
    int numbers = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (i + 1 >= pattern.size()) return false;
        const char next = pattern[i + 1];
        if (next == 'd')
            ++numbers;
        else if (next != '%')
            return false;
        // Steps over the second character of the pair, so the second "%" of "%%" does not begin a
        // pair of its own.
        ++i;
    }
    return numbers == 1;
}

// The mutex is held except while waiting, Serve included, so StopMusicServer cannot clear the
// device in the middle of a Serve call. Taking the control block by value keeps it alive even
// after the owner has dropped its reference.
void ServeMusic(std::shared_ptr<MusicServerControl> control) {
    std::unique_lock<std::mutex> lock(control->mutex);
    while (!control->stop.load()) {
        control->wake.wait_for(lock, std::chrono::milliseconds(ServeIntervalMs),
                               [&] { return control->stop.load(); });
        if (control->stop.load()) break;
        if (snd::SoundDevice* device = control->device.load()) device->Serve();
        control->serveCount.fetch_add(1);
    }
    control->done.store(true);
    control->wake.notify_all();
}

// Null until a sample has been allocated, so callers need only this one test before using both the
// device and m.sample.
snd::SoundDevice* MusicDevice() {
    MusicState& m = Music();
    return m.sample ? m.device : nullptr;
}

// The file data stays filled only when the track was attached, which is what IsMusicPlaying relies
// on. A failed load leaves the stopped flag as it was: if it was 0, MusicTick tries another track
// at its next check.
void LoadTrack(const std::string& path) {
    MusicState& m = Music();
    m.fileData.clear();
    m.lastTrackPath = path;
    snd::SoundDevice* device = MusicDevice();
    std::vector<uint8_t> data;
    if (!tess::files::ReadWholeFile(path, data, LargestTrackFile) || data.empty()) return;
    m.fileData = std::move(data);
    if (!device || !device->AttachImage(m.sample, m.fileData.data(), m.fileData.size(), true)) {
        // Played like a missing file: nothing, but named in the log.
        if (device)
            LogPrintf(StartupLog(), "Music file <%s> is no sound that can be played", path.c_str());
        m.fileData.clear();
        return;
    }
    device->Start(m.sample);
    // Maps the 0-4 setting to the device's range: 3 gives 96, and 4 would give 128 but is held at
    // 127.
    device->SetVolume(m.sample, std::min<int32_t>(m.volume * 32, 127));
    m.stopped = 0;
}

}  // namespace

SoundtrackSettings ReadSoundtrackFile(const std::string& path) {
    SoundtrackSettings s;
    IniFile ini;
    ini.Parse(path, false, false, true, false);
    const char* section = "SOUNDTRACK";
    s.trackCount = static_cast<uint16_t>(ini.GetInt(section, "Tracks", "4"));
    s.defeat = Cut(ini.GetString(section, "Defeat", "Intro.mp3").Text(), 48);
    s.folder = Cut(ini.GetString(section, "Directory", "Music\\").Text(), 48);
    s.file = Cut(ini.GetString(section, "File", "Tessarund2.ini").Text(), 48);
    s.ambientPattern = Cut(ini.GetString(section, "Format", "Ambient%d.mp3").Text(), 48);
    // Checked after the cut, because shortening a long pattern can remove its "%d" or leave a bare
    // "%" at the end.
    if (!IsSafeTrackPattern(s.ambientPattern)) s.ambientPattern = "Ambient%d.mp3";
    s.intro = Cut(ini.GetString(section, "Intro", "Intro.mp3").Text(), 48);
    s.title = Cut(ini.GetString(section, "Title", "Soundtrack: Tessarund II").Text(), 64);
    s.victory = Cut(ini.GetString(section, "Victory", "Intro.mp3").Text(), 48);
    return s;
}

// With folder "Music\", pattern "Ambient%d.mp3" and number 3, track 1 gives "Music\Ambient3.mp3".
// The folder is joined as it stands, so it has to bring its own separator.
std::string MusicTrackPath(const SoundtrackSettings& s, int32_t track, int32_t ambientNumber) {
    switch (track) {
        case 0:
            return s.folder + s.intro;
        case 1: {
            std::string name;
            const size_t at = s.ambientPattern.find("%d");
            // The pattern was checked to hold one "%d"; "%%" stands for a percent sign.
            for (size_t i = 0; i < s.ambientPattern.size(); ++i) {
                if (i == at) {
                    name += std::to_string(ambientNumber);
                    ++i;
                } else if (s.ambientPattern[i] == '%' && i + 1 < s.ambientPattern.size() &&
                           s.ambientPattern[i + 1] == '%') {
                    name += '%';
                    ++i;
                } else {
                    name += s.ambientPattern[i];
                }
            }
            return s.folder + name;
        }
        case 2:
            return s.folder + s.victory;
        case 3:
            return s.folder + s.defeat;
        default:
            return {};
    }
}

// Does nothing when no thread is running, so the destructor of the audio state may call it after
// ReleaseMusic already has. On return the thread object is no longer joinable; destroying a
// joinable one would terminate the program.
void StopMusicServer(MusicState& m) {
    if (!m.server.joinable()) return;
    std::shared_ptr<MusicServerControl> control = m.control;
    {
        // Taking the mutex waits out a Serve call in progress, and setting the flag under it means
        // the thread cannot miss the wake-up between testing the flag and going to sleep.
        std::lock_guard<std::mutex> lock(control->mutex);
        control->stop.store(true);
        control->device.store(nullptr);
    }
    control->wake.notify_all();
    std::unique_lock<std::mutex> lock(control->mutex);
    const bool ended = control->wake.wait_for(lock, std::chrono::milliseconds(ServerStopWaitMs),
                                              [&] { return control->done.load(); });
    lock.unlock();
    // A thread that does not answer in time is left behind; it holds its own reference to the
    // control block and touches nothing else.
    if (ended)
        m.server.join();
    else
        m.server.detach();
    m.control.reset();
}

void InitMusic() {
    MusicState& m = Music();
    SoundSystem* sound = GetAudioState().sound.get();
    snd::SoundDevice* device = sound ? sound->GetDigitalDriver() : nullptr;
    if (MusicEnabled()) {
        const MusicLinks& links = GetMusicLinks();
        m.volume = links.musicVolume ? links.musicVolume() : 0;
        // A repeated call keeps the sample already allocated.
        if (!m.sample && device) {
            m.device = device;
            m.sample = m.device->AllocateSample();
        }
        // The replacement soundtrack has to be stored before ReadSoundtrackConfig below, which
        // asks for the path again.
        if (!tess::files::CanOpenForReading(Soundtrack())) {
            const std::string fallback = FindGameFile("Tessarund2.ini", FolderMusic, false);
            if (links.setSoundtrack) links.setSoundtrack(fallback);
            if (links.writeOptionsFile) links.writeOptionsFile(0);
        }
        ReadSoundtrackConfig(0);
    }
    // The serving thread also feeds the device's streams, which are decoded while they play, so
    // it runs with the music switched off too.
    if (!m.server.joinable()) {
        m.control = std::make_shared<MusicServerControl>();
        // Set before the thread starts. It may be null when there is no sound system, in which
        // case the thread just keeps waiting.
        m.control->device.store(device);
        m.server = std::thread(ServeMusic, m.control);
    }
}

void ReadSoundtrackConfig(uint8_t restart) {
    if (!MusicEnabled()) return;
    Music().soundtrack = ReadSoundtrackFile(Soundtrack());
    // Only the value 1 restarts the music, and it does so with the intro, track 0.
    if (restart == 1) {
        StopMusic();
        PlayMusicTrack(0);
    }
}

void PlayMusicTrack(int track) {
    if (!MusicEnabled()) return;
    MusicState& m = Music();
    if (m.volume <= 0) return;
    if (IsMusicPlaying()) StopMusic();
    int32_t number = 0;
    // Only ambient music uses a number; the other tracks ignore it.
    if (track == 1) number = RollDice(1, static_cast<int16_t>(m.soundtrack.trackCount), 0);
    const std::string path = MusicTrackPath(m.soundtrack, track, number);
    if (path.empty()) return;
    LoadTrack(path);
}

// The sample is ended before the bytes it was attached to are freed. Setting the stopped flag
// keeps MusicTick from starting a new track.
void EndMusicSample() {
    if (!MusicEnabled()) return;
    MusicState& m = Music();
    if (snd::SoundDevice* device = MusicDevice()) device->End(m.sample);
    m.fileData.clear();
    m.fileData.shrink_to_fit();
    m.stopped = 1;
}

void StopMusic() {
    EndMusicSample();
}

// Empty file data means nothing is attached, so the device is not asked for a status in that case.
bool IsMusicPlaying() {
    if (!MusicEnabled()) return false;
    MusicState& m = Music();
    snd::SoundDevice* device = MusicDevice();
    return device && !m.fileData.empty() && device->Status(m.sample) != snd::StatusFinished;
}

// Going to 0 ends the track rather than muting it, so coming back from 0 starts a new ambient
// track instead of continuing the old one. Without a device the value is only remembered.
void SetMusicVolume(int16_t v) {
    if (!MusicEnabled()) return;
    MusicState& m = Music();
    snd::SoundDevice* device = MusicDevice();
    if (!device) {
        m.volume = v;
        return;
    }
    if (m.volume != 0) {
        if (v == 0)
            EndMusicSample();
        else
            device->SetVolume(m.sample, std::min<int32_t>(v * 32, 127));
    } else if (v != 0) {
        // Stored before the call because PlayMusicTrack refuses to start anything while the stored
        // volume is 0.
        m.volume = v;
        PlayMusicTrack(1);
        device->SetVolume(m.sample, std::min<int32_t>(v * 32, 127));
    }
    m.volume = v;
}

void PauseMusic() {
    if (!MusicEnabled()) return;
    MusicState& m = Music();
    if (m.paused) return;
    m.paused = 1;
    // Recorded before the stopped flag is raised below, since ResumeMusic could not otherwise tell
    // paused music from music that had already ended.
    m.playingWhenPaused = m.stopped ? 0 : 1;
    if (!m.stopped) {
        if (snd::SoundDevice* device = MusicDevice()) device->Pause(m.sample);
        m.stopped = 1;
    }
}

void ResumeMusic() {
    if (!MusicEnabled()) return;
    MusicState& m = Music();
    if (!m.paused) return;
    m.paused = 0;
    // Only music that was playing comes back: music that a video or the volume had ended stays
    // ended.
    if (m.playingWhenPaused) {
        if (snd::SoundDevice* device = MusicDevice()) device->Resume(m.sample);
        m.stopped = 0;
    }
    m.playingWhenPaused = 0;
}

void MusicTick() {
    if (!MusicEnabled()) return;
    MusicState& m = Music();
    if (m.paused || m.stopped) return;
    const uint32_t now = GetAudioState().world.timeMs();
    // A nextCheck of 0 checks at once. A check at 12000 ms sets 17000, so the device is asked
    // again only after that time, not on each tick.
    if (m.nextCheck == 0 || now > m.nextCheck) {
        m.nextCheck = now + 5000;
        if (!IsMusicPlaying()) PlayMusicTrack(1);
    }
}

void ReleaseMusic() {
    MusicState& m = Music();
    // The thread goes first, so that it is not servicing the device while the sample is ended and
    // released.
    StopMusicServer(m);
    if (IsMusicPlaying()) EndMusicSample();
    if (snd::SoundDevice* device = MusicDevice()) device->Release(m.sample);
    // Cleared only after the release, because MusicDevice returns null once the sample is 0.
    m.sample = 0;
    m.device = nullptr;
    m.fileData.clear();
    m.fileData.shrink_to_fit();
}
