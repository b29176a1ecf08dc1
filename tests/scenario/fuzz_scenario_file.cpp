// Any bytes as a scenario file, plain or in the inverted "ZV2A" form (the first input byte
// chooses), read into a harness world: a small tile table, the passability grid, registry and
// sprite rows of the world tests' builder at the largest map size (the header sets the map's
// own), the neutral side and two sides present. The reader may refuse the file or stop early;
// what it makes is cleared again. The set-up screens' readers (side records, computer-player
// slots, preview) read the same bytes first.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "scenario/battle/battle_world.h"
#include "scenario/events/event_table.h"
#include "scenario/files/scenario_load.h"
#include "scenario/files/scenario_setup_readers.h"
#include "terrain/paths/pass_grid.h"
#include "tests/world/world_builder.h"
#include "world/objects/object_pools.h"
#include "world/sides/side_records.h"

namespace {

void FillTiles(MapView& view) {
    view.tileCount = 4;
    const char* codes[4] = {"TGR1", "TGR2", "TWA1", "TOV1"};
    for (int slot = 0; slot < view.tileCount; ++slot) {
        TileDefinition& t = view.tiles[static_cast<size_t>(slot)];
        t = TileDefinition{};
        t.code = tess::bytes::FourCC(codes[slot]);
        t.footprint = static_cast<uint8_t>(slot % 4);
        t.animated = slot == 1 ? 1 : 0;
        t.frameCount = slot == 1 ? 4 : 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // One world of the largest map for every input; what an input made is cleared after it.
    static world_test::WorldBuilder world(MaxMapCells);
    std::vector<uint8_t> file(data + 1, data + size);
    if (data[0] & 1) file = InvertScenarioBytes(file);
    {
        const std::vector<uint8_t> plain = PlainScenarioBytes(file);
        std::array<uint8_t, SetupSideRecordsSize> sides{};
        ReadScenarioSideRecords(plain, sides);
        std::array<uint8_t, SetupSlotRecordsSize> slots{};
        ReadScenarioAISettings(plain, slots);
        std::array<uint16_t, ScenarioPreviewPixels> preview{};
        const std::vector<uint16_t> mask(ScenarioPreviewPixels, ColourKey565);
        ReadScenarioPreview(plain, preview, (data[0] & 2) != 0, (data[0] & 4) ? &mask : nullptr);
    }
    ResetBattleState();
    ResetEventTable();
    MapView* view = GetMapView();
    FillTiles(*view);
    for (auto& layer : view->grid) {
        for (GridEntry& e : layer) e = GridEntry{};
    }
    for (GridEntry& e : view->grid[1]) e.slot = -1;
    view->mapLoaded = 0;
    for (int s : {0, 1, 6}) GetSideRecord(s)->present = 1;
    LoadScenarioBytes(file, "fuzz.SCN", 0);
    world.Registry().Clear();
    world.Sprites().ClearSpriteRows();
    EmptyObjectPools();
    ClearPassGridOccupants(&world.Grid(), 0);
    return 0;
}
