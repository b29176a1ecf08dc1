/*
 * Builds a retinue entry by editing its unit bytes through a temporary UnitRecord, and finds the
 * slot where a caller may put it. Nothing here changes a hero: the entry is returned by value.
 */
#include "campaign/offers/retinue_unit.h"

#include <algorithm>

#include "frame/system/random_numbers.h"
#include "heroes/hero_screen/hero_screen.h"
#include "heroes/retinue/retinue_collect.h"
#include "platform/bytes/bytes.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"

namespace {
namespace ur = unit_record;
constexpr int32_t RetinueSkill = 5;
}  // namespace

RetinueEntry BuildRetinueUnit(uint32_t code, int32_t level, const std::string& name) {
    RetinueEntry entry;
    ClearRetinueEntry(entry);
    entry.inUse = 1;
    entry.unitCode = code;
    UnitRecord r;
    std::copy(entry.unit.begin(), entry.unit.end(), r.bytes.begin());
    r.SetI16(ur::ArmyTypeIndex, static_cast<int16_t>(FindArmyCfgIndex(code)));
    // The roll of 1 to 4 less 1 gives 0 to 3 experience.
    tess::bytes::StoreU32(r.bytes.data() + ur::Experience,
                          static_cast<uint32_t>(RollDice(1, 4, -1)));
    r.SetI16(ur::Rank, static_cast<int16_t>(level));
    NormaliseRetinueRecord(code, r);
    // Copied after the normalising, so the unit starts with the maximum that the finished record
    // holds.
    r.SetI16(ur::HitPoints, r.I16(ur::MaxHitPoints));
    r.SetName(name);
    std::copy(r.bytes.begin(), r.bytes.end(), entry.unit.begin());
    return entry;
}

int FreeRetinueEntry(const HeroRecord& hero) {
    // The clamp keeps the skill's slot count within the entry array.
    const int usable =
        std::clamp(RetinueSlotsBySkill(hero.skills[RetinueSkill].current), 0, RetinueEntryCount);
    for (int i = 0; i < usable; ++i)
        if (!hero.retinue[static_cast<size_t>(i)].inUse) return i;
    return -1;
}

int32_t RetinueUnitRank(const RetinueEntry& entry) {
    UnitRecord r;
    std::copy(entry.unit.begin(), entry.unit.end(), r.bytes.begin());
    return r.I16(ur::Rank);
}
