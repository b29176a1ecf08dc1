// The loads of a battle: the 192 x 192 sample scenario read into a fresh battle world, and a
// 256 x 256 random map assembled from the sample pieces with its features. Target: under 1 s
// each (the black-out screen shows while they run).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/system/logs.h"
#include "frame/system/random_numbers.h"
#include "frame/system/user_folders.h"
#include "map/map_state.h"
#include "scenario/battle/battle_world.h"
#include "scenario/files/scenario_load.h"
#include "scenario/random_maps/random_map.h"

namespace {

// A working folder that links the sample install, a user folder of its own, the terrain archive
// open as the start-up leaves it.
bool PrepareFolders() {
    static bool ready = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessscenbench-XXXXXX").string();
        const std::filesystem::path root = ::mkdtemp(pattern.data());
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(TESS_SAMPLE_INSTALL_DIR))) {
            std::filesystem::create_symlink(entry.path(), root / entry.path().filename());
        }
        std::filesystem::create_directories(root / "home" / "Documents");
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (root / "home" / "Documents").c_str(), 1);
        std::filesystem::current_path(root);
        ResetFrameState();
        static tess::system::FixedSystemFacts facts;
        facts.processorMHz = 450.0f;
        GetFrameState().system.facts = &facts;
        CreateStartupLog();
        CreateUserFolders(1);
        GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
        return GetArchiveManager()->InitArchiveManager() &&
               GetArchiveManager()->OpenArchive("Terrain.rsq", false, false) >= 0;
    }();
    return ready;
}

void LoadScenario192(benchmark::State& state) {
    if (!PrepareFolders()) {
        state.SkipWithError("the sample install cannot be opened");
        return;
    }
    ApplySinglePlayerSetup(6);
    for (auto _ : state) {
        if (!CreateBattleWorld(192, 192, 1) || LoadScenarioFile("SixCrowns", 0, 0) != 0) {
            state.SkipWithError("the scenario did not load");
            break;
        }
        state.PauseTiming();
        FreeBattleWorld(true);
        state.ResumeTiming();
    }
}
BENCHMARK(LoadScenario192)->Unit(benchmark::kMillisecond)->Iterations(5);

void GenerateRandom256(benchmark::State& state) {
    if (!PrepareFolders()) {
        state.SkipWithError("the sample install cannot be opened");
        return;
    }
    ApplySinglePlayerSetup(2);
    uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (!CreateBattleWorld(256, 256, 1)) {
            state.SkipWithError("no world");
            break;
        }
        SeedSetupRandom(seed++);
        state.ResumeTiming();
        if (!GenerateRandomMap(2, 1, 256, 0, 0, 0, 1)) {
            state.SkipWithError("the random map was not built");
            break;
        }
        state.PauseTiming();
        FreeBattleWorld(true);
        state.ResumeTiming();
    }
}
BENCHMARK(GenerateRandom256)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
