// An 800 x 600 keyed blit and a translucent fill of the whole screen, each beside a memcpy of
// the same number of bytes (the memory bandwidth the drawing cannot beat), with the form of the
// row loops in use (AVX-512, AVX2 or SSE2) and with the plain loops they replace. The ratios to
// memcpy are printed at the end.
//
// Beside the keyed blit's ratio to the memcpy, without a target: the keyed blit against the
// unkeyed blit of the same picture onto the same screen (rows of two surfaces without a gap
// between them, as here, are copied as one stretch either way), and that against the memcpy. At
// this size the C library's memcpy may write whole cache lines without reading them first, which
// a blit that keeps the destination's keyed pixels cannot.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/bench_ratio.h"
#include "frame/archives/archive_manager.h"
#include "graphics/display/display.h"
#include "platform/clock/clock.h"
#include "platform/display/display_device.h"
#include "platform/display/pixel_rows.h"
#include "platform/window/null_window_system.h"
#include "program/entry.h"
#include "program/entry_state.h"
#include "sample/graphics/catalogue_writer.h"

namespace {

namespace fs = std::filesystem;
constexpr int32_t Width = 800;
constexpr int32_t Height = 600;
constexpr size_t ScreenBytes = size_t{Width} * Height * 2;

tess::window::LResult QuietProc(tess::window::WindowHandle, uint32_t, tess::window::WParam,
                                tess::window::LParam) {
    return 0;
}

// A display of mode 1 (800 x 600) whose picture 1 is a keyed 800 x 600 picture: a pattern with
// a quarter of its pixels magenta.
class BenchDisplay {
public:
    BenchDisplay() {
        tess::clock::InstallClock(&clock_);
        ResetProgramState();
        std::string pattern = (fs::temp_directory_path() / "tessbench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data()) ? pattern : std::string(".");
        CatalogueWriter writer;
        writer.SetBlankPicture(1, "keyed", Width, Height, 1);
        writer.Write(folder_, nullptr);
        instance_.windows = &windows_;
        instance_.displayDevice = &screen_;
        instance_.lockFolder = folder_;
        archives_.InitArchiveManager();
        display_ = CreateDisplay();
        ok_ = display_->InitDisplay((folder_ + "/Vor4Gfx.rsg").c_str(), 1, &archives_, 1 << 30,
                                    &instance_, QuietProc, "IDI_TESSARUND", "VTQClass", "bench",
                                    tess::window::SW_SHOWNORMAL, 40, 0, nullptr);
        display_->StopRenderThread();
        ok_ = ok_ && display_->EnsurePictureLoaded(1);
        if (ok_) {
            tess::display::Surface* s = display_->GetPictureSurface(1);
            for (int32_t y = 0; y < Height; ++y) {
                for (int32_t x = 0; x < Width; ++x) {
                    s->Row(y)[x] =
                        ((x / 8 + y / 8) % 4 == 0) ? 0xF81F : static_cast<uint16_t>(x * 37 + y);
                }
            }
        }
    }
    ~BenchDisplay() {
        DeleteDisplay();
        tess::clock::InstallClock(nullptr);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    bool Ok() const { return ok_; }
    Display& display() { return *display_; }

private:
    tess::clock::ManualClock clock_{1000};
    tess::window::NullWindowSystem windows_{clock_};
    tess::display::NullDisplayDevice screen_{tess::display::PixelFormat::Rgb565};
    ArchiveManager archives_;
    ProgramInstance instance_;
    Display* display_ = nullptr;
    std::string folder_;
    bool ok_ = false;
};

void BM_MemcpyScreen(benchmark::State& state) {
    std::vector<uint8_t> from(ScreenBytes, 7);
    std::vector<uint8_t> to(ScreenBytes, 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), ScreenBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ScreenBytes));
}
BENCHMARK(BM_MemcpyScreen);

// Runs a benchmark body with the row loops of one form, then goes back to the best form.
class WithPath {
public:
    explicit WithPath(tess::display::SimdPath path) { tess::display::UseSimdPath(path); }
    ~WithPath() { tess::display::UseSimdPath(tess::display::BestSimdPath()); }
};

void KeyedBlitScreen(benchmark::State& state, tess::display::SimdPath path) {
    BenchDisplay bench;
    if (!bench.Ok()) {
        state.SkipWithError("display not started");
        return;
    }
    WithPath with(path);
    state.SetLabel(tess::display::SimdPathName(tess::display::ActiveSimdPath()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.display().DrawPicture(1, 0, 0, Width, Height, 0, 0, 0));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ScreenBytes));
}

void TranslucentFillScreen(benchmark::State& state, tess::display::SimdPath path) {
    BenchDisplay bench;
    if (!bench.Ok()) {
        state.SkipWithError("display not started");
        return;
    }
    WithPath with(path);
    state.SetLabel(tess::display::SimdPathName(tess::display::ActiveSimdPath()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            bench.display().FillRectTranslucent(0, 0, 0, Width, Height, 40, 80, 160, 6));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ScreenBytes));
}

// The picture copied onto the screen without its key, row by row: what the keyed blit is, less
// the key.
void BM_UnkeyedBlitScreen(benchmark::State& state) {
    BenchDisplay bench;
    if (!bench.Ok()) {
        state.SkipWithError("display not started");
        return;
    }
    tess::display::Surface& screen = *bench.display().GetBackBufferSurface();
    const tess::display::Surface& picture = *bench.display().GetPictureSurface(1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            tess::display::Blit(screen, 0, 0, picture, {0, 0, Width, Height}, false));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ScreenBytes));
}
BENCHMARK(BM_UnkeyedBlitScreen);

void BM_KeyedBlitScreen(benchmark::State& state) {
    KeyedBlitScreen(state, tess::display::BestSimdPath());
}
void BM_KeyedBlitScreenPlain(benchmark::State& state) {
    KeyedBlitScreen(state, tess::display::SimdPath::Plain);
}
void BM_TranslucentFillScreen(benchmark::State& state) {
    TranslucentFillScreen(state, tess::display::BestSimdPath());
}
void BM_TranslucentFillScreenPlain(benchmark::State& state) {
    TranslucentFillScreen(state, tess::display::SimdPath::Plain);
}
BENCHMARK(BM_KeyedBlitScreen);
BENCHMARK(BM_KeyedBlitScreenPlain);
BENCHMARK(BM_TranslucentFillScreen);
BENCHMARK(BM_TranslucentFillScreenPlain);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithRatios(
        argc, argv,
        {{"keyed blit vs memcpy", "BM_KeyedBlitScreen", "BM_MemcpyScreen", 1.3},
         // How much of that is the key: a whole-screen memcpy may write whole cache lines
         // without reading them first, which a copy that must keep the keyed pixels cannot.
         {"keyed blit vs unkeyed blit of the same rows", "BM_KeyedBlitScreen",
          "BM_UnkeyedBlitScreen"},
         {"unkeyed blit vs memcpy", "BM_UnkeyedBlitScreen", "BM_MemcpyScreen"},
         {"translucent fill vs memcpy", "BM_TranslucentFillScreen", "BM_MemcpyScreen", 3.0},
         {"keyed blit, plain loop vs memcpy", "BM_KeyedBlitScreenPlain", "BM_MemcpyScreen"},
         {"translucent fill, plain loop vs memcpy", "BM_TranslucentFillScreenPlain",
          "BM_MemcpyScreen"}});
}
