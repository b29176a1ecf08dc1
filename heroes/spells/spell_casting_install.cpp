/*
 * Fills the world's HeroSpellCasting hooks so that world code can reach CastSpell and
 * RaiseSideSpellLevel.
 */
#include "heroes/spells/spell_casting_install.h"

#include "heroes/spells/spell_casting.h"
#include "world/combat/hero_spell_casting.h"

void InstallHeroSpellCasting() {
    HeroSpellCasting& casting = GetHeroSpellCasting();
    casting.cast = &CastSpell;
    casting.raiseSideLevel = &RaiseSideSpellLevel;
}
