// Reading one race's command help from "Help.cfg": a generated file of 524 records (name,
// description, requirement and hot key each, a third of them with race keys, and object help
// lines between them), read through the one index of its keys, beside the same lookups each
// scanning the file from the top. A quarter of a 40 ms frame (10 ms) is the budget.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "dialogs/help/help_texts.h"
#include "frame/texts/keyed_text.h"
#include "frame/texts/text_format.h"
#include "platform/bytes/bytes.h"

namespace {

constexpr int RecordCount = 524;
constexpr const char Races[] = "HDUBMOEWKFAV";

uint32_t CodeOf(int i) {
    char text[5];
    std::snprintf(text, sizeof text, "%c%03d", "ABRP"[i % 4], i);
    return tess::bytes::FourCC(text);
}

std::string GeneratedHelpCfg() {
    std::string file = "/ Generated command help\n";
    for (int i = 0; i < RecordCount; ++i) {
        const std::string code = tess::bytes::FourCCText(CodeOf(i));
        file += "[" + code + "_Lin1] A help line of the object " + code + "\n";
        if (i % 3 == 0)
            file += "[" + code + "_Name_" + Races[i % 12] + "] Race name of " + code + "\n";
        file += "[" + code + "_Name] Name of " + code + "\n";
        file += "[" + code + "_Desc] What " + code + " does, told in a sentence of some length\n";
        file += "[" + code + "_Requ] What " + code + " needs first\n";
        file += "[" + code + "_HKey] " + static_cast<char>('a' + i % 26) + "\n";
    }
    return file;
}

const std::vector<uint32_t>& Codes() {
    static const std::vector<uint32_t> codes = [] {
        std::vector<uint32_t> c;
        for (int i = 0; i < RecordCount; ++i) c.push_back(CodeOf(i));
        return c;
    }();
    return codes;
}

void BM_LoadHelpCfgIndexed(benchmark::State& state) {
    TextLines file;
    file.LoadText(GeneratedHelpCfg());
    for (auto _ : state) benchmark::DoNotOptimize(LoadHelpCfgFrom(file, 0, Codes()));
    FreeHelpCfg();
    state.SetLabel("524 records");
}
BENCHMARK(BM_LoadHelpCfgIndexed)->Unit(benchmark::kMillisecond);

// The reference: every field looked up with a scan from the top, race key then general key.
void BM_LoadHelpCfgScanPerKey(benchmark::State& state) {
    TextLines file;
    file.LoadText(GeneratedHelpCfg());
    const char* fields[] = {"Name", "Desc", "Requ", "HKey"};
    for (auto _ : state) {
        size_t total = 0;
        std::string out;
        for (const uint32_t code : Codes()) {
            const std::string text = tess::bytes::FourCCText(code);
            for (const char* field : fields) {
                if (!CfgGetText(file, FormatText("[%s_%s_H]", {TextArg(text), TextArg(field)}), out,
                                100))
                    CfgGetText(file, FormatText("[%s_%s]", {TextArg(text), TextArg(field)}), out,
                               100);
                total += out.size();
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_LoadHelpCfgScanPerKey)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::RunWithRatios(argc, argv,
                                     {{"help records indexed vs scanned per key",
                                       "BM_LoadHelpCfgIndexed", "BM_LoadHelpCfgScanPerKey", 0.0}});
}
