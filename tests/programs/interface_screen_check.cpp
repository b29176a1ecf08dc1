// A small program for the whole-program interface test: the game's own start-up (window, display,
// archives, interface file, fonts, the 50 ms interface timer) on a real X display, then the test
// page of the interface file (window 1) in the middle of the screen, and the game's message loop.
// Each time the page's button reports a click (mouse or hot key) it prints "clicked 503"; its help
// button (266) opens the screen help of screen 0 and prints "help open", and "help closed" follows
// when the overlay went away; the key "f" fades the page out over 800 ms ("fading"). A close
// request ends it through the game's own shutdown.
//
// Run it in an install folder without the start-up videos, so that the first screen comes at
// once. With "--blank" it leaves the test page closed (the same screen without the page).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "frame/frame_state.h"
#include "frame/program/entry.h"
#include "frame/program/entry_state.h"
#include "frame/program/main_loop.h"
#include "frame/settings/ini_file.h"
#include "frame/system/logs.h"
#include "frontend/menu/main_menu.h"
#include "interface/help/screen_help.h"
#include "interface/interface_system.h"
#include "platform/clock/clock.h"
#include "platform/display/display_device.h"
#include "platform/session/session.h"
#include "platform/window/window.h"

namespace {

// The sample interface's test page (SampleTestPageWindow of the sample).
constexpr int32_t TestPage = 60;
constexpr int32_t TestButton = 503;
// Where the page (400 x 200) opens on the 800 x 600 screen, and the depth of its layers.
constexpr int32_t PageX = 200;
constexpr int32_t PageY = 150;
constexpr int32_t PageDepth = 100;

bool g_helpShown = false;

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

int32_t OnTestPageEvent(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event->code == ev::Click && event->controlId == TestButton) {
        std::printf("clicked %d\n", TestButton);
        std::fflush(stdout);
    } else if (event->code == ev::Click && event->controlId == ScreenHelpButton) {
        ShowScreenHelp(0, 1);
        g_helpShown = ui && ui->IsWindowOpen(ScreenHelpWindow);
        if (g_helpShown) Say("help open");
    } else if (event->code == ev::Tick && g_helpShown && ui &&
               !ui->IsWindowOpen(ScreenHelpWindow)) {
        g_helpShown = false;
        Say("help closed");
    } else if (event->code == ev::Key && event->controlId == 'f' && ui) {
        ui->HideWindow(TestPage, 1, 800, false);
        Say("fading");
    }
    return 0;
}

// The game's run between its start-up and its shutdown, with the test page opened in between.
int RunWithTestPage(ProgramInstance& instance, bool openPage) {
    ProgramState& state = GetProgramState();
    state.instance = &instance;
    state.commandLine.clear();
    state.showCommand = tess::window::SW_SHOWNORMAL;
    if (StartupStage1() != 0 || StartupStage2() != 0) {
        ReleaseAfterFailedStartup();
        std::fprintf(stderr, "interface_screen_check: the start-up failed (see Startup.log)\n");
        return StartupFailedExitCode;
    }
    InterfaceSystem* ui = GetInterfaceSystem();
    // The page stands alone: the main menu, its first help and the front end's screen it opened
    // go, so that no screen handler chooses the cursor under the page.
    CloseScreenHelp();
    if (ui) {
        ui->CloseWindow(MainMenuWindowId);
        ui->CloseScreen();
    }
    // Buttons open unreachable; the page's owner makes its button answer.
    if (openPage && (!ui || !ui->OpenWindow(TestPage, PageX, PageY, PageDepth, OnTestPageEvent) ||
                     !ui->SetControlState(TestPage, TestButton, 0, state::Normal) ||
                     !ui->SetControlState(TestPage, ScreenHelpButton, 0, state::Normal))) {
        std::fprintf(stderr, "interface_screen_check: window %d did not open\n", TestPage);
        RequestQuit();
        ShutdownGame();
        return 2;
    }
    const int exitCode = RunMessageLoop();
    return ShutdownGame() == 0 ? exitCode : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool openPage = !(argc > 1 && std::strcmp(argv[1], "--blank") == 0);
    if (!tess::window::RealDisplayAvailable()) {
        std::fprintf(stderr, "interface_screen_check: no display\n");
        return 2;
    }
    tess::clock::Clock& clock = tess::clock::CurrentClock();
    tess::clock::ThreadTimerService timers;
    std::unique_ptr<tess::window::WindowSystem> windows =
        tess::window::CreateSdlWindowSystem(clock);
    std::unique_ptr<tess::display::DisplayDevice> screen;
    if (windows) screen = tess::display::CreateSdlDisplayDevice(*windows);
    if (!windows || !screen) {
        std::fprintf(stderr, "interface_screen_check: the window system did not start\n");
        return 2;
    }
    // No network game is started here: the transport opens no socket.
    platform::session::UdpTransportFactory udp;

    CreateStartupLog();
    ProgramInstance instance;
    instance.windows = windows.get();
    instance.displayDevice = screen.get();
    instance.timers = &timers;
    instance.transports = &udp;
    const int exitCode = RunWithTestPage(instance, openPage);
    GetFrameState().gameIni.reset();
    return exitCode;
}
