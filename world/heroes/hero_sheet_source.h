// What the world reads of the heroes room: the current hero's record (the local side's hero, as
// the hero archive keeps it for the program) and the effect number of an entry of the speciality
// table. The heroes install the answers at start-up (InstallHeroSheetSource); while none is
// installed there is no current hero and no speciality has an effect.
#pragma once

#include "records/hero_record.h"

struct HeroSheetSource {
    const HeroRecordBytes* (*currentRecord)() = nullptr;
    int (*specialityEffect)(int index) = nullptr;
};

HeroSheetSource& GetHeroSheetSource();

// Null while no current hero is known.
const HeroRecordBytes* CurrentHeroRecord();
// -1 for an index outside the table.
int SpecialityEffectNumber(int index);
