/*
 * Forwards casts and level raises to hooks held in one shared object, so callers need no test of
 * their own: a null hook gives 0 or does nothing.
 */
#include "world/combat/hero_spell_casting.h"

HeroSpellCasting& GetHeroSpellCasting() {
    static HeroSpellCasting casting;
    return casting;
}

int CastUnitSpell(Unit* caster, int spell, int power, const uint32_t parameters[4]) {
    auto* f = GetHeroSpellCasting().cast;
    return f != nullptr ? f(caster, spell, power, parameters) : 0;
}

void RaiseSpellLevelOfSide(int side, int spell, int amount) {
    if (auto* f = GetHeroSpellCasting().raiseSideLevel) f(side, spell, amount);
}
