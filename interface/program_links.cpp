/*
 * Forwards the framework's requests through one shared set of function pointers, tested on each
 * call, so an entry left null gives the neutral answer.
 */
#include "interface/program_links.h"

ProgramLinks& GetProgramLinks() {
    static ProgramLinks links;
    return links;
}

void RequestProgramQuit() {
    if (GetProgramLinks().requestQuit) GetProgramLinks().requestQuit();
}

bool AreHoverCursorsEnabled() {
    return GetProgramLinks().hoverCursorsEnabled ? GetProgramLinks().hoverCursorsEnabled() : true;
}

void SetHoverCursorsEnabled(bool enabled) {
    if (GetProgramLinks().setHoverCursorsEnabled) GetProgramLinks().setHoverCursorsEnabled(enabled);
}
