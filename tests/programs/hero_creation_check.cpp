// A small program for the whole-program test of hero creation: the game's own start-up on a real
// X display, then a creation opened over the front end's screen in place of the main menu. With
// "--setup" the creation is one made inside a game set-up (the set-up screen that opens it is not
// reached from here); its hero sheet's Accept then reports the hero on stderr instead of starting
// a game. A close request ends it through the game's own shutdown.
//
// Run it in an install folder without the start-up videos, so that the first screen comes at
// once.
#include <cstdio>
#include <cstring>
#include <memory>

#include "frame/frame_state.h"
#include "frame/program/entry.h"
#include "frame/program/entry_state.h"
#include "frame/program/main_loop.h"
#include "frame/settings/ini_file.h"
#include "frame/system/logs.h"
#include "frontend/menu/main_menu.h"
#include "heroes/creation/new_hero.h"
#include "heroes/sheet/hero_editor.h"
#include "interface/help/screen_help.h"
#include "interface/interface_system.h"
#include "platform/clock/clock.h"
#include "platform/display/display_device.h"
#include "platform/session/session.h"
#include "platform/window/window.h"

namespace {

bool ReportSheetAccepted() {
    const HeroRecord& hero = GetHeroEditorState().hero;
    std::fprintf(stderr, "sheet accepted: level %d, first skill %d, points %d\n", hero.level,
                 hero.skills[0].current, hero.improvementPoints);
    return false;
}

int Run(ProgramInstance& instance, bool setupCreation) {
    ProgramState& state = GetProgramState();
    state.instance = &instance;
    state.commandLine.clear();
    state.showCommand = tess::window::SW_SHOWNORMAL;
    if (StartupStage1() != 0 || StartupStage2() != 0) {
        ReleaseAfterFailedStartup();
        std::fprintf(stderr, "hero_creation_check: the start-up failed (see Startup.log)\n");
        return StartupFailedExitCode;
    }
    CloseScreenHelp();
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(MainMenuWindowId);
    SetSheetGameStart(ReportSheetAccepted);
    OpenRaceChoice(0, setupCreation ? 1 : 0);
    // The creation's first help stays closed, so that the test's clicks reach the page.
    CloseScreenHelp();
    std::printf("race page\n");
    std::fflush(stdout);
    const int exitCode = RunMessageLoop();
    return ShutdownGame() == 0 ? exitCode : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool setupCreation = argc > 1 && std::strcmp(argv[1], "--setup") == 0;
    if (!tess::window::RealDisplayAvailable()) {
        std::fprintf(stderr, "hero_creation_check: no display\n");
        return 2;
    }
    tess::clock::Clock& clock = tess::clock::CurrentClock();
    tess::clock::ThreadTimerService timers;
    std::unique_ptr<tess::window::WindowSystem> windows =
        tess::window::CreateSdlWindowSystem(clock);
    std::unique_ptr<tess::display::DisplayDevice> screen;
    if (windows) screen = tess::display::CreateSdlDisplayDevice(*windows);
    if (!windows || !screen) {
        std::fprintf(stderr, "hero_creation_check: the window system did not start\n");
        return 2;
    }
    // The creation prepares an offline session only: the transport opens no socket.
    platform::session::UdpTransportFactory udp;

    CreateStartupLog();
    ProgramInstance instance;
    instance.windows = windows.get();
    instance.displayDevice = screen.get();
    instance.timers = &timers;
    instance.transports = &udp;
    const int exitCode = Run(instance, setupCreation);
    GetFrameState().gameIni.reset();
    return exitCode;
}
