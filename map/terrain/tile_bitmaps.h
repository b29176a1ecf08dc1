// Tile bitmaps of the battle map's terrain: their loading from "Terrain.rsq", the checks of the
// 8-bit bitmap files, the memory budget with its eviction of the oldest tile, and the palette
// sets (one plain and seven shaded palettes) made from a bitmap's colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "map/view/map_view.h"

inline constexpr size_t TileBitmapHeaderSize = 54;
inline constexpr size_t TileBitmapColoursSize = 1024;
// Tile bitmaps wider or taller than these are refused before anything is allocated (the widest
// tile is two squares, the tallest nine frames of two squares).
inline constexpr int32_t MaxTileBitmapWidth = 640;
inline constexpr int32_t MaxTileBitmapHeight = 480 * TileAnimationFrames;

// The bitmap rows a tile needs: the frame height (240 for one square high, 480 for two) times
// the frames drawn (1, the frame count, or the four frames of the common cycle).
int32_t TileFrameHeight(uint8_t footprint);
int32_t TileNeededWidth(const TileDefinition& tile);
int32_t TileNeededHeight(const TileDefinition& tile);

// Reads and checks a tile bitmap file: "BM", an 8-bit header, a file size field covering the
// colours and the pixels and no larger than the file, a width and height inside the limits and
// at least what the tile draws (`tile`), negative height for rows stored top-down. On success
// `bitmap` holds the pixels top row first and `colours` the 256 (blue, green, red, reserved)
// entries; otherwise the error names the member, the field and its offset and nothing is kept.
bool ReadTileBitmapFile(const uint8_t* data, size_t size, const std::string& member,
                        const TileDefinition& tile, TileBitmap& bitmap,
                        std::array<uint8_t, TileBitmapColoursSize>& colours, std::string& error);

// Fills a palette set from 256 (blue, green, red, reserved) colour entries: palette 0 packed
// into the display format, palettes 1-7 shaded from it.
void BuildShadedPalettes(const uint8_t* colours, bool is555, ShadedPaletteSet& set);

// The palette set a slot draws with: its own, or its group's shared one (null when not made).
const ShadedPaletteSet* GetTilePaletteSet(const MapView* view, int slot);

// Loads the slot's bitmap (age back to 0 when it is loaded already). False when the member is
// missing or refused, or the budget cannot hold it; the reason is in GetMapViewError().
bool LoadTileBitmap(MapView* view, int slot);
// Checks the file's bytes and, with `applyBudget`, makes room by evicting the oldest loaded
// tiles; then builds the slot's palette set when it is not built and keeps the pixels.
bool ConvertTileBitmap(MapView* view, const uint8_t* data, size_t size, const std::string& member,
                       bool applyBudget, int slot);
// The slot's loaded bitmap, or null.
const TileBitmap* GetTileBitmap(const MapView* view, int slot);
