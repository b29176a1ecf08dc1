// The pictures of the online screens: the status window's box.
#pragma once

#include <cstdint>

class CatalogueWriter;

// The status window's box, 500 x 75.
inline constexpr int32_t OnlineStatusBoxPicture = 32;

void AddOnlinePictures(CatalogueWriter& writer);
