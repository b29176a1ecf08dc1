// The records each spell posts as message 503, built from the spell table, and the routine that
// posts them on the machine that runs the caster.
#pragma once

#include <cstdint>
#include <vector>

#include "heroes/spells/spell_effect_record.h"

class Unit;

// The records of a cast (Sunshine has two), in posting order; false when the spell posts
// nothing (a refused summon, a working death ward, no corpses, a spell built elsewhere).
bool BuildSpellEffects(Unit* caster, int spell, int power, const uint32_t params[4],
                       std::vector<SpellEffectRecord>& out);

// Posts a record to the host as message 503, executed here as well.
void PostSpellEffect(const SpellEffectRecord& record);
