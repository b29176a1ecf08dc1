// Three small services of the battle screen: scrolling the battle view when the pointer touches a
// screen edge or an arrow key is held, pausing and resuming the game clock, and the rubber band
// that the mouse schemes keep and the map view draws.
#pragma once

#include <cstdint>

// The edge scrolling of the 25 ms game tick (whatever the run state or a pause).
void EdgeScrollTick();
// The scroll step of the battle screen's tick: the edges at the event's point, then the arrow keys.
void ScrollStepForTick(int32_t x, int32_t y);

// Pauses a running game or resumes a paused one; with showMessage the new speed's text is shown.
void TogglePause(uint8_t showMessage);
void TogglePauseWithMessage();

// The rubber band has moved: popups ignore the pointer meanwhile.
bool IsDragSelecting();
// The band's rectangle in screen pixels; false when none is shown.
bool GetDragRect(int16_t& x, int16_t& y, int16_t& width, int16_t& height);
void CancelDragSelection();
