// The front end as a person meets it: the real game on a copy of the sample content, the start-up
// videos skipped with Escape, the menu's background shown, a button's hover lighting the
// background and running its glow strip, the options screen reached from the menu and a changed
// option kept across a restart, a brightness shown at once and after a restart, and the exit
// button ending the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/programs/program_run.h"

namespace {

using namespace tess_test;

// A part of the background that no button, description or help covers.
constexpr Area BackgroundArea = MenuBackdropArea;
// The options button (index 6) and the exit button (index 3) of the sample menu.
constexpr Area OptionsButton{634, 330, 156, 60};
constexpr Area ExitButton{322, 470, 156, 60};
// The options screen: a part of its backdrop, the game tab's speed row, OK.
constexpr Area OptionsBackdrop{300, 50, 100, 20};
constexpr Area GameSpeedRow{150, 200, 500, 28};
constexpr Area OptionsOk{608, 540, 132, 40};
constexpr Area CreditsButton{624, 40, 116, 40};
// The options screen's graphics tab and its brightness row.
constexpr Area GraphicsTab{340, 100, 160, 20};
constexpr Area BrightnessRow{150, 260, 500, 28};
// The credits: their backdrop beside the text panel, and the panel the text scrolls through.
constexpr Area CreditsBackdrop{20, 480, 100, 40};
constexpr Area CreditsPanel{160, 300, 480, 100};

bool Near(int r, int g, int b, int wr, int wg, int wb) {
    return std::abs(r - wr) <= 12 && std::abs(g - wg) <= 12 && std::abs(b - wb) <= 12;
}
// The sample background's two frames: at rest, and while a button is highlighted.
bool IsRestBackground(int r, int g, int b) {
    return IsMenuBackdrop(r, g, b);
}
bool IsLitBackground(int r, int g, int b) {
    return Near(r, g, b, 0x5A, 0x1E, 0x64);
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

// The mean of red + green + blue over an area.
double MeanLight(const ProgramRun& run, Area area) {
    double sum = 0;
    int n = 0;
    run.Count(area, [&](int r, int g, int b) {
        sum += r + g + b;
        ++n;
        return false;
    });
    return n > 0 ? sum / n : 0;
}

struct MenuRun : ProgramRun {
    MenuRun(XServer& s, GameFolders& f) : ProgramRun(s, f) {}

    ::testing::AssertionResult Start() { return LaunchGame({}, std::nullopt); }

    // Escape skips the logo and the intro; the menu's background then shows. The first visit of
    // a user folder shows the menu's help over it, which Escape (after its short guard time)
    // closes.
    ::testing::AssertionResult ToMenu(bool firstVisit) {
        if (auto menu = SkipVideosToMenu(); !menu) return menu;
        if (firstVisit) CloseMenuHelp();
        return ::testing::AssertionSuccess();
    }

    // As ToMenu without the help, for a screen at the darkest brightness: the menu's background
    // shows at half its light.
    ::testing::AssertionResult ToDimMenu() {
        return SkipVideosToMenu([](int r, int g, int b) {
            return std::abs(r - 0x0A) <= 8 && std::abs(g - 0x28) <= 10 && std::abs(b - 0x2D) <= 10;
        });
    }

    int MoveTo(Area area) { return NudgeTo(area.x + area.width / 2, area.y + area.height / 2); }
    int Click(Area area) {
        if (MoveTo(area) != 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return Xdotool(server.Name(), "click 1");
    }

    // Clicks the exit button and waits for the end: a complete start-up log and status 0.
    void ExitThroughTheMenu() {
        ASSERT_EQ(Click(ExitButton), 0);
        ExpectCleanExit("the exit button");
        if (::testing::Test::HasFatalFailure()) return;
        const std::string log = ReadFile(folders.StartupLog());
        EXPECT_NE(log.find("Enter through main menu..."), std::string::npos) << log;
        EXPECT_NE(log.find("Game Successfully shut down!"), std::string::npos) << log;
    }
};

TEST(ProgramFrontend, TheMenuAnswersHoverAndExitEnds) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    XServer server;
    GameFolders folders;
    MenuRun run{server, folders};
    ASSERT_FALSE(run.server.Name().empty()) << "no X server large enough for the game";
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.ToMenu(true));
    run.CheckScreen("menu", {"window"});
    run.ExpectStillFrames("menu");

    // Hovering the options button lights the background and starts its glow.
    ASSERT_EQ(run.MoveTo(OptionsButton), 0);
    EXPECT_TRUE(run.WaitForPixels(BackgroundArea, IsLitBackground, 1000, 10)) << run.Diagnostics();
    // The glow steps a frame every 100 ms: the button does not look the same twice in a row.
    const Area optionsFace{OptionsButton.x + 4, OptionsButton.y + 4, 20, 20};
    const std::vector<unsigned long> glowEarly = run.Pixels(optionsFace);
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_NE(run.Pixels(optionsFace), glowEarly) << "the glow strip did not move";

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
        ASSERT_TRUE(run.ToMenu(true));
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
        run.CheckScreen("options", {"window"});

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
    ASSERT_TRUE(again.ToMenu(false));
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

// The darkest brightness, picked on the graphics tab, darkens the screen at once; OK keeps it
// for the menu, and the next start of the program shows the menu as dark.
TEST(ProgramFrontend, ABrightnessShowsAtOnceAndAgainAfterARestart) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    XServer server;
    ASSERT_FALSE(server.Name().empty()) << "no X server large enough for the game";
    GameFolders folders;
    double restLight = 0;
    {
        MenuRun run{server, folders};
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.ToMenu(true));
        ASSERT_TRUE(run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 10))
            << run.Diagnostics();
        restLight = MeanLight(run, BackgroundArea);
        ASSERT_EQ(run.Click(OptionsButton), 0);
        ASSERT_TRUE(run.WaitForPixels(OptionsBackdrop, IsOptionsBackdrop, 1000, 10))
            << run.Diagnostics();
        const double optionsLight = MeanLight(run, OptionsBackdrop);
        ASSERT_EQ(run.Click(GraphicsTab), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // The row's fifth line (20 pixels a line below the click) is the darkest step.
        ASSERT_EQ(run.Click(BrightnessRow), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const Area fifthLine{BrightnessRow.x + BrightnessRow.width / 2 + 10,
                             BrightnessRow.y + BrightnessRow.height / 2 + 4 * 20 + 4, 4, 4};
        ASSERT_EQ(run.Click(fifthLine), 0);
        // Half the light: the darkest ramp ends at 32771 of 65535.
        EXPECT_TRUE(
            run.WaitFor([&] { return MeanLight(run, OptionsBackdrop) < optionsLight * 0.6; }, 10))
            << "the screen did not darken at once: " << MeanLight(run, OptionsBackdrop) << " after "
            << optionsLight;
        run.CheckScreen("options_darkest", {"window"});
        ASSERT_EQ(run.Click(OptionsOk), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        EXPECT_LT(MeanLight(run, BackgroundArea), restLight * 0.6) << "the menu is bright again";
        run.ExitThroughTheMenu();
    }
    std::filesystem::remove(folders.StartupLog());
    MenuRun again{server, folders};
    ASSERT_TRUE(again.Start());
    ASSERT_TRUE(again.ToDimMenu()) << "the restarted program forgot the brightness";
    EXPECT_LT(MeanLight(again, BackgroundArea), restLight * 0.6);
    again.Screenshot("menu_darkest");
    again.ExitThroughTheMenu();
}

}  // namespace
