// What the world asks of the heroes' spells: a unit's cast carried out when its figure reaches
// the casting frame (the mana charged and the spell's routine run; the routine's result), and a
// side's level of a spell raised by a technology. The spells install them at start-up
// (InstallHeroSpellCasting); while an entry is empty nothing is cast or raised.
#pragma once

#include <cstdint>

class Unit;

struct HeroSpellCasting {
    int (*cast)(Unit* caster, int spell, int power, const uint32_t parameters[4]) = nullptr;
    void (*raiseSideLevel)(int side, int spell, int amount) = nullptr;
};

HeroSpellCasting& GetHeroSpellCasting();

// 0 while no cast can be carried out.
int CastUnitSpell(Unit* caster, int spell, int power, const uint32_t parameters[4]);
void RaiseSpellLevelOfSide(int side, int spell, int amount);
