// The battle screen's side of a building's character video, which plays in the control panel's
// info area.
#pragma once

#include <cstdint>

// The video's end callback (finished 1 at its natural end, 0 when closed): the video is
// forgotten, the display draws over its rectangle again and the whole panel is redrawn.
void OnCharacterVideoEnd(uint8_t finished);
