// The ground's view record: the tile definitions and their loading, the cell queries and the
// map size.

#include "terrain/grid/terrain_view.h"

#include <algorithm>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "terrain/terrain_state.h"

namespace {

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

void SetError(std::string text) {
    SetMapViewError(std::move(text));
}

// The tile cell that a map cell shows through a grid entry, or null.
const TileCell* EntryCell(const TerrainView* view, const GridEntry& entry, int x, int y) {
    if (entry.slot < 0 || entry.slot >= MaxTileSlots) return nullptr;
    // Parts 1 and 3 take the tile's second half of columns, parts 2 and 3 its second half of rows.
    // Cells are stored column by column, so the column is what gets multiplied. With x %
    // CellsPerSquare = 3, y % CellsPerSquare = 7 and part 3, column is 13 and row is 17.
    const int column = x % CellsPerSquare + ((entry.part == 1 || entry.part == 3) ? 10 : 0);
    const int row = y % CellsPerSquare + ((entry.part == 2 || entry.part == 3) ? 10 : 0);
    return &view->tiles[entry.slot].cells[column * TileCellsPerSide + row];
}

// The cell that answers the queries: the overlay's unless it is empty or see-through.
const TileCell* AnsweringCell(const TerrainView* view, int x, int y) {
    // The limit is the whole grid, not the loaded map's width and height, so cells past the map's
    // edge still get an answer from their grid entry. Negative values must be refused before the
    // division below, which rounds toward zero and would put -1 into square 0.
    if (view == nullptr || x < 0 || y < 0 || x >= GridSquares * CellsPerSquare ||
        y >= GridSquares * CellsPerSquare) {
        return nullptr;
    }
    const int square = SquareIndex(x / CellsPerSquare, y / CellsPerSquare);
    const TileCell* over = EntryCell(view, view->grid[1][square], x, y);
    // The choice is made cell by cell: one overlay tile can answer for some of its cells and leave
    // its see-through ones to the base layer.
    if (over != nullptr && over->kind != SeeThroughKind) return over;
    return EntryCell(view, view->grid[0][square], x, y);
}

// Layer must be 0 for the base or 1 for the overlay. The entry returned may still hold an empty
// slot, so callers check the slot before using it as an index.
const GridEntry* CellEntry(const TerrainView* view, int layer, int x, int y) {
    if (view == nullptr || x < 0 || y < 0 || x >= GridSquares * CellsPerSquare ||
        y >= GridSquares * CellsPerSquare) {
        return nullptr;
    }
    return &view->grid[layer][SquareIndex(x / CellsPerSquare, y / CellsPerSquare)];
}

}  // namespace

// Needs a reader holding exactly one record: 4 bytes of code, 1600 of cells and 48 of trailing
// fields make the 1652. The record is built in a local copy, so a failure leaves out untouched.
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
    // This flag, the bitmap age and the bitmap pointer are read only to move past them; their
    // values are dropped.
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
    // A frame count is checked only for animated tiles. A still tile may carry any value here, so
    // look at animated before relying on frameCount.
    if (t.animated != 0 && (t.frameCount == 0 || t.frameCount > TileAnimationFrames)) {
        r.Fail("frame count",
               "an animated tile needs 1 to 9 frames, has " + std::to_string(t.frameCount));
        return false;
    }
    out = t;
    return true;
}

// Must keep the field order and widths of ParseTileDefinition. The three bitmap fields which that
// function drops are written as zero, so a record read and written again can differ from its
// source only there.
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

TerrainView* GetTerrainView() {
    return GetTerrainState().view.get();
}

bool IsMapViewReady(const TerrainView* view) {
    return view != nullptr && view->ready != 0;
}

bool IsMapLoaded(const TerrainView* view) {
    return view != nullptr && view->mapLoaded != 0;
}

const std::string& GetMapViewError() {
    return GetTerrainState().lastError;
}

void SetMapViewError(std::string text) {
    GetTerrainState().lastError = std::move(text);
}

// Fills one slot from the archive and returns whether it worked. Failures leave a message for
// GetMapViewError, except a missing archive manager, which keeps the earlier text. The palette
// fields are set once the entry opens, before its bytes are checked, so they can change even when
// the load then fails; the tile itself is replaced only on success.
bool LoadTileDefinition(TerrainView* view, const std::string& name, int16_t slot,
                        uint8_t ownPalette, int16_t sharedPalette) {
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
        // The shared group is forced into 0 to 7: -1 becomes 0 and 9 becomes 7.
        view->paletteGroup[slot] = static_cast<uint8_t>(std::clamp<int>(sharedPalette, 0, 7));
    }
    // From here on failures are carried in ok instead of returning early, so that every path
    // reaches CloseArchiveEntry with the open handle.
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

// Searches from slot 0 upward, so if two slots share a code the lower one is returned.
uint16_t FindTileByCode(const TerrainView* view, uint32_t code) {
    if (view == nullptr) return NoTile;
    for (int i = 0; i < MaxTileSlots; ++i) {
        if (view->tiles[i].code == code) return static_cast<uint16_t>(i);
    }
    return NoTile;
}

// A bad slot gives 0, which is also a valid footprint, so the result can't be used to test whether
// a slot exists.
uint8_t GetTileFootprint(const TerrainView* view, int slot) {
    if (view == nullptr || slot < 0 || slot >= MaxTileSlots) return 0;
    return view->tiles[slot].footprint;
}

// Rounds up, so a partly covered square counts as a whole one: with ten-cell squares, a height of
// 64 gives 63 / 10 + 1 = 7. Unlike the cell queries, this needs a view that is not null.
int MapSquareRows(const TerrainView* view) {
    return view->mapHeight < 1 ? 0 : (view->mapHeight - 1) / CellsPerSquare + 1;
}

int MapSquareColumns(const TerrainView* view) {
    return view->mapWidth < 1 ? 0 : (view->mapWidth - 1) / CellsPerSquare + 1;
}

uint8_t GetCellTerrainKind(const TerrainView* view, int x, int y) {
    const TileCell* c = AnsweringCell(view, x, y);
    return c ? c->kind : 0;
}

uint8_t GetCellPassability(const TerrainView* view, int x, int y) {
    const TileCell* c = AnsweringCell(view, x, y);
    return c ? c->passability : 0;
}

uint8_t GetCellHeight(const TerrainView* view, int x, int y) {
    const TileCell* c = AnsweringCell(view, x, y);
    return c ? c->height : 0;
}

// Ignores the overlay, so it can differ from GetCellHeight where an overlay tile covers the cell.
uint8_t GetBaseCellHeight(const TerrainView* view, int x, int y) {
    const GridEntry* e = CellEntry(view, 0, x, y);
    const TileCell* c = e != nullptr ? EntryCell(view, *e, x, y) : nullptr;
    return c ? c->height : 0;
}

// Gives the same heights as calling GetBaseCellHeight for rows 0 to count - 1 of column x, but
// looks up the grid entry once per square. The buffer must hold count bytes; rows outside the grid
// are written as 0.
void GetBaseColumnHeights(const TerrainView* view, int x, int count, uint8_t* out) {
    for (int y = 0; y < count;) {
        // The run stops at the square's end or at count, whichever comes first: with ten-cell
        // squares and a count of 25, the runs are 0 to 9, 10 to 19 and 20 to 24.
        const int end = std::min(count, (y / CellsPerSquare + 1) * CellsPerSquare);
        const GridEntry* e = CellEntry(view, 0, x, y);
        for (; y < end; ++y) {
            const TileCell* c = e != nullptr ? EntryCell(view, *e, x, y) : nullptr;
            out[y] = c ? c->height : 0;
        }
    }
}

// Returns 0 both outside the grid and where the base entry holds no usable slot.
uint32_t GetBaseTileCode(const TerrainView* view, int x, int y) {
    const GridEntry* e = CellEntry(view, 0, x, y);
    if (e == nullptr || e->slot < 0 || e->slot >= MaxTileSlots) return 0;
    return view->tiles[e->slot].code;
}

// The slot is passed on without a range check, so a slot of -1 comes out as 65535. Outside the
// grid the result is 0, which is also a real slot number.
uint16_t GetBaseTileIndex(const TerrainView* view, int x, int y) {
    const GridEntry* e = CellEntry(view, 0, x, y);
    return e ? static_cast<uint16_t>(e->slot) : 0;
}

uint16_t GetOverlayTileIndex(const TerrainView* view, int x, int y) {
    const GridEntry* e = CellEntry(view, 1, x, y);
    return e ? static_cast<uint16_t>(e->slot) : 0;
}

uint8_t GetBaseTilePart(const TerrainView* view, int x, int y) {
    const GridEntry* e = CellEntry(view, 0, x, y);
    return e ? e->part : 0;
}

uint8_t GetOverlayTilePart(const TerrainView* view, int x, int y) {
    const GridEntry* e = CellEntry(view, 1, x, y);
    return e ? e->part : 0;
}

// Both sides are read and checked before either is stored, so a refused header leaves the view's
// size as it was.
bool SetMapSize(TerrainView* view, const uint8_t* header, size_t headerSize) {
    if (view == nullptr) return false;
    ByteReader r(header, headerSize, "scenario header");
    r.Seek(ScenarioHeaderMapWidthOffset, "map width");
    const int32_t width = r.I32("map width");
    // Read straight after the width without another seek, so it relies on the two fields being
    // neighbours in the header.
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
    // Only the width decides the class. A width other than these four is accepted too, and
    // sizeClass then keeps its earlier value.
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

// Writes the size back to the offsets SetMapSize reads. The length check covers the end of the
// height field, the later of the two, so a header that is too short is left unchanged.
bool StoreMapSizeInHeader(const TerrainView* view, uint8_t* header, size_t headerSize) {
    if (view == nullptr || headerSize < ScenarioHeaderMapHeightOffset + 4) return false;
    tess::bytes::StoreU32(header + ScenarioHeaderMapWidthOffset,
                          static_cast<uint32_t>(view->mapWidth));
    tess::bytes::StoreU32(header + ScenarioHeaderMapHeightOffset,
                          static_cast<uint32_t>(view->mapHeight));
    return true;
}

// A null view gives 0, a width that SetMapSize never stores.
int32_t GetMapWidth(const TerrainView* view) {
    return view ? view->mapWidth : 0;
}

int32_t GetMapHeight(const TerrainView* view) {
    return view ? view->mapHeight : 0;
}
