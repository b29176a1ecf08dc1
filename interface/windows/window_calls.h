// The short forms of the window operations that the network game's waiting and message windows
// use: they act on the program's interface system, and their event function hears the event code
// and the control id.
#pragma once

#include <cstdint>

using WindowEventFunction = int (*)(int event, int control);

// Opens a window at (x, y) with its controls at `depth` plus their own depth offsets.
void OpenWindow(int window, int x, int y, int depth, WindowEventFunction eventFunction);
// The same with a handler that hears the whole event: its point, buttons, flags and time.
struct InterfaceEvent;
using WindowEventHandler = int32_t (*)(InterfaceEvent* event);
void OpenWindow(int window, int x, int y, int depth, WindowEventHandler handler);
void CloseWindow(int window);
void SetControlText(int window, int control, int index, const char* text);
// An offset of 4000, 4000 hides the picture.
void SetControlPictureOffset(int window, int control, int index, int x, int y);
// The state of the control's first instance.
void SetControlState(int window, int control, int state);
