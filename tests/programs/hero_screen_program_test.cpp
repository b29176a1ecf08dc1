// The hero and army screen as a person meets it: the game started up on a copy of the sample
// content under X with the screen open on a stored hero. On the army page a real click buys a
// troop and the points change; on the retinue page a real click opens the hall of the fallen,
// pointing at a fallen unit shows its name, and the close button brings the screen back.
#include <gtest/gtest.h>

#include <memory>

#include "tests/programs/program_harness.h"

namespace {

using namespace tess_test;

// The viewer button (132 x 40 at (60, 540)), the viewer's close button (at (608, 540)), the
// take area of the first offered row (96 x 80 at (93, 125)) and the viewer's first fallen unit
// (80 x 100 at (385, 154)).
constexpr int ViewerX = 126, ViewerY = 560;
constexpr int CloseX = 674, CloseY = 560;
constexpr int OfferX = 141, OfferY = 165;
constexpr int FallenX = 425, FallenY = 204;
// Where the pages differ: the top right of the backdrop, the points text, the selected name.
constexpr Area BackdropArea{430, 20, 340, 80};
constexpr Area PointsArea{560, 520, 200, 28};
constexpr Area SelectedArea{320, 480, 300, 24};

std::string ProgramUnderTest() {
    const char* dir = std::getenv("TESS_TEST_BIN_DIR");
    return std::string(dir ? dir : ".") + "/hero_screen_check";
}

struct ScreenRun {
    XServer server;
    GameFolders folders;
    std::unique_ptr<Child> program;
    ::Display* x = nullptr;
    Window window = 0;

    ~ScreenRun() {
        if (x) XCloseDisplay(x);
    }

    bool Start(bool army) {
        if (server.Name().empty()) return false;
        fs::remove_all(folders.Install() / "Video");
        auto env = GameEnvironment(folders);
        env["DISPLAY"] = server.Name();
        env["SDL_VIDEODRIVER"] = std::string("x11");
        std::vector<std::string> argv{ProgramUnderTest()};
        if (army) argv.emplace_back("--army");
        program = std::make_unique<Child>(argv, folders.Install(), env, true);
        if (!program->Started()) return false;
        if (!WaitForLogLine(folders, *program, "Enter through main menu...", 30)) return false;
        x = XOpenDisplay(server.Name().c_str());
        if (!x) return false;
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        const auto end = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < end && program->Running()) {
            window = FindWindow(x, DefaultRootWindow(x), WindowTitle);
            XWindowAttributes a{};
            if (window && XGetWindowAttributes(x, window, &a) && a.map_state == IsViewable)
                return ScreenOpened(end);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // The program reports the screen once it opened; the first frames then reach the window.
    bool ScreenOpened(Clock::time_point end) {
        while (Clock::now() < end && program->Running()) {
            program->Wait(0);
            if (program->Stderr().find("hero screen open") != std::string::npos) {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    long Sum(Area area) const {
        long sum = 0;
        CountWindowPixels(x, window, area, [&](int r, int g, int b) {
            sum += r * 3 + g * 5 + b * 7;
            return false;
        });
        return sum;
    }
    // Waits until the area's sum differs from `before` and holds still; the sum then.
    long WaitForChange(Area area, long before, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        long last = -1;
        while (Clock::now() < end && program->Running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const long now = Sum(area);
            if (now != before && now == last) return now;
            last = now;
        }
        return Sum(area);
    }
    // Waits until the area's sum holds still over a second; the sum then.
    long Settled(Area area) {
        long last = Sum(area);
        for (int i = 0; i < 40; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const long now = Sum(area);
            if (now == last && now != 0) return now;
            last = now;
        }
        return last;
    }
    int Move(int gx, int gy) {
        int wx = 0, wy = 0;
        GameToWindow(x, window, gx, gy, wx, wy);
        const std::string id = std::to_string(window);
        return Xdotool(server.Name(), "mousemove --window " + id + " " + std::to_string(wx / 2) +
                                          " " + std::to_string(wy / 2) + " sleep 0.2 " +
                                          "mousemove --window " + id + " " + std::to_string(wx) +
                                          " " + std::to_string(wy) + " sleep 0.2");
    }
    int Click(int gx, int gy) {
        if (Move(gx, gy) != 0) return 1;
        return Xdotool(server.Name(), "click 1");
    }
    // Clicks until the area changes from `before` (a click while the screen is still being
    // built may go unseen, and a person clicks again); the new sum.
    long ClickForChange(int gx, int gy, Area area, long before) {
        long now = before;
        for (int attempt = 0; attempt < 3 && now == before; ++attempt) {
            if (Click(gx, gy) != 0) break;
            now = WaitForChange(area, before, 5);
        }
        return now;
    }
    std::string Diagnostics() const {
        return ReadFile(folders.StartupLog()) + "\n--- stderr:\n" +
               (program ? program->Stderr() : std::string());
    }
    void Close() {
        SendCloseRequest(x, window);
        const std::optional<int> status = program->Wait(30);
        ASSERT_TRUE(status.has_value()) << "the program did not end after the close request";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Diagnostics();
    }
};

bool Ready() {
    return std::getenv("DISPLAY") && std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

TEST(ProgramHeroScreen, AClickOnAnOfferedTroopSpendsArmyPoints) {
    if (!Ready()) GTEST_SKIP() << "no X display or no xdotool";
    ScreenRun run;
    ASSERT_TRUE(run.Start(true)) << run.Diagnostics();
    const long points = run.Settled(PointsArea);
    ASSERT_NE(points, 0) << run.Diagnostics();
    EXPECT_NE(run.ClickForChange(OfferX, OfferY, PointsArea, points), points)
        << "the points text shows what was spent";
    run.Close();
}

TEST(ProgramHeroScreen, TheHallOfTheFallenOpensShowsAUnitAndReturns) {
    if (!Ready()) GTEST_SKIP() << "no X display or no xdotool";
    ScreenRun run;
    ASSERT_TRUE(run.Start(false)) << run.Diagnostics();
    const long screen = run.Settled(BackdropArea);
    ASSERT_NE(screen, 0) << run.Diagnostics();
    const long hall = run.ClickForChange(ViewerX, ViewerY, BackdropArea, screen);
    ASSERT_NE(hall, screen) << "the viewer's scene covers the screen";

    const long unnamed = run.Sum(SelectedArea);
    ASSERT_EQ(run.Move(FallenX, FallenY), 0);
    EXPECT_NE(run.WaitForChange(SelectedArea, unnamed, 5), unnamed)
        << "pointing at a fallen unit shows its name";

    EXPECT_NE(run.ClickForChange(CloseX, CloseY, BackdropArea, hall), hall);
    EXPECT_EQ(run.Settled(BackdropArea), screen) << "the screen is back as it was";
    run.Close();
}

}  // namespace
