// The strategy game. Chooses the platform backends, a real window and screen when a display is
// available and the null ones otherwise, UDP for the network session, and runs the program's
// entry on them.
#include <cstdio>
#include <memory>
#include <string>

#include "frame/frame_state.h"
#include "frame/settings/ini_file.h"
#include "frame/system/logs.h"
#include "platform/clock/clock.h"
#include "platform/display/display_device.h"
#include "platform/session/session.h"
#include "platform/window/null_window_system.h"
#include "platform/window/window.h"
#include "program/entry.h"

int main(int argc, char** argv) {
    // The game reads its switches from one line of text.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (!commandLine.empty()) commandLine += ' ';
        commandLine += argv[i];
    }

    tess::clock::Clock& clock = tess::clock::CurrentClock();
    tess::clock::ThreadTimerService timers;
    std::unique_ptr<tess::window::WindowSystem> windows;
    std::unique_ptr<tess::display::DisplayDevice> screen;
    if (tess::window::RealDisplayAvailable()) {
        windows = tess::window::CreateSdlWindowSystem(clock);
        if (windows) screen = tess::display::CreateSdlDisplayDevice(*windows);
    }
    if (!windows || !screen) {
        std::fprintf(stderr, "tessarund: no display available, running without a window\n");
        screen.reset();
        windows = std::make_unique<tess::window::NullWindowSystem>(clock);
        screen = std::make_unique<tess::display::NullDisplayDevice>();
    }

    // Network games reach other machines over UDP on every interface; no socket is opened until
    // one begins.
    platform::session::UdpTransportFactory udp;

    CreateStartupLog();
    ProgramInstance instance;
    instance.windows = windows.get();
    instance.displayDevice = screen.get();
    instance.timers = &timers;
    instance.transports = &udp;
    const int exitCode =
        WinMain(&instance, nullptr, commandLine.data(), tess::window::SW_SHOWNORMAL);

    // "Game.ini" is saved as its object goes, before the platform does.
    GetFrameState().gameIni.reset();
    return exitCode;
}
