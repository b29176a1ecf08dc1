// The terrain palette page (window 283): the list of tiles in collapsible groups, the chosen
// tile's picture and footprint, and the button that covers the whole map with the chosen tile.
#pragma once

#include <cstdint>

#include "editor/terrain/terrain_list.h"

struct InterfaceEvent;

namespace terrain_page {
inline constexpr int32_t Window = 283;
inline constexpr int32_t List = 9020;
inline constexpr int32_t ScrollBar = 6001;
inline constexpr int32_t FootprintLabel = 12004;
inline constexpr int32_t FillButton = 102;
// The catalogue picture that shows the chosen tile's icon.
inline constexpr int32_t IconPicture = 99;
inline constexpr int32_t FootprintTexts = 226;
inline constexpr const char* NoTileIcon = "xxxx.bmp";
}  // namespace terrain_page

// The palette's entries as the game data loaded them (LoadTileNamesCfg).
TerrainNames GetTerrainNames();
// The display name of a group code or a tile index, without its leading blanks.
std::string TerrainEntryName(int16_t entry);

// Rebuilds list 9020 under the open groups. With an anchor row of 0 or more the entry that the
// anchor row showed under the previous groups keeps its place on the screen; with -1 the scroll
// stays as it was.
void FillTerrainList(int16_t previousTop, int16_t previousSub, int anchorRow);
// Picks a row of the list (groups open and close, a tile is chosen); the chosen tile, -1 for a
// group row or a row beyond the list.
int16_t PickTerrainListRow(int row);
// Shows a tile (or none, below 0) as the brush tile: the icon picture and the footprint label.
void ShowBrushTile(int16_t tile);
// Covers the whole map with a tile, every 20 cells for a two-by-two tile and every 10 otherwise,
// then redraws the minimap's terrain. False when there is no map or no tile.
bool FillMapWithTile(int16_t tile);
int32_t TerrainPageHandler(InterfaceEvent* event);
