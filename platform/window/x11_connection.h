// What the window backend asks of Xlib directly, beside SDL.
#pragma once

namespace tess::window {

// From now on a broken connection to the X server (the server ended, a remote session closed)
// ends the program at once with DisplayLostExitCode. Xlib would call exit() instead: the exit
// handlers would tear down the display that the window's destruction still waits on, and the
// render and music threads would run on into freed objects. Nothing can be drawn or read any more,
// and what the program keeps on disk is not torn by the sudden end: the user's files are only
// ever put in place whole (written beside, then renamed) and the logs are written a line at a
// time. Nothing happens where the program was built without Xlib.
void EndAtOnceWhenTheDisplayIsLost();

}  // namespace tess::window
