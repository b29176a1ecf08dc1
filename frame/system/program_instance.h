// What the program runs on: the platform's window system, screen device, timers and the network
// transport of the game's session, chosen by `main` and handed to the program's entry in place of
// the module instance. The entry makes it current; every service and screen that needs the window
// system or a transport reaches it here.
#pragma once

#include <string>

namespace tess::window {
class WindowSystem;
}
namespace tess::display {
class DisplayDevice;
}
namespace tess::clock {
class TimerService;
}
namespace platform::session {
class TransportFactory;
}

// None of them is owned here; all must outlive the program's run.
struct ProgramInstance {
    tess::window::WindowSystem* windows = nullptr;
    tess::display::DisplayDevice* displayDevice = nullptr;
    tess::clock::TimerService* timers = nullptr;
    platform::session::TransportFactory* transports = nullptr;
    // Folder of the main window's single-instance lock; empty: the system's default.
    std::string lockFolder;
};

// The current instance; null before the entry set one (and after the program state was reset).
ProgramInstance* GetProgramInstance();
void SetProgramInstance(ProgramInstance* instance);
// The instance's window system; null without an instance or without windows.
tess::window::WindowSystem* GetProgramWindows();
