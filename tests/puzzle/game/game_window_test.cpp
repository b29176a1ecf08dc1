// The whole program as a person plays it, in a real window under an X server of the test's own
// (so that no other window takes its keys or covers it): start it in a folder with its data
// files, go through the menu into a game with key presses, play a few seconds, check on a
// screenshot that the well and the piece show, leave through the menu, and check that the
// colour, settings and score files were written. Once with the software renderer and once with
// OpenGL (Mesa).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "puzzle/io/data_files.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

struct ToolRun {
    int exitCode = -1;
    std::string output;
};

// Runs a program with its arguments under the display, no shell between; its output is
// collected; it is killed after the time limit.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& display,
                int limitMs = 10000) {
    ToolRun run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], STDOUT_FILENO);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDERR_FILENO);
        ::setenv("DISPLAY", display.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return run;
    }
    const auto deadline = Clock::now() + milliseconds(limitMs);
    char buffer[4096];
    while (Clock::now() < deadline) {
        pollfd p{pipeFds[0], POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            run.output.append(buffer, size_t(n));
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        // Give it until the deadline, then end it.
        while (Clock::now() < deadline && ::waitpid(pid, &status, WNOHANG) == 0)
            std::this_thread::sleep_for(milliseconds(20));
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return run;
        }
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

// An X server of the test's own, on the first free display number; the inherited display when
// none can be started.
class PrivateDisplay {
public:
    PrivateDisplay() {
        display_ = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
        if (!OnPath("Xvfb")) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                ::dup2(null, STDOUT_FILENO);
                ::dup2(null, STDERR_FILENO);
            }
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid_ < 0) {
            ::close(fds[0]);
            return;
        }
        std::string number;
        const auto deadline = Clock::now() + milliseconds(10000);
        while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
            pollfd p{fds[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char c[16];
            const ssize_t n = ::read(fds[0], c, sizeof c);
            if (n <= 0) break;
            number.append(c, size_t(n));
        }
        ::close(fds[0]);
        if (number.find('\n') != std::string::npos)
            display_ = ":" + number.substr(0, number.find('\n'));
    }
    ~PrivateDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// True once the process catches the termination signal: SDL has opened the display and
// started its video. Read from /proc: an X client that connects while the program opens its
// display can make that fail.
bool SdlStarted(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (SIGTERM - 1)) & 1;
    }
    return false;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Reads a binary PPM (P6, 8 bits).
std::optional<Picture> ReadPpm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    in >> magic;
    if (magic != "P6") return std::nullopt;
    int values[3];
    for (int& v : values) {
        in >> std::ws;
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        in >> v;
    }
    in.get();
    if (!in || (values[2] != 255 && values[2] != 65535) || values[0] <= 0 || values[1] <= 0)
        return std::nullopt;
    Picture p;
    p.width = values[0];
    p.height = values[1];
    const size_t samples = size_t(p.width) * size_t(p.height) * 3;
    const size_t bytesPerSample = values[2] == 255 ? 1 : 2;
    std::vector<uint8_t> raw(samples * bytesPerSample);
    in.read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size()));
    if (!in) return std::nullopt;
    p.rgb.resize(samples);
    for (size_t i = 0; i < samples; ++i) p.rgb[i] = raw[i * bytesPerSample];  // the high byte
    return p;
}

struct WellCounts {
    int cellGrey = 0;   // pixels of the well's grey cells
    int colourful = 0;  // strongly coloured pixels: the blocks of the piece
    int total = 0;
};

// Pixel statistics inside the well (world x 4 to 16, y 0 to 22 on the 640 by 480 window).
WellCounts CountWell(const Picture& p) {
    WellCounts c;
    for (int y = 30; y < 430; ++y)
        for (int x = 212; x < 428; ++x) {
            if (x >= p.width || y >= p.height) continue;
            const uint8_t* px = &p.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3];
            const int r = px[0], g = px[1], b = px[2];
            const int high = std::max({r, g, b}), low = std::min({r, g, b});
            ++c.total;
            if (high - low < 12 && low >= 16 && high <= 90) ++c.cellGrey;
            if (high - low > 120 && high > 150) ++c.colourful;
        }
    return c;
}

class Program {
public:
    Program(const std::string& program, const fs::path& folder, const std::string& display,
            const std::vector<std::string>& args, bool checkLeaks) {
        const fs::path log = folder / "output.txt";
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            ::setenv("DISPLAY", display.c_str(), 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            // Only the X display: without it SDL would fall back to drawing text art in the
            // terminal.
            ::setenv("SDL_VIDEODRIVER", "x11", 1);
            // Leak checking stays on for the program's own code; the X library keeps a few blocks
            // that SDL never hands back. Mesa's driver is unloaded before the leak check and leaves
            // blocks that no module name can match, so a run with OpenGL checks no leaks.
            const fs::path suppressions = folder / "lsan.supp";
            std::ofstream(suppressions) << "leak:libX11.so\n";
            ::setenv("LSAN_OPTIONS",
                     ("suppressions=" + suppressions.string() + ":print_suppressions=0").c_str(),
                     1);
            if (!checkLeaks) ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            std::FILE* out = std::freopen(log.c_str(), "w", stdout);
            if (out == nullptr || ::dup2(STDOUT_FILENO, STDERR_FILENO) < 0) ::_exit(126);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        log_ = log;
    }
    ~Program() {
        if (pid_ > 0 && !finished_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // True once the program has ended; its exit code is then kept.
    bool Finished() {
        if (finished_ || pid_ <= 0) return true;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            finished_ = true;
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return finished_;
    }
    int exitCode() const { return exitCode_; }
    std::string Output() const {
        std::ifstream in(log_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    pid_t pid_ = -1;
    bool finished_ = false;
    int exitCode_ = -1;
    fs::path log_;
};

void Pause(int ms) {
    std::this_thread::sleep_for(milliseconds(ms));
}

// Starts the program with the renderer ("nogl" or "opengl"), plays, leaves, checks the files.
void PlayFromTheMenuIntoAGameAndOutAgain(const std::string& renderer) {
    for (const char* tool : {"xdotool", "import"})
        if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    const char* binDir = std::getenv("TESS_TEST_BIN_DIR");
    ASSERT_NE(binDir, nullptr);
    const fs::path bin(binDir);
    const std::string program = (bin / "pelmoran").string();
    ASSERT_TRUE(fs::exists(program)) << program;

    std::string pattern = (fs::temp_directory_path() / "puzzle_window_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    for (const char* name :
         {"font.bmp", "1.tga", "2.tga", "3.tga", "bgtitle.bmp", "bg.bmp", "pelmoran.bmp",
          "lightnin.wav", "points.wav", "levelup.wav", "warning.wav", "collide.wav"}) {
        std::error_code error;
        fs::copy_file(bin / name, folder / name, error);
        ASSERT_FALSE(error) << name << ": " << error.message();
    }

    const PrivateDisplay display;
    const std::string& x = display.name();
    std::vector<std::string> args;
    if (renderer == "nogl") args.push_back("nogl");
    // An X server under load (other tests drawing with OpenGL on the machine) can refuse a new
    // connection (the connect fails with EAGAIN); a start that could not open the display is
    // tried again.
    std::optional<Program> started;
    for (int attempt = 0; attempt < 3; ++attempt) {
        started.emplace(program, folder, x, args, renderer == "nogl");
        ASSERT_GT(started->pid(), 0);
        // SDL up: the display is open.
        for (auto deadline = Clock::now() + milliseconds(30000);
             !SdlStarted(started->pid()) && Clock::now() < deadline && !started->Finished();
             Pause(50)) {
        }
        if (!started->Finished() || started->Output().find("cannot start SDL") == std::string::npos)
            break;
        Pause(500);
    }
    Program& game = *started;
    // A tool whose connection the busy X server refused is run again.
    const auto tool = [&](const std::vector<std::string>& command) {
        ToolRun run = RunTool(command, x);
        for (int attempt = 0; attempt < 5 && run.exitCode != 0; ++attempt) {
            Pause(100);
            run = RunTool(command, x);
        }
        return run;
    };

    // The window, found by the program's process id.
    std::string window;
    for (auto deadline = Clock::now() + milliseconds(30000);
         window.empty() && Clock::now() < deadline && !game.Finished(); Pause(200)) {
        const ToolRun found =
            RunTool({"xdotool", "search", "--pid", std::to_string(game.pid())}, x);
        if (found.exitCode == 0) window = found.output.substr(0, found.output.find('\n'));
    }
    ASSERT_FALSE(window.empty()) << game.Output();
    int left = 0, top = 0;
    const ToolRun geometry = tool({"xdotool", "getwindowgeometry", window});
    if (const size_t at = geometry.output.find("Position: "); at != std::string::npos)
        std::sscanf(geometry.output.c_str() + at, "Position: %d,%d", &left, &top);
    // The pointer rests in the window's bottom-right corner, where nothing is to be clicked.
    tool({"xdotool", "mousemove", std::to_string(left + 630), std::to_string(top + 470)});

    const fs::path shot = folder / "shot.ppm";
    const std::string crop = "640x480+" + std::to_string(left) + "+" + std::to_string(top);
    const auto screenshot = [&]() -> std::optional<Picture> {
        fs::remove(shot);
        RunTool({"import", "-window", "root", "-crop", crop, "-depth", "8", "ppm:" + shot.string()},
                x, 20000);
        return ReadPpm(shot);
    };
    // Keys count once the menu is drawn: the title screen's background is far from black.
    bool menuShown = false;
    for (auto deadline = Clock::now() + milliseconds(30000);
         !menuShown && Clock::now() < deadline && !game.Finished(); Pause(300)) {
        const std::optional<Picture> picture = screenshot();
        if (!picture) continue;
        int lit = 0;
        for (size_t i = 0; i + 2 < picture->rgb.size(); i += 3)
            lit +=
                std::max({picture->rgb[i], picture->rgb[i + 1], picture->rgb[i + 2]}) > 40 ? 1 : 0;
        menuShown = lit > 20000;
    }
    ASSERT_TRUE(menuShown) << game.Output();
    Pause(300);

    // A key is held for a while: the game reads the keyboard once per frame.
    const auto key = [&](const char* name, int holdMs = 250) {
        tool({"xdotool", "keydown", name});
        Pause(holdMs);
        tool({"xdotool", "keyup", name});
        Pause(600);
    };
    key("s");  // "Zacit hru "
    key("s");  // "Start"
    key("Left", 600);
    key("Right", 600);

    // Play until a screenshot shows the well and a piece in it (the first piece comes after
    // the level banner, about four seconds).
    WellCounts counts;
    bool seen = false;
    for (auto deadline = Clock::now() + milliseconds(30000);
         !seen && Clock::now() < deadline && !game.Finished(); Pause(500)) {
        const std::optional<Picture> picture = screenshot();
        if (!picture) continue;
        counts = CountWell(*picture);
        seen = counts.cellGrey > counts.total / 4 && counts.colourful > 1500;
    }
    EXPECT_TRUE(seen) << "well grey " << counts.cellGrey << " of " << counts.total << ", coloured "
                      << counts.colourful << "\n"
                      << game.Output();

    // Out through the quit question, the high scores, the new-game screen and the main menu.
    key("Escape");
    key("y");
    for (int tries = 0; tries < 10 && !game.Finished(); ++tries) key("Escape");
    for (auto deadline = Clock::now() + milliseconds(20000);
         !game.Finished() && Clock::now() < deadline;)
        Pause(100);
    ASSERT_TRUE(game.Finished()) << game.Output();
    EXPECT_EQ(game.exitCode(), 0) << game.Output();
    if (renderer != "nogl") {
        EXPECT_EQ(game.Output().find("software renderer"), std::string::npos) << game.Output();
    }

    std::error_code error;
    EXPECT_EQ(fs::file_size(folder / ColourFileName, error), ColourFileSize);
    EXPECT_EQ(fs::file_size(folder / SettingsFileName, error), SettingsFileSize);
    EXPECT_EQ(fs::file_size(folder / ScoreFileName, error), ScoreFileSize);
    fs::remove_all(folder);
}

}  // namespace

TEST(PuzzleGameWindow, PlaysWithTheSoftwareRenderer) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    PlayFromTheMenuIntoAGameAndOutAgain("nogl");
}

TEST(PuzzleGameWindow, PlaysWithOpenGL) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display";
    PlayFromTheMenuIntoAGameAndOutAgain("opengl");
}
