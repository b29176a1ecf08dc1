// The main menu's pictures: the background with its two frames, the description cells, and for
// each button a still picture and a 24-frame glow strip (stored under the strip's own file name,
// which the menu points the strip picture at).
#pragma once

#include <cstdint>

class CatalogueWriter;

// The background's colours: frame 0 (nothing highlighted) and frame 1 (a button highlighted).
inline constexpr uint32_t MenuBackgroundRest = 0x14505A;
inline constexpr uint32_t MenuBackgroundLit = 0x5A1E64;

void AddMenuPictures(CatalogueWriter& writer);
