// The front end as a person meets it: the real game on a copy of the sample content, the start-up
// videos skipped with Escape, the menu's background shown, a button's hover lighting the
// background and running its glow strip, the options screen reached from the menu and a changed
// option kept across a restart, and the exit button ending the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/programs/program_harness.h"

namespace {

using namespace tess_test;

// A part of the background that no button, description or help covers.
constexpr Area BackgroundArea{200, 440, 100, 20};
// A part of the strip along the menu's top: only there does the background go back to rest
// (the rest of the background ends a button's highlight but keeps the lit frame).
constexpr Area ResetStrip{300, 20, 200, 20};
// The options button (index 6) and the exit button (index 3) of the sample menu.
constexpr Area OptionsButton{634, 330, 156, 60};
constexpr Area ExitButton{322, 470, 156, 60};
// The scenario editor's button (index 5) and the loading screen's background.
constexpr Area EditorButton{634, 240, 156, 60};
constexpr Area LoadingBackground{300, 200, 200, 40};
// The options screen: a part of its backdrop, the game tab's speed row, OK.
constexpr Area OptionsBackdrop{300, 50, 100, 20};
constexpr Area GameSpeedRow{150, 200, 500, 28};
constexpr Area OptionsOk{608, 540, 132, 40};
constexpr Area CreditsButton{624, 40, 116, 40};
// The credits: their backdrop beside the text panel, and the panel the text scrolls through.
constexpr Area CreditsBackdrop{20, 480, 100, 40};
constexpr Area CreditsPanel{160, 300, 480, 100};

bool Near(int r, int g, int b, int wr, int wg, int wb) {
    return std::abs(r - wr) <= 12 && std::abs(g - wg) <= 12 && std::abs(b - wb) <= 12;
}
// The sample background's two frames: at rest, and while a button is highlighted.
bool IsRestBackground(int r, int g, int b) {
    return Near(r, g, b, 0x14, 0x50, 0x5A);
}
bool IsLitBackground(int r, int g, int b) {
    return Near(r, g, b, 0x5A, 0x1E, 0x64);
}
bool IsLoadingBackground(int r, int g, int b) {
    return Near(r, g, b, 0x3C, 0x28, 0x14);
}
bool IsCreditsBackdrop(int r, int g, int b) {
    return Near(r, g, b, 0x10, 0x18, 0x38);
}
bool IsOptionsBackdrop(int r, int g, int b) {
    return Near(r, g, b, 0x28, 0x3C, 0x14);
}

// The game's speed as Options.dat of the user folder holds it (offset 30); -1 without the file.
int StoredGameSpeed(const GameFolders& folders) {
    const std::string bytes =
        ReadFile(folders.Home() / "Documents" / "Vornhalt Tessarund II" / "Options.dat");
    if (bytes.size() < 32) return -1;
    return static_cast<unsigned char>(bytes[30]) | static_cast<unsigned char>(bytes[31]) << 8;
}

struct MenuRun {
    XServer& server;
    GameFolders& folders;
    std::unique_ptr<Child> game;
    ::Display* x = nullptr;
    Window window = 0;

    ~MenuRun() {
        if (x) XCloseDisplay(x);
    }

    ::testing::AssertionResult Start() {
        auto env = GameEnvironment(folders);
        env["DISPLAY"] = server.Name();
        env["SDL_VIDEODRIVER"] = std::string("x11");
        env["ALSOFT_DRIVERS"] = std::string("null");
        game = std::make_unique<Child>(std::vector<std::string>{ProgramPath()}, folders.Install(),
                                       env, true);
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
        return ::testing::AssertionSuccess();
    }

    std::string Id() const { return std::to_string(window); }

    void ToWindow(int gx, int gy, int& wx, int& wy) const {
        GameToWindow(x, window, gx, gy, wx, wy);
    }

    int CountPixels(Area area, const PixelTest& test) const {
        return CountWindowPixels(x, window, area, test);
    }

    // Moves the pointer to the middle of `area` and waits until `least` pixels of `look` pass.
    bool WaitForPixels(Area look, const PixelTest& test, int least, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end && game->Running()) {
            if (CountPixels(look, test) >= least) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // The area's pixels as the window shows them (empty when they cannot be read).
    std::vector<unsigned long> Pixels(Area area) const {
        std::vector<unsigned long> out;
        CountPixels(area, [&](int r, int g, int b) {
            out.push_back(static_cast<unsigned long>(r << 16 | g << 8 | b));
            return true;
        });
        return out;
    }

    // Escape skips the logo and the intro; the menu's background then shows. The first visit of
    // a user folder shows the menu's help over it, which Escape (after its short guard time)
    // closes.
    ::testing::AssertionResult SkipVideosToMenu(bool firstVisit) {
        if (Xdotool(server.Name(), "windowfocus " + Id()) != 0)
            return ::testing::AssertionFailure() << "no focus";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Xdotool(server.Name(), "key Escape");
        if (!WaitForLogLine(folders, *game, "   Successfully playing VTQ2Intro.bik", 10))
            return ::testing::AssertionFailure() << "no intro\n" << Diagnostics();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Xdotool(server.Name(), "key Escape");
        if (!WaitForPixels(BackgroundArea, IsRestBackground, 1000, 15))
            return ::testing::AssertionFailure() << "no menu\n" << Diagnostics();
        if (firstVisit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            Xdotool(server.Name(), "key Escape");
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        return ::testing::AssertionSuccess();
    }

    int Click(Area area) {
        if (MoveTo(area) != 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return Xdotool(server.Name(), "click 1");
    }

    // Clicks the exit button and waits for the end: a complete start-up log and status 0.
    void ExitThroughTheMenu() {
        ASSERT_EQ(MoveTo(ExitButton), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(Xdotool(server.Name(), "click 1"), 0);
        const std::optional<int> status = game->Wait(30);
        ASSERT_TRUE(status.has_value()) << "the exit button did not end the game\n"
                                        << Diagnostics();
        ASSERT_TRUE(WIFEXITED(*status)) << Diagnostics();
        EXPECT_EQ(WEXITSTATUS(*status), 0) << Diagnostics();
        const std::string log = ReadFile(folders.StartupLog());
        EXPECT_NE(log.find("Enter through main menu..."), std::string::npos) << log;
        EXPECT_NE(log.find("Game Successfully shut down!"), std::string::npos) << log;
    }

    int MoveTo(Area area) {
        int wx = 0, wy = 0;
        ToWindow(area.x + area.width / 2, area.y + area.height / 2, wx, wy);
        // A move to where the pointer already is makes no motion event: step aside first.
        Xdotool(server.Name(), "mousemove --window " + Id() + " " + std::to_string(wx + 2) + " " +
                                   std::to_string(wy));
        return Xdotool(server.Name(), "mousemove --window " + Id() + " " + std::to_string(wx) +
                                          " " + std::to_string(wy));
    }

    std::string Diagnostics() const {
        return ReadFile(folders.StartupLog()) + "\n--- stderr:\n" +
               (game ? game->Stderr() : std::string());
    }
};

TEST(ProgramFrontend, TheMenuAnswersHoverItsEditorChoiceShowsTheLoadingScreenAndExitEnds) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    XServer server;
    GameFolders folders;
    MenuRun run{server, folders};
    ASSERT_FALSE(run.server.Name().empty()) << "no X server large enough for the game";
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.SkipVideosToMenu(true));

    // Hovering the options button lights the background and starts its glow.
    ASSERT_EQ(run.MoveTo(OptionsButton), 0);
    EXPECT_TRUE(run.WaitForPixels(BackgroundArea, IsLitBackground, 1000, 10)) << run.Diagnostics();
    // The glow steps a frame every 100 ms: the button does not look the same twice in a row.
    const Area optionsFace{OptionsButton.x + 4, OptionsButton.y + 4, 20, 20};
    const std::vector<unsigned long> glowEarly = run.Pixels(optionsFace);
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_NE(run.Pixels(optionsFace), glowEarly) << "the glow strip did not move";

    // The editor's choice shows the loading screen; there is no editor yet, so the menu comes
    // back.
    ASSERT_EQ(run.Click(EditorButton), 0);
    EXPECT_TRUE(run.WaitForPixels(LoadingBackground, IsLoadingBackground, 4000, 10))
        << run.Diagnostics();
    // The menu comes back once the loading screen has gone. Whether it lights the button still
    // under the pointer (and with it the background) depends on when the pointer's last motion
    // was seen, and the menu discards the input that waited while it was away; the strip along
    // its top puts the background back to rest either way. The move is repeated in case it came
    // before the menu was listening.
    const auto notLoading = [](int r, int g, int b) { return !IsLoadingBackground(r, g, b); };
    EXPECT_TRUE(run.WaitForPixels(LoadingBackground, notLoading, 7000, 10)) << run.Diagnostics();
    bool atRest = false;
    for (int attempt = 0; attempt < 5 && !atRest; ++attempt) {
        ASSERT_EQ(run.MoveTo(ResetStrip), 0);
        atRest = run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 2);
    }
    EXPECT_TRUE(atRest) << run.Diagnostics();

    run.ExitThroughTheMenu();
}

TEST(ProgramFrontend, AGameSpeedChosenOnTheOptionsScreenIsKeptAcrossARestartAndCreditsScroll) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    XServer server;
    ASSERT_FALSE(server.Name().empty()) << "no X server large enough for the game";
    GameFolders folders;
    std::vector<unsigned long> rowAfterChoice;
    {
        MenuRun run{server, folders};
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.SkipVideosToMenu(true));
        ASSERT_EQ(run.Click(OptionsButton), 0);
        ASSERT_TRUE(run.WaitForPixels(OptionsBackdrop, IsOptionsBackdrop, 1000, 10))
            << run.Diagnostics();
        const std::vector<unsigned long> rowBefore = run.Pixels(GameSpeedRow);

        // The game tab's speed row opens its choices at the pointer; the fifth line (at 20
        // pixels a line) is the fastest speed.
        ASSERT_EQ(run.Click(GameSpeedRow), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const Area fifthLine{GameSpeedRow.x + GameSpeedRow.width / 2 + 10,
                             GameSpeedRow.y + GameSpeedRow.height / 2 + 4 * 20 + 4, 4, 4};
        ASSERT_EQ(run.Click(fifthLine), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        rowAfterChoice = run.Pixels(GameSpeedRow);
        EXPECT_NE(rowAfterChoice, rowBefore) << "the caption did not change";

        // The credits scroll over the options; a click closes them.
        ASSERT_EQ(run.Click(CreditsButton), 0);
        ASSERT_TRUE(run.WaitForPixels(CreditsBackdrop, IsCreditsBackdrop, 3000, 10))
            << run.Diagnostics();
        const std::vector<unsigned long> creditsEarly = run.Pixels(CreditsPanel);
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        EXPECT_NE(run.Pixels(CreditsPanel), creditsEarly) << "the credits did not move";
        ASSERT_EQ(Xdotool(run.server.Name(), "click 1"), 0);
        ASSERT_TRUE(run.WaitForPixels(OptionsBackdrop, IsOptionsBackdrop, 1000, 10))
            << run.Diagnostics();

        // OK saves and returns to the menu.
        ASSERT_EQ(run.Click(OptionsOk), 0);
        EXPECT_TRUE(run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 10))
            << run.Diagnostics();
        EXPECT_EQ(StoredGameSpeed(folders), 4);
        run.ExitThroughTheMenu();
    }
    // A new run reads the file: it still holds the speed, and the row shows the same caption.
    std::filesystem::remove(folders.StartupLog());
    MenuRun again{server, folders};
    ASSERT_TRUE(again.Start());
    ASSERT_TRUE(again.SkipVideosToMenu(false));
    EXPECT_EQ(StoredGameSpeed(folders), 4);
    ASSERT_EQ(again.Click(OptionsButton), 0);
    ASSERT_TRUE(again.WaitForPixels(OptionsBackdrop, IsOptionsBackdrop, 1000, 10))
        << again.Diagnostics();
    ASSERT_EQ(again.MoveTo(OptionsBackdrop), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(again.Pixels(GameSpeedRow), rowAfterChoice);
    ASSERT_EQ(again.Click(OptionsOk), 0);
    EXPECT_TRUE(again.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 10))
        << again.Diagnostics();
    again.ExitThroughTheMenu();
}

}  // namespace
