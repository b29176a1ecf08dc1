// The pictures of the hero and army screen and the retinue viewer: the two page backgrounds
// (one picture whose file the screen switches), row backgrounds, stars, shades, the viewer's
// scene and selection frame, and the big buttons' covers and glow strips.
#pragma once

#include <cstdint>

class CatalogueWriter;

// The catalogue pictures of the big buttons: the viewer's cover and strip, Done's cover and strip.
// Numbers of their own: the roster's Load and Next buttons hold 683 to 686.
inline constexpr int32_t ViewerCoverPicture = 740;
inline constexpr int32_t ViewerStripPicture = 741;
inline constexpr int32_t DoneCoverPicture = 742;
inline constexpr int32_t DoneStripPicture = 743;

void AddHeroScreenPictures(CatalogueWriter& writer);
