/*
 * Looks up the hero of the unit's side, then scans its casting skills before the side's spell
 * counts, ending at the first nonzero value.
 */
#include "battlescreen/buttons/spell_book_state.h"

#include "heroes/spells/spell_casting.h"
#include "heroes/spells/spell_tables.h"
#include "world/heroes/hero_block.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

// Casting skills 0 (the best school's) to 8 are looked at.
constexpr int SkillsLookedAt = 9;

}  // namespace

int GetSpellBookState(const Unit* unit) {
    if (unit == nullptr) return 0;
    const int side = unit->owner;
    const Unit* hero = GetSideHeroUnit(side);
    // A fallen hero counts as none, even when the side still has spell counts.
    if (hero == nullptr || hero->GetHitPoints() <= 0) return 0;
    for (int skill = 0; skill < SkillsLookedAt; ++skill)
        if (GetHeroSkillValue(hero, skill) != 0) return 1;
    for (int spell = 0; spell < SpellCount; ++spell)
        if (GetSideSpellCount(side, spell) != 0) return 1;
    return 0;
}
