// The ground of the battle as the view frames it: the terrain tiles of one battle, the two grid
// layers that say which tile covers which square of the map, the cell queries that the rest of
// the game asks of the terrain, the map size and the view's frame (its rectangle on the screen
// and its origin on the map). The battle map's view record (MapView, map/view) is this record
// with what the drawing keeps besides; the terrain state owns it.
//
// The map is a grid of cells (32 x 24 pixels). Terrain is laid in squares of 10 x 10 cells; a
// tile describes 20 x 20 cells, so one tile covers up to 2 x 2 squares. Grid layers are stored
// column by column: the entry of square (column, row) is column x 32 + row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/bytes/bytes.h"

inline constexpr int MaxTileSlots = 640;
inline constexpr int GridSquares = 32;  // squares per side of a grid layer
inline constexpr int CellsPerSquare = 10;
inline constexpr int TileCellsPerSide = 20;
inline constexpr int MaxMapCells = 256;             // cells per side the search tables hold
inline constexpr size_t TileDefinitionSize = 1652;  // a ".ter" file
inline constexpr size_t GridEntrySize = 12;
inline constexpr uint16_t NoTile = 0xFFFF;
inline constexpr int TileAnimationFrames = 9;  // durations stored per tile
inline constexpr uint8_t SeeThroughKind = 9;   // overlay cells of this kind show the base tile

// One cell of a tile: height level, terrain kind, passability (0 = impassable), reserved.
struct TileCell {
    uint8_t height = 0;
    uint8_t kind = 0;
    uint8_t passability = 0;
    uint8_t reserved = 0;
};

// A terrain tile: the layout of a ".ter" file plus its run-time fields.
struct TileDefinition {
    uint32_t code = 0;  // first character in the lowest byte
    std::array<TileCell, TileCellsPerSide * TileCellsPerSide> cells{};  // column x 20 + row
    uint8_t bitmapLoaded = 0;                                           // run-time
    uint8_t animated = 0;
    uint8_t frameCount = 0;  // 9 = the common 13-phase cycle
    uint8_t footprint = 0;   // 0 one square, 1 two by two, 2 two wide, 3 two tall
    uint16_t bitmapAge = 0;  // run-time
    uint16_t reserved = 0;
    std::array<uint32_t, TileAnimationFrames> frameDurations{};
};

// Reads a ".ter" file of exactly TileDefinitionSize bytes. The run-time fields are cleared.
// False with the reader's error (naming the file, field and offset) otherwise.
bool ParseTileDefinition(tess::bytes::ByteReader& reader, TileDefinition& out);
// Writes the ".ter" layout (run-time fields as zero).
void WriteTileDefinition(tess::bytes::ByteWriter& writer, const TileDefinition& tile);

// One square of a grid layer; also its layout in the "MAPH" chunk.
struct GridEntry {
    int16_t slot = 0;  // -1 = empty (overlay only)
    uint8_t part = 0;  // which quarter of the tile the square shows
    uint8_t animated = 0;
    uint8_t frame = 0;
    uint8_t frameCount = 0;
    uint8_t reserved = 0;
    uint8_t footprint = 0;
    uint32_t nextFrameTime = 0;
};

class TerrainView {
public:
    virtual ~TerrainView() = default;

    int16_t tileCount = 0;
    std::array<TileDefinition, MaxTileSlots> tiles{};
    std::array<uint8_t, MaxTileSlots> ownPalette{};    // the slot has a palette set of its own
    std::array<uint8_t, MaxTileSlots> paletteGroup{};  // 0..7

    uint8_t ready = 0;
    uint8_t mapLoaded = 0;

    int32_t screenX = 0, screenY = 0, screenWidth = 0, screenHeight = 0;
    int32_t viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    int32_t mapWidth = 0, mapHeight = 0;
    int32_t pendingOriginX = 0, pendingOriginY = 0;
    int32_t originX = 0, originY = 0;
    int32_t viewCellsWide = 0, viewCellsHigh = 0;
    int32_t sizeClass = 0;

    // Grid layers: [0] base, [1] overlay; entry column x 32 + row.
    std::array<std::array<GridEntry, GridSquares * GridSquares>, 2> grid{};
};

// --- The record of the running battle ------------------------------------------------------------
// The view of the running battle's terrain (or the editor's), null when there is none.
TerrainView* GetTerrainView();
bool IsMapViewReady(const TerrainView* view);
bool IsMapLoaded(const TerrainView* view);
// The last error of the map view (size refused, a tile that failed to load, a bad chunk).
const std::string& GetMapViewError();
void SetMapViewError(std::string text);

// --- Tile table ----------------------------------------------------------------------------------
bool LoadTileDefinition(TerrainView* view, const std::string& name, int16_t slot,
                        uint8_t ownPalette, int16_t sharedPalette);
uint16_t FindTileByCode(const TerrainView* view, uint32_t code);
uint8_t GetTileFootprint(const TerrainView* view, int slot);

// --- Cell queries (negative x or y answers 0; cells outside the grid answer 0) -------------
uint8_t GetCellTerrainKind(const TerrainView* view, int x, int y);
uint8_t GetCellPassability(const TerrainView* view, int x, int y);
uint8_t GetCellHeight(const TerrainView* view, int x, int y);
// The height of the base layer's tile alone (the overlay is not consulted).
uint8_t GetBaseCellHeight(const TerrainView* view, int x, int y);
// GetBaseCellHeight of the cells (x, 0) to (x, count - 1), read a square at a time.
void GetBaseColumnHeights(const TerrainView* view, int x, int count, uint8_t* out);
uint32_t GetBaseTileCode(const TerrainView* view, int x, int y);
uint16_t GetBaseTileIndex(const TerrainView* view, int x, int y);
uint16_t GetOverlayTileIndex(const TerrainView* view, int x, int y);
uint8_t GetBaseTilePart(const TerrainView* view, int x, int y);
uint8_t GetOverlayTilePart(const TerrainView* view, int x, int y);
// The entry of square (column, row) in a grid layer.
inline int SquareIndex(int column, int row) {
    return column * GridSquares + row;
}

// --- Map size ------------------------------------------------------------------------------------
inline constexpr size_t ScenarioHeaderMapWidthOffset = 76;
inline constexpr size_t ScenarioHeaderMapHeightOffset = 80;
// Takes the map size from a scenario header. False (size unchanged, error text set) when the
// header is too short or a side is below 1 or above MaxMapCells.
bool SetMapSize(TerrainView* view, const uint8_t* header, size_t headerSize);
// Writes the map size into the header's two fields; false when the header is too short.
bool StoreMapSizeInHeader(const TerrainView* view, uint8_t* header, size_t headerSize);
int32_t GetMapWidth(const TerrainView* view);
int32_t GetMapHeight(const TerrainView* view);
// Square rows and columns that the map uses.
int MapSquareRows(const TerrainView* view);
int MapSquareColumns(const TerrainView* view);

// Serves the view's size and the map's height to the sprite drawing (graphics/sprites).
void InstallTerrainServices();
