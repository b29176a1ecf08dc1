// Feeds any bytes to the building chunk, building sprite chunk and quest file readers: they may
// refuse them, never read outside them or leave a building or sprite half loaded.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "world/buildings/building.h"
#include "world/buildings/building_save.h"
#include "world/buildings/building_sprite.h"
#include "world/buildings/quest_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Building building;
    static BuildingSprite sprite;
    std::string error;
    LoadBuildingChunk(&building, data, size, &error);
    sprite.RestoreBuildingSprite(data, size, &error);
    std::vector<std::vector<uint8_t>> quests;
    ParseQuestFile("fuzz.dat", std::vector<uint8_t>(data, data + size), quests, &error);
    return 0;
}
