// The hero items dialog's pieces in the dialogs' sheet picture: the slot frames it lays over a
// hovered, picked or target slot and the sparkle strip over the items of a set.
#pragma once

#include <cstdint>

struct RgbImage;

inline constexpr int32_t ItemDialogSheetPicture = 102;

// Draws the pieces into the sheet (which must reach 712 x 715).
void DrawItemDialogPieces(RgbImage& sheet);
