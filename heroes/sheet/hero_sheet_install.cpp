/*
 * Hands the hero sheet source two callbacks, so code that holds this shared source can reach the
 * current record and speciality effects.
 */
#include "heroes/archive/hero_sheet_install.h"

#include "heroes/archive/hero_archive.h"
#include "heroes/sheet/talent_table.h"
#include "world/heroes/hero_sheet_source.h"

namespace {

const HeroRecordBytes* CurrentRecord() {
    return &GetCurrentHeroRecord();
}

}  // namespace

void InstallHeroSheetSource() {
    HeroSheetSource& source = GetHeroSheetSource();
    source.currentRecord = &CurrentRecord;
    source.specialityEffect = &GetSpecialityEffectNumber;
}
