// The resident memory of the real program over an evening of short battles: ten sample battles in
// one run, each entered through the menu's skirmish choice, played a few seconds, left through the
// battle's leave question and the defeat window, back to the menu. The resident set is read from
// /proc/<pid>/status after each return to the menu. The first battle loads what every battle
// shares; from the second on a battle must hold no more than the one before it did: target at most
// 5 MB between the second and the tenth, a figure above it fails the benchmark.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/programs/battle_run.h"

namespace {

using namespace tess_test;

constexpr int Battles = 10;
constexpr double TargetGrowthMb = 5;
constexpr int PlaySeconds = 20;
// The leave question's leave button, the defeat window's corner and its continue button.
constexpr int LeaveX = 482, LeaveY = 303;
constexpr Area DefeatCorner{690, 60, 100, 30};
constexpr int ContinueX = 686, ContinueY = 520;
constexpr Area DialogArea{220, 110, 376, 269};
const char* const FirstFrameLine = "The battle's first frame: view at";

bool IsDefeatRed(int r, int g, int b) {
    return std::abs(r - 0x55) <= 14 && g <= 0x20 && b <= 0x24;
}

// The resident set of a process in MB; negative when it is gone.
double ResidentMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return -1;
}

size_t CountOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct Evening : BattleRun {
    using BattleRun::BattleRun;

    // Waits until the start-up log tells of `count` battles' first frames.
    bool WaitForBattle(size_t count, int seconds) {
        return WaitFor(
            [&] { return CountOf(ReadFile(folders.StartupLog()), FirstFrameLine) >= count; },
            seconds);
    }
    // From the menu: the skirmish choice walks the set-up into the next battle.
    bool EnterBattle(size_t number) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            MoveTo(400, 300);
            Click(SkirmishButton.x + SkirmishButton.width / 2,
                  SkirmishButton.y + SkirmishButton.height / 2, 1);
            if (WaitForBattle(number, 40)) return true;
        }
        return false;
    }
    // In a battle: the leave question, its leave button, and the defeat window's continue until
    // the menu shows.
    bool LeaveToMenu() {
        Click(400, 348, 1);  // closes the victory conditions
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const uint64_t field = Hash(DialogArea);
        Key("alt+r");
        if (!WaitForChange(DialogArea, field, 10)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Click(LeaveX, LeaveY, 1);
        MoveTo(400, 40);
        if (!WaitForPixels(DefeatCorner, IsDefeatRed, 2500, 30)) return false;
        for (int attempt = 0; attempt < 5; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            Click(ContinueX, ContinueY, 1);
            MoveTo(400, 40);
            if (WaitForPixels(BackgroundArea, IsRestBackground, 1000, 6)) return true;
        }
        return false;
    }
};

void BM_BattleEveningMemory(benchmark::State& state) {
    if (!Usable()) {
        state.SkipWithError("no X display or no xdotool");
        return;
    }
    // Another program (a profiler's wrapper) may be named instead.
    ::setenv("TESS_TEST_BIN_DIR", TESS_GAME_PROGRAM_DIR, 0);
    for (auto _ : state) {
        Evening run(XServer::Private{true});
        if (!run.StartToMenu("Greenfield")) {
            state.SkipWithError("the game did not reach its menu");
            return;
        }
        std::printf("MEMORY menu: %.1f MB\n", ResidentMb(run.game->Pid()));
        std::vector<double> after;
        for (int battle = 1; battle <= Battles; ++battle) {
            if (!run.EnterBattle(static_cast<size_t>(battle))) {
                state.SkipWithError("a battle did not start");
                return;
            }
            std::this_thread::sleep_for(std::chrono::seconds(PlaySeconds));
            if (!run.LeaveToMenu()) {
                state.SkipWithError("a battle could not be left to the menu");
                return;
            }
            std::this_thread::sleep_for(std::chrono::seconds(1));
            after.push_back(ResidentMb(run.game->Pid()));
            std::printf("MEMORY after battle %d: %.1f MB\n", battle, after.back());
            std::fflush(stdout);
            state.counters["rss_mb_" + std::to_string(battle)] = after.back();
        }
        const double growth = after.back() - after[1];
        state.counters["growth_mb_2_to_10"] = growth;
        std::printf(
            "MEMORY growth from the second battle to the tenth: %.1f MB (target at most "
            "%.0f MB)\n",
            growth, TargetGrowthMb);
        ::kill(run.game->Pid(), SIGKILL);
        if (growth > TargetGrowthMb) {
            state.SkipWithError("later battles hold more memory than the second");
            return;
        }
    }
}
BENCHMARK(BM_BattleEveningMemory)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
