#include "program/entry.h"

#include <memory>

#include "frame/clock/game_clock.h"
#include "program/entry_state.h"
#include "program/main_loop.h"
#include "program/room_interfaces.h"

namespace {

std::unique_ptr<ProgramState> g_programState;

}  // namespace

ProgramState& GetProgramState() {
    if (!g_programState) g_programState = std::make_unique<ProgramState>();
    return *g_programState;
}

void ResetProgramState() {
    g_programState = std::make_unique<ProgramState>();
    SetProgramInstance(nullptr);
    ResetProgramStatus();
    ResetGameClockState();
}

int WinMain(ProgramInstance* instance, void*, char* commandLine, int showCommand) {
    InstallRoomInterfaces();
    ProgramState& state = GetProgramState();
    SetProgramInstance(instance);
    state.commandLine = commandLine ? commandLine : "";
    state.showCommand = showCommand;

    // A start-up that gives up frees what it made (the render thread and the timer must not
    // outlive the program) and ends with a failure status; the start-up log keeps its last step.
    if (StartupStage1() != 0 || StartupStage2() != 0) {
        ReleaseAfterFailedStartup();
        return StartupFailedExitCode;
    }
    const int exitCode = RunMessageLoop();
    return ShutdownGame() == 0 ? exitCode : 0;
}
