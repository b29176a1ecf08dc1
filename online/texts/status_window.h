#pragma once
// The status window (interface window 17): one line that tells the player what a connection
// attempt is doing. It is modal and the player cannot close it; the attempt closes it when it
// ends, successfully or not.

#include <cstdint>

struct InterfaceEvent;

inline constexpr int32_t StatusWindow = 17;
inline constexpr int32_t StatusWindowPaint = 21020;
inline constexpr int MaxStatusLineLength = 79;

void OpenStatusWindow();
// Ignores every event, unless a close action was given: then a click closes the window and runs
// the action.
int32_t StatusWindowHandler(InterfaceEvent* event);
// A window that may be closed by a click (until it is closed or opened again); null: none.
void SetStatusWindowCloseAction(void (*action)());
// Run on every tick of the window (until it is closed or opened again); null: none. A search that
// the window shows runs its steps in it, so that the program keeps drawing meanwhile.
void SetStatusWindowTickAction(void (*action)());
// The first 79 characters of the text (null: none) become the status line.
void SetStatusText(const char* text);
bool IsStatusWindowOpen();
// Harmless when the window is not open.
void CloseStatusWindow();
// The window's drawn element: the box and the status line. Called by the display.
void DrawStatusWindow();
// The status line as it is drawn.
const char* GetStatusText();
