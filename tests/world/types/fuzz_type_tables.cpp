// Feeds any text to the readers of the type tables: they may report it, never read outside it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frame/texts/keyed_text.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/display_names.h"
#include "world/types/feature_types.h"
#include "world/types/item_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeyedTextFile file;
    file.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    ArmyTables armies;
    ParseArmyCfg(file, armies);
    BuildingTables buildings;
    ParseBuildingCfg(file, buildings);
    FeatureTables features;
    ParseFeatureCfg(file, features);
    ItemTables items;
    ParseItemCfg(file, items);
    NameTables names;
    ParseNamesCfg(file, names);
    return 0;
}
