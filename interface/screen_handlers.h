// The screen callbacks that several screens share, and the interface's paint callback.
#pragma once

#include <cstdint>

#include "interface/interface_types.h"

// The cursor choice of the screen callbacks: hover over a clickable control, pressed while a
// button is held on one, normal otherwise. Sets nothing while the hover cursors are disabled.
bool UpdateCursorForMouseEvent(InterfaceEvent* event);
// The screen callback of the front end's screen 0.
int32_t FrontEndScreenHandler(InterfaceEvent* event);
// The paint callback given to the interface system: draws owner-drawn elements and list rows by
// their paint id.
int32_t InterfacePaintHook(const int32_t* record);
// Whether a button went down on a clickable control and is still held.
bool IsInterfaceButtonHeld();
// Forgets a held button: a screen opened afresh starts without the pressed cursor.
void ReleaseInterfaceButtonHeld();
