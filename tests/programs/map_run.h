// The sample battle on a named sample map, started as `make run MAP=...` starts it (through
// BattleRun::StartBattle with the map's name): the view's origin in the first frame, and the
// victory conditions box of that frame closed with Enter.
#pragma once

#include <cstdio>
#include <string>

#include "tests/programs/battle_run.h"

namespace tess_test {

inline bool IsVictoryTitleGolden(int r, int g, int b) {
    return r > 190 && g > 140 && b < 120;
}

// The view's origin in the battle's first frame, from the frame's log line (after
// BattleRun::StartBattle on a sample map).
inline ::testing::AssertionResult FirstView(const BattleRun& run, int& viewX, int& viewY) {
    const std::string frame = "The battle's first frame: view at ";
    const std::string log = ReadFile(run.folders.StartupLog());
    const size_t at = log.find(frame);
    if (at == std::string::npos ||
        std::sscanf(log.c_str() + at + frame.size(), "%d, %d", &viewX, &viewY) != 2)
        return ::testing::AssertionFailure() << "no view in the log\n" << run.Diagnostics();
    return ::testing::AssertionSuccess();
}

// Closes the victory conditions box that holds the first frame, as a player does, with Enter.
inline ::testing::AssertionResult CloseVictoryBox(BattleRun& run) {
    constexpr Area VictoryTitleArea{330, 88, 140, 30};
    if (!run.WaitForPixels(VictoryTitleArea, IsVictoryTitleGolden, 20, 20))
        return ::testing::AssertionFailure() << "no victory box";
    run.Key("Return");
    if (!run.WaitFor([&] { return run.Count(VictoryTitleArea, IsVictoryTitleGolden) <= 2; }, 10))
        return ::testing::AssertionFailure() << "Enter did not close the victory box";
    return ::testing::AssertionSuccess();
}

}  // namespace tess_test
