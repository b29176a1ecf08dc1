// The pictures of the hero and army screen and the retinue viewer: the two page backgrounds
// (one picture whose file the screen switches), row backgrounds, stars, shades, the viewer's
// scene and selection frame, and the big buttons' covers and glow strips.
#pragma once

#include <cstdint>

class CatalogueWriter;

// The catalogue pictures of the big buttons: the viewer's cover and strip, Done's cover and strip.
inline constexpr int32_t ViewerCoverPicture = 683;
inline constexpr int32_t ViewerStripPicture = 684;
inline constexpr int32_t DoneCoverPicture = 685;
inline constexpr int32_t DoneStripPicture = 686;

void AddHeroScreenPictures(CatalogueWriter& writer);
