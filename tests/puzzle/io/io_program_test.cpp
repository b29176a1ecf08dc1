// Starts the built program in a real window (the X display the test run provides) and checks
// that it starts and ends cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    std::string output;
};

// True once the process catches the termination signal: SDL has started its video (the display
// is open) and turns the signal into its quit event from then on. Read from /proc, so that no
// other X client connects while the program opens its display.
bool CatchesTermination(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// Runs the program in the folder with the arguments. The program runs its main menu until it
// is asked to quit: once SDL is up it gets the quit request a closed window gives (SDL turns
// the termination signal into its quit event). Killed after the time limit.
ProgramRun RunProgram(const std::string& program, const fs::path& folder,
                      const std::vector<std::string>& args) {
    ProgramRun run;
    const fs::path log = folder / "output.txt";
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Only the X display: without it SDL would fall back to drawing text art in the terminal.
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        // Leak checking stays on for the program's own code; the X library keeps a few blocks
        // that SDL never hands back.
        const fs::path suppressions = folder / "lsan.supp";
        std::ofstream(suppressions) << "leak:libX11.so\n";
        ::setenv("LSAN_OPTIONS",
                 ("suppressions=" + suppressions.string() + ":print_suppressions=0").c_str(), 1);
        // Mesa's driver, unloaded before the leak check, leaves blocks that no module name can
        // match once the menu has drawn with OpenGL: that run checks no leaks.
        if (args.empty() || args[0] != "nogl") ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::FILE* out = std::freopen(log.c_str(), "w", stdout);
        if (out == nullptr || ::dup2(STDOUT_FILENO, STDERR_FILENO) < 0) ::_exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (pid < 0) return run;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::seconds(30);
    int status = 0;
    bool asked = false;
    while (true) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            run.finished = true;
            break;
        }
        if (!asked && CatchesTermination(pid)) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(200));  // a few frames of the menu
            ::kill(pid, SIGTERM);
            asked = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (run.finished && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::ifstream in(log);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

}  // namespace

TEST(PuzzleIoProgram, StartsAndEndsCleanlyUnderX) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    const char* binDir = std::getenv("TESS_TEST_BIN_DIR");
    ASSERT_NE(binDir, nullptr);
    const std::string program = (fs::path(binDir) / "pelmoran").string();
    ASSERT_TRUE(fs::exists(program)) << program;

    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<uint8_t> hwconfig;  // empty: no file
    };
    // Version 1, width 0 (falls back to 640), height 400, then sound and joystick off.
    const std::vector<uint8_t> oddConfig = {1, 0, 0, 0, 0, 0, 0, 0, 144, 1, 0, 0, 16, 0, 0, 0,
                                            0, 0, 0, 0, 1, 0, 0, 0, 0,   0, 0, 0, 0,  0, 0, 0};
    const Case cases[] = {
        {"OpenGL", {}, {}},
        {"software renderer", {"nogl"}, {}},
        {"configuration with a zero width", {"nogl"}, oddConfig},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string pattern = (fs::temp_directory_path() / "puzzle_run_XXXXXX").string();
        const fs::path folder = ::mkdtemp(pattern.data());
        if (!c.hwconfig.empty())
            std::ofstream(folder / "hwconfig.cfg", std::ios::binary)
                .write(reinterpret_cast<const char*>(c.hwconfig.data()),
                       std::streamsize(c.hwconfig.size()));
        ProgramRun run = RunProgram(program, folder, c.args);
        // An X server busy with other test programs' OpenGL drawing can refuse a new connection
        // (the connect fails with EAGAIN); such a start is tried again.
        for (int retry = 0; retry < 3 && run.output.find("cannot start SDL") != std::string::npos;
             ++retry) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            run = RunProgram(program, folder, c.args);
        }
        EXPECT_TRUE(run.finished) << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        if (c.args.empty()) {  // Mesa gives OpenGL under the X server: no fallback expected
            EXPECT_EQ(run.output.find("software renderer"), std::string::npos) << run.output;
        }
        fs::remove_all(folder);
    }
}
