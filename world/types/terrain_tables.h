// Terrain tile tables: "Terrain.cfg" (working folder) names the terrain tiles that the map view
// loads and, with "TileNames.cfg" of the language folder, gives the editor's terrain palette with
// display names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TerrainView;

inline constexpr int MaxTerrainTiles = 640;     // the map view's tile table
inline constexpr int PaletteHeadingCount = 80;  // headings are stored from entry 4 on
inline constexpr int FirstPaletteHeading = 4;
inline constexpr int MaxPaletteTopLevel = 64;         // entries, the end marker included
inline constexpr int MaxPaletteSequence = 800;        // entries, the end marker included
inline constexpr size_t PaletteTextSize = 30;         // 29 characters and a terminator
inline constexpr uint16_t PaletteEndMarker = 0xFD66;  // -666

// The editor's terrain palette.
struct TilePalette {
    std::array<std::string, MaxTerrainTiles> tileTexts;  // a blank, then the display text
    std::array<std::string, PaletteHeadingCount> headingTexts;
    std::vector<uint16_t> topLevel;  // top-level heading markers, then PaletteEndMarker
    std::vector<uint16_t> sequence;  // tile indices and heading markers, then PaletteEndMarker
    uint16_t topLevelLength = 0;     // entries before the end marker
    uint16_t sequenceLength = 0;
};

// For each "[TILES]" line of "Terrain.cfg" asks the map view to load the named tile into that
// index with its palette choice. The number of tile slots (highest index + 1), or 0 when the file
// or section is missing or a tile fails to load. Lines with an index outside the map view's
// table are reported and skipped.
int LoadTerrainCfg(TerrainView* mapView);

// Fills the editor palette from the "[LIST]" section of "Terrain.cfg" and the display names of
// "TileNames.cfg". 0 when read, 0xFFFF when a file or the section is missing.
uint16_t LoadTileNamesCfg();
