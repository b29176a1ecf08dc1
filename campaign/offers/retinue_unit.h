// A retinue unit that the campaign gives the hero (a reward or a unit bought from an offer): its
// entry built from the army type, at a level, with a name.
#pragma once

#include <cstdint>
#include <string>

#include "records/hero_record.h"

// The unit's entry: present, its code and army type index, the type's values, a small random
// experience, raised to `level`.
RetinueEntry BuildRetinueUnit(uint32_t code, int32_t level, const std::string& name);
// The first free entry among those the hero may use, −1 when none is free.
int FreeRetinueEntry(const HeroRecord& hero);
// The unit's rank (its level) as its entry holds it.
int32_t RetinueUnitRank(const RetinueEntry& entry);
