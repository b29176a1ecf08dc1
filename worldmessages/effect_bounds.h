#pragma once

#include <cstdint>

// What another machine may ask the host to do with an effect of a spell: the kinds each spell
// gives (and the units and buildings it makes), the amounts it gives them at any of its powers,
// and whether a side's hero may cast it. The spells' own table lives above these handlers and
// installs the questions; without them no spell's request is taken.

// Fills the lowest and highest amount A of effect `kind` that spell `spell` gives at any power;
// false when the spell never gives that kind.
using SpellEffectAmountRange = bool (*)(int spell, int kind, int& lowest, int& highest);
void SetSpellEffectAmountRange(SpellEffectAmountRange range);

struct SpellCastRules {
    // Whether spell `spell` gives effect `kind`, making a unit or building of `typeCode` where
    // the kind makes one.
    bool (*givesEffect)(int spell, int kind, uint32_t typeCode) = nullptr;
    // Whether the hero of a side may cast the spell.
    bool (*heroMayCast)(int side, int spell) = nullptr;
};
void SetSpellCastRules(const SpellCastRules& rules);
