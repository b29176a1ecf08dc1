// One frame of a 640 x 480 video decoded and converted into a 16-bit surface (both layouts), as
// the player does for every due frame. The counter "interval_ms" is the time a frame may take at
// the video's rate, to set against the time per iteration.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/display/display_device.h"
#include "platform/video/video.h"
#include "sample/video/video_encoder.h"

namespace {

namespace fs = std::filesystem;
constexpr int Fps = 15;

// A moving picture with gradients and a disc, like the sample intro, kept in memory.
const std::vector<uint8_t>& Clip() {
    static const std::vector<uint8_t> bytes = [] {
        const fs::path path =
            fs::temp_directory_path() / ("tess-video-bench-" + std::to_string(::getpid()) + ".avi");
        tess::sample::VideoRecipe recipe;
        recipe.framesPerSecond = Fps;
        recipe.frameCount = 45;
        recipe.drawFrame = [](int i, std::vector<uint8_t>& rgb) {
            for (int y = 0; y < 480; ++y) {
                for (int x = 0; x < 640; ++x) {
                    uint8_t* p = &rgb[(static_cast<size_t>(y) * 640 + x) * 3];
                    const int dx = x - 100 - 10 * i;
                    const int dy = y - 240;
                    const bool disc = dx * dx + dy * dy < 60 * 60;
                    p[0] = disc ? 255 : static_cast<uint8_t>(x * 255 / 640);
                    p[1] = disc ? 220 : static_cast<uint8_t>(y * 255 / 480);
                    p[2] = static_cast<uint8_t>((x + y + 8 * i) & 0xFF);
                }
            }
        };
        std::vector<uint8_t> out;
        if (tess::sample::WriteVideo(path.string(), recipe)) {
            std::ifstream in(path, std::ios::binary);
            out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        fs::remove(path);
        return out;
    }();
    return bytes;
}

void DecodeAndConvert(benchmark::State& state) {
    const auto format = static_cast<tess::display::PixelFormat>(state.range(0));
    const std::vector<uint8_t>& bytes = Clip();
    auto backend = tess::video::CreateFFmpegVideoBackend();
    auto video = backend->OpenMemory(bytes.data(), bytes.size(), {});
    if (!video) {
        state.SkipWithError("the clip does not open");
        return;
    }
    tess::display::Surface surface(800, 600, format);
    for (auto _ : state) {
        if (!video->DoFrame(0) || !video->CopyToSurface(surface, 80, 60)) {
            state.SkipWithError("decoding failed");
            return;
        }
        if (video->IsLastFrame()) {
            state.PauseTiming();
            video->Goto(1);
            state.ResumeTiming();
        } else {
            video->NextFrame();
        }
        benchmark::DoNotOptimize(surface.PixelAt(400, 300));
    }
    state.counters["interval_ms"] = 1000.0 / Fps;
}
BENCHMARK(DecodeAndConvert)
    ->Arg(static_cast<int>(tess::display::PixelFormat::Rgb565))
    ->Arg(static_cast<int>(tess::display::PixelFormat::Rgb555))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
