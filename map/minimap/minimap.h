// The small map: the whole battle map in 128 x 128 pixels, built from layer pictures of the
// catalogue (terrain colours, the view rectangle, unit and building markers, feature icons, the
// shroud and the fog, and three layers of the scenario editor). Every layer but the terrain starts
// as a copy of the blank picture 108, which holds only the transparent key colour and stays
// locked while the minimap is loaded, so that the layers can be drawn over one another; the
// control panel and the editor decide when a layer is redrawn and compose them on the screen.
//
// Pixel p of a row shows cell p x width / 128 and row q cell q x height / 128; a cell's marker
// goes to pixel (x x 128 / width, y x 128 / height). On the four square map sizes (64, 128, 192,
// 256) this is the size-class sampling: 2 x 2 pixels a cell, one pixel, two cells of every three,
// every second cell. Other sizes (a map is at most 256 cells a side) are scaled the same way
// on each axis, as the minimap's mouse input reads them, and never leave the picture.
//
// The layers are drawn by whichever thread composes the panel; callers on the main thread hold
// the display lock (the control panel's PanelWorldLock) around them.
#pragma once

#include <array>
#include <cstdint>

class MapSprite;

namespace tess::bytes {
class ByteWriter;
}

inline constexpr int MinimapSide = 128;
inline constexpr int32_t MinimapLayerBytes = MinimapSide * MinimapSide * 2;

// The layer pictures.
inline constexpr int32_t MinimapTerrainPicture = 94;
inline constexpr int32_t MinimapViewRectPicture = 95;
inline constexpr int32_t MinimapUnitPicture = 96;
inline constexpr int32_t MinimapBuildingPicture = 97;
inline constexpr int32_t MinimapFeaturePicture = 98;
inline constexpr int32_t MinimapEditorLayerCPicture = 105;
inline constexpr int32_t MinimapShroudPicture = 106;
inline constexpr int32_t MinimapFogPicture = 107;
inline constexpr int32_t MinimapBlankPicture = 108;
inline constexpr int32_t MinimapOverlayLayerPicture = 110;
inline constexpr int32_t MinimapEditorLayerAPicture = 282;
inline constexpr int32_t MinimapEditorLayerBPicture = 515;
// Feature icons: 5 x 5 for feature classes 1-6, 10 x 8 for classes 10-13.
inline constexpr int32_t MinimapSmallIconPicture = 633;
inline constexpr int32_t MinimapLargeIconPicture = 632;
// The 128 x 128 picture the scenario preview is composed in.
inline constexpr int32_t ScenarioPreviewPicture = 430;

// The twelve pictures in the order they are loaded and released.
inline constexpr std::array<int32_t, 12> MinimapPictures = {
    MinimapTerrainPicture,      MinimapViewRectPicture,     MinimapBuildingPicture,
    MinimapUnitPicture,         MinimapFeaturePicture,      MinimapEditorLayerCPicture,
    MinimapShroudPicture,       MinimapFogPicture,          MinimapBlankPicture,
    MinimapOverlayLayerPicture, MinimapEditorLayerAPicture, MinimapEditorLayerBPicture};

inline constexpr int SideColourCount = 7;  // colour indices 0-5 and 6 for the neutral side

// The minimap's colours in the display's pixel format.
struct MinimapColours {
    uint16_t key = 0;
    uint16_t viewFrame = 0;
    uint16_t shroud = 0;
    uint16_t questBuilding = 0;
    // Fighting buildings: melee, ranged, third and fourth combat value.
    std::array<uint16_t, 4> fighting{};
    uint16_t editorA = 0;
    uint16_t editorB = 0;
    // Set B is the normal marker colour, set A the alternative one.
    std::array<uint16_t, SideColourCount> setA{};
    std::array<uint16_t, SideColourCount> setB{};
};
MinimapColours MinimapColoursFor(bool is555);

struct MinimapState {
    uint8_t loaded = 0;
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t sizeClass = 0;
    int32_t mapSize = 64;  // the size class's side: 64, 128, 192 or 256
    // The cells the pixels scale by: the battle map's size, or the size class's without a map.
    int32_t cellsWide = 64;
    int32_t cellsHigh = 64;
    // Picture 108's pixels while it is locked, and its pitch in bytes.
    const uint8_t* blank = nullptr;
    int32_t blankPitch = 0;
    int32_t layerBytes = MinimapLayerBytes;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    bool is555 = false;
    MinimapColours colours;
};
MinimapState& GetMinimapState();

// The size of the view rectangle in minimap pixels for a screen width (800, 1024, 1280, 1600;
// any other width as 800) and a map: the table of the four square sizes, otherwise the 128-cell
// size scaled by each side.
void MinimapViewRectSize(int screenWidth, int cellsWide, int cellsHigh, int& width, int& height);

// Loads the twelve pictures (false at the first that fails or is smaller than 128 x 128), locks
// picture 108 as the blank layer, clears every layer but the terrain to it, and sets the size
// class, the colours and the screen position. True at once when already loaded.
bool InitMinimap(int sizeClass, int screenX, int screenY);
void SetMinimapColours();
// Unlocks picture 108 and, when loaded, releases the twelve pictures.
bool FreeMinimapPictures();
// Marks the minimap's 128 x 128 screen rectangle for redraw.
void InvalidateMinimap();

// The average colour of a cell's terrain (base tile, then the overlay tile with its see-through
// pixels), or -1 when a tile has no bitmap.
int32_t GetCellMinimapColour(int x, int y);

// Redraws the terrain of a cell rectangle (-1 in any value: the whole map); nothing when the
// draw flag is 0.
bool DrawMinimapTerrain(int drawFlag, int x, int y, int width, int height);
// The view rectangle centred on a cell, kept inside the picture.
bool DrawMinimapViewRect(int centreX, int centreY);
// Where the frame lands for a centre cell (exposed for its tests).
void MinimapViewRectPlace(int centreX, int centreY, int& left, int& top);
bool DrawMinimapUnitMarkers();
// Nothing when the flag is non-zero. Draws the sightings UpdateMinimapBuildingSightings took.
bool DrawMinimapBuildingMarkers(int flag);
// Main thread, before the building layer is drawn: a building seen now (or the local side's own)
// records its owner as the one last seen and its sprite as discovered. The drawing only reads
// these, since it runs on the render thread.
void UpdateMinimapBuildingSightings();
bool RedrawMinimapFeatures();
// The editor's layers: A the event-position markers (null entries skipped), B the site markers,
// C the start markers of the sides (index = side).
bool DrawMinimapEventMarkers(const MapSprite* const* markers, int count);
bool DrawMinimapSiteMarkers();
bool DrawMinimapStartMarkers(const MapSprite* const* markers, int count);
bool DrawMinimapShroud();
bool DrawMinimapFog();

// --- The scenario preview ------------------------------------------------------------------
inline constexpr uint32_t ScenarioPreviewChunkSize = 8 + MinimapSide * MinimapSide * 3;
static_assert(ScenarioPreviewChunkSize == 49160);
// Composes the terrain layer with the feature icons over it in picture 430 and appends the
// "SM24" chunk. False when the minimap is not loaded or picture 430 cannot be loaded; true with
// nothing written when the picture cannot be locked.
bool RenderScenarioPreview(tess::bytes::ByteWriter& file);
// A preview pixel (blue, green, red) from and to a display colour.
void PreviewPixelFromColour(uint16_t colour, bool is555, uint8_t bgr[3]);
uint16_t PreviewPixelToColour(const uint8_t bgr[3], bool is555);
