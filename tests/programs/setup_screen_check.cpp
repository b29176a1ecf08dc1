// A small program for the whole-program test of the multiplayer screens and the pre-game set-up:
// the game's own start-up on a real X display, then, in place of the hero roster that leads there
// (not part of the program yet), a hero named "Host" made current and the connection screen
// opened. Everything after that is the game's own, driven by real mouse and keyboard input. The
// session's sockets are bound to the loopback address. A close request ends it through the
// game's own shutdown.
//
// Run it in an install folder without the start-up videos, so that the first screen comes at
// once.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "frame/frame_state.h"
#include "frame/program/entry.h"
#include "frame/program/entry_state.h"
#include "frame/program/main_loop.h"
#include "frame/settings/ini_file.h"
#include "frame/system/logs.h"
#include "frontend/menu/main_menu.h"
#include "frontend/multiplayer/multiplayer_screens.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/records/hero_record.h"
#include "interface/help/screen_help.h"
#include "interface/interface_system.h"
#include "platform/clock/clock.h"
#include "platform/display/display_device.h"
#include "platform/session/session.h"
#include "platform/window/window.h"

namespace {

int Run(ProgramInstance& instance) {
    ProgramState& state = GetProgramState();
    state.instance = &instance;
    state.commandLine.clear();
    state.showCommand = tess::window::SW_SHOWNORMAL;
    if (StartupStage1() != 0 || StartupStage2() != 0) {
        ReleaseAfterFailedStartup();
        std::fprintf(stderr, "setup_screen_check: the start-up failed (see Startup.log)\n");
        return StartupFailedExitCode;
    }
    CloseScreenHelp();
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(MainMenuWindowId);
    HeroRecord hero;
    hero.name = "Host";
    hero.level = 3;
    const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
    if (bytes.size() == HeroRecordSize) {
        std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
    }
    if (!EnterMultiplayerSetup(0, 0)) {
        std::fprintf(stderr, "setup_screen_check: the connection screen did not open\n");
        return 2;
    }
    // The first help stays closed, so that the test's clicks reach the screen.
    CloseScreenHelp();
    std::printf("connection screen\n");
    std::fflush(stdout);
    const int exitCode = RunMessageLoop();
    return ShutdownGame() == 0 ? exitCode : 0;
}

}  // namespace

int main() {
    if (!tess::window::RealDisplayAvailable()) {
        std::fprintf(stderr, "setup_screen_check: no display\n");
        return 2;
    }
    tess::clock::Clock& clock = tess::clock::CurrentClock();
    tess::clock::ThreadTimerService timers;
    std::unique_ptr<tess::window::WindowSystem> windows =
        tess::window::CreateSdlWindowSystem(clock);
    std::unique_ptr<tess::display::DisplayDevice> screen;
    if (windows) screen = tess::display::CreateSdlDisplayDevice(*windows);
    if (!windows || !screen) {
        std::fprintf(stderr, "setup_screen_check: the window system did not start\n");
        return 2;
    }
    platform::session::UdpTransportFactory udp(platform::session::LoopbackAddress());

    CreateStartupLog();
    ProgramInstance instance;
    instance.windows = windows.get();
    instance.displayDevice = screen.get();
    instance.timers = &timers;
    instance.transports = &udp;
    const int exitCode = Run(instance);
    GetFrameState().gameIni.reset();
    return exitCode;
}
