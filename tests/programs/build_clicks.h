// A skirmish on Greenfield played by clicks alone, for the whole-program tests that build: the
// fastest game speed chosen on the options screen, the peasant chosen, its building dialog opened
// and a building placed, a box drawn over the field.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/programs/battle_run.h"

namespace tess_test {

// The peasant at the battle's start and its build button.
inline constexpr int PeasantX = 400, PeasantY = 348;
inline constexpr int BuildButtonSlot = 6;
// The building dialog's cells, 98 pixels square from (64, 75) of the dialog at (256, 20), four
// to a row.
inline int DialogCellX(int cell) {
    return 256 + 64 + 98 * (cell % 4) + 49;
}
inline int DialogCellY(int cell = 0) {
    return 20 + 75 + 98 * (cell / 4) + 49;
}
// The peasant's building dialog: the barracks, the temple and the watch tower.
inline constexpr int BarracksCell = 2, TempleCell = 3, WatchTowerCell = 4;
// Open ground south of the keep (map cell 17, 22), where the barracks goes.
inline constexpr int BarracksSiteX = 432, BarracksSiteY = 372;
inline constexpr Area BarracksSiteArea{BarracksSiteX - 30, BarracksSiteY - 60, 60, 50};
// The panel's name of what is selected.
inline constexpr Area NameArea{430, 465, 130, 22};
// The stone and crystal counters, the last two of the four at the top right (gold, metal, stone,
// crystal): the sample's sides gain gold and metal every period but never stone or crystal, so a
// change there is a price paid.
inline constexpr Area StoneBox{686, 6, 48, 14};
inline constexpr Area CrystalBox{742, 6, 48, 14};

// The building dialog's dark brown ground, in a strip above its cells.
inline constexpr Area DialogStrip{276, 60, 488, 30};
inline bool IsDialogGround(int r, int g, int b) {
    return std::abs(r - 74) <= 12 && std::abs(g - 48) <= 12 && std::abs(b - 24) <= 12;
}

// From the menu, chooses the fastest game speed on the options screen and comes back to the menu.
inline ::testing::AssertionResult ChooseFastestGameSpeed(BattleRun& run) {
    constexpr Area OptionsButton{634, 330, 156, 60};
    constexpr Area GameSpeedRow{150, 200, 500, 28};
    constexpr Area OptionsOk{608, 540, 132, 40};
    auto isOptionsBackdrop = [](int r, int g, int b) {
        return std::abs(r - 0x28) <= 12 && std::abs(g - 0x3C) <= 12 && std::abs(b - 0x14) <= 12;
    };
    run.Click(OptionsButton.x + 78, OptionsButton.y + 30, 1);
    if (!run.WaitForPixels(Area{300, 50, 100, 20}, isOptionsBackdrop, 1000, 10))
        return ::testing::AssertionFailure() << "no options screen\n" << run.Diagnostics();
    run.Click(GameSpeedRow.x + 250, GameSpeedRow.y + 14, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.Click(GameSpeedRow.x + 260, GameSpeedRow.y + 14 + 4 * 20 + 4, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.Click(OptionsOk.x + 66, OptionsOk.y + 20, 1);
    if (!run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 10))
        return ::testing::AssertionFailure() << "no menu after the options\n" << run.Diagnostics();
    run.MoveTo(400, 300);
    return ::testing::AssertionSuccess();
}

// Starts the game on Greenfield, chooses the fastest game speed on the options screen and starts
// the skirmish; the scenario's box, which pauses the battle, is closed with a click.
inline ::testing::AssertionResult StartFastSkirmish(BattleRun& run) {
    if (auto menu = run.StartToMenu("Greenfield"); !menu) return menu;
    if (auto fast = ChooseFastestGameSpeed(run); !fast) return fast;
    run.Click(SkirmishButton.x + 78, SkirmishButton.y + 30, 1);
    if (!WaitForLogLine(run.folders, *run.game, "The battle's first frame: view at 4, 7.", 60))
        return ::testing::AssertionFailure() << "no battle\n" << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    run.Click(400, 150, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return ::testing::AssertionSuccess();
}

// Drags a selection box over an area of the field.
inline int BoxSelect(BattleRun& run, Area box) {
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    GameToWindow(run.x, run.window, box.x, box.y, fromX, fromY);
    GameToWindow(run.x, run.window, box.x + box.width, box.y + box.height, toX, toY);
    const std::string move = " mousemove --window " + run.Id() + " ";
    const int status =
        Xdotool(run.server.Name(),
                move + std::to_string(fromX) + " " + std::to_string(fromY) +
                    " mousedown 1 sleep 0.2" + move + std::to_string((fromX + toX) / 2) + " " +
                    std::to_string((fromY + toY) / 2) + " sleep 0.2" + move + std::to_string(toX) +
                    " " + std::to_string(toY) + " sleep 0.2 mouseup 1");
    run.MoveTo(700, 100);
    return status;
}

// Selects what stands at a point; the command grid then shows the given button.
inline ::testing::AssertionResult Select(BattleRun& run, int x, int y, int slot) {
    if (run.Click(x, y, 1) != 0) return ::testing::AssertionFailure() << "xdotool failed";
    run.MoveTo(700, 100);
    if (!run.CommandShown(slot)) return ::testing::AssertionFailure() << "nothing selected";
    return ::testing::AssertionSuccess();
}

// With the peasant (or the builder whose build button is `buildSlot`) selected, opens its building
// dialog, takes the building of a cell and places it with a click at a point of open ground.
inline ::testing::AssertionResult PlaceBuilding(BattleRun& run, int cell, int x, int y,
                                                int buildSlot = BuildButtonSlot) {
    // A builder still at work inside a building offers no dialog: the button is tried again
    // until it comes out.
    bool open = false;
    for (int attempt = 0; attempt < 30 && !open; ++attempt) {
        if (!run.CommandShown(buildSlot)) return ::testing::AssertionFailure() << "no build button";
        run.Click(IconCell(buildSlot).x + 16, IconCell(buildSlot).y + 16, 1);
        open = run.WaitForPixels(DialogStrip, IsDialogGround, 4000, 2);
        // It stays open once the builder is out.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        open = open && run.Count(DialogStrip, IsDialogGround) > 4000;
        if (!open) std::this_thread::sleep_for(std::chrono::seconds(2));
    }
    if (!open) return ::testing::AssertionFailure() << "no building dialog";
    run.Click(DialogCellX(cell), DialogCellY(cell), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.MoveTo(x + 2, y);
    run.MoveTo(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Click(x, y, 1);
    run.MoveTo(700, 100);
    return ::testing::AssertionSuccess();
}

}  // namespace tess_test
