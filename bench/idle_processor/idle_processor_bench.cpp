// The share of one processor the release program takes while nothing happens on the screen: 30 s
// in the main menu, and 30 s in the sample battle "Greenfield" with nobody giving orders (the
// sample hook walks the set-up by itself once the menu's skirmish choice is clicked). The
// processor time comes from /proc/<pid>/stat, against the wall time between the two readings.
// Target: at most 10 % of one processor in each; a figure above it fails the benchmark.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr double TargetPercent = 10;
constexpr int MeasuredSeconds = 30;

using Clock = std::chrono::steady_clock;

// User plus system time of a process in seconds; negative when it is gone.
double ProcessorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(in, text)) return -1;
    // The command name may hold spaces: the fields are counted after its closing parenthesis.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

class Game {
public:
    Game() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessidlebench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) runtime_ = pattern;
        pid_ = fork();
        if (pid_ == 0) {
            // A runtime folder of its own, so that another copy of the game on this machine
            // does not hold the one-instance lock.
            if (!runtime_.empty()) setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
            setenv("TESSARUND_SAMPLE_MAP", "Greenfield", 1);
            if (chdir(TESS_SAMPLE_INSTALL_DIR) != 0) _exit(127);
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
                _exit(127);
            execl(TESS_GAME_PROGRAM, TESS_GAME_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Game() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
        if (!runtime_.empty()) std::filesystem::remove_all(runtime_);
    }
    bool Running() const { return pid_ > 0 && ProcessorSeconds(pid_) >= 0; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string runtime_;
};

// Clicks the menu's skirmish choice: at (87, 270) of the game's 800 x 600 picture, scaled to
// the window as the window shows it.
bool ClickSkirmish() {
    const std::string script =
        "w=$(xdotool search --name Tessarund | head -1)"
        "; [ -n \"$w\" ] || exit 1; eval $(xdotool getwindowgeometry --shell $w);"
        " x=$((87 * WIDTH / 800)); y=$((270 * HEIGHT / 600));"
        " xdotool windowfocus $w; sleep 0.3;"
        " xdotool mousemove --window $w $((x - 10)) $y; sleep 0.2;"
        " xdotool mousemove --window $w $x $y; sleep 0.3; xdotool click 1; sleep 1;"
        " xdotool mousemove --window $w $((WIDTH * 7 / 10)) $((HEIGHT * 4 / 10))";
    return std::system(("bash -c '" + script + "' >/dev/null 2>&1").c_str()) == 0;
}

void Measure(benchmark::State& state, bool battle) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    if (battle && std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        state.SkipWithError("xdotool is not installed");
        return;
    }
    for (auto _ : state) {
        Game game;
        std::this_thread::sleep_for(std::chrono::seconds(6));
        if (!game.Running()) {
            state.SkipWithError("the game did not start");
            return;
        }
        if (battle) {
            if (!ClickSkirmish()) {
                state.SkipWithError("the menu's skirmish choice could not be clicked");
                return;
            }
            // The set-up walks itself into the battle; its loading and first frames settle.
            std::this_thread::sleep_for(std::chrono::seconds(12));
        }
        const double cpu0 = ProcessorSeconds(game.Pid());
        const Clock::time_point wall0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(MeasuredSeconds));
        const double cpu1 = ProcessorSeconds(game.Pid());
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        if (cpu0 < 0 || cpu1 < 0) {
            state.SkipWithError("the game ended while it was measured");
            return;
        }
        const double percent = 100 * (cpu1 - cpu0) / wall;
        state.counters["processor_percent"] = percent;
        std::printf("IDLE %s: %.1f %% of one processor over %.1f s (target at most %.0f %%)\n",
                    battle ? "battle" : "menu", percent, wall, TargetPercent);
        if (percent > TargetPercent) {
            state.SkipWithError("above the target share of one processor");
            return;
        }
    }
}

void BM_IdleMainMenu(benchmark::State& state) {
    Measure(state, false);
}
BENCHMARK(BM_IdleMainMenu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_IdleSampleBattle(benchmark::State& state) {
    Measure(state, true);
}
BENCHMARK(BM_IdleSampleBattle)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
