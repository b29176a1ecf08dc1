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

#include "tests/programs/program_run.h"

namespace tess_test {

// A stretch of the menu's backdrop, and the menu's skirmish button.
inline constexpr Area BackgroundArea = MenuBackdropArea;
inline constexpr Area SkirmishButton{10, 240, 156, 60};

// The menu's backdrop colour.
inline bool IsRestBackground(int r, int g, int b) {
    return IsMenuBackdrop(r, g, b);
}

// The battlefield drawn: neither the black of an empty screen nor the menu's backdrop.
inline bool IsFieldDrawn(int r, int g, int b) {
    return r + g + b > 60 && !IsRestBackground(r, g, b);
}
// The keeps' stone.
inline bool IsStoneGrey(int r, int g, int b) {
    return r > 70 && std::abs(r - g) < 20 && std::abs(g - b) < 20;
}
// The units' dark figures.
inline bool IsFigureDark(int r, int g, int b) {
    return r < 50 && g < 50 && b < 50;
}

// Whether the test can run: an X display and xdotool.
inline bool Usable() {
    return HasDisplayAndXdotool();
}

// The title of the scenario's victory conditions box at the battle's start, in its golden font.
inline constexpr Area VictoryBoxTitle{330, 88, 140, 30};
inline bool IsVictoryTitleGold(int r, int g, int b) {
    return r > 190 && g > 140 && b < 120;
}

// At 800 x 600 the battle panel's command grid starts at (649, 453) with 43-pixel steps, its icons
// 8 pixels in.
inline constexpr Area GridArea{649, 453, 134, 134};
inline Area IconCell(int slot) {
    return Area{649 + 43 * (slot % 3) + 8, 453 + 43 * (slot / 3) + 8, 32, 32};
}

struct BattleRun : OwnRun {
    using OwnRun::OwnRun;

    // The scenario's victory conditions open over the middle of the view at the battle's start
    // (and stay over the keep); Return closes them. Whether they went.
    bool CloseVictoryConditions() {
        if (!WaitForPixels(VictoryBoxTitle, IsVictoryTitleGold, 20, 20)) return false;
        MoveTo(400, 440);
        Key("Return");
        return WaitForNoPixels(VictoryBoxTitle, IsVictoryTitleGold, 2, 10);
    }

    // The area's mean colour and its drawn share, for failure messages.
    std::string DescribeDrawn(Area area) const { return Describe(area, "drawn", IsFieldDrawn); }

    // Waits until a slot of the command grid shows its icon.
    bool CommandShown(int slot, int seconds = 10) {
        return WaitForPixels(
            IconCell(slot), [](int r, int g, int b) { return r + g + b > 150; }, 200, seconds);
    }

    // Command-line words after the program's path (e.g. "LOG" for the multiplayer log).
    std::vector<std::string> arguments;

    int Click(int gx, int gy, int button) { return NudgeAndClick(gx, gy, button); }

    // Starts the game on the sample map `map` and goes through the videos to the menu, its help
    // closed.
    ::testing::AssertionResult StartToMenu(const std::string& map) {
        if (auto launched = LaunchGame(arguments, map); !launched) return launched;
        if (auto menu = SkipVideosToMenu(); !menu) return menu;
        CloseMenuHelp();
        return ::testing::AssertionSuccess();
    }

    // Clicks the skirmish choice until the log shows `startedLine`: on a loaded machine the
    // menu's first-visit help may come up after the Escape meant for it and take the click.
    ::testing::AssertionResult ChooseSkirmish(const std::string& startedLine) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (Click(SkirmishButton.x + SkirmishButton.width / 2,
                      SkirmishButton.y + SkirmishButton.height / 2, 1) != 0)
                return ::testing::AssertionFailure() << "xdotool";
            if (WaitForLogLine(folders, *game, startedLine, 15))
                return ::testing::AssertionSuccess();
            Key("Escape");
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
        return ::testing::AssertionFailure() << "the skirmish choice started nothing\n"
                                             << Diagnostics();
    }

    // Starts the game on `map` and goes through the videos and the menu into the battle, waiting
    // up to `firstFrameSeconds` for the battle's first frame (on Greenfield, the one with the view
    // at its known start). `menuButton` is the menu's choice that starts the battle.
    ::testing::AssertionResult StartBattle(int firstFrameSeconds = 30,
                                           const std::string& map = "Greenfield",
                                           Area menuButton = SkirmishButton) {
        if (auto menu = StartToMenu(map); !menu) return menu;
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
};

}  // namespace tess_test
