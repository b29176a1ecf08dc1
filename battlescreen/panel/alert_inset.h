// The alert inset: a short 64 x 64 animation played into the minimap around the map point of an
// alert, clipped to the 128 x 128 minimap.
#pragma once

#include <cstdint>

class ControlPanel;
struct AlertInset;

inline constexpr int32_t AlertInsetPicture = 109;
inline constexpr int32_t MinimapOverlayPicture = 110;
inline constexpr int32_t AlertInsetEndStep = 100;

// The minimap point of a cell on a map of that size: x by the width, y by the height, 128 / size
// each, kept inside the minimap. False for a map without cells.
bool AlertCellToMinimap(int cellX, int cellY, int mapWidth, int mapHeight, int& x, int& y);
// The destination, source offsets and visible size of the inset centred on a minimap point.
void PlaceAlertInset(int x, int y, AlertInset& inset);
// Starts the inset at a cell (the world's ShowMapAlertInset): the point is kept for the alert
// key, and a running inset is never restarted.
void StartMapAlertInset(int cellX, int cellY);
// One step of an active inset: frames 1 to 16, then the empty frame at the end step.
void AdvanceMapAlertInset(ControlPanel* panel);
