// Drawing 1000 sprite frames of 64 x 64 into an 800 x 600 surface, run-length frames through
// the plain, shadow and general paths (and the general one through the plain loops over the codes,
// the reference), against copying the same pixels row by row. Sprites per second are the items
// per second; the ratios to the copy are printed at the end.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/bench_ratio.h"
#include "graphics/sprites/animation_set.h"
#include "platform/display/pixel_rows.h"
#include "sample/animation/animation_writer.h"

namespace {

constexpr int Frame = 64;
constexpr int Frames = 1000;
constexpr int ScreenW = 800;
constexpr int ScreenH = 600;

// A figure-like frame: an ellipse body over a shadow ellipse, with glow pixels around it.
FramePicture MakeFrame() {
    sampleanim::SpriteSheet s(Frame, Frame);
    for (int y = 0; y < Frame; ++y) {
        for (int x = 0; x < Frame; ++x) {
            const double bx = (x - 32) / 18.0, by = (y - 28) / 24.0;
            const double sx = (x - 36) / 26.0, sy = (y - 56) / 6.0;
            if (bx * bx + by * by <= 1.0) {
                s.At(x, y) = static_cast<uint8_t>(x % 2 ? 226 : 40 + y % 16);
            } else if (sx * sx + sy * sy <= 1.0) {
                s.At(x, y) = 250;
            } else if (bx * bx + by * by <= 1.3) {
                s.At(x, y) = 243;
            }
        }
    }
    sampleanim::SetShadeBanks(s, sampleanim::SamplePalette());
    const std::vector<uint8_t> bytes = sampleanim::EncodeRunLength(s, true);
    FramePicture p;
    std::string error;
    ReadFramePicture(bytes.data(), bytes.size(), "bench", false, p, error);
    return p;
}

void Draw(benchmark::State& state, int shadow, int glow,
          tess::display::SimdPath path = tess::display::BestSimdPath()) {
    const FramePicture p = MakeFrame();
    tess::display::UseSimdPath(path);
    std::vector<uint16_t> screen(ScreenW * ScreenH, 0x4208);
    const FrameCell cell{0, 0, Frame, Frame};
    for (auto _ : state) {
        for (int i = 0; i < Frames; ++i) {
            const int x = (i * 37) % (ScreenW - Frame);
            const int y = (i * 53) % (ScreenH - Frame);
            DrawFrameCell(p, cell, screen.data() + y * ScreenW + x, ScreenW, 0, shadow, glow,
                          false);
        }
        benchmark::DoNotOptimize(screen.data());
    }
    state.SetItemsProcessed(state.iterations() * Frames);
    tess::display::UseSimdPath(tess::display::BestSimdPath());
}

void BM_SpritePlain(benchmark::State& state) {
    Draw(state, 0, 0);
}
void BM_SpriteShadow(benchmark::State& state) {
    Draw(state, 1, 0);
}
void BM_SpriteGeneral(benchmark::State& state) {
    Draw(state, 1, 13);
}
// The plain loops over the run-length codes, the reference the other forms are held to.
void BM_SpriteGeneralReference(benchmark::State& state) {
    Draw(state, 1, 13, tess::display::SimdPath::Plain);
}

void BM_CopySamePixels(benchmark::State& state) {
    std::vector<uint16_t> source(Frame * Frame, 0x1234);
    std::vector<uint16_t> screen(ScreenW * ScreenH, 0x4208);
    for (auto _ : state) {
        for (int i = 0; i < Frames; ++i) {
            const int x = (i * 37) % (ScreenW - Frame);
            const int y = (i * 53) % (ScreenH - Frame);
            for (int r = 0; r < Frame; ++r)
                std::memcpy(screen.data() + (y + r) * ScreenW + x, source.data() + r * Frame,
                            Frame * sizeof(uint16_t));
        }
        benchmark::DoNotOptimize(screen.data());
    }
    state.SetItemsProcessed(state.iterations() * Frames);
}

BENCHMARK(BM_SpritePlain);
BENCHMARK(BM_SpriteShadow);
BENCHMARK(BM_SpriteGeneral);
BENCHMARK(BM_SpriteGeneralReference);
BENCHMARK(BM_CopySamePixels);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithRatios(
        argc, argv,
        {{"plain sprites vs copying their pixels", "BM_SpritePlain", "BM_CopySamePixels", 3.0},
         {"shadowed sprites vs copying their pixels", "BM_SpriteShadow", "BM_CopySamePixels", 3.0},
         {"general sprites vs copying their pixels", "BM_SpriteGeneral", "BM_CopySamePixels", 3.0},
         {"general sprites, plain loops over the codes, vs copying their pixels",
          "BM_SpriteGeneralReference", "BM_CopySamePixels", 0}});
}
