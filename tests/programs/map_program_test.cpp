// The battle map as a person sees it: the game started on a copy of the sample content under X,
// a battle map of the sample tiles drawn by the real loop, with an animated tile, the countdown
// and a placement ghost that follows the mouse moved by xdotool.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "tests/programs/program_run.h"

namespace {

using namespace tess_test;

// On the 800 x 600 screen: the animated grass square (0, 0), the water below it that follows the
// common cycle, plain grass to the right, and the countdown's box at (730, 60).
constexpr Area AnimatedArea{20, 60, 200, 150};
constexpr Area WaterArea{20, 280, 200, 150};
constexpr Area GrassArea{340, 60, 250, 150};
constexpr Area GhostArea{360, 250, 120, 130};

bool IsGrass(int r, int g, int b) {
    return g > r + 16 && g > b + 16;
}

struct MapCheck : OwnRun {
    ~MapCheck() override {
        if (x && window) SendCloseRequest(x, window);
    }

    bool Start() {
        if (!LaunchCheck("map_screen_check", {}, true)) return false;
        const auto end = Clock::now() + std::chrono::seconds(40);
        while (Clock::now() < end && game->Running() &&
               ReadFile(output).find("map ready") == std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return FindShownWindow(end);
    }
};

TEST(ProgramMap, TerrainAnimatedTileCountdownAndAGhostThatFollowsTheMouse) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    MapCheck run;
    ASSERT_TRUE(run.Start()) << ReadFile(run.output) << ReadFile(run.folders.StartupLog());
    run.MoveTo(700, 420);
    // The grass is drawn.
    const int total = GrassArea.width * GrassArea.height;
    int grass = 0;
    for (int i = 0; i < 100 && grass < total * 8 / 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        grass = run.Count(GrassArea, IsGrass);
    }
    EXPECT_GE(grass, total * 8 / 10) << "terrain";

    // The animated square changes between shots.
    std::set<uint64_t> frames;
    for (int i = 0; i < 12; ++i) {
        frames.insert(run.Hash(AnimatedArea));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_GE(frames.size(), 2u) << "the animated tile did not step";
    std::set<uint64_t> ripples;
    for (int i = 0; i < 12; ++i) {
        ripples.insert(run.Hash(WaterArea));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_GE(ripples.size(), 2u) << "the water did not follow the common cycle";

    // The countdown's panel stands in its box on the brown dirt; the dirt below it stays brown.
    auto notDirt = [](int r, int g, int b) { return !(r > b + 24 && r > g + 8); };
    EXPECT_GE(run.Count({730, 60, 60, 20}, notDirt), 60 * 20 * 8 / 10) << "no countdown";
    EXPECT_LE(run.Count({730, 100, 60, 20}, notDirt), 60) << "the dirt below is brown";

    // The ghost follows the mouse and leaves nothing behind when it moves on.
    const uint64_t bare = run.Hash(GhostArea);
    run.MoveTo(420, 330);
    bool shown = false;
    for (int i = 0; i < 40 && !shown; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = run.Hash(GhostArea) != bare;
    }
    EXPECT_TRUE(shown) << "no ghost under the mouse";
    run.MoveTo(700, 420);
    bool gone = false;
    for (int i = 0; i < 40 && !gone; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        gone = run.Hash(GhostArea) == bare;
    }
    EXPECT_TRUE(gone) << "the ghost left pixels behind";
}

}  // namespace
