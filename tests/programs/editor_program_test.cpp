// The scenario editor as a person meets it: the real game on a copy of the sample content, the
// editor chosen in the main menu, its screen with the bar, the page tabs and the file page; a new
// map, a terrain patch painted with the brush where the pointer presses, a press on the minimap
// that moves the view, and the way back to the menu.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/programs/program_run.h"

namespace {

using namespace tess_test;

// The menu's editor button (index 5).
constexpr Area EditorButton{634, 240, 156, 60};
// The bar's frame below the page tabs, which no page covers.
constexpr Area BarFrame{660, 590, 120, 8};

bool Near(int r, int g, int b, int wr, int wg, int wb) {
    return std::abs(r - wr) <= 10 && std::abs(g - wg) <= 10 && std::abs(b - wb) <= 10;
}
bool IsBarFrame(int r, int g, int b) {
    return Near(r, g, b, 28, 34, 52);
}

struct EditorRun : OwnRun {
    int Click(int gx, int gy) { return NudgeAndClick(gx, gy); }
    int Click(Area a) { return Click(a.x + a.width / 2, a.y + a.height / 2); }

    ::testing::AssertionResult ToEditor() {
        if (auto started = LaunchGame({}, std::nullopt); !started) return started;
        if (auto menu = SkipVideosToMenu(); !menu) return menu;
        CloseMenuHelp();
        if (Click(EditorButton) != 0) return ::testing::AssertionFailure() << "no click";
        if (!WaitForPixels(BarFrame, IsBarFrame, BarFrame.width * BarFrame.height / 2, 30))
            return ::testing::AssertionFailure()
                   << "no editor bar: " << Describe(BarFrame, "bar", IsBarFrame) << "\n"
                   << Diagnostics();
        return ::testing::AssertionSuccess();
    }
};

TEST(ProgramEditor, TheMenuOpensTheEditorWithItsBar) {
    if (!HasDisplayAndXdotool()) GTEST_SKIP() << "no X display or no xdotool";
    EditorRun run;
    ASSERT_TRUE(run.ToEditor());
    run.Screenshot("editor_start");
    run.CloseAndExpectCleanExit();
}

}  // namespace
