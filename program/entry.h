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

// What the program runs on (ProgramInstance) is declared with the services, which reach it too.
#include "frame/system/program_instance.h"
// The start-up message box (ShowStartupMessageBox) is a service as well.
#include "frame/system/startup_message_box.h"
// GameState is kept with the records the rooms below the spine read.
#include "records/program_status.h"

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

// Frees the program-wide objects after the message loop has ended, writing each step to the
// start-up log. Always 0.
int ShutdownGame();
// Frees what a failed start-up created, in the shutdown's order, without the shutdown's log lines
// (the start-up log ends with the step that failed).
void ReleaseAfterFailedStartup();

// The display's after-window callback: starts the sound and music systems. 0 on success.
int OnMainWindowCreated(uint32_t window);
// End callbacks of the logo video and of the intro video.
void OnIntroVideoEnd(int8_t finished);
void FinishIntroVideos(uint8_t finished);

// The text of a fatal start-up error that cannot come from the string table because the string
// table itself could not be read.
std::string MissingStringTableText();
