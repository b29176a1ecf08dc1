// One 800 x 600 screen of text drawn with an outline font against a plain memcpy of the same
// number of bytes (the memory bandwidth limit), with the form of the row loops in use, with the
// AVX2 form (what processors without AVX-512 run) and with the plain loop they replace; the
// ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "graphics/text/outline_font.h"
#include "platform/display/pixel_rows.h"

namespace {

constexpr int Width = 800;
constexpr int Height = 600;
constexpr int LineHeight = 16;
constexpr size_t ScreenBytes = size_t(Width) * Height * 2;

FontManager& BenchFonts() {
    static FontManager fonts;
    static bool loaded = false;
    if (!loaded) {
        const std::filesystem::path ini =
            std::filesystem::temp_directory_path() / "tess_text_bench_Font.ini";
        std::ofstream(ini) << "[FONTSYSTEM]\nNumFonts=1\n[FONT.1]\nPointSize=13\nBaseline=12\n"
                              "ColorRed=240\nColorGreen=220\nColorBlue=160\nStyle=DropShadow\n"
                              "File=DejaVuSans.ttf\n";
        loaded = fonts.Load(ini.string(), "/usr/share/fonts/truetype/dejavu/");
        if (!loaded) std::fprintf(stderr, "text bench: %s\n", fonts.LastError().c_str());
        std::filesystem::remove(ini);
    }
    return fonts;
}

void BM_MemcpyScreen(benchmark::State& state) {
    std::vector<uint16_t> source(size_t(Width) * Height, 0x1234);
    std::vector<uint16_t> target(size_t(Width) * Height);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), ScreenBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ScreenBytes));
}
BENCHMARK(BM_MemcpyScreen)->UseRealTime();

// Every line of the screen filled with text, each line measured to stop at the right edge, drawn
// with the row loops of one form; the best form is in use again afterwards.
void ScreenOfText(benchmark::State& state, tess::display::SimdPath path) {
    if (!tess::display::UseSimdPath(path)) {
        state.SkipWithError("this processor cannot run the form");
        return;
    }
    state.SetLabel(tess::display::SimdPathName(path));
    FontManager& fonts = BenchFonts();
    std::vector<uint16_t> pixels(size_t(Width) * Height, 0);
    GlyphTarget target;
    target.pixels = pixels.data();
    target.pitchPixels = Width;
    target.width = Width;
    target.height = Height;
    const std::string words =
        "The quick brown fox jumps over the lazy dog while the caravan of the \xE9lves crosses "
        "the river; 1234567890 gold, metal, crystal and stone \x80 ";
    std::vector<std::string> lines;
    for (int y = 0; y + LineHeight <= Height; y += LineHeight) {
        std::string line;
        size_t i = size_t(y / LineHeight) % words.size();
        while (fonts.TextWidth(0, line.c_str()) < Width - 20) line += words[i++ % words.size()];
        lines.push_back(line);
    }
    for (auto _ : state) {
        int y = 0;
        for (const std::string& line : lines) {
            fonts.DrawText(0, line.c_str(), 2, y, target);
            y += LineHeight;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(ScreenBytes));
    tess::display::UseSimdPath(tess::display::BestSimdPath());
}

void BM_ScreenOfText(benchmark::State& state) {
    ScreenOfText(state, tess::display::BestSimdPath());
}
void BM_ScreenOfTextAvx2(benchmark::State& state) {
    ScreenOfText(state, tess::display::SimdPath::Avx2);
}
void BM_ScreenOfTextPlain(benchmark::State& state) {
    ScreenOfText(state, tess::display::SimdPath::Plain);
}
BENCHMARK(BM_ScreenOfText)->UseRealTime();
BENCHMARK(BM_ScreenOfTextAvx2)->UseRealTime();
BENCHMARK(BM_ScreenOfTextPlain)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithRatios(
        argc, argv,
        {{"screen of text vs memcpy", "BM_ScreenOfText", "BM_MemcpyScreen", 5.0},
         {"screen of text, AVX2 form vs memcpy", "BM_ScreenOfTextAvx2", "BM_MemcpyScreen"},
         {"screen of text, plain loop vs memcpy", "BM_ScreenOfTextPlain", "BM_MemcpyScreen"}});
}
