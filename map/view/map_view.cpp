// The map view record, tile table, grid layers, cell queries, map size and map chunk.

#include "map/view/map_view.h"

#include <algorithm>
#include <cctype>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "map/displays/on_map_displays.h"
#include "map/map_links.h"
#include "map/map_state.h"
#include "map/terrain/tile_bitmaps.h"
#include "platform/clock/clock.h"
#include "records/loading_progress.h"
#include "scenario/not_yet_built.h"
#include "world/types/terrain_tables.h"

namespace {

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

void SetError(std::string text) {
    GetMapState().lastError = std::move(text);
}

bool IsOverlayCode(uint32_t code) {
    const char second = static_cast<char>((code >> 8) & 0xFF);
    return std::toupper(static_cast<unsigned char>(second)) == 'O';
}

bool IsRemoveCode(uint32_t code) {
    return tess::bytes::EqualsNoCase(tess::bytes::FourCCText(code), "TOXX");
}

int SquareIndex(int column, int row) {
    return column * GridSquares + row;
}

// The tile cell that a map cell shows through a grid entry, or null.
const TileCell* EntryCell(const MapView* view, const GridEntry& entry, int x, int y) {
    if (entry.slot < 0 || entry.slot >= MaxTileSlots) return nullptr;
    const int column = x % CellsPerSquare + ((entry.part == 1 || entry.part == 3) ? 10 : 0);
    const int row = y % CellsPerSquare + ((entry.part == 2 || entry.part == 3) ? 10 : 0);
    return &view->tiles[entry.slot].cells[column * TileCellsPerSide + row];
}

// The cell that answers the queries: the overlay's unless it is empty or see-through.
const TileCell* AnsweringCell(const MapView* view, int x, int y) {
    if (view == nullptr || x < 0 || y < 0 || x >= GridSquares * CellsPerSquare ||
        y >= GridSquares * CellsPerSquare) {
        return nullptr;
    }
    const int square = SquareIndex(x / CellsPerSquare, y / CellsPerSquare);
    const TileCell* over = EntryCell(view, view->grid[1][square], x, y);
    if (over != nullptr && over->kind != SeeThroughKind) return over;
    return EntryCell(view, view->grid[0][square], x, y);
}

const GridEntry* CellEntry(const MapView* view, int layer, int x, int y) {
    if (view == nullptr || x < 0 || y < 0 || x >= GridSquares * CellsPerSquare ||
        y >= GridSquares * CellsPerSquare) {
        return nullptr;
    }
    return &view->grid[layer][SquareIndex(x / CellsPerSquare, y / CellsPerSquare)];
}

// Frees every loaded bitmap; with `palettes` also the palette sets, which are otherwise kept
// for the life of the view (the slots' own-palette flags stay as the tile table set them).
void FreeTileResources(MapView* view, bool palettes) {
    for (int i = 0; i < MaxTileSlots; ++i) {
        view->tiles[i].bitmapLoaded = 0;
        view->tileBitmaps[i].reset();
        if (palettes) view->ownPaletteSets[i].reset();
    }
    if (palettes) {
        for (auto& set : view->sharedPaletteSets) set.reset();
    }
    view->bitmapBytesInUse = 0;
}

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

bool ParseTileDefinition(ByteReader& r, TileDefinition& out) {
    if (r.Remaining() != TileDefinitionSize) {
        r.Fail("tile definition",
               "a tile must be exactly 1652 bytes, found " + std::to_string(r.Remaining()));
        return false;
    }
    TileDefinition t;
    t.code = r.U32("code");
    for (TileCell& c : t.cells) {
        c.height = r.U8("cell height");
        c.kind = r.U8("cell terrain kind");
        c.passability = r.U8("cell passability");
        c.reserved = r.U8("cell reserved");
    }
    r.U8("bitmap loaded flag");
    t.animated = r.U8("animated flag");
    t.frameCount = r.U8("frame count");
    t.footprint = r.U8("footprint");
    r.U16("bitmap age");
    t.reserved = r.U16("reserved");
    for (uint32_t& d : t.frameDurations) d = r.U32("frame duration");
    r.U32("bitmap pointer");
    if (!r.Ok()) return false;
    if (t.footprint > 3) {
        r.Fail("footprint", "must be 0 to 3, is " + std::to_string(t.footprint));
        return false;
    }
    if (t.animated != 0 && (t.frameCount == 0 || t.frameCount > TileAnimationFrames)) {
        r.Fail("frame count",
               "an animated tile needs 1 to 9 frames, has " + std::to_string(t.frameCount));
        return false;
    }
    out = t;
    return true;
}

void WriteTileDefinition(ByteWriter& w, const TileDefinition& t) {
    w.U32(t.code);
    for (const TileCell& c : t.cells) {
        w.U8(c.height);
        w.U8(c.kind);
        w.U8(c.passability);
        w.U8(c.reserved);
    }
    w.U8(0);
    w.U8(t.animated);
    w.U8(t.frameCount);
    w.U8(t.footprint);
    w.U16(0);
    w.U16(t.reserved);
    for (uint32_t d : t.frameDurations) w.U32(d);
    w.U32(0);
}

MapView* GetMapView() {
    return GetMapState().mapView.get();
}

MapView* CreateMapView(int screenX, int screenY, int screenWidth, int screenHeight, int viewX,
                       int viewY, int viewWidth, int viewHeight, int mapWidth, int mapHeight) {
    DeleteMapView();
    auto& state = GetMapState();
    state.mapView = std::make_unique<MapView>();
    InitMapView(state.mapView.get(), screenX, screenY, screenWidth, screenHeight, viewX, viewY,
                viewWidth, viewHeight, mapWidth, mapHeight);
    return state.mapView.get();
}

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
    for (auto& e : view->grid[1]) e.slot = -1;
    view->fullRedraw = 1;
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
    BuildTeamColourRamps(IsPixelFormat555());
    if (!LoadTileTable(view)) return;
    ResetTileBitmaps(view, GetMapBitmapBudget());
    view->ready = 1;
    view->tileAnimationOn = 1;
    view->tileAnimationPhase = 0;
    view->nextPhaseTime = 0;
    view->viewCellsWide = (viewWidth - 31) / 32 + 1;
    view->viewCellsHigh = (viewHeight - 23) / 24 + 1;
}

void FreeMapView(MapView* view) {
    if (view == nullptr) return;
    view->ready = 0;
    // The slot owns its popup dialog: the end of the battle destroys it.
    PopupDialog* object = view->cursorObject;
    view->cursorObject = nullptr;
    DestroyMapCursorObject(object);
    FreeTileResources(view, true);
}

void DeleteMapView() {
    auto& state = GetMapState();
    if (state.mapView) FreeMapView(state.mapView.get());
    state.mapView.reset();
}

bool IsMapViewReady(const MapView* view) {
    return view != nullptr && view->ready != 0;
}

bool IsMapLoaded(const MapView* view) {
    return view != nullptr && view->mapLoaded != 0;
}

const std::string& GetMapViewError() {
    return GetMapState().lastError;
}

bool LoadTileTable(MapView* view) {
    view->tileCount = 0;
    for (auto& t : view->tiles) t = TileDefinition{};
    view->ownPalette.fill(0);
    view->paletteGroup.fill(0);
    ReportLoadingProgress(10);
    const int count = LoadTerrainCfg(view);
    view->tileCount = static_cast<int16_t>(std::clamp(count, 0, MaxTileSlots));
    if (view->tileCount <= 0 && GetMapState().lastError.empty()) {
        SetError("map view: the terrain table holds no tiles");
    }
    return view->tileCount > 0;
}

bool LoadTileDefinition(MapView* view, const std::string& name, int16_t slot, uint8_t ownPalette,
                        int16_t sharedPalette) {
    if (view == nullptr || slot < 0 || slot >= MaxTileSlots) {
        SetError("terrain.rsq: tile '" + name + "' has a slot outside 0 to 639");
        return false;
    }
    ArchiveManager* archives = GetArchiveManager();
    if (archives == nullptr) return false;
    const std::string member = name + ".ter";
    const int handle = archives->OpenArchiveEntry("terrain.rsq", member);
    if (handle < 0) {
        // A verified member whose bytes no longer match its checksum is refused on opening.
        const bool damaged = archives->GetArchiveError() == ArchiveErrorChecksum;
        SetError("terrain.rsq: tile '" + member +
                 (damaged ? "' fails its checksum" : "' is missing"));
        return false;
    }
    if (ownPalette != 0) {
        view->ownPalette[slot] = 1;
        view->paletteGroup[slot] = 0;
    } else {
        view->ownPalette[slot] = 0;
        view->paletteGroup[slot] = static_cast<uint8_t>(std::clamp<int>(sharedPalette, 0, 7));
    }
    bool ok = archives->VerifyArchiveEntry(handle);
    if (!ok) SetError("terrain.rsq: tile '" + member + "' fails its checksum");
    if (ok) {
        std::vector<uint8_t> bytes(TileDefinitionSize);
        const int64_t got =
            archives->ReadArchiveEntry(handle, bytes.data(), static_cast<uint32_t>(bytes.size()));
        if (got != static_cast<int64_t>(TileDefinitionSize)) {
            ok = false;
            SetError("terrain.rsq: tile '" + member + "' is shorter than 1652 bytes");
        } else {
            ByteReader reader(bytes.data(), bytes.size(), "terrain.rsq:" + member);
            ok = ParseTileDefinition(reader, view->tiles[slot]);
            if (!ok) SetError(reader.Error());
        }
    }
    archives->CloseArchiveEntry(handle);
    return ok;
}

void ResetTileBitmaps(MapView* view, int32_t budget) {
    view->bitmapBudget = budget;
    FreeTileResources(view, false);
}

uint16_t FindTileByCode(const MapView* view, uint32_t code) {
    if (view == nullptr) return NoTile;
    for (int i = 0; i < MaxTileSlots; ++i) {
        if (view->tiles[i].code == code) return static_cast<uint16_t>(i);
    }
    return NoTile;
}

uint8_t GetTileFootprint(const MapView* view, int slot) {
    if (view == nullptr || slot < 0 || slot >= MaxTileSlots) return 0;
    return view->tiles[slot].footprint;
}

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
    if (IsRemoveCode(tile.code)) {
        grid[SquareIndex(column, row)].slot = -1;
        return true;
    }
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

int MapSquareRows(const MapView* view) {
    return view->mapHeight < 1 ? 0 : (view->mapHeight - 1) / CellsPerSquare + 1;
}

int MapSquareColumns(const MapView* view) {
    return view->mapWidth < 1 ? 0 : (view->mapWidth - 1) / CellsPerSquare + 1;
}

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

uint8_t GetCellTerrainKind(const MapView* view, int x, int y) {
    const TileCell* c = AnsweringCell(view, x, y);
    return c ? c->kind : 0;
}

uint8_t GetCellPassability(const MapView* view, int x, int y) {
    const TileCell* c = AnsweringCell(view, x, y);
    return c ? c->passability : 0;
}

uint8_t GetCellHeight(const MapView* view, int x, int y) {
    const TileCell* c = AnsweringCell(view, x, y);
    return c ? c->height : 0;
}

uint8_t GetBaseCellHeight(const MapView* view, int x, int y) {
    const GridEntry* e = CellEntry(view, 0, x, y);
    const TileCell* c = e != nullptr ? EntryCell(view, *e, x, y) : nullptr;
    return c ? c->height : 0;
}

void GetBaseColumnHeights(const MapView* view, int x, int count, uint8_t* out) {
    for (int y = 0; y < count;) {
        const int end = std::min(count, (y / CellsPerSquare + 1) * CellsPerSquare);
        const GridEntry* e = CellEntry(view, 0, x, y);
        for (; y < end; ++y) {
            const TileCell* c = e != nullptr ? EntryCell(view, *e, x, y) : nullptr;
            out[y] = c ? c->height : 0;
        }
    }
}

uint32_t GetBaseTileCode(const MapView* view, int x, int y) {
    const GridEntry* e = CellEntry(view, 0, x, y);
    if (e == nullptr || e->slot < 0 || e->slot >= MaxTileSlots) return 0;
    return view->tiles[e->slot].code;
}

uint16_t GetBaseTileIndex(const MapView* view, int x, int y) {
    const GridEntry* e = CellEntry(view, 0, x, y);
    return e ? static_cast<uint16_t>(e->slot) : 0;
}

uint16_t GetOverlayTileIndex(const MapView* view, int x, int y) {
    const GridEntry* e = CellEntry(view, 1, x, y);
    return e ? static_cast<uint16_t>(e->slot) : 0;
}

uint8_t GetBaseTilePart(const MapView* view, int x, int y) {
    const GridEntry* e = CellEntry(view, 0, x, y);
    return e ? e->part : 0;
}

uint8_t GetOverlayTilePart(const MapView* view, int x, int y) {
    const GridEntry* e = CellEntry(view, 1, x, y);
    return e ? e->part : 0;
}

bool SetMapSize(MapView* view, const uint8_t* header, size_t headerSize) {
    if (view == nullptr) return false;
    ByteReader r(header, headerSize, "scenario header");
    r.Seek(ScenarioHeaderMapWidthOffset, "map width");
    const int32_t width = r.I32("map width");
    const int32_t height = r.I32("map height");
    if (!r.Ok()) {
        SetError(r.Error());
        return false;
    }
    if (width < 1 || height < 1 || width > MaxMapCells || height > MaxMapCells) {
        SetError("scenario header: map size " + std::to_string(width) + " x " +
                 std::to_string(height) + " at offset 76 is refused: each side must be 1 to " +
                 std::to_string(MaxMapCells) + " cells");
        return false;
    }
    view->mapWidth = width;
    view->mapHeight = height;
    switch (width) {
        case 64:
            view->sizeClass = 0;
            break;
        case 128:
            view->sizeClass = 1;
            break;
        case 192:
            view->sizeClass = 2;
            break;
        case 256:
            view->sizeClass = 3;
            break;
        default:
            break;
    }
    return true;
}

bool StoreMapSizeInHeader(const MapView* view, uint8_t* header, size_t headerSize) {
    if (view == nullptr || headerSize < ScenarioHeaderMapHeightOffset + 4) return false;
    tess::bytes::StoreU32(header + ScenarioHeaderMapWidthOffset,
                          static_cast<uint32_t>(view->mapWidth));
    tess::bytes::StoreU32(header + ScenarioHeaderMapHeightOffset,
                          static_cast<uint32_t>(view->mapHeight));
    return true;
}

int32_t GetMapWidth(const MapView* view) {
    return view ? view->mapWidth : 0;
}

int32_t GetMapHeight(const MapView* view) {
    return view ? view->mapHeight : 0;
}

void WriteMapChunk(const MapView* view, ByteWriter& w) {
    const int rows = MapSquareRows(view);
    const int columns = MapSquareColumns(view);
    w.U32(tess::bytes::FourCC("MAPH"));
    // The size field counts the header and one layer although both are written: stored files
    // have it so, and readers take the length from the map size.
    w.U32(static_cast<uint32_t>(rows * columns * GridEntrySize + 8));
    for (int layer = 0; layer < 2; ++layer) {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                WriteGridEntry(w, view->grid[layer][SquareIndex(column, row)]);
            }
        }
    }
}

bool ReadMapChunkBody(MapView* view, ByteReader& r) {
    if (view == nullptr) return false;
    const int rows = MapSquareRows(view);
    const int columns = MapSquareColumns(view);
    if (rows > GridSquares || columns > GridSquares) {
        r.Fail("MAPH", "map size does not fit the grid");
        SetError(r.Error());
        return false;
    }
    auto grid = view->grid;
    for (int layer = 0; layer < 2; ++layer) {
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const size_t at = r.Offset();
                GridEntry e;
                ReadGridEntry(r, e);
                if (!r.Ok()) {
                    SetError(r.Error());
                    return false;
                }
                const bool emptyOverlay = layer == 1 && e.slot == -1;
                std::string bad;
                if (!emptyOverlay && (e.slot < 0 || e.slot >= view->tileCount)) {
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
                    SetError(r.Error());
                    return false;
                }
                if (e.frameCount != 0 && e.frame >= e.frameCount) e.frame = 0;
                grid[layer][SquareIndex(column, row)] = e;
            }
        }
    }
    view->grid = grid;
    LoadGridTileBitmaps(view);
    return true;
}

void BuildTeamColourRamps(bool pixelFormat555) {
    auto& state = GetMapState();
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
