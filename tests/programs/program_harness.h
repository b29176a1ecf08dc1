// What the whole-program tests share: a temporary install folder (a copy of the sample content)
// with its own home folder, a child process with its own environment, an X server large enough
// for the game, and small X helpers to find the game's window and ask it to close.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Last: the X headers define macros (None, Bool, Status) that other headers use as names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#ifndef TESS_SAMPLE_DIR
#error "TESS_SAMPLE_DIR must name the sample install folder"
#endif

namespace tess_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline constexpr const char* WindowTitle = "Vornhalt Tessarund II";

inline std::string ProgramPath() {
    const char* dir = std::getenv("TESS_TEST_BIN_DIR");
    return std::string(dir ? dir : ".") + "/tessarund";
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// A temporary install folder (a copy of the sample content), home folder and runtime folder.
class GameFolders {
public:
    GameFolders() {
        std::string pattern = (fs::temp_directory_path() / "tessarund-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        fs::copy(TESS_SAMPLE_DIR, Install(), fs::copy_options::recursive);
        fs::create_directories(Home());
        fs::create_directories(Runtime());
    }
    ~GameFolders() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    fs::path Install() const { return root_ / "install"; }
    fs::path Home() const { return root_ / "home"; }
    fs::path Runtime() const { return root_ / "runtime"; }
    fs::path StartupLog() const {
        return Home() / "Documents" / "Vornhalt Tessarund II" / "Startup.log";
    }
    // Where the program reports what it drew where (see ProgramRun::DrawnLayoutFaults).
    fs::path LayoutReport() const { return root_ / "layout.txt"; }

private:
    fs::path root_;
};

// A child process with its own environment; its standard error can be captured.
class Child {
public:
    Child(const std::vector<std::string>& argv, const fs::path& folder,
          const std::map<std::string, std::optional<std::string>>& env, bool captureStderr) {
        int pipeFds[2] = {-1, -1};
        if (captureStderr && ::pipe(pipeFds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (captureStderr) {
                ::dup2(pipeFds[1], 2);
                ::close(pipeFds[0]);
                ::close(pipeFds[1]);
            }
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            for (const auto& [name, value] : env) {
                if (value) {
                    ::setenv(name.c_str(), value->c_str(), 1);
                } else {
                    ::unsetenv(name.c_str());
                }
            }
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        if (captureStderr) {
            ::close(pipeFds[1]);
            stderrFd_ = pipeFds[0];
            ::fcntl(stderrFd_, F_SETFL, O_NONBLOCK);
        }
    }
    ~Child() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (stderrFd_ >= 0) ::close(stderrFd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    bool Running() {
        if (exited_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            status_ = status;
        }
        return !exited_;
    }
    // Waits up to `seconds` for the child to end; its wait status, or nothing on time-out.
    std::optional<int> Wait(int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Running() && Clock::now() < end) {
            DrainStderr();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        DrainStderr();
        if (!exited_) return std::nullopt;
        return status_;
    }
    // What the child wrote to its standard error so far (also after it ended, when nothing
    // waited for it).
    const std::string& Stderr() {
        DrainStderr();
        return stderr_;
    }
    // How the child ended, for failure messages: a wait that gives up because the program is
    // gone must not read as a screen that never came. Empty while it runs.
    std::string EndDescription() {
        if (pid_ <= 0) return "the program did not start";
        if (Running()) return {};
        if (WIFEXITED(status_))
            return "the program has ended, exit status " + std::to_string(WEXITSTATUS(status_));
        if (WIFSIGNALED(status_))
            return "the program has ended, signal " + std::to_string(WTERMSIG(status_));
        return "the program has ended";
    }

private:
    void DrainStderr() {
        if (stderrFd_ < 0) return;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(stderrFd_, buffer, sizeof buffer)) > 0) stderr_.append(buffer, n);
    }

    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
    int stderrFd_ = -1;
    std::string stderr_;
};

// The game's environment: its own home and runtime folders, no XDG folders from the test's
// user. The system libraries of a real display keep allocations that the leak checker of a
// sanitizer build would report at exit; the game's own code is leak-checked in-process.
inline std::map<std::string, std::optional<std::string>> GameEnvironment(
    const GameFolders& folders) {
    return {{"HOME", folders.Home().string()},
            {"XDG_RUNTIME_DIR", folders.Runtime().string()},
            {"XDG_DOCUMENTS_DIR", std::nullopt},
            {"XDG_CONFIG_HOME", std::nullopt},
            {"XDG_CACHE_HOME", std::nullopt},
            {"ASAN_OPTIONS", std::string("detect_leaks=0")},
            {"TESSARUND_LAYOUT_REPORT", folders.LayoutReport().string()}};
}

// The game's environment without a display: the game runs on its null window system, silent, and
// its reports go to standard error.
inline std::map<std::string, std::optional<std::string>> HeadlessEnvironment(
    const GameFolders& folders) {
    auto env = GameEnvironment(folders);
    env["DISPLAY"] = std::nullopt;
    env["WAYLAND_DISPLAY"] = std::nullopt;
    env["SDL_VIDEODRIVER"] = std::nullopt;
    env["ALSOFT_DRIVERS"] = std::string("null");
    return env;
}

// An X server for the game: the test's own display when it is large enough, otherwise a private
// Xvfb of 1024 x 768 in true colour (xvfb-run's default screen is 640 x 480 in 8 bits, on which
// the game refuses to start).
class XServer {
public:
    struct Private {
        // Whether the server's own messages on standard error are dropped.
        bool quiet = false;
    };
    // Always a private Xvfb, whatever the test's own display.
    explicit XServer(Private how) { StartPrivate(how.quiet); }
    XServer() {
        const char* ambient = std::getenv("DISPLAY");
        if (!ambient) return;
        if (Display* d = XOpenDisplay(ambient)) {
            const int screen = DefaultScreen(d);
            const bool large = DisplayWidth(d, screen) >= 800 && DefaultDepth(d, screen) >= 15;
            XCloseDisplay(d);
            if (large) {
                name_ = ambient;
                return;
            }
        }
        StartPrivate(false);
    }
    ~XServer() { Stop(); }
    // Ends a private server (the display goes away under its clients); nothing for another's.
    void Stop() {
        if (xvfb_ > 0) {
            ::kill(xvfb_, SIGTERM);
            ::waitpid(xvfb_, nullptr, 0);
            xvfb_ = -1;
        }
    }
    const std::string& Name() const { return name_; }

private:
    void StartPrivate(bool quiet) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        xvfb_ = ::fork();
        if (xvfb_ == 0) {
            ::close(fds[0]);
            if (quiet) {
                const int null = ::open("/dev/null", O_WRONLY);
                if (null >= 0) ::dup2(null, 2);
            }
            const std::string fd = std::to_string(fds[1]);
            // Without key repeat (-r): on a loaded machine xdotool can stall between a key's
            // press and release for longer than the repeat delay, and the server would then
            // send the key again (a second Escape closes the next page too). Held keys are read
            // as held, not from repeats.
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp", "-r", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }

    pid_t xvfb_ = -1;
    std::string name_;
};

// Finds a window by its title anywhere below `window`.
inline Window FindWindow(Display* display, Window window, const char* title) {
    // The game's windows come and go while the tree is walked (the early window is replaced
    // when the screen device opens): a window gone between listing and asking is no error of
    // the test, and Xlib's default handler would end the test program on it.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool match = std::strcmp(name, title) == 0;
        XFree(name);
        if (match) return window;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = FindWindow(display, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

// Asks a window to close the way a window manager's close button does.
inline void SendCloseRequest(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

inline bool WaitForLogLine(const GameFolders& folders, Child& game, const std::string& line,
                           int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (ReadFile(folders.StartupLog()).find(line) != std::string::npos) return true;
        if (!game.Running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Runs xdotool against the given X display; its exit status.
inline int Xdotool(const std::string& display, const std::string& arguments) {
    const std::string command = "DISPLAY=" + display + " xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

// A rectangle on the game's 800 x 600 screen.
struct Area {
    int x, y, width, height;
};
inline constexpr int GameScreenWidth = 800;
inline constexpr int GameScreenHeight = 600;
using PixelTest = std::function<bool(int r, int g, int b)>;

// The game's screen is drawn as large as the window allows, in proportion, centred: the window
// point of a point of the game's screen.
inline void GameToWindow(::Display* x, Window window, int gx, int gy, int& wx, int& wy) {
    XWindowAttributes a{};
    XGetWindowAttributes(x, window, &a);
    const double scale =
        std::min(double(a.width) / GameScreenWidth, double(a.height) / GameScreenHeight);
    wx = int((a.width - GameScreenWidth * scale) / 2 + gx * scale);
    wy = int((a.height - GameScreenHeight * scale) / 2 + gy * scale);
}

// Pixels that pass `test` in an area of the game's screen; -1 when it cannot be read.
inline int CountWindowPixels(::Display* x, Window window, Area area, const PixelTest& test) {
    int left = 0, top = 0, right = 0, bottom = 0;
    GameToWindow(x, window, area.x, area.y, left, top);
    GameToWindow(x, window, area.x + area.width, area.y + area.height, right, bottom);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(x, window, &a)) return -1;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, a.width);
    bottom = std::min(bottom, a.height);
    if (right <= left || bottom <= top) return 0;
    XImage* image = XGetImage(x, window, left, top, unsigned(right - left), unsigned(bottom - top),
                              AllPlanes, ZPixmap);
    if (!image) return -1;
    int count = 0;
    for (int row = 0; row < bottom - top; ++row) {
        for (int column = 0; column < right - left; ++column) {
            const unsigned long p = XGetPixel(image, column, row);
            if (test(int((p & image->red_mask) >> 16), int((p & image->green_mask) >> 8),
                     int(p & image->blue_mask)))
                ++count;
        }
    }
    XDestroyImage(image);
    return count;
}

}  // namespace tess_test
