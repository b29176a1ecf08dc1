// The effect sound that loops on a unit: the loop sound of the spell of its first effect record,
// -1 without records, for a kind outside the spell table or a spell without a loop sound.
#pragma once

#include <cstdint>

class Unit;

int32_t GetUnitSpellEffectSound(const Unit* unit);
