// What the small check programs of the whole-program tests share: the game's own start-up on a
// real X display, one screen opened in place of the main menu, the game's message loop, and a
// close request ending it through the game's own shutdown. Run them in an install folder without
// the start-up videos, so that the first screen comes at once.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>

#include "dialogs/help/screen_help.h"
#include "frame/frame_state.h"
#include "frame/settings/ini_file.h"
#include "frame/system/logs.h"
#include "frontend/menu/main_menu.h"
#include "interface/interface_system.h"
#include "platform/clock/clock.h"
#include "platform/display/display_device.h"
#include "platform/session/session.h"
#include "platform/window/window.h"
#include "program/entry.h"
#include "program/entry_state.h"
#include "program/main_loop.h"

namespace tess_check {

struct CheckProgram {
    // The program's name, for its messages on standard error.
    const char* name = "";
    // The session transport (an offline screen's opens no socket).
    platform::session::TransportFactory* transports = nullptr;
    // Whether the front end's screen goes with the main menu, so that the program's page stands
    // alone.
    bool closeScreen = false;
    // Opens what the program shows once the game has started; false (after saying why) ends the
    // program with exit code 2 through the game's shutdown.
    std::function<bool()> open;
    // Releases what `open` made, after the message loop.
    std::function<void()> afterLoop;
};

// The game's run between its start-up and its shutdown, with the program's screen opened in
// between.
inline int RunBetweenStartupAndShutdown(const CheckProgram& program, ProgramInstance& instance) {
    ProgramState& state = GetProgramState();
    SetProgramInstance(&instance);
    state.commandLine.clear();
    state.showCommand = tess::window::SW_SHOWNORMAL;
    if (StartupStage1() != 0 || StartupStage2() != 0) {
        ReleaseAfterFailedStartup();
        std::fprintf(stderr, "%s: the start-up failed (see Startup.log)\n", program.name);
        return StartupFailedExitCode;
    }
    CloseScreenHelp();
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->CloseWindow(MainMenuWindowId);
        if (program.closeScreen) ui->CloseScreen();
    }
    if (program.open && !program.open()) {
        RequestQuit();
        ShutdownGame();
        return 2;
    }
    const int exitCode = RunMessageLoop();
    if (program.afterLoop) program.afterLoop();
    return ShutdownGame() == 0 ? exitCode : 0;
}

// The program's whole run on the real window system and display; its exit code (2 without a
// display).
inline int RunCheckProgram(const CheckProgram& program) {
    if (!tess::window::RealDisplayAvailable()) {
        std::fprintf(stderr, "%s: no display\n", program.name);
        return 2;
    }
    tess::clock::Clock& clock = tess::clock::CurrentClock();
    tess::clock::ThreadTimerService timers;
    std::unique_ptr<tess::window::WindowSystem> windows =
        tess::window::CreateSdlWindowSystem(clock);
    std::unique_ptr<tess::display::DisplayDevice> screen;
    if (windows) screen = tess::display::CreateSdlDisplayDevice(*windows);
    if (!windows || !screen) {
        std::fprintf(stderr, "%s: the window system did not start\n", program.name);
        return 2;
    }
    CreateStartupLog();
    ProgramInstance instance;
    instance.windows = windows.get();
    instance.displayDevice = screen.get();
    instance.timers = &timers;
    instance.transports = program.transports;
    const int exitCode = RunBetweenStartupAndShutdown(program, instance);
    GetFrameState().gameIni.reset();
    return exitCode;
}

}  // namespace tess_check
