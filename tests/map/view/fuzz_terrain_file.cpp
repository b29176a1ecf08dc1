// Any bytes as a ".ter" terrain tile: the tile reader may refuse them; a tile it takes is laid on
// the grid (at the edges too, with whatever footprint it claims) and every cell query answers
// from inside the tile, and writing the tile and reading it again gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"

namespace {

std::vector<uint8_t> Written(const TileDefinition& tile) {
    tess::bytes::ByteWriter writer;
    WriteTileDefinition(writer, tile);
    return writer.Buffer();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<MapView> view = std::make_unique<MapView>();
    tess::bytes::ByteReader reader(data, size, "fuzz.ter");
    TileDefinition tile;
    if (!ParseTileDefinition(reader, tile)) return 0;

    const std::vector<uint8_t> once = Written(tile);
    tess::bytes::ByteReader again(once.data(), once.size(), "again.ter");
    TileDefinition back;
    if (!ParseTileDefinition(again, back) || Written(back) != once) __builtin_trap();

    view->tileCount = 2;
    view->tiles[0] = TileDefinition{};
    view->tiles[1] = tile;
    view->mapWidth = MaxMapCells;
    view->mapHeight = MaxMapCells;
    for (GridEntry& e : view->grid[0]) e = GridEntry{};
    for (GridEntry& e : view->grid[1]) {
        e = GridEntry{};
        e.slot = -1;
    }
    const int last = GridSquares * CellsPerSquare - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{55, 17}, std::pair{last, 0},
                               std::pair{0, last}, std::pair{last, last}}) {
        SetMapTile(view.get(), x, y, 1);
    }
    LoadGridTileBitmaps(view.get());
    // The cells at the edges of the squares the tile was laid on and of their neighbours, and
    // just outside the grid.
    static constexpr int Probes[] = {-1, 0, 9, 10, 19, 20, 50, 59, 60, 69, 300, 309, 310, 319, 320};
    for (int y : Probes) {
        for (int x : Probes) {
            GetCellTerrainKind(view.get(), x, y);
            GetCellPassability(view.get(), x, y);
            GetCellHeight(view.get(), x, y);
            GetBaseTileCode(view.get(), x, y);
            GetBaseTilePart(view.get(), x, y);
            GetOverlayTilePart(view.get(), x, y);
        }
    }
    GetTileFootprint(view.get(), 1);
    return 0;
}
