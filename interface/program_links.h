// What the interface framework asks of the program's spine above it: to end the program, and
// whether the screens may change the mouse cursor on hover. The front end uses the same request
// when it has no interface system to ask.
#pragma once

struct ProgramLinks {
    // Marks the program as ending (the window procedure and the render thread see it); null:
    // nothing happens.
    void (*requestQuit)() = nullptr;
    // Whether hovering a control may change the mouse cursor; null: yes.
    bool (*hoverCursorsEnabled)() = nullptr;
    // Lets hovering change the cursor again (true) or not (false, a wait cursor stays); null:
    // nothing happens.
    void (*setHoverCursorsEnabled)(bool enabled) = nullptr;
};
ProgramLinks& GetProgramLinks();

// Through the installed entries, with the neutral answers above.
void RequestProgramQuit();
bool AreHoverCursorsEnabled();
void SetHoverCursorsEnabled(bool enabled);
