// The steps of the whole-program tests that start the real game under X on an empty user folder
// and go from the menu's skirmish through hero creation, as a person does: real clicks step the
// race and the portrait, real keys type the name. The game then stores the hero and goes on to
// the mode's next screen (for a skirmish, the set-up page).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "tests/programs/program_harness.h"

namespace tess_test {

// The menu's backdrop and its skirmish button.
inline constexpr Area MenuBackground{200, 440, 100, 20};
inline constexpr Area SkirmishButton{10, 240, 156, 60};
// The creation pages' picture (240 x 300 at (80, 110)).
inline constexpr Area PagePicture{80, 110, 240, 300};
inline constexpr Area WholeScreen{0, 0, 800, 600};
// The creation pages' accept and next buttons, and the name entry of the name page.
inline constexpr int AcceptX = 674, AcceptY = 560;
inline constexpr int NextX = 278, NextY = 450;
inline constexpr int NameX = 520, NameY = 147;

inline bool IsMenuBackground(int r, int g, int b) {
    return std::abs(r - 0x14) <= 12 && std::abs(g - 0x50) <= 12 && std::abs(b - 0x5A) <= 12;
}
inline bool IsWhite(int r, int g, int b) {
    return r > 240 && g > 240 && b > 240;
}

struct GameRun {
    XServer& server;
    GameFolders& folders;
    std::unique_ptr<Child> game;
    ::Display* x = nullptr;
    Window window = 0;

    GameRun(XServer& s, GameFolders& f) : server(s), folders(f) {}
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;
    ~GameRun() {
        if (x) XCloseDisplay(x);
    }
    fs::path UserFolder() const { return folders.Home() / "Documents" / "Vornhalt Tessarund II"; }
    std::string Id() const { return std::to_string(window); }
    std::string Diagnostics() const {
        return ReadFile(folders.StartupLog()) + "\n--- stderr:\n" +
               (game ? game->Stderr() : std::string());
    }

    // Starts the game and goes through the videos to the menu (closing its help on the first
    // visit of the user folder).
    ::testing::AssertionResult StartToMenu(bool firstVisit) {
        auto env = GameEnvironment(folders);
        env["DISPLAY"] = server.Name();
        env["SDL_VIDEODRIVER"] = std::string("x11");
        env["ALSOFT_DRIVERS"] = std::string("null");
        env["TESSARUND_SAMPLE_MAP"] = std::nullopt;
        game = std::make_unique<Child>(std::vector<std::string>{ProgramPath()}, folders.Install(),
                                       env, true);
        if (!game->Started()) return ::testing::AssertionFailure() << "not started";
        if (!WaitForLogLine(folders, *game, "   Playing has started successfully", 60))
            return ::testing::AssertionFailure() << "the logo did not start\n" << Diagnostics();
        if (!x) x = XOpenDisplay(server.Name().c_str());
        if (!x) return ::testing::AssertionFailure() << "no X connection";
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        window = 0;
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
        if (!WaitFor([&] { return Count(MenuBackground, IsMenuBackground) >= 1000; }, 15))
            return ::testing::AssertionFailure() << "no menu\n" << Diagnostics();
        if (firstVisit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            Key("Escape");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        return ::testing::AssertionSuccess();
    }

    void Key(const std::string& key) { Xdotool(server.Name(), "key " + key); }
    // A screen's first visit shows its help over it; Escape closes it after its guard time (and
    // does nothing on the hero screens without it).
    void CloseFirstVisitHelp() {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        Key("Escape");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    int Count(Area area, const PixelTest& test) { return CountWindowPixels(x, window, area, test); }
    uint64_t Hash(Area area) {
        uint64_t h = 1469598103934665603ull;
        CountWindowPixels(x, window, area, [&](int r, int g, int b) {
            h = (h ^ uint64_t(r << 16 | g << 8 | b)) * 1099511628211ull;
            return false;
        });
        return h;
    }
    bool WaitFor(const std::function<bool()>& done, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && game->Running()) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Parks the pointer away from the pictures, so that the cursor is not counted.
    void Park() {
        int wx = 0, wy = 0;
        GameToWindow(x, window, 770, 20, wx, wy);
        XWarpPointer(x, 0, window, 0, 0, 0, 0, wx, wy);
        XFlush(x);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Waits until the area shows a framed picture that stays the same and differs from
    // `before`; its hash, or `before` when none came.
    uint64_t WaitForPicture(Area area, uint64_t before, int seconds) {
        uint64_t last = 0;
        const bool ok = WaitFor(
            [&] {
                Park();
                const uint64_t now = Hash(area);
                const bool settled = now != before && now == last && Count(area, IsWhite) > 100;
                last = now;
                return settled;
            },
            seconds);
        return ok ? last : before;
    }
    int Click(int gx, int gy, int button = 1) {
        int wx = 0, wy = 0;
        GameToWindow(x, window, gx, gy, wx, wy);
        // The pointer comes from elsewhere, as a person's hand does, so the screen sees it enter.
        return Xdotool(server.Name(), "mousemove --window " + Id() + " " + std::to_string(wx / 2) +
                                          " " + std::to_string(wy / 2) + " sleep 0.2 " +
                                          "mousemove --window " + Id() + " " + std::to_string(wx) +
                                          " " + std::to_string(wy) + " sleep 0.2 click " +
                                          std::to_string(button));
    }
    // Clicks until the area's picture changes from `before` (a click while a page is still
    // being built may go unseen, and a person clicks again); the new hash.
    uint64_t ClickForChange(int gx, int gy, Area area, uint64_t before) {
        uint64_t now = before;
        for (int attempt = 0; attempt < 3 && now == before; ++attempt) {
            if (Click(gx, gy) != 0) break;
            now = WaitForPicture(area, before, 5);
        }
        return now;
    }
    int Type(const std::string& text) {
        if (Click(NameX, NameY) != 0) return 1;
        if (Xdotool(server.Name(), "windowfocus --sync " + Id()) != 0) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return Xdotool(server.Name(), "type --delay 80 '" + text + "'");
    }
    void Close() {
        SendCloseRequest(x, window);
        const std::optional<int> status = game->Wait(30);
        ASSERT_TRUE(status.has_value()) << "the program did not end after the close request";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Diagnostics();
    }
};

// From the menu (no hero stored yet): the skirmish opens the race page; the second race is
// taken, the name typed and the second portrait taken; Accept stores the hero. The race page's
// whole-screen hash is left in `racePage`.
inline ::testing::AssertionResult CreateHeroFromSkirmish(GameRun& run, const std::string& name,
                                                         uint64_t* racePage = nullptr) {
    if (run.Click(SkirmishButton.x + 78, SkirmishButton.y + 30) != 0)
        return ::testing::AssertionFailure() << "no click";
    run.CloseFirstVisitHelp();
    const uint64_t human = run.WaitForPicture(PagePicture, 0, 30);
    if (human == 0) return ::testing::AssertionFailure() << "no race page\n" << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    run.Park();
    if (racePage) *racePage = run.Hash(WholeScreen);
    const uint64_t second = run.ClickForChange(NextX, NextY, PagePicture, human);
    if (second == human)
        return ::testing::AssertionFailure() << "the next race shows no picture of its own";
    if (run.Click(AcceptX, AcceptY) != 0) return ::testing::AssertionFailure() << "no click";
    run.CloseFirstVisitHelp();
    const uint64_t portrait = run.WaitForPicture(PagePicture, second, 15);
    if (portrait == second)
        return ::testing::AssertionFailure() << "the name page shows no portrait";
    if (run.Type(name) != 0) return ::testing::AssertionFailure() << "the name was not typed";
    if (run.ClickForChange(NextX, NextY, PagePicture, portrait) == portrait)
        return ::testing::AssertionFailure() << "the next portrait did not come";
    if (run.Click(AcceptX, AcceptY) != 0) return ::testing::AssertionFailure() << "no click";
    return ::testing::AssertionSuccess();
}

inline bool XdotoolReady() {
    return std::getenv("DISPLAY") && std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

}  // namespace tess_test
