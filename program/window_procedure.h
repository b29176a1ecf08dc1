// The main window's procedure.
//
// It handles activation (while the window is inactive the display is suspended, music and sounds
// pause and a single-player battle is paused), the close and a few other system commands, moves
// and painting; everything else goes on to the interface's input dispatch.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

tess::window::LResult MainWindowProc(tess::window::WindowHandle window, uint32_t message,
                                     tess::window::WParam wParam, tess::window::LParam lParam);
