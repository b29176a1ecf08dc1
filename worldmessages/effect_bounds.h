#pragma once

// What another machine may ask the host to do with an effect whose amount the host applies as
// sent (harm, healing, damage, the weather): the kinds and amounts that the spell of a number
// gives at any of its powers. The spells' own table lives
// above these handlers and installs the question; without it no such request is taken.

// Fills the lowest and highest amount A of effect `kind` that spell `spell` gives at any power;
// false when the spell never gives that kind.
using SpellEffectAmountRange = bool (*)(int spell, int kind, int& lowest, int& highest);
void SetSpellEffectAmountRange(SpellEffectAmountRange range);
