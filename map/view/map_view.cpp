// The map view record, tile table, grid layers, cell queries, map size and map chunk.

#include "map/view/map_view.h"

#include <algorithm>
#include <cctype>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/memory_budget.h"
#include "map/displays/on_map_displays.h"
#include "map/requests/cursor_object.h"
#include "map/state/map_state.h"
#include "map/terrain/tile_bitmaps.h"
#include "platform/clock/clock.h"
#include "records/loading_progress.h"
#include "terrain/terrain_state.h"
#include "world/objects/object_map_links.h"
#include "world/types/terrain_tables.h"

namespace {

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

void SetError(std::string text) {
    SetMapViewError(std::move(text));
}

// Looks at bits 8 to 15 of the code, in either letter case: an 'O' there sends the tile to the
// overlay layer (grid[1]), anything else to the base layer. The cast to unsigned char is needed
// because std::toupper is undefined for negative values.
bool IsOverlayCode(uint32_t code) {
    const char second = static_cast<char>((code >> 8) & 0xFF);
    return std::toupper(static_cast<unsigned char>(second)) == 'O';
}

bool IsRemoveCode(uint32_t code) {
    return tess::bytes::EqualsNoCase(tess::bytes::FourCCText(code), "TOXX");
}

// Frees every loaded bitmap; with `palettes` also the palette sets, which are otherwise kept
// for the life of the view (the slots' own-palette flags stay as the tile table set them).
void FreeTileResources(MapView* view, bool palettes) {
    // Covers all MaxTileSlots rather than tileCount, so the clean-up does not depend on how many
    // tiles the present table holds.
    for (int i = 0; i < MaxTileSlots; ++i) {
        view->tiles[i].bitmapLoaded = 0;
        view->tileBitmaps[i].reset();
        if (palettes) view->ownPaletteSets[i].reset();
    }
    if (palettes) {
        for (auto& set : view->sharedPaletteSets) set.reset();
    }
    // The byte count has to drop together with the bitmaps; otherwise memory already given back
    // would still count against the budget.
    view->bitmapBytesInUse = 0;
}

// Reads the 12 bytes of one entry: a 16-bit slot, six single bytes and a 32-bit time. Order and
// widths must mirror WriteGridEntry, since the chunk holds no field tags. The names given to the
// reader are for its error text.
void ReadGridEntry(ByteReader& r, GridEntry& e) {
    e.slot = r.I16("grid entry slot");
    e.part = r.U8("grid entry part");
    e.animated = r.U8("grid entry animated flag");
    e.frame = r.U8("grid entry frame");
    e.frameCount = r.U8("grid entry frame count");
    e.reserved = r.U8("grid entry reserved");
    e.footprint = r.U8("grid entry footprint");
    e.nextFrameTime = r.U32("grid entry next frame time");
}

void WriteGridEntry(ByteWriter& w, const GridEntry& e) {
    w.I16(e.slot);
    w.U8(e.part);
    w.U8(e.animated);
    w.U8(e.frame);
    w.U8(e.frameCount);
    w.U8(e.reserved);
    w.U8(e.footprint);
    w.U32(e.nextFrameTime);
}

}  // namespace

MapView* GetMapView() {
    // Only CreateMapView (and the tests' own set-ups, with a MapView too) put a view there.
    return static_cast<MapView*>(GetTerrainView());
}

MapView* CreateMapView(int screenX, int screenY, int screenWidth, int screenHeight, int viewX,
                       int viewY, int viewWidth, int viewHeight, int mapWidth, int mapHeight) {
    // The old view goes first, while the state still points to it, so that its cursor object is
    // destroyed along with its bitmaps.
    DeleteMapView();
    auto view = std::make_unique<MapView>();
    MapView* made = view.get();
    // The terrain state takes ownership before InitMapView runs, so GetMapView already finds the
    // new view during the set-up. The raw pointer returned stays valid only until the view is
    // deleted.
    GetTerrainState().view = std::move(view);
    InitMapView(made, screenX, screenY, screenWidth, screenHeight, viewX, viewY, viewWidth,
                viewHeight, mapWidth, mapHeight);
    return made;
}

// Sets the frame and drawing state first, then checks the map size and loads the tile table;
// `ready` is set only after both succeed, so an early return leaves it 0. Assigning a fresh record
// releases bitmaps and palettes but merely forgets the raw cursorObject pointer, so a record
// already in use must pass through FreeMapView first.
void InitMapView(MapView* view, int screenX, int screenY, int screenWidth, int screenHeight,
                 int viewX, int viewY, int viewWidth, int viewHeight, int mapWidth, int mapHeight) {
    if (view == nullptr) return;
    *view = MapView{};
    view->screenX = screenX;
    view->screenY = screenY;
    view->screenWidth = screenWidth;
    view->screenHeight = screenHeight;
    view->viewX = viewX;
    view->viewY = viewY;
    view->viewWidth = viewWidth;
    view->viewHeight = viewHeight;
    // Slot -1 marks an empty overlay square. Slot 0 would not do, as it is a real tile.
    for (auto& e : view->grid[1]) e.slot = -1;
    view->fullRedraw = 1;
    // A negative last origin tells ScrollMapView that there is no earlier picture to shift, which
    // makes it ask for a full redraw.
    view->lastOriginX = -1;
    view->lastOriginY = -1;
    InitOnMapDisplays(view);
    view->pixelFormat555 = IsPixelFormat555() ? 1 : 0;
    view->nextBitmapAgeing = tess::clock::TimeGetTime() + 10000;
    if (mapWidth < 1 || mapHeight < 1 || mapWidth > MaxMapCells || mapHeight > MaxMapCells) {
        SetError("map view: a map of " + std::to_string(mapWidth) + " x " +
                 std::to_string(mapHeight) + " cells is refused: each side must be 1 to " +
                 std::to_string(MaxMapCells) + " cells");
        return;
    }
    view->mapWidth = mapWidth;
    view->mapHeight = mapHeight;
    // The ramps must exist before FillTeamColourTable, which only copies them. The ramps are built
    // once, but the copy is made for every view that gets this far.
    BuildTeamColourRamps(IsPixelFormat555());
    FillTeamColourTable();
    if (!LoadTileTable(view)) return;
    ResetTileBitmaps(view, GetMapBitmapBudget());
    view->ready = 1;
    view->tileAnimationOn = 1;
    view->tileAnimationPhase = 0;
    view->nextPhaseTime = 0;
    // Cells are 32 by 24 pixels. A view 800 wide gives 769 / 32 = 24, plus 1 = 25 columns; one 600
    // high gives 577 / 24 = 24, plus 1 = 25 rows. Up to 30 extra pixels in width add no further
    // column.
    view->viewCellsWide = (viewWidth - 31) / 32 + 1;
    view->viewCellsHigh = (viewHeight - 23) / 24 + 1;
}

// Must stand being called twice on one view: DiscardMapView frees the view and then DeleteMapView
// frees it again. The second call finds no bitmaps and a null cursorObject, which is still handed
// to `destroy`, so that function has to accept null.
void FreeMapView(MapView* view) {
    if (view == nullptr) return;
    view->ready = 0;
    // The slot owns its popup dialog: the end of the battle destroys it.
    PopupDialog* object = view->cursorObject;
    // Cleared before the dialog is destroyed, so code reached from `destroy` cannot find the dying
    // dialog through the view.
    view->cursorObject = nullptr;
    if (auto destroy = GetCursorObjectDialog().destroy) destroy(object);
    FreeTileResources(view, true);
}

void DeleteMapView() {
    auto& state = GetTerrainState();
    if (state.view) FreeMapView(static_cast<MapView*>(state.view.get()));
    state.view.reset();
}

// Clears the definitions and palette assignments, then lets LoadTerrainCfg fill them. This also
// clears each slot's bitmapLoaded flag but leaves the tileBitmaps alone, so loaded bitmaps should
// be freed beforehand, as ResetMapGrid does.
bool LoadTileTable(MapView* view) {
    view->tileCount = 0;
    for (auto& t : view->tiles) t = TileDefinition{};
    view->ownPalette.fill(0);
    view->paletteGroup.fill(0);
    ReportLoadingProgress(10);
    const int count = LoadTerrainCfg(view);
    view->tileCount = static_cast<int16_t>(std::clamp(count, 0, MaxTileSlots));
    // The general message is set only when no error text is present, so a more exact reason from
    // the loader is kept.
    if (view->tileCount <= 0 && GetMapViewError().empty()) {
        SetError("map view: the terrain table holds no tiles");
    }
    return view->tileCount > 0;
}

// Drops the pixels but keeps the palette sets, which need not be built again when a bitmap is next
// loaded under the new budget.
void ResetTileBitmaps(MapView* view, int32_t budget) {
    view->bitmapBudget = budget;
    FreeTileResources(view, false);
}

// Takes a position in cells and writes whole squares, in the layer chosen by the tile's code. The
// limits are those of the grid array, not of the map size. The result is true on every path,
// ignored input included, so it does not tell whether a tile was placed.
bool SetMapTile(MapView* view, int x, int y, int slot) {
    if (view == nullptr) return true;
    if (x < 0 || y < 0 || slot < 0 || slot >= MaxTileSlots) return true;
    const int column = x / CellsPerSquare;
    const int row = y / CellsPerSquare;
    if (column >= GridSquares || row >= GridSquares) return true;
    const TileDefinition& tile = view->tiles[slot];
    const int layer = IsOverlayCode(tile.code) ? 1 : 0;
    auto& grid = view->grid[layer];
    view->fullRedraw = 1;
    // Only the addressed square is emptied; the neighbouring squares of a larger tile keep their
    // entries.
    if (IsRemoveCode(tile.code)) {
        grid[SquareIndex(column, row)].slot = -1;
        return true;
    }
    // Squares past the grid's edge are skipped, so a large tile in the last row or column is cut
    // off instead of writing outside the array. The tile's animation data is copied into the
    // entry, and its animation starts again at frame 0.
    auto fill = [&](int c, int r, uint8_t part) {
        if (c >= GridSquares || r >= GridSquares) return;
        GridEntry& e = grid[SquareIndex(c, r)];
        e.slot = static_cast<int16_t>(slot);
        e.part = part;
        e.animated = tile.animated;
        e.frameCount = tile.frameCount;
        e.footprint = tile.footprint;
        e.frame = 0;
        e.nextFrameTime = 0;
    };
    fill(column, row, 0);
    // In the part number, 1 stands for the right square and 2 for the lower one. Footprint 2 is
    // two squares wide (parts 0 and 1), footprint 3 two squares high (parts 0 and 2), and any
    // value other than 0, 2 or 3 fills the two by two block with parts 0 to 3.
    switch (tile.footprint) {
        case 0:
            break;
        case 2:
            fill(column + 1, row, 1);
            break;
        case 3:
            fill(column, row + 1, 2);
            break;
        default:
            fill(column + 1, row, 1);
            fill(column, row + 1, 2);
            fill(column + 1, row + 1, 3);
            break;
    }
    return true;
}

// Puts slot 0 on every base square and empties the overlay. The order matters: bitmaps and
// palettes made from the old table are freed before it is reloaded, and LoadGridTileBitmaps comes
// last because it copies frame counts and animation flags from the new table into the base
// entries.
int ResetMapGrid(MapView* view) {
    if (view == nullptr) return 0;
    for (int layer = 0; layer < 2; ++layer) {
        for (GridEntry& e : view->grid[layer]) {
            e = GridEntry{};
            e.slot = layer == 0 ? 0 : -1;
            e.frameCount = 1;
        }
    }
    view->mapLoaded = 1;
    view->fullRedraw = 1;
    FreeTileResources(view, true);
    LoadTileTable(view);
    LoadGridTileBitmaps(view);
    return 0;
}

// Walks only the squares inside the map. Besides loading bitmaps it overwrites each valid base
// entry's frame count, animation flag, frame and time from the tile table; overlay entries keep
// their own values.
bool LoadGridTileBitmaps(MapView* view) {
    if (view == nullptr) return true;
    // A bitmap that cannot be loaded now is tried again when its square is drawn.
    for (int row = 0; row < MapSquareRows(view); ++row) {
        for (int column = 0; column < MapSquareColumns(view); ++column) {
            GridEntry& base = view->grid[0][SquareIndex(column, row)];
            const GridEntry& over = view->grid[1][SquareIndex(column, row)];
            if (base.slot < 0 || base.slot >= MaxTileSlots) continue;
            LoadTileBitmap(view, base.slot);
            if (over.slot >= 0 && over.slot < MaxTileSlots) LoadTileBitmap(view, over.slot);
            const TileDefinition& tile = view->tiles[base.slot];
            base.frameCount = tile.frameCount;
            base.animated = tile.animated;
            base.frame = 0;
            base.nextFrameTime = 0;
        }
    }
    return true;
}

void WriteMapChunk(const MapView* view, ByteWriter& w) {
    const int rows = MapSquareRows(view);
    const int columns = MapSquareColumns(view);
    w.U32(tess::bytes::FourCC("MAPH"));
    // The size field counts the header and one layer although both are written: stored files
    // have it so, and readers take the length from the map size.
    w.U32(static_cast<uint32_t>(rows * columns * GridEntrySize + 8));
    // No coordinates are stored: an entry's place in the sequence alone gives its layer, row and
    // column, so ReadGridLayers has to loop in the same order.
    for (int layer = 0; layer < 2; ++layer) {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                WriteGridEntry(w, view->grid[layer][SquareIndex(column, row)]);
            }
        }
    }
}

namespace {

// Reads both layers of a map chunk body, checking every entry; `grid` (may be null) receives them.
bool ReadGridLayers(ByteReader& r, int rows, int columns, int tileCount,
                    std::array<std::array<GridEntry, GridSquares * GridSquares>, 2>* grid) {
    // Checked before any entry is read, because SquareIndex would otherwise lead outside the fixed
    // grid array.
    if (rows > GridSquares || columns > GridSquares) {
        r.Fail("MAPH", "map size does not fit the grid");
        return false;
    }
    for (int layer = 0; layer < 2; ++layer) {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // Remembered so that a refused entry can be reported at its own start; by then the
                // reader already stands behind it.
                const size_t at = r.Offset();
                GridEntry e;
                ReadGridEntry(r, e);
                if (!r.Ok()) return false;
                // Only the overlay may be empty. Such an entry skips the slot check, but its part,
                // frame count and footprint must still be in range.
                const bool emptyOverlay = layer == 1 && e.slot == -1;
                std::string bad;
                if (!emptyOverlay && (e.slot < 0 || e.slot >= tileCount)) {
                    bad = "tile slot " + std::to_string(e.slot) + " is not in the tile table";
                } else if (e.part > 3) {
                    bad = "part " + std::to_string(e.part) + " is not 0 to 3";
                } else if (e.frameCount > TileAnimationFrames) {
                    bad = "frame count " + std::to_string(e.frameCount) + " is above 9";
                } else if (e.footprint > 3) {
                    bad = "footprint " + std::to_string(e.footprint) + " is not 0 to 3";
                }
                if (!bad.empty()) {
                    r.Seek(at, "grid entry");
                    r.Fail(layer == 0 ? "base grid entry" : "overlay grid entry", bad);
                    return false;
                }
                // A frame beyond the count is corrected, not refused: frame 5 of 4 becomes 0. With
                // a count of 0 there is no range to test, so the frame stays as read.
                if (e.frameCount != 0 && e.frame >= e.frameCount) e.frame = 0;
                if (grid) (*grid)[layer][SquareIndex(column, row)] = e;
            }
        }
    }
    return true;
}

}  // namespace

bool CheckMapChunkBody(ByteReader& r, int rows, int columns, int tileCount) {
    return ReadGridLayers(r, rows, columns, tileCount, nullptr);
}

bool ReadMapChunkBody(MapView* view, ByteReader& r) {
    if (view == nullptr) return false;
    // Works on a copy, so an error in the very last entry still leaves the view's grid untouched.
    // Squares outside the map keep their present entries, as the chunk does not cover them.
    auto grid = view->grid;
    if (!ReadGridLayers(r, MapSquareRows(view), MapSquareColumns(view), view->tileCount, &grid)) {
        SetError(r.Error());
        return false;
    }
    view->grid = grid;
    LoadGridTileBitmaps(view);
    return true;
}

void BuildTeamColourRamps(bool pixelFormat555) {
    auto& state = GetMapState();
    // The first call fixes the pixel layout; a later call with the other layout changes nothing.
    if (state.teamRampsBuilt) return;
    state.teamRampsBuilt = true;
    for (int r = 0; r < TeamRampCount; ++r) {
        for (int i = 0; i < TeamRampShades; ++i) {
            int red = 0, green = 0, blue = 0;
            switch (r) {
                case 0:
                    red = 40 + 7 * i;
                    green = 3 * i;
                    blue = 3 * i;
                    break;
                case 1:
                    red = 3 * i;
                    green = 20 + 4 * i;
                    blue = 50 + 7 * i;
                    break;
                case 2:
                    red = 2 * i;
                    green = 40 + 7 * i;
                    blue = 3 * i;
                    break;
                case 3:
                    red = 40 + 6 * i;
                    green = 3 + 3 * i;
                    blue = 40 + 6 * i;
                    break;
                case 4:
                    red = 5 * i;
                    green = 5 * i;
                    blue = 5 * i;
                    break;
                case 5:
                    red = 50 + 6 * i;
                    green = 40 + 5 * i;
                    blue = 0;
                    break;
                case 6:
                    red = green = blue = 40 + 4 * i;
                    break;
                default:
                    red = green = 60 + 11 * i;
                    blue = 0;
                    break;
            }
            uint16_t packed;
            // Channels are not clamped, so they must stay at or below 255: the steepest ramp, 60 +
            // 11 * i, reaches 258 at i = 18 and would spill into the neighbouring bits. For ramp
            // 0, shade 0 (red 40), 40 >> 3 = 5 gives 0x9400 in the 555 layout, whose top bit is
            // set on purpose, and 0x2800 in 565.
            if (pixelFormat555) {
                packed = static_cast<uint16_t>(0x8000 | ((red >> 3) << 10) | ((green >> 3) << 5) |
                                               (blue >> 3));
            } else {
                packed =
                    static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
            }
            state.teamRamps[r * TeamRampShades + i] = packed;
        }
    }
}

const std::array<uint16_t, TeamRampCount * TeamRampShades>& GetTeamColourRamps() {
    return GetMapState().teamRamps;
}

void FillTeamColourTable() {
    // The copy below relies on both layouts having equal sizes, so changing one constant alone
    // stops the build.
    static_assert(TeamRampCount == TeamCount && TeamRampShades == TeamColourCount);
    const auto& ramps = GetMapState().teamRamps;
    TeamColourTable& table = GetTeamColourTable();
    for (int r = 0; r < TeamRampCount; ++r)
        for (int i = 0; i < TeamRampShades; ++i)
            table[static_cast<size_t>(r)][static_cast<size_t>(i)] =
                ramps[static_cast<size_t>(r * TeamRampShades + i)];
}
