// The pictures of the online screens: the status window's box and the games list's lock.
#pragma once

#include <cstdint>

class CatalogueWriter;

// The status window's box, 500 x 75.
inline constexpr int32_t OnlineStatusBoxPicture = 32;
// The lock shown before the name of a game that asks for a password; the list draws the
// picture's top left 11 x 17 pixels.
inline constexpr int32_t GameLockPicture = 514;
inline constexpr int32_t GameLockWidth = 11;
inline constexpr int32_t GameLockHeight = 17;

void AddOnlinePictures(CatalogueWriter& writer);
