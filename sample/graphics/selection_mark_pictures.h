// The selection marks on the shared sheet 102, which the battle view draws with its key: the
// rings of the seven size classes (the local player's, the other sides', the local player's
// small rings by rank and the speaking unit's), the buildings' health bars and the mana bars.
#pragma once

struct RgbImage;

// Draws the marks into the sheet (1120 x 816, magenta where nothing is drawn).
void DrawSelectionMarks(RgbImage& sheet);
