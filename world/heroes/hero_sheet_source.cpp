/*
 * Forwards both lookups to function pointers kept in one static source, answering null or -1 while
 * a pointer is unset.
 */
#include "world/heroes/hero_sheet_source.h"

HeroSheetSource& GetHeroSheetSource() {
    static HeroSheetSource source;
    return source;
}

const HeroRecordBytes* CurrentHeroRecord() {
    auto* f = GetHeroSheetSource().currentRecord;
    return f != nullptr ? f() : nullptr;
}

int SpecialityEffectNumber(int index) {
    auto* f = GetHeroSheetSource().specialityEffect;
    return f != nullptr ? f(index) : -1;
}
