/*
 * Collects the codes of one race by walking the technology table's filled records, skipping blank
 * codes and records for which SetRaceRequirement never marked that race.
 */
#include <algorithm>

#include "world/sides/sides_state.h"
#include "world/technology/tech_records.h"

std::vector<uint32_t> GetTechCodesOfRace(int32_t race) {
    const TechnologyState& t = GetSidesState().technology;
    const size_t r = static_cast<size_t>(std::clamp(race, 0, TechRaces - 1));
    std::vector<uint32_t> codes;
    // recordCount is capped so the walk cannot leave the array.
    const int count = std::min<int>(t.recordCount, TechRecordCapacity);
    for (int i = 0; i < count; ++i) {
        const TechRecord& record = t.records[static_cast<size_t>(i)];
        if (record.code != 0 && record.setPresent[r] == 1) codes.push_back(record.code);
    }
    return codes;
}
