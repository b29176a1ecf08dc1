// The battle map's view record: the ground's view record (terrain/grid/terrain_view.h: tiles,
// grid layers, cell queries, map size and the view's frame) with what the drawing keeps besides:
// the tile bitmaps and palettes, the redraw list, the on-map displays, the placement ghost and
// the cursor object; the map grid's "MAPH" chunk and the team colour ramps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/state/map_state.h"
#include "platform/bytes/bytes.h"
#include "terrain/grid/terrain_view.h"
#include "world/objects/object_map_links.h"

class PopupDialog;

inline constexpr int DirtyRectCapacity = 100;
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

// The translucent figure the player is about to place (map/cursor).
struct PlacementGhost {
    uint32_t code = 0;
    uint16_t animation = 0xFFFF;
    int32_t frame = 0, action = 0;
    int32_t placementArgument = 0;
    // The unit that is to put the building up (its id on the placement argument's side), -1 for
    // none: the ghost then tests the site as that unit's construction will.
    int32_t placerId = -1;
    uint8_t footprintKnown = 0;
    PlacementFootprint footprint{};
    int32_t rightOffset = 0, bottomOffset = 0;
    uint8_t rangeOn = 0;
    int32_t rangeRadius = 0, rangeX = 0, rangeY = 0;
};

// The map view record: one per battle, owned by the terrain state (GetMapView).
class MapView : public TerrainView {
public:
    // Drawing surface while terrain is drawn.
    uint16_t* surfacePixels = nullptr;
    int32_t surfacePitch = 0;

    int32_t bitmapBudget = 0;
    int32_t bitmapBytesInUse = 0;
    uint32_t nextBitmapAgeing = 0;

    uint8_t fullRedraw = 0;
    uint8_t redrawPending = 0;

    int16_t dirtyCount = 0;
    std::array<DirtyRect, DirtyRectCapacity> dirtyRects{};
    std::array<uint8_t, DirtyRectCapacity> dirtyValid{};

    // The origin the last frame was drawn at.
    int32_t lastOriginX = -1, lastOriginY = -1;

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
    // The pixels the ghost's footprint outline last covered (view pixels; empty without one):
    // they reach beyond the figure's box and are drawn again like it.
    DirtyRect ghostOutline{};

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

// --- Tile table --------------------------------------------------------------------------------
bool LoadTileTable(MapView* view);
void ResetTileBitmaps(MapView* view, int32_t budget);

// --- Grid --------------------------------------------------------------------------------------
bool SetMapTile(MapView* view, int x, int y, int slot);
int ResetMapGrid(MapView* view);
bool LoadGridTileBitmaps(MapView* view);

// --- Map chunk ---------------------------------------------------------------------------------
// Appends the "MAPH" chunk: tag, size field (8 + one layer, as stored files have it), then the
// base and the overlay layer square row by square row.
void WriteMapChunk(const MapView* view, tess::bytes::ByteWriter& writer);
// Reads the body of a "MAPH" chunk (both layers, length from the map size) into the grid.
// Every slot is checked against the tile table (the overlay may be empty), every part, frame
// count and footprint against its range; on an error nothing changes and the error names the
// field and offset.
bool ReadMapChunkBody(MapView* view, tess::bytes::ByteReader& reader);
// The same checks without a view: whether a map chunk body of `rows` x `columns` squares would
// be taken by a tile table of `tileCount` slots (the reader's error says why not).
bool CheckMapChunkBody(tess::bytes::ByteReader& reader, int rows, int columns, int tileCount);

// --- Team colour ramps (TeamRampCount x TeamRampShades: map/state/map_state.h) -----------------
// Builds the ramps once per program run (the first view does it).
void BuildTeamColourRamps(bool pixelFormat555);
const std::array<uint16_t, TeamRampCount * TeamRampShades>& GetTeamColourRamps();
// Hands the ramps to the sprite drawing: ramp r becomes team r's colours, which a figure or
// building drawn for a side of colour r puts on its side-coloured pixels.
void FillTeamColourTable();
