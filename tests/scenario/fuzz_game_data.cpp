// Any bytes as the ".ARM", ".BUI" and ".FEA" members of "GameData.rsq", read by the game-data
// record loaders through the archive manager: they may refuse them; a building record they take
// is strengthened by the race-building rule as the load does.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "scenario/game_data.h"
#include "tests/frame/archives/fuzz_archive_image.h"
#include "tests/fuzz_folder.h"
#include "world/types/type_tables_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The working folder holds the archive, as the install folder does.
    static const bool ready = [] {
        if (::chdir(fuzzfolder::Make("tess-gamedata-fuzz").c_str()) != 0) std::abort();
        ResetFrameState();
        GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
        if (!GetArchiveManager()->InitArchiveManager()) std::abort();
        return true;
    }();
    (void)ready;

    const std::vector<uint8_t> member(data, data + size);
    const std::vector<uint8_t> image = fuzzarchive::ArchiveImage(
        {{"AFZZ.ARM", member}, {"BFZZ.BUI", member}, {"FFZZ.FEA", member}});
    std::FILE* file = std::fopen("GameData.rsq", "wb");
    if (!file || std::fwrite(image.data(), 1, image.size(), file) != image.size()) std::abort();
    std::fclose(file);

    ArchiveManager* archives = GetArchiveManager();
    const int slot = archives->OpenArchive("GameData.rsq", false, false);
    if (slot < 0) std::abort();
    TypeTablesState& tables = GetTypeTablesState();
    tables.armies.types.assign(1, ArmyTypeRecord{});
    tables.armies.baseTypes.assign(1, ArmyTypeRecord{});
    tables.buildings.types.assign(1, BuildingTypeRecord{});
    tables.features.types.assign(1, FeatureTypeRecord{});
    LoadArmyTypeRecord(0, "AFZZ");
    if (LoadBuildingTypeRecord(0, "BFZZ")) StrengthenRaceBuildingType(0);
    LoadFeatureTypeRecord(0, "FFZZ");
    archives->CloseArchiveSlot(slot);
    return 0;
}
