// The talking-portrait video beside the control panel: a building's character video while it
// plays (audio state's characterVideo). The player belongs to the video system while it plays.
#pragma once

bool IsPortraitVideoPlaying();
// Closes the playing portrait video; its end callback runs (with 0) and the video system frees
// the player. Nothing happens while none plays.
void ClosePortraitVideo();
