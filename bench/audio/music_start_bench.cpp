// The main thread's cost of starting a music track: a four-minute stereo MP3 read, handed to the
// sound device and started, on OpenAL Soft's null output, while the serving thread decodes what
// plays. The tick is 25 ms; the start should cost at most a tenth of it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "audio/music/music.h"
#include "audio/sound/audio_state.h"
#include "audio/sound/sound_system.h"
#include "frame/frame_state.h"
#include "records/options_record.h"
#include "sample/sound/mpeg_writer.h"

namespace fs = std::filesystem;

namespace {

// Four minutes of a slowly changing chord, different on each side.
tess::sound::DecodedSound FourMinutes() {
    tess::sound::DecodedSound s;
    s.rate = 44100;
    s.channels = 2;
    const int frames = 4 * 60 * s.rate;
    s.samples.resize(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double f = 220.0 * (1.0 + 0.25 * std::floor(std::fmod(t, 8.0) / 2.0));
        s.samples[2 * i] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * f * t));
        s.samples[2 * i + 1] = static_cast<int16_t>(9000 * std::sin(2 * M_PI * 1.5 * f * t));
    }
    return s;
}

void PlayMusicTrackMainThread(benchmark::State& state) {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    const fs::path dir =
        fs::temp_directory_path() / ("tess-music-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Music");
    if (!tess::sample::WriteMpegFile((dir / "Music" / "Intro.mp3").string(), FourMinutes())) {
        state.SkipWithError("no MPEG audio encoder");
        return;
    }
    std::ofstream(dir / "Music" / "Bench.ini")
        << "[SOUNDTRACK]\nDirectory=Music\\\nIntro=Intro.mp3\n";
    const fs::path working = fs::current_path();
    fs::current_path(dir);
    ResetAudioState();
    GetFrameState().commandLine.musicEnabled = 1;
    GetProgramOptions().options.soundtrack = "Music\\Bench.ini";
    GetProgramOptions().options.musicVolume = 2;
    CreateSoundSystem(16, 1);
    if (OpenSoundOutput(GetSoundSystem(), 0, -1, nullptr) != 0 ||
        !GetSoundSystem()->Device()->IsAudible()) {
        state.SkipWithError("no OpenAL output");
        fs::current_path(working);
        return;
    }
    InitMusic();
    for (auto _ : state) {
        PlayMusicTrack(0);
        if (!IsMusicPlaying()) {
            state.SkipWithError("the track did not start");
            break;
        }
    }
    state.counters["track MB"] =
        static_cast<double>(fs::file_size(dir / "Music" / "Intro.mp3")) / (1024.0 * 1024.0);
    ReleaseMusic();
    GetSoundSystem()->ShutdownSoundSystem();
    DeleteSoundSystem();
    fs::current_path(working);
    fs::remove_all(dir);
}
BENCHMARK(PlayMusicTrackMainThread)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
