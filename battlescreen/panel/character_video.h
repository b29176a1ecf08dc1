// The battle screen's side of a building's character video, which plays in the control panel's
// info area.
#pragma once

#include <cstdint>

// Before the video starts at (x, y): the info section is to be drawn again and the display leaves
// the video's 80 x 90 rectangle to it.
void OnCharacterVideoStarting(int32_t x, int32_t y);
// Once it plays: the info box is hidden and the whole panel redrawn.
void OnCharacterVideoStarted();
// The video's end callback (finished 1 at its natural end, 0 when closed): the video is
// forgotten, the display draws over its rectangle again and the whole panel is redrawn.
void OnCharacterVideoEnd(uint8_t finished);
