// The sample battle started as a person starts it, for the whole-program tests: the real game on a
// copy of the sample content (map Greenfield) under the test's X server, the start-up videos
// skipped with Escape, the menu's skirmish choice clicked (which walks the skirmish set-up into
// Greenfield against the computer), and the battle's first frame awaited; then the pointer, the
// keys and the window's pixels, through xdotool and Xlib.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/programs/program_harness.h"

namespace tess_test {

// A stretch of the menu's backdrop, and the menu's skirmish button.
inline constexpr Area BackgroundArea{200, 440, 100, 20};
inline constexpr Area SkirmishButton{10, 240, 156, 60};

// The menu's backdrop colour.
inline bool IsRestBackground(int r, int g, int b) {
    return std::abs(r - 0x14) <= 12 && std::abs(g - 0x50) <= 12 && std::abs(b - 0x5A) <= 12;
}

// Whether the test can run: an X display and xdotool.
inline bool Usable() {
    return std::getenv("DISPLAY") != nullptr &&
           std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

struct BattleRun {
    XServer server;
    GameFolders folders;
    std::unique_ptr<Child> game;
    ::Display* x = nullptr;
    Window window = 0;
    // Command-line words after the program's path (e.g. "LOG" for the multiplayer log).
    std::vector<std::string> arguments;

    BattleRun() = default;
    BattleRun(const BattleRun&) = delete;
    BattleRun& operator=(const BattleRun&) = delete;
    ~BattleRun() {
        if (x) XCloseDisplay(x);
    }

    std::string Diagnostics() const {
        return ReadFile(folders.StartupLog()) + "\n--- stderr:\n" +
               (game ? game->Stderr() : std::string());
    }
    std::string Id() const { return std::to_string(window); }

    void MoveTo(int gx, int gy) {
        int wx = 0, wy = 0;
        GameToWindow(x, window, gx, gy, wx, wy);
        Xdotool(server.Name(),
                "mousemove --window " + Id() + " " + std::to_string(wx) + " " + std::to_string(wy));
    }
    int Click(int gx, int gy, int button) {
        MoveTo(gx + 2, gy);
        MoveTo(gx, gy);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return Xdotool(server.Name(), "click " + std::to_string(button));
    }
    void Key(const std::string& key) { Xdotool(server.Name(), "key " + key); }

    int Count(Area area, const PixelTest& test) { return CountWindowPixels(x, window, area, test); }

    uint64_t Hash(Area area) {
        uint64_t h = 1469598103934665603ull;
        CountWindowPixels(x, window, area, [&](int r, int g, int b) {
            h = (h ^ uint64_t(r << 16 | g << 8 | b)) * 1099511628211ull;
            return false;
        });
        return h;
    }

    // The area's mean colour and how many of its pixels pass `test` (named `label`), for failure
    // messages.
    std::string Describe(Area area, const std::string& label, const PixelTest& test) {
        long r = 0, g = 0, b = 0, n = 0;
        const int passed = CountWindowPixels(x, window, area, [&](int pr, int pg, int pb) {
            r += pr, g += pg, b += pb, ++n;
            return test(pr, pg, pb);
        });
        if (n == 0) return "nothing read";
        return "mean " + std::to_string(r / n) + "," + std::to_string(g / n) + "," +
               std::to_string(b / n) + ", " + label + " " + std::to_string(passed) + " of " +
               std::to_string(n);
    }

    // Waits until `done` holds, while the game runs.
    bool WaitFor(const std::function<bool()>& done, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && game->Running()) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Waits until at least `least` pixels of the area pass `test`.
    bool WaitForPixels(Area area, const PixelTest& test, int least, int seconds) {
        return WaitFor([&] { return Count(area, test) >= least; }, seconds);
    }
    // Waits until the area's picture differs from `before`.
    bool WaitForChange(Area area, uint64_t before, int seconds) {
        return WaitFor([&] { return Hash(area) != before; }, seconds);
    }

    // Starts the game on `map` and goes through the videos and the menu into the battle, waiting
    // up to `firstFrameSeconds` for the battle's first frame (on Greenfield, the one with the view
    // at its known start). `menuButton` is the menu's choice that starts the battle.
    ::testing::AssertionResult StartBattle(int firstFrameSeconds = 30,
                                           const std::string& map = "Greenfield",
                                           Area menuButton = SkirmishButton) {
        if (server.Name().empty()) return ::testing::AssertionFailure() << "no X server";
        auto env = GameEnvironment(folders);
        env["DISPLAY"] = server.Name();
        env["SDL_VIDEODRIVER"] = std::string("x11");
        env["ALSOFT_DRIVERS"] = std::string("null");
        env["TESSARUND_SAMPLE_MAP"] = map;
        std::vector<std::string> argv{ProgramPath()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        game = std::make_unique<Child>(argv, folders.Install(), env, true);
        if (!game->Started()) return ::testing::AssertionFailure() << "not started";
        if (!WaitForLogLine(folders, *game, "   Playing has started successfully", 60))
            return ::testing::AssertionFailure() << "the logo did not start\n" << Diagnostics();
        x = XOpenDisplay(server.Name().c_str());
        if (!x) return ::testing::AssertionFailure() << "no X connection";
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        for (int i = 0; i < 200 && !window; ++i) {
            window = FindWindow(x, DefaultRootWindow(x), WindowTitle);
            if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!window) return ::testing::AssertionFailure() << "no window";
        Xdotool(server.Name(), "windowfocus " + Id());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Key("Escape");
        if (!WaitForLogLine(folders, *game, "   Successfully playing VTQ2Intro.bik", 10))
            return ::testing::AssertionFailure() << "no intro\n" << Diagnostics();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Key("Escape");
        if (!WaitForPixels(BackgroundArea, IsRestBackground, 1000, 15))
            return ::testing::AssertionFailure() << "no menu\n" << Diagnostics();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        Key("Escape");  // the menu's first-visit help
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        MoveTo(400, 300);
        if (Click(menuButton.x + menuButton.width / 2, menuButton.y + menuButton.height / 2, 1) !=
            0)
            return ::testing::AssertionFailure() << "xdotool failed";
        // The screen's tick prepares the first frame once the map is loaded.
        const std::string frame = map == "Greenfield" ? "The battle's first frame: view at 4, 7."
                                                      : "The battle's first frame: view at ";
        if (!WaitForLogLine(folders, *game, frame, firstFrameSeconds))
            return ::testing::AssertionFailure() << "no first frame\n" << Diagnostics();
        MoveTo(400, 300);
        return ::testing::AssertionSuccess();
    }

    void CloseAndExpectCleanExit() {
        SendCloseRequest(x, window);
        const std::optional<int> status = game->Wait(30);
        ASSERT_TRUE(status.has_value()) << "the close request did not end the game\n"
                                        << Diagnostics();
        ASSERT_TRUE(WIFEXITED(*status)) << Diagnostics();
        EXPECT_EQ(WEXITSTATUS(*status), 0) << Diagnostics();
    }
};

}  // namespace tess_test
