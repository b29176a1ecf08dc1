// The spine serves the rooms below it: the render thread and the interface framework ask whether
// the program is ending and may ask it to end; the screens ask whether hover cursors are on.
#include "graphics/display/render_thread_links.h"
#include "interface/program_links.h"
#include "program/main_loop.h"

void InstallProgramLinks() {
    GetRenderThreadLinks().quitRequested = IsQuitRequested;

    ProgramLinks& links = GetProgramLinks();
    links.requestQuit = RequestQuit;
    links.hoverCursorsEnabled = HoverCursorsEnabled;
    links.setHoverCursorsEnabled = [](bool enabled) { SetHoverCursorEnabled(enabled ? 1 : 0); };
}
