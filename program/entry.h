// The program's entry: the two start-up stages, the message loop and the orderly shutdown.
//
// `main` chooses the platform backends (a real window and screen when a display is available,
// the null ones otherwise; UDP for the network session) and hands them in as the
// ProgramInstance; WinMain does the rest:
// stage 1 (command line, string table, screen width), stage 2 (every program-wide object, in a
// fixed order, then the first screen), the message loop, and ShutdownGame. Each step is written to
// "Startup.log".
//
// A fatal start-up error is reported through one pending message box that any start-up step can
// fill (FatalStartupError) and that the stage shows (ShowPendingMessageBox) before it gives up.
#pragma once

#include <cstdint>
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

// What the program runs on: the platform's window system, screen device, timers and the network
// transport of the game's session, chosen by `main` and passed to WinMain in place of the module
// instance. None of them is owned here; all must outlive WinMain.
struct ProgramInstance {
    tess::window::WindowSystem* windows = nullptr;
    tess::display::DisplayDevice* displayDevice = nullptr;
    tess::clock::TimerService* timers = nullptr;
    platform::session::TransportFactory* transports = nullptr;
    // Folder of the main window's single-instance lock; empty: the system's default.
    std::string lockFolder;
};

// Exit codes: 0 after a normal end (the code of the quit message), StartupFailedExitCode when a
// start-up stage gave up.
inline constexpr int StartupFailedExitCode = 1;

// Runs the program: stage 1, stage 2, the message loop, ShutdownGame. `commandLine` is the
// program's arguments joined by blanks; it is upper-cased in place.
int WinMain(ProgramInstance* instance, void* previousInstance, char* commandLine, int showCommand);

// 0 on success, -1 when the program must end.
int StartupStage1();
// 0 when the first screen was entered, -1 when the program must end.
int StartupStage2();

// Fills the pending start-up message box: codes 1 to 7 take caption text 451 and the code's body
// text from the string table (code 1 formats the archive name into its text); other codes only
// mark the box pending.
void FatalStartupError(int16_t code, const char* argument);
// Shows the pending message box when it is pending and neither caption nor body is empty.
void ShowPendingMessageBox();
// Shows a message box with no owner window and an OK button (on standard error without a window
// system).
void ShowStartupMessageBox(const std::string& body, const std::string& caption);

// Frees the program-wide objects after the message loop has ended, writing each step to the
// start-up log. Always 0.
int ShutdownGame();
// Frees what a failed start-up created, in the shutdown's order, without the shutdown's log lines
// (the start-up log ends with the step that failed).
void ReleaseAfterFailedStartup();

// GameState: 1 while a battle is shown.
uint32_t GetGameState();
void SetGameState(int8_t value);

// The display's after-window callback: starts the sound and music systems. 0 on success.
int OnMainWindowCreated(uint32_t window);
// "VIDEO\<name>" when that file opens for reading; false and an empty path otherwise.
bool FindVideoFile(const char* name, std::string& out);
// End callbacks of the logo video and of the intro video.
void OnIntroVideoEnd(int8_t finished);
void FinishIntroVideos(uint8_t finished);

// The text of a fatal start-up error that cannot come from the string table because the string
// table itself could not be read.
std::string MissingStringTableText();
