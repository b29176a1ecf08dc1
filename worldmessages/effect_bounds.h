#pragma once

#include <cstdint>

#include "records/spell_effect_record.h"

class WorldObject;

// What another machine may ask the host to do with an effect of a spell: the kinds each spell
// gives (and the units and buildings it makes), the record it sends at each of its powers with
// the amounts it gives, and whether a side's hero may cast it. The spells' own table lives above
// these handlers and installs the questions; without them no spell's request is taken.

// What a spell's record holds at one power when a caster of this world casts it, as the spell's
// routine builds it: `record` with the fields the routine fixes (filters, radius, effect records,
// duration, effects, sound, colour, kind) and the targets it names itself (the caster alone, or
// cells without an object); the range each amount A..E may take (dice, a dialog's choice, a
// summoning's experience); how many such cells it may list; and the mana a hero's cast costs.
struct SpellRecordBounds {
    SpellEffectRecord record;
    int lowest[5] = {};
    int highest[5] = {};
    int cells = 0;
    int heroMana = 0;
};

struct SpellCastRules {
    // Whether spell `spell` gives effect `kind`, making a unit or building of `typeCode` where
    // the kind makes one.
    bool (*givesEffect)(int spell, int kind, uint32_t typeCode) = nullptr;
    // Whether the hero of a side may cast the spell.
    bool (*heroMayCast)(int side, int spell) = nullptr;
    // The record of the kind `asked` carries that its spell gives from `caster` at `power`; false
    // when the spell gives no such record at that power.
    bool (*recordAt)(const WorldObject* caster, const SpellEffectRecord& asked, int power,
                     SpellRecordBounds& out) = nullptr;
};
void SetSpellCastRules(const SpellCastRules& rules);
