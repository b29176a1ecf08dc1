// Hero creation inside a game set-up as a person meets it: the game started up on a copy of the
// sample content under X with such a creation open. Real clicks and keys walk through the race,
// name, class and profession pages and the hero sheet, spend a point there, and nothing is
// written. (A creation from the main menu is reached through the hero roster:
// roster_program_test.cpp.)
#include <gtest/gtest.h>

#include <memory>

#include "heroes/sheet/hero_editor.h"
#include "tests/programs/program_harness.h"

namespace {

using namespace tess_test;

// The page picture (240 x 300 at (80, 110)) and the accept button (132 x 40 at (608, 540)) of
// every creation page.
constexpr Area PictureArea{80, 110, 240, 300};
constexpr int AcceptX = 674, AcceptY = 560;
// The name entry of the name page (240 x 24 at (400, 135)).
constexpr int NameX = 520, NameY = 147;
// The raise button of the hero sheet's first skill row (24 x 24 at (330, 20) of the skills page,
// which opens at (131, 133)).
constexpr int RaiseX = 473, RaiseY = 165;

std::string ProgramUnderTest() {
    const char* dir = std::getenv("TESS_TEST_BIN_DIR");
    return std::string(dir ? dir : ".") + "/hero_creation_check";
}

struct CreationRun {
    XServer server;
    GameFolders folders;
    std::unique_ptr<Child> program;
    ::Display* x = nullptr;
    Window window = 0;

    ~CreationRun() {
        if (x) XCloseDisplay(x);
    }
    fs::path UserFolder() const { return folders.Home() / "Documents" / "Vornhalt Tessarund II"; }

    bool Start(bool setup) {
        if (server.Name().empty()) return false;
        fs::remove_all(folders.Install() / "Video");
        auto env = GameEnvironment(folders);
        env["DISPLAY"] = server.Name();
        env["SDL_VIDEODRIVER"] = std::string("x11");
        std::vector<std::string> argv{ProgramUnderTest()};
        if (setup) argv.emplace_back("--setup");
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
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // A sum over the page picture's pixels: it changes with the picture shown. The pointer is
    // parked away from the picture first, so that the cursor is not counted.
    long PictureSum() const {
        int wx = 0, wy = 0;
        GameToWindow(x, window, 760, 300, wx, wy);
        XWarpPointer(x, 0, window, 0, 0, 0, 0, wx, wy);
        XFlush(x);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        long sum = 0;
        CountWindowPixels(x, window, PictureArea, [&](int r, int g, int b) {
            sum += r * 3 + g * 5 + b * 7;
            return false;
        });
        return sum;
    }
    // Whether a page picture is drawn: its white frame and name, which the backdrop lacks.
    bool PictureShown() const {
        return CountWindowPixels(x, window, PictureArea, [](int r, int g, int b) {
                   return r > 240 && g > 240 && b > 240;
               }) > 100;
    }
    // Waits until a picture other than `before` is drawn and stays so; its sum.
    long WaitForPictureChange(long before, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        long last = -1;
        while (Clock::now() < end && program->Running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const long now = PictureSum();
            if (now != before && now == last && PictureShown()) return now;
            last = now;
        }
        return PictureSum();
    }
    int Click(int gx, int gy) {
        int wx = 0, wy = 0;
        GameToWindow(x, window, gx, gy, wx, wy);
        // The pointer comes from elsewhere, as a person's hand does, so the page sees it enter.
        const std::string id = std::to_string(window);
        return Xdotool(server.Name(), "mousemove --window " + id + " " + std::to_string(wx / 2) +
                                          " " + std::to_string(wy / 2) + " sleep 0.2 " +
                                          "mousemove --window " + id + " " + std::to_string(wx) +
                                          " " + std::to_string(wy) + " sleep 0.2 click 1");
    }
    // Clicks and gives the next page time to come; the picture's sum then.
    long ClickAndSettle(int gx, int gy) {
        if (Click(gx, gy) != 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return PictureSum();
    }
    // Clicks into the name entry and types.
    int Type(const std::string& text) {
        if (Click(NameX, NameY) != 0) return 1;
        const std::string id = std::to_string(window);
        if (Xdotool(server.Name(), "windowfocus --sync " + id) != 0) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return Xdotool(server.Name(), "type --delay 80 '" + text + "'");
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

TEST(ProgramHeroCreation, ACreationInsideAGameSetUpWalksThePagesAndWritesNothing) {
    if (!Ready()) GTEST_SKIP() << "no X display or no xdotool";
    CreationRun run;
    ASSERT_TRUE(run.Start(true)) << run.Diagnostics();
    const fs::path archive = run.UserFolder() / "HeroData.rsq";
    long shown = run.WaitForPictureChange(0, 30);
    ASSERT_NE(shown, 0) << run.Diagnostics();
    const std::string before = ReadFile(archive);
    // The start-up's last steps settle before the first click.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long portrait = run.ClickAndSettle(AcceptX, AcceptY);  // race
    ASSERT_NE(portrait, shown) << run.Diagnostics();
    ASSERT_EQ(run.Type("Tor"), 0);
    const long warrior = run.ClickAndSettle(AcceptX, AcceptY);  // name
    ASSERT_NE(warrior, portrait) << "the class page shows the warrior";
    EXPECT_NE(run.ClickAndSettle(AcceptX, AcceptY), warrior) << "the professions";
    ASSERT_EQ(run.Click(AcceptX, AcceptY), 0);  // profession: the hero sheet opens
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    ASSERT_EQ(run.Click(RaiseX, RaiseY), 0) << run.Diagnostics();  // one level of the first skill
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(run.Click(AcceptX, AcceptY), 0)
        << "running " << run.program->Running() << run.Diagnostics();  // the sheet
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (run.program->Running() && Clock::now() < end &&
           run.program->Stderr().find("sheet accepted") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    run.Close();
    const std::string report = run.program->Stderr();
    const size_t at = report.find("sheet accepted");
    ASSERT_NE(at, std::string::npos) << run.Diagnostics();
    int level = 0, skill = 0, points = 0;
    ASSERT_EQ(
        std::sscanf(report.c_str() + at, "sheet accepted: level %d, first skill %d, points %d",
                    &level, &skill, &points),
        3);
    // A new hero's first skill level costs one point of the starting level's budget.
    EXPECT_EQ(points, StartingBudget(static_cast<int16_t>(level)) - 1) << report;
    EXPECT_EQ(ReadFile(archive), before);
    EXPECT_FALSE(fs::exists(run.UserFolder() / "PreselectedHero.txt"));
}

}  // namespace
