// The online status window as a person sees it: the game started on a copy of the sample content
// under X, the status window's box over the screen with the settings step's text, then the reason
// why the settings could not be fetched from a loopback port where nothing listens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/online/loopback_http_server.h"
#include "tests/programs/program_run.h"

namespace {

using namespace tess_test;

// The box (500 x 75 at (150, 260)); its gold outer frame; the line's row around y 285.
constexpr Area BoxTopEdge{150, 260, 500, 1};
constexpr Area LineArea{160, 275, 480, 30};

bool IsGold(int r, int g, int b) {
    return std::abs(r - 0xC8) <= 16 && std::abs(g - 0xA0) <= 16 && std::abs(b - 0x50) <= 24;
}
// Text drawn over the dark blue box: anything much brighter than its background.
bool IsText(int r, int g, int b) {
    return r + g + b > 330;
}

struct StatusRun : OwnRun {
    bool Start(uint16_t port) {
        return StartCheck("online_status_check", {std::to_string(port)}, true);
    }
    bool WaitForLine(const std::string& line, int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (ReadFile(output).find(line + "\n") == std::string::npos && Clock::now() < end &&
               game->Running())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return ReadFile(output).find(line + "\n") != std::string::npos;
    }
};

TEST(ProgramOnline, TheStatusWindowShowsTheStepAndWhyTheFetchFailed) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    StatusRun run;
    ASSERT_TRUE(run.Start(onlinetest::UnusedPort())) << run.Diagnostics();
    ASSERT_TRUE(run.WaitForLine("status open", 30)) << run.Diagnostics();
    ASSERT_TRUE(run.WaitForPixels(BoxTopEdge, IsGold, 450, 30))
        << run.Describe(BoxTopEdge, "gold", IsGold) << run.Diagnostics();
    EXPECT_TRUE(run.WaitForPixels(LineArea, IsText, 150, 30))
        << run.Describe(LineArea, "text", IsText);
    const uint64_t stepLine = run.Hash(LineArea);
    run.Screenshot("online_status_settings_step");

    ASSERT_TRUE(run.WaitForLine("fetch failed", 60)) << run.Diagnostics();
    EXPECT_TRUE(run.WaitForChange(LineArea, stepLine, 30)) << "the reason replaces the step";
    EXPECT_TRUE(run.WaitForPixels(LineArea, IsText, 150, 30));
    run.Screenshot("online_status_fetch_failed");
    run.CloseAndExpectCleanExit();
}

}  // namespace
