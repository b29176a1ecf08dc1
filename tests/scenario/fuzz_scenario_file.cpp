// Any bytes as a scenario file, plain or in the inverted "ZV2A" form (the first input byte
// chooses), read into a harness world of the header's size: a small tile table, the passability
// grid, registry and sprite rows of the world tests' builder, the neutral side and two sides
// present. The reader may refuse the file or stop early; what it makes is torn down again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "scenario/battle/battle_world.h"
#include "scenario/events/event_table.h"
#include "scenario/files/scenario_load.h"
#include "tests/world/world_builder.h"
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
    std::vector<uint8_t> file(data + 1, data + size);
    if (data[0] & 1) file = InvertScenarioBytes(file);
    // The world is as large as the header asks, within the maps that exist.
    ScenarioHeader header;
    const std::vector<uint8_t> plain = PlainScenarioBytes(file);
    std::copy_n(plain.begin(), std::min(ScenarioHeaderSize, plain.size()), header.bytes.begin());
    const int side = std::clamp(std::max(header.Width(), header.Height()), 1, MaxMapCells);
    ResetBattleState();
    ResetEventTable();
    world_test::WorldBuilder world(side);
    FillTiles(*GetMapView());
    for (int s : {0, 1, 6}) GetSideRecord(s)->present = 1;
    LoadScenarioBytes(file, "fuzz.SCN", 0);
    return 0;
}
