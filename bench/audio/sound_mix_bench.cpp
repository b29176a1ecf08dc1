// Sixteen channels of short samples started and mixed by OpenAL Soft (its null output, so no
// sound card is needed): the main thread's cost of one background step, which restarts finished
// channels and reaps them, while the library mixes on its own thread.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "audio/sound/audio_state.h"
#include "audio/sound/sound_catalogue.h"

namespace fs = std::filesystem;

namespace {

void BackgroundStep(benchmark::State& state) {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    ResetAudioState();
    const fs::path dir =
        fs::temp_directory_path() / ("tess-audio-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SoundSystem sound(16, 1);
    if (sound.OpenSoundOutput(0, -1, nullptr) != 0 || !sound.Device()->IsAudible()) {
        state.SkipWithError("no OpenAL output");
        return;
    }
    for (int i = 0; i < 16; ++i) {
        tess::sound::DecodedSound s;
        s.rate = 22050;
        s.channels = 1;
        for (int k = 0; k < 2205 * (1 + i % 4); ++k)  // 0.1 to 0.4 s
            s.samples.push_back(static_cast<int16_t>(6000 * std::sin(k * (0.05 + 0.01 * i))));
        const std::vector<uint8_t> image = tess::sound::WriteWaveImage(s);
        const fs::path file = dir / ("Tone" + std::to_string(i) + ".wav");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
        sound.CacheSound(file.string(), 100 + i, SoundSourceLooseFile);
        sound.LoadSoundChannel(100 + i, 20, 0, 1);
    }
    int64_t starts = 0;
    for (auto _ : state) {
        for (int c = 0; c < 16; ++c) {
            if (!sound.Channel(c).started) {
                sound.StartSoundChannel(c, 0, 0);
                ++starts;
            }
        }
        sound.ReapFinishedSounds();
        AgeCatalogSounds();
    }
    state.counters["starts"] = static_cast<double>(starts);
    sound.ShutdownSoundSystem();
    fs::remove_all(dir);
}
BENCHMARK(BackgroundStep)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
