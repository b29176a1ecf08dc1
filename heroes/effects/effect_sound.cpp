/*
 * Only the head record of the effect list counts, so a loop sound of a later effect stays unheard
 * while another record leads.
 */
#include "heroes/effects/effect_sound.h"

#include "heroes/spells/spell_tables.h"
#include "world/units/effect_list.h"
#include "world/units/unit.h"

int32_t GetUnitSpellEffectSound(const Unit* unit) {
    if (unit == nullptr || unit->effects.head == nullptr) return -1;
    const SpellCost* spell = GetSpellCost(unit->effects.head->kind);
    return spell != nullptr && spell->effectLoopSound >= 0 ? spell->effectLoopSound : -1;
}
