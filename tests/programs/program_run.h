// One program under test in its window, as the whole-program tests drive it: started on a copy of
// the sample content under the test's X server, its window found, then the pointer, the keys and
// the window's pixels through xdotool and Xlib, and its end awaited. The game itself starts
// through its logo and intro to the menu; the small check programs start straight on one screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/interface/drawn_layout.h"
#include "tests/programs/program_harness.h"

namespace tess_test {

// Whether xdotool is installed.
inline bool HasXdotool() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}
// Whether the test can drive a window: an X display and xdotool.
inline bool HasDisplayAndXdotool() {
    return std::getenv("DISPLAY") != nullptr && HasXdotool();
}

// The path of a small check program built beside the tests.
inline std::string CheckProgramPath(const std::string& name) {
    const char* dir = std::getenv("TESS_TEST_BIN_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}

// Where the whole-program tests' screenshots go.
inline fs::path ScreensFolder() {
#ifdef TESS_SCREENS_DIR
    return TESS_SCREENS_DIR;
#else
    return ".";
#endif
}

// The menu's backdrop: a stretch that no button, description or help covers, and its colour.
inline constexpr Area MenuBackdropArea{200, 440, 100, 20};
inline bool IsMenuBackdrop(int r, int g, int b) {
    return std::abs(r - 0x14) <= 12 && std::abs(g - 0x50) <= 12 && std::abs(b - 0x5A) <= 12;
}

// The X server and the folders of an OwnRun: a base made before the ProgramRun that refers to
// them.
struct RunPlace {
    RunPlace() = default;
    explicit RunPlace(XServer::Private how) : ownServer(how) {}
    XServer ownServer;
    GameFolders ownFolders;
};

class ProgramRun {
public:
    ProgramRun(XServer& xServer, GameFolders& gameFolders)
        : server(xServer), folders(gameFolders) {}
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    virtual ~ProgramRun() {
        if (x) XCloseDisplay(x);
    }

    XServer& server;
    GameFolders& folders;
    std::unique_ptr<Child> game;
    ::Display* x = nullptr;
    Window window = 0;
    // A check program's standard output, when it was kept (see LaunchCheck).
    fs::path output;

    fs::path UserFolder() const { return folders.Home() / "Documents" / "Vornhalt Tessarund II"; }
    std::string Id() const { return std::to_string(window); }
    // Whether the program has ended, its start-up log and its standard error, for failure
    // messages.
    virtual std::string Diagnostics() const {
        const std::string ended = game ? game->EndDescription() : std::string();
        return (ended.empty() ? std::string() : ended + "\n") + ReadFile(folders.StartupLog()) +
               "\n--- stderr:\n" + (game ? game->Stderr() : std::string());
    }

    // --- Starting

    // Settings of the program's environment beyond, or in place of, the usual ones.
    std::map<std::string, std::optional<std::string>> environment;

    // Starts the game with `arguments` after its path (`sampleMap` as the sample map it is asked
    // for, none without); whether it started.
    bool StartGame(const std::vector<std::string>& arguments = {},
                   const std::optional<std::string>& sampleMap = std::nullopt) {
        auto env = GameEnvironment(folders);
        env["DISPLAY"] = server.Name();
        env["SDL_VIDEODRIVER"] = std::string("x11");
        env["ALSOFT_DRIVERS"] = std::string("null");
        env["TESSARUND_SAMPLE_MAP"] = sampleMap;
        for (const auto& [name, value] : environment) env[name] = value;
        std::vector<std::string> argv{ProgramPath()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        game = std::make_unique<Child>(argv, folders.Install(), env, true);
        return game->Started();
    }
    // Looks for the game's window for up to `seconds`.
    bool FindGameWindow(int seconds = 10) {
        if (!OpenDisplay()) return false;
        window = 0;
        for (int i = 0; i < seconds * 20 && !window; ++i) {
            window = FindWindow(x, DefaultRootWindow(x), WindowTitle);
            if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return window != 0;
    }
    // Starts the game (see StartGame) and waits for its logo to play and its window to exist.
    ::testing::AssertionResult LaunchGame(const std::vector<std::string>& arguments,
                                          const std::optional<std::string>& sampleMap) {
        if (server.Name().empty()) return ::testing::AssertionFailure() << "no X server";
        if (!StartGame(arguments, sampleMap)) return ::testing::AssertionFailure() << "not started";
        if (!WaitForLogLine(folders, *game, "   Playing has started successfully", 60))
            return ::testing::AssertionFailure() << "the logo did not start\n" << Diagnostics();
        if (!OpenDisplay()) return ::testing::AssertionFailure() << "no X connection";
        if (!FindGameWindow()) return ::testing::AssertionFailure() << "no window";
        return ::testing::AssertionSuccess();
    }
    // Starts the game (see StartGame) and waits until its start-up is through (the first screen
    // entered, before the videos play) and its window is found.
    ::testing::AssertionResult StartUp(const std::vector<std::string>& arguments = {}) {
        if (server.Name().empty())
            return ::testing::AssertionFailure() << "no X server large enough for the game";
        if (!StartGame(arguments)) return ::testing::AssertionFailure() << "not started";
        // The window may be made anew while the screen device starts: look once it has started.
        if (!WaitForLogLine(folders, *game, "Enter through main menu...", 30))
            return ::testing::AssertionFailure() << "no first screen\n" << Diagnostics();
        if (!FindGameWindow(5))
            return ::testing::AssertionFailure() << "the game's window did not appear";
        return ::testing::AssertionSuccess();
    }

    // Escape skips the logo and then the intro; the menu's backdrop shows. A first visit of the
    // user folder shows the menu's help over it: CloseMenuHelp.
    // `backdrop` tells the menu's background (its colours as the brightness shows them).
    ::testing::AssertionResult SkipVideosToMenu(const PixelTest& backdrop = IsMenuBackdrop) {
        if (Focus() != 0) return ::testing::AssertionFailure() << "no focus";
        Key("Escape");
        if (!WaitForLogLine(folders, *game, "   Successfully playing VTQ2Intro.bik", 10))
            return ::testing::AssertionFailure() << "no intro\n" << Diagnostics();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Key("Escape");
        if (!WaitForPixels(MenuBackdropArea, backdrop, 1000, 15))
            return ::testing::AssertionFailure()
                   << "no menu: " << Describe(MenuBackdropArea, "backdrop", backdrop) << "\n"
                   << Diagnostics();
        return ::testing::AssertionSuccess();
    }
    // The menu's help: Escape closes it after its short guard time.
    void CloseMenuHelp() {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        Key("Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // A screen's first visit shows its help over it; Escape closes it after its guard time (and
    // does nothing on a screen without it).
    void CloseFirstVisitHelp() {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        Key("Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    // Starts the check program `name` (with `arguments`) on the install folder without its
    // start-up videos, so that its first screen comes at once. With `keepOutput` its standard
    // output goes to the file `output`.
    bool LaunchCheck(const std::string& name, const std::vector<std::string>& arguments,
                     bool keepOutput) {
        if (server.Name().empty()) return false;
        fs::remove_all(folders.Install() / "Video");
        auto env = GameEnvironment(folders);
        env["DISPLAY"] = server.Name();
        env["SDL_VIDEODRIVER"] = std::string("x11");
        std::vector<std::string> argv{CheckProgramPath(name)};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        if (!keepOutput) {
            game = std::make_unique<Child>(argv, folders.Install(), env, true);
            return game->Started();
        }
        // The child inherits this process's standard output: point it at a file while forking.
        output = folders.Home().parent_path() / "stdout.txt";
        std::fflush(stdout);
        const int saved = ::dup(1);
        const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (saved < 0 || file < 0) {
            if (saved >= 0) ::close(saved);
            if (file >= 0) ::close(file);
            return false;
        }
        ::dup2(file, 1);
        game = std::make_unique<Child>(argv, folders.Install(), env, true);
        ::dup2(saved, 1);
        ::close(saved);
        ::close(file);
        return game->Started();
    }
    // Waits until the program's window is shown (until `end`).
    bool FindShownWindow(Clock::time_point end) {
        if (!OpenDisplay()) return false;
        while (Clock::now() < end && game->Running()) {
            window = FindWindow(x, DefaultRootWindow(x), WindowTitle);
            XWindowAttributes a{};
            if (window && XGetWindowAttributes(x, window, &a) && a.map_state == IsViewable)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // LaunchCheck, then the end of the game's start-up and the shown window.
    bool StartCheck(const std::string& name, const std::vector<std::string>& arguments = {},
                    bool keepOutput = false) {
        if (!LaunchCheck(name, arguments, keepOutput)) return false;
        // The display may replace its first window while it starts: look once it has started.
        if (!WaitForLogLine(folders, *game, "Enter through main menu...", 30)) return false;
        return FindShownWindow(Clock::now() + std::chrono::seconds(30));
    }

    // --- The pointer and the keys

    // Gives the window the keyboard and the window manager a moment; xdotool's status.
    int Focus() {
        const int status = Xdotool(server.Name(), "windowfocus " + Id());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return status;
    }
    void Key(const std::string& key) { Xdotool(server.Name(), "key " + key); }
    int MoveTo(int gx, int gy) { return MoveAndDo(gx, gy, ""); }
    // Moves the pointer to (gx, gy) and goes on with the xdotool commands `then` (e.g. "click 1")
    // in the same call.
    int MoveAndDo(int gx, int gy, const std::string& then) {
        int wx = 0, wy = 0;
        GameToWindow(x, window, gx, gy, wx, wy);
        return Xdotool(server.Name(), "mousemove --window " + Id() + " " + std::to_string(wx) +
                                          " " + std::to_string(wy) +
                                          (then.empty() ? std::string() : " " + then));
    }
    // A move to where the pointer already is makes no motion event: it steps aside first.
    int NudgeTo(int gx, int gy) {
        MoveTo(gx + 2, gy);
        return MoveTo(gx, gy);
    }
    int NudgeAndClick(int gx, int gy, int button = 1) {
        NudgeTo(gx, gy);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return Xdotool(server.Name(), "click " + std::to_string(button));
    }
    // The pointer comes from elsewhere, as a person's hand does, so that the screen sees it
    // enter.
    int EnterAt(int gx, int gy) { return Xdotool(server.Name(), EnterCommand(gx, gy)); }
    int EnterAndClick(int gx, int gy, int button = 1) {
        return Xdotool(server.Name(), EnterCommand(gx, gy) + " click " + std::to_string(button));
    }
    // Warps the pointer to (gx, gy), away from what is measured, so that the cursor is not
    // counted.
    void Park(int gx, int gy, int settleMilliseconds = 100) {
        int wx = 0, wy = 0;
        GameToWindow(x, window, gx, gy, wx, wy);
        XWarpPointer(x, 0, window, 0, 0, 0, 0, wx, wy);
        XFlush(x);
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMilliseconds));
    }
    // Focuses the window and types `text` (after `settleMilliseconds`).
    int Type(const std::string& text, int settleMilliseconds) {
        if (Xdotool(server.Name(), "windowfocus --sync " + Id()) != 0) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMilliseconds));
        return Xdotool(server.Name(), "type --delay 80 '" + text + "'");
    }

    // --- The window's pixels

    int Count(Area area, const PixelTest& test) const {
        return CountWindowPixels(x, window, area, test);
    }
    uint64_t Hash(Area area) const {
        uint64_t h = 1469598103934665603ull;
        Count(area, [&](int r, int g, int b) {
            h = (h ^ uint64_t(r << 16 | g << 8 | b)) * 1099511628211ull;
            return false;
        });
        return h;
    }
    // The share of an area's pixels that have its most common colour.
    double CommonColourShare(Area area) const {
        std::map<int, int> counts;
        int total = 0;
        Count(area, [&](int r, int g, int b) {
            ++counts[r << 16 | g << 8 | b];
            ++total;
            return false;
        });
        int most = 0;
        for (const auto& [colour, n] : counts) most = std::max(most, n);
        return total > 0 ? double(most) / total : 0.0;
    }
    // A weighted sum over the area's pixels: it changes with what is drawn there.
    long Sum(Area area) const {
        long sum = 0;
        Count(area, [&](int r, int g, int b) {
            sum += r * 3 + g * 5 + b * 7;
            return false;
        });
        return sum;
    }
    // The area's pixels as the window shows them (empty when they cannot be read).
    std::vector<unsigned long> Pixels(Area area) const {
        std::vector<unsigned long> out;
        Count(area, [&](int r, int g, int b) {
            out.push_back(static_cast<unsigned long>(r << 16 | g << 8 | b));
            return true;
        });
        return out;
    }
    // Writes the game's screen as the PPM picture "<name>.ppm" into the screens folder of the
    // build (TESS_SCREENS_DIR), where every whole-program test's screens are kept for a look.
    void Screenshot(const std::string& name) const {
        std::vector<uint8_t> rgb;
        Count({0, 0, GameScreenWidth, GameScreenHeight}, [&](int r, int g, int b) {
            rgb.insert(rgb.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
            return false;
        });
        int left = 0, top = 0, right = 0, bottom = 0;
        GameToWindow(x, window, 0, 0, left, top);
        GameToWindow(x, window, GameScreenWidth, GameScreenHeight, right, bottom);
        const size_t width = size_t(right - left);
        if (width == 0 || rgb.size() % (3 * width) != 0) return;
        ExpectNoColourKey(name, rgb, width);
        std::error_code error;
        fs::create_directories(ScreensFolder(), error);
        std::FILE* f = std::fopen((ScreensFolder() / (name + ".ppm")).c_str(), "wb");
        if (!f) return;
        std::fprintf(f, "P6\n%zu %zu\n255\n", width, rgb.size() / (3 * width));
        std::fwrite(rgb.data(), 1, rgb.size(), f);
        std::fclose(f);
    }
    // The sprites' transparent colour (magenta) must never reach a presented frame: where it
    // shows, a picture was copied without its key or its sheet lacks the piece drawn from it.
    static bool IsColourKey(int r, int g, int b) { return r >= 0xF0 && g <= 0x0C && b >= 0xF0; }
    // The flat pink of the sample's placeholder sheets (the disc their generic drawing leaves in
    // the middle of a sheet, 225, 95, 175 stored in 5-5-5): where it shows, a piece was read from
    // a sheet that does not hold it. A few pixels of it may come from a gradient by chance.
    static bool IsPlaceholderPink(int r, int g, int b) {
        return std::abs(r - 231) <= 3 && std::abs(g - 89) <= 3 && std::abs(b - 173) <= 3;
    }
    void ExpectNoColourKey(const std::string& name, const std::vector<uint8_t>& rgb,
                           size_t width) const {
        struct Placeholder {
            const char* what;
            bool (*test)(int, int, int);
            size_t allowed;
        };
        for (const Placeholder& p : {Placeholder{"the colour key", IsColourKey, 0},
                                     Placeholder{"the placeholder pink", IsPlaceholderPink, 8}}) {
            size_t count = 0, first = 0;
            for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
                if (!p.test(rgb[i], rgb[i + 1], rgb[i + 2])) continue;
                if (count++ == 0) first = i / 3;
            }
            if (count <= p.allowed) continue;
            // Back to the game's screen, for the message.
            int right = 0, bottom = 0;
            GameToWindow(x, window, GameScreenWidth, GameScreenHeight, right, bottom);
            int left = 0, top = 0;
            GameToWindow(x, window, 0, 0, left, top);
            const double scale = double(right - left) / GameScreenWidth;
            ADD_FAILURE() << name << ": " << count << " pixels of " << p.what << ", the first at ("
                          << int(double(first % width) / scale) << ", "
                          << int(double(first / width) / scale) << ") of the game's screen";
        }
    }
    // With nothing moving and the same view, frames in a row are the same picture: a piece that
    // changes between them flickers. Takes `frames` pictures of the whole screen `gapMs` apart
    // and expects them equal (saving the first that differs as "<name>.changed.ppm"). A battle's
    // animated terrain keeps stirring while the battle is paused: with `terrainStirs` each 16 x 16
    // block of the screen keeps its mean colour instead (grain that moves keeps the mean, a piece
    // that comes and goes does not).
    void ExpectStillFrames(const std::string& name, bool terrainStirs = false, int frames = 6,
                           int gapMs = 150) const {
        const Area whole{0, 0, GameScreenWidth, GameScreenHeight};
        int left = 0, top = 0, right = 0, bottom = 0;
        GameToWindow(x, window, 0, 0, left, top);
        GameToWindow(x, window, GameScreenWidth, GameScreenHeight, right, bottom);
        const size_t width = size_t(std::max(right - left, 1));
        const std::vector<unsigned long> first = Pixels(whole);
        ASSERT_FALSE(first.empty()) << name << ": the screen could not be read";
        constexpr size_t Block = 16;
        auto means = [&](const std::vector<unsigned long>& p) {
            const size_t columns = (width + Block - 1) / Block;
            const size_t rows = (p.size() / width + Block - 1) / Block;
            std::vector<long> sums(columns * rows * 4, 0);
            for (size_t i = 0; i < p.size(); ++i) {
                long* s = &sums[((i / width) / Block * columns + (i % width) / Block) * 4];
                s[0] += long(p[i] >> 16 & 0xFF), s[1] += long(p[i] >> 8 & 0xFF);
                s[2] += long(p[i] & 0xFF), s[3] += 1;
            }
            return sums;
        };
        const std::vector<long> firstMeans = means(first);
        for (int n = 1; n < frames; ++n) {
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
            const std::vector<unsigned long> next = Pixels(whole);
            size_t differ = 0;
            if (!terrainStirs) {
                for (size_t i = 0; i < std::min(next.size(), first.size()); ++i)
                    differ += next[i] != first[i];
            } else {
                const std::vector<long> nextMeans = means(next);
                for (size_t b = 0; b + 3 < std::min(nextMeans.size(), firstMeans.size()); b += 4) {
                    const long count = std::max(firstMeans[b + 3], 1L);
                    for (size_t c = 0; c < 3; ++c)
                        if (std::abs(nextMeans[b + c] - firstMeans[b + c]) / count > 12) {
                            ++differ;
                            break;
                        }
                }
            }
            if (differ == 0 && next.size() == first.size()) continue;
            // Both frames are kept as they were read: the change may last a frame only.
            auto save = [&](const std::vector<unsigned long>& pixels, const std::string& file) {
                std::FILE* f = std::fopen((ScreensFolder() / (file + ".ppm")).c_str(), "wb");
                if (!f) return;
                std::fprintf(f, "P6\n%zu %zu\n255\n", width, pixels.size() / width);
                for (const unsigned long p : pixels) {
                    const uint8_t rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
                    std::fwrite(rgb, 1, 3, f);
                }
                std::fclose(f);
            };
            std::error_code error;
            fs::create_directories(ScreensFolder(), error);
            save(first, name + ".first");
            save(next, name + ".changed");
            ADD_FAILURE() << name << ": frame " << n << " differs from the first in " << differ
                          << (terrainStirs ? " blocks" : " pixels") << " with nothing moving";
            return;
        }
    }
    // What the program reports it drew where, and the layout faults found in it (one line each).
    DrawnLayout Layout() const { return ParseLayoutReport(ReadFile(folders.LayoutReport())); }
    std::string DrawnLayoutFaults() const {
        return JoinLines(tess_test::DrawnLayoutFaults(Layout()));
    }
    // Saves the screen as "<name>.ppm" (see Screenshot) and checks its layout: every text inside
    // its control, no two texts of a window over each other, every dialog on its frame; and that
    // the report holds what `shown` names (a window's or dialog's prefix, e.g. "window253/").
    void CheckScreen(const std::string& name, const std::vector<std::string>& shown) const {
        Screenshot(name);
        std::error_code error;
        fs::copy_file(folders.LayoutReport(), ScreensFolder() / (name + ".layout.txt"),
                      fs::copy_options::overwrite_existing, error);
        const DrawnLayout layout = Layout();
        for (const std::string& owner : shown)
            EXPECT_TRUE(layout.Has(owner)) << name << ": nothing of " << owner << " was drawn";
        EXPECT_EQ(JoinLines(tess_test::DrawnLayoutFaults(layout)), "") << name;
    }

    // The area's mean colour and how many of its pixels pass `test` (named `label`), for failure
    // messages.
    std::string Describe(Area area, const std::string& label, const PixelTest& test) const {
        long r = 0, g = 0, b = 0, n = 0;
        const int passed = Count(area, [&](int pr, int pg, int pb) {
            r += pr, g += pg, b += pb, ++n;
            return test(pr, pg, pb);
        });
        if (n == 0) return "nothing read";
        return "mean " + std::to_string(r / n) + "," + std::to_string(g / n) + "," +
               std::to_string(b / n) + ", " + label + " " + std::to_string(passed) + " of " +
               std::to_string(n);
    }

    // --- Waiting

    // Waits until `done` holds, while the program runs.
    bool WaitFor(const std::function<bool()>& done, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && game->Running()) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Taps `key` and waits for `done`, tapping it again when `done` has not come in `seconds`: a
    // game starved of the processor can take a quick chord while it cannot act on it.
    bool KeyUntil(const std::string& key, const std::function<bool()>& done, int seconds,
                  int tries = 3) {
        for (int i = 0; i < tries; ++i) {
            Key(key);
            if (WaitFor(done, seconds)) return true;
        }
        return false;
    }
    // Waits until at least `least` pixels of the area pass `test`.
    bool WaitForPixels(Area area, const PixelTest& test, int least, int seconds) {
        return WaitFor([&] { return Count(area, test) >= least; }, seconds);
    }
    // Waits until at most `most` pixels of the area pass `test`.
    bool WaitForNoPixels(Area area, const PixelTest& test, int most, int seconds) {
        return WaitFor(
            [&] {
                const int n = Count(area, test);
                return n >= 0 && n <= most;
            },
            seconds);
    }
    // Waits until the area's picture differs from `before`.
    bool WaitForChange(Area area, uint64_t before, int seconds) {
        return WaitFor([&] { return Hash(area) != before; }, seconds);
    }

    // --- The end

    // Waits for the program to end after `cause` (e.g. "the close request"): status 0.
    void ExpectCleanExit(const std::string& cause, int seconds = 30) {
        const std::optional<int> status = game->Wait(seconds);
        ASSERT_TRUE(status.has_value()) << cause << " did not end the program\n" << Diagnostics();
        ASSERT_TRUE(WIFEXITED(*status)) << Diagnostics();
        EXPECT_EQ(WEXITSTATUS(*status), 0) << Diagnostics();
    }
    // Asks the window to close, as its close button does, and expects a clean end. In a battle
    // the first request asks whether to quit; a second one, from a player who insists, closes.
    void CloseAndExpectCleanExit(int seconds = 30) {
        SendCloseRequest(x, window);
        if (!game->Wait(2)) SendCloseRequest(x, window);
        ExpectCleanExit("the close request", seconds);
    }

private:
    bool OpenDisplay() {
        if (!x) x = XOpenDisplay(server.Name().c_str());
        if (!x) return false;
        // A window that goes away between two requests must not end the test.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        return true;
    }
    std::string EnterCommand(int gx, int gy) const {
        int wx = 0, wy = 0;
        GameToWindow(x, window, gx, gy, wx, wy);
        return "mousemove --window " + Id() + " " + std::to_string(wx / 2) + " " +
               std::to_string(wy / 2) + " sleep 0.2 mousemove --window " + Id() + " " +
               std::to_string(wx) + " " + std::to_string(wy) + " sleep 0.2";
    }
};

// A run with an X server and folders of its own.
struct OwnRun : private RunPlace, ProgramRun {
    OwnRun() : ProgramRun(ownServer, ownFolders) {}
    explicit OwnRun(XServer::Private how) : RunPlace(how), ProgramRun(ownServer, ownFolders) {}
};

}  // namespace tess_test
