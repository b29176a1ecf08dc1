// The battle map's view record: the terrain tiles of one battle, the two grid layers that say
// which tile covers which square of the map, the cell queries that the rest of the game asks of
// the terrain, the map size and the map grid's "MAPH" chunk.
//
// The map is a grid of cells (32 x 24 pixels). Terrain is laid in squares of 10 x 10 cells; a
// tile describes 20 x 20 cells, so one tile covers up to 2 x 2 squares. Grid layers are stored
// column by column: the entry of square (column, row) is column x 32 + row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/bytes/bytes.h"

class PopupDialog;

inline constexpr int MaxTileSlots = 640;
inline constexpr int GridSquares = 32;  // squares per side of a grid layer
inline constexpr int CellsPerSquare = 10;
inline constexpr int TileCellsPerSide = 20;
inline constexpr int MaxMapCells = 256;             // cells per side the search tables hold
inline constexpr size_t TileDefinitionSize = 1652;  // a ".ter" file
inline constexpr size_t GridEntrySize = 12;
inline constexpr uint16_t NoTile = 0xFFFF;
inline constexpr int TileAnimationFrames = 9;  // durations stored per tile
inline constexpr int DirtyRectCapacity = 100;
inline constexpr uint8_t SeeThroughKind = 9;  // overlay cells of this kind show the base tile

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

// A loaded tile bitmap: 8-bit pixels, top row first, each row `width` bytes.
struct TileBitmap {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// Eight palettes of a tile (or a tile group) in the display's format: 0 plain, 1-7 shaded.
inline constexpr int ShadedPaletteCount = 8;
struct ShadedPaletteSet {
    uint8_t built = 0;
    std::array<uint16_t, ShadedPaletteCount * 256> colours{};
    const uint16_t* Palette(int index) const { return colours.data() + index * 256; }
};

struct DirtyRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct ViewBottomStrip {
    int32_t picture = 0, width = 0, height = 0;
};

// The on-map displays (map/displays): boxes in view pixels.
struct DisplayBox {
    int16_t x = 0, y = 0, width = 0, height = 0;
};
struct MapTimer {
    DisplayBox box{};
    uint8_t running = 0;
    int16_t eventFlag = -1;
    uint32_t reference = 0, elapsed = 0, duration = 0;
};
inline constexpr int MapCounterSlots = 6;
struct MapCounter {
    uint8_t shown = 0;
    uint8_t follow = 0;
    std::array<int16_t, MapCounterSlots> values{-1, -1, -1, -1, -1, -1};
    DisplayBox box{};
};
inline constexpr int InfoBoxLines = 5;
inline constexpr size_t InfoBoxLineSize = 256;
inline constexpr size_t InfoBoxLabelSize = 32;
struct InfoBox {
    uint8_t shown = 0;
    uint16_t id = 0;
    std::array<std::string, InfoBoxLines> lines;  // at most 255 characters each
    std::string label;                            // at most 31 characters
    int16_t labelWidth = 0;
    DisplayBox box{};
    int16_t iconFlag = 0;
    int16_t iconIndex = 0;
};

// A placement footprint: a cell whose row-mask bit is clear belongs to it.
struct PlacementFootprint {
    uint8_t width = 0, height = 0;
    std::array<uint16_t, 16> rowMasks{};
};
// The translucent figure the player is about to place (map/cursor).
struct PlacementGhost {
    uint32_t code = 0;
    uint16_t animation = 0xFFFF;
    int32_t frame = 0, action = 0;
    int32_t placementArgument = 0;
    uint8_t footprintKnown = 0;
    PlacementFootprint footprint{};
    int32_t rightOffset = 0, bottomOffset = 0;
    uint8_t rangeOn = 0;
    int32_t rangeRadius = 0, rangeX = 0, rangeY = 0;
};

// The map view record: one per battle, owned by the map state (GetMapView).
class MapView {
public:
    // Drawing surface while terrain is drawn.
    uint16_t* surfacePixels = nullptr;
    int32_t surfacePitch = 0;

    int16_t tileCount = 0;
    std::array<TileDefinition, MaxTileSlots> tiles{};
    std::array<uint8_t, MaxTileSlots> ownPalette{};    // the slot has a palette set of its own
    std::array<uint8_t, MaxTileSlots> paletteGroup{};  // 0..7

    int32_t bitmapBudget = 0;
    int32_t bitmapBytesInUse = 0;
    uint32_t nextBitmapAgeing = 0;

    uint8_t ready = 0;
    uint8_t mapLoaded = 0;
    uint8_t fullRedraw = 0;
    uint8_t redrawPending = 0;

    int16_t dirtyCount = 0;
    std::array<DirtyRect, DirtyRectCapacity> dirtyRects{};
    std::array<uint8_t, DirtyRectCapacity> dirtyValid{};

    int32_t screenX = 0, screenY = 0, screenWidth = 0, screenHeight = 0;
    int32_t viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    int32_t mapWidth = 0, mapHeight = 0;
    int32_t pendingOriginX = 0, pendingOriginY = 0;
    int32_t originX = 0, originY = 0;
    int32_t viewCellsWide = 0, viewCellsHigh = 0;
    int32_t lastOriginX = -1, lastOriginY = -1;
    int32_t sizeClass = 0;

    uint8_t dragBoxShown = 0;
    int16_t dragBoxX = 0, dragBoxY = 0, dragBoxWidth = 0, dragBoxHeight = 0;

    ViewBottomStrip bottomStrip{};
    int32_t resourceCounterLayout = 4;
    int32_t counterTableWidth = 800;  // the screen width whose counter positions apply
    MapTimer mapTimer{};
    MapCounter mapCounter{};
    InfoBox infoBox{};

    uint8_t ghostShown = 0;  // placement ghost and its last box
    int32_t ghostBoxX = 0, ghostBoxY = 0;
    int16_t ghostBoxWidth = 0, ghostBoxHeight = 0;

    PlacementGhost ghost{};
    PopupDialog* cursorObject = nullptr;

    int16_t tileAnimationOn = 0;
    int16_t tileAnimationPhase = 0;
    uint32_t nextPhaseTime = 0;

    // Terrain drawing: the loaded bitmaps, the palette sets of slots with their own and of the
    // eight shared groups, the pixel layout the palettes are made for, the display mode (1:
    // tile outlines) and whether the last animation step moved the common cycle on.
    std::array<std::unique_ptr<TileBitmap>, MaxTileSlots> tileBitmaps;
    std::array<std::unique_ptr<ShadedPaletteSet>, MaxTileSlots> ownPaletteSets;
    std::array<std::unique_ptr<ShadedPaletteSet>, 8> sharedPaletteSets;
    uint8_t pixelFormat555 = 0;
    uint8_t terrainDisplayMode = 0;

    // Grid layers: [0] base, [1] overlay; entry column x 32 + row.
    std::array<std::array<GridEntry, GridSquares * GridSquares>, 2> grid{};
};

// --- Life of the record -----------------------------------------------------------------------
// The map view of the running battle (or editor), null when there is none.
MapView* GetMapView();
// Frees a previous view, then creates and initialises a new one; the new view (not ready when
// its tile table is empty or the map size is refused: see GetMapViewError).
MapView* CreateMapView(int screenX, int screenY, int screenWidth, int screenHeight, int viewX,
                       int viewY, int viewWidth, int viewHeight, int mapWidth, int mapHeight);
// Initialises a record. A map wider or higher than MaxMapCells (or below 1) is refused: the
// record stays not ready and the error text says why.
void InitMapView(MapView* view, int screenX, int screenY, int screenWidth, int screenHeight,
                 int viewX, int viewY, int viewWidth, int viewHeight, int mapWidth, int mapHeight);
void FreeMapView(MapView* view);
// Frees and deletes the map state's view.
void DeleteMapView();
// Frees and deletes the battle's view when there is one.
inline void DiscardMapView() {
    if (MapView* view = GetMapView()) {
        FreeMapView(view);
        DeleteMapView();
    }
}
bool IsMapViewReady(const MapView* view);
bool IsMapLoaded(const MapView* view);
// The last error of the map view (size refused, a tile that failed to load, a bad chunk).
const std::string& GetMapViewError();

// --- Tile table --------------------------------------------------------------------------------
bool LoadTileTable(MapView* view);
bool LoadTileDefinition(MapView* view, const std::string& name, int16_t slot, uint8_t ownPalette,
                        int16_t sharedPalette);
void ResetTileBitmaps(MapView* view, int32_t budget);
uint16_t FindTileByCode(const MapView* view, uint32_t code);
uint8_t GetTileFootprint(const MapView* view, int slot);

// --- Grid --------------------------------------------------------------------------------------
bool SetMapTile(MapView* view, int x, int y, int slot);
int ResetMapGrid(MapView* view);
bool LoadGridTileBitmaps(MapView* view);

// --- Cell queries (negative x or y answers 0; cells outside the grid answer 0) -------------
uint8_t GetCellTerrainKind(const MapView* view, int x, int y);
uint8_t GetCellPassability(const MapView* view, int x, int y);
uint8_t GetCellHeight(const MapView* view, int x, int y);
// The height of the base layer's tile alone (the overlay is not consulted).
uint8_t GetBaseCellHeight(const MapView* view, int x, int y);
// GetBaseCellHeight of the cells (x, 0) to (x, count - 1), read a square at a time.
void GetBaseColumnHeights(const MapView* view, int x, int count, uint8_t* out);
uint32_t GetBaseTileCode(const MapView* view, int x, int y);
uint16_t GetBaseTileIndex(const MapView* view, int x, int y);
uint16_t GetOverlayTileIndex(const MapView* view, int x, int y);
uint8_t GetBaseTilePart(const MapView* view, int x, int y);
uint8_t GetOverlayTilePart(const MapView* view, int x, int y);

// --- Map size ----------------------------------------------------------------------------------
inline constexpr size_t ScenarioHeaderMapWidthOffset = 76;
inline constexpr size_t ScenarioHeaderMapHeightOffset = 80;
// Takes the map size from a scenario header. False (size unchanged, error text set) when the
// header is too short or a side is below 1 or above MaxMapCells.
bool SetMapSize(MapView* view, const uint8_t* header, size_t headerSize);
// Writes the map size into the header's two fields; false when the header is too short.
bool StoreMapSizeInHeader(const MapView* view, uint8_t* header, size_t headerSize);
int32_t GetMapWidth(const MapView* view);
int32_t GetMapHeight(const MapView* view);
// Square rows and columns that the map uses.
int MapSquareRows(const MapView* view);
int MapSquareColumns(const MapView* view);

// --- Map chunk ---------------------------------------------------------------------------------
// Appends the "MAPH" chunk: tag, size field (8 + one layer, as stored files have it), then the
// base and the overlay layer square row by square row.
void WriteMapChunk(const MapView* view, tess::bytes::ByteWriter& writer);
// Reads the body of a "MAPH" chunk (both layers, length from the map size) into the grid.
// Every slot is checked against the tile table (the overlay may be empty), every part, frame
// count and footprint against its range; on an error nothing changes and the error names the
// field and offset.
bool ReadMapChunkBody(MapView* view, tess::bytes::ByteReader& reader);

// --- Team colour ramps -------------------------------------------------------------------------
inline constexpr int TeamRampCount = 8;
inline constexpr int TeamRampShades = 15;
// Builds the ramps once per program run (the first view does it).
void BuildTeamColourRamps(bool pixelFormat555);
const std::array<uint16_t, TeamRampCount * TeamRampShades>& GetTeamColourRamps();
