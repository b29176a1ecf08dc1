// Any bytes as a scenario's map size and "MAPH" chunk body: the first eight bytes are the map
// width and height fields of the scenario header, the rest the chunk body. The size and chunk
// readers may refuse them; a grid they take answers every cell query from inside the tile table,
// and writing the chunk and reading it back gives the same chunk.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"

namespace {

// A tile table with every footprint, animated and still tiles, and a see-through overlay.
void FillTiles(MapView& view) {
    view.tileCount = 6;
    for (int slot = 0; slot < view.tileCount; ++slot) {
        TileDefinition& t = view.tiles[static_cast<size_t>(slot)];
        t = TileDefinition{};
        t.code = tess::bytes::FourCC(slot == 5 ? "TOV1" : "TGR1");
        t.footprint = static_cast<uint8_t>(slot % 4);
        t.animated = slot == 2 ? 1 : 0;
        t.frameCount = slot == 2 ? TileAnimationFrames : 0;
        for (size_t c = 0; c < t.cells.size(); ++c) {
            t.cells[c].kind = static_cast<uint8_t>(slot == 5 && c % 3 ? SeeThroughKind : slot);
            t.cells[c].passability = static_cast<uint8_t>(c & 1);
            t.cells[c].height = static_cast<uint8_t>(c % 5);
        }
    }
}

void ClearGrid(MapView& view) {
    for (int layer = 0; layer < 2; ++layer) {
        for (GridEntry& e : view.grid[static_cast<size_t>(layer)]) {
            e = GridEntry{};
            e.slot = layer == 0 ? 0 : -1;
        }
    }
}

std::vector<uint8_t> Chunk(const MapView& view) {
    tess::bytes::ByteWriter writer;
    WriteMapChunk(&view, writer);
    return writer.Buffer();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<MapView> view = [] {
        auto v = std::make_unique<MapView>();
        FillTiles(*v);
        return v;
    }();
    static const std::unique_ptr<MapView> copy = [] {
        auto v = std::make_unique<MapView>();
        FillTiles(*v);
        return v;
    }();
    // A header that ends where the input does, if that is within the size fields.
    const size_t fields = std::min<size_t>(size, 8);
    uint8_t header[ScenarioHeaderMapWidthOffset + 8] = {};
    std::memcpy(header + ScenarioHeaderMapWidthOffset, data, fields);
    ClearGrid(*view);
    if (!SetMapSize(view.get(), header, ScenarioHeaderMapWidthOffset + fields)) return 0;
    tess::bytes::ByteReader reader(data + fields, size - fields, "fuzz MAPH");
    if (!ReadMapChunkBody(view.get(), reader)) return 0;

    const int last = GridSquares * CellsPerSquare - 1;
    // Cells spread over the grid, and one just outside it.
    for (int y = -1; y <= last + 1; y += 7) {
        for (int x = -1; x <= last + 1; x += 7) {
            GetCellTerrainKind(view.get(), x, y);
            GetCellPassability(view.get(), x, y);
            GetCellHeight(view.get(), x, y);
            GetBaseTileCode(view.get(), x, y);
            GetBaseTileIndex(view.get(), x, y);
            GetOverlayTileIndex(view.get(), x, y);
        }
    }

    const std::vector<uint8_t> chunk = Chunk(*view);
    ClearGrid(*copy);
    copy->mapWidth = view->mapWidth;
    copy->mapHeight = view->mapHeight;
    tess::bytes::ByteReader back(chunk.data() + 8, chunk.size() - 8, "written MAPH");
    if (!ReadMapChunkBody(copy.get(), back) || Chunk(*copy) != chunk) __builtin_trap();
    return 0;
}
