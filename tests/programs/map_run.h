// The sample battle on a named sample map, started as `make run MAP=...` starts it: the game under
// the test's X server with TESSARUND_SAMPLE_MAP set, through the videos and the menu's skirmish
// choice as BattleRun::StartBattle goes for Greenfield, and the victory conditions box of the
// first frame closed with Enter.
#pragma once

#include <cstdio>
#include <string>

#include "tests/programs/battle_run.h"

namespace tess_test {

inline bool IsVictoryTitleGolden(int r, int g, int b) {
    return r > 190 && g > 140 && b < 120;
}

// The game started on `map` through the menu's skirmish choice, as BattleRun::StartBattle does
// for Greenfield; the view's origin is read from the first frame's log line.
inline ::testing::AssertionResult StartOn(BattleRun& run, const std::string& map, int& viewX,
                                          int& viewY) {
    if (run.server.Name().empty()) return ::testing::AssertionFailure() << "no X server";
    auto env = GameEnvironment(run.folders);
    env["DISPLAY"] = run.server.Name();
    env["SDL_VIDEODRIVER"] = std::string("x11");
    env["ALSOFT_DRIVERS"] = std::string("null");
    env["TESSARUND_SAMPLE_MAP"] = map;
    run.game = std::make_unique<Child>(std::vector<std::string>{ProgramPath()},
                                       run.folders.Install(), env, true);
    if (!run.game->Started()) return ::testing::AssertionFailure() << "not started";
    if (!WaitForLogLine(run.folders, *run.game, "   Playing has started successfully", 60))
        return ::testing::AssertionFailure() << "the logo did not start\n" << run.Diagnostics();
    run.x = XOpenDisplay(run.server.Name().c_str());
    if (!run.x) return ::testing::AssertionFailure() << "no X connection";
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    for (int i = 0; i < 200 && !run.window; ++i) {
        run.window = FindWindow(run.x, DefaultRootWindow(run.x), WindowTitle);
        if (!run.window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!run.window) return ::testing::AssertionFailure() << "no window";
    Xdotool(run.server.Name(), "windowfocus " + run.Id());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.Key("Escape");
    if (!WaitForLogLine(run.folders, *run.game, "   Successfully playing VTQ2Intro.bik", 10))
        return ::testing::AssertionFailure() << "no intro\n" << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.Key("Escape");
    if (!run.WaitForPixels(BackgroundArea, IsRestBackground, 1000, 15))
        return ::testing::AssertionFailure() << "no menu\n" << run.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    run.Key("Escape");  // the menu's first-visit help
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.MoveTo(400, 300);
    if (run.Click(SkirmishButton.x + SkirmishButton.width / 2,
                  SkirmishButton.y + SkirmishButton.height / 2, 1) != 0)
        return ::testing::AssertionFailure() << "xdotool failed";
    const std::string frame = "The battle's first frame: view at ";
    if (!WaitForLogLine(run.folders, *run.game, frame, 60))
        return ::testing::AssertionFailure() << "no first frame\n" << run.Diagnostics();
    const std::string log = ReadFile(run.folders.StartupLog());
    const size_t at = log.find(frame);
    if (std::sscanf(log.c_str() + at + frame.size(), "%d, %d", &viewX, &viewY) != 2)
        return ::testing::AssertionFailure() << "no view in the log\n" << run.Diagnostics();
    run.MoveTo(400, 300);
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
