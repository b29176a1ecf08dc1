// Any bytes as "Terrain.cfg" and the language folder's "TileNames.cfg" (the two texts split at the
// input's first zero byte), read by the terrain table readers with the map view loading the named
// tiles from a "Terrain.rsq" of six good tiles: they may report the texts, never read outside
// them or the palette tables.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "tests/frame/archives/fuzz_archive_image.h"
#include "tests/fuzz_folder.h"
#include "world/types/terrain_tables.h"
#include "world/types/type_tables_state.h"

namespace {

void WriteFile(const char* path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path, "wb");
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size)) std::abort();
    std::fclose(file);
}

void MakeInstall() {
    if (::chdir(fuzzfolder::Make("tess-terrain-fuzz").c_str()) != 0) std::abort();
    std::filesystem::create_directory("English");
    std::vector<fuzzarchive::Member> tiles;
    for (const char* name : {"Grass01", "Grass02", "Dirt01", "Water01", "Rock01", "Overlay01"}) {
        TileDefinition tile;
        tile.code = tess::bytes::FourCC("TGR1");
        tess::bytes::ByteWriter writer;
        WriteTileDefinition(writer, tile);
        tiles.push_back({std::string(name) + ".ter", writer.Buffer()});
    }
    const std::vector<uint8_t> image = fuzzarchive::ArchiveImage(tiles);
    WriteFile("Terrain.rsq", image.data(), image.size());
    ResetFrameState();
    GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
    if (!GetArchiveManager()->InitArchiveManager() ||
        GetArchiveManager()->OpenArchive("Terrain.rsq", false, false) < 0) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<MapView> view = [] {
        MakeInstall();
        return std::make_unique<MapView>();
    }();
    const uint8_t* end = data + size;
    const uint8_t* split = std::find(data, end, uint8_t{0});
    WriteFile("Terrain.cfg", data, static_cast<size_t>(split - data));
    const uint8_t* names = split == end ? end : split + 1;
    WriteFile("English/TileNames.cfg", names, static_cast<size_t>(end - names));

    ResetTypeTablesState();
    view->tileCount = static_cast<int16_t>(std::clamp(LoadTerrainCfg(view.get()), 0, MaxTileSlots));
    LoadTileNamesCfg();
    return 0;
}
