// The four status effects that spells lay on units (damage halved, held, no ranged attack, no
// resistances), who is immune to them and for how long they last, and the small sound-kind
// queries of the unit voices.
#pragma once

#include <cstdint>

class Unit;

// Flags for a status kind 1..6 (1 to 4 the statuses, 5 poison, 6 disease): bit 1 immune; else
// bit 16 triples and bit 32 doubles the duration; bits 2, 4 and 8 shift a resistance roll.
uint8_t GetStatusImmunity(const Unit* unit, int kind);
// Status 1, 2, 4 or 8; false (nothing changed) when the unit is immune. Other values do nothing
// and count as laid on. The caller sends the unit's network state.
bool ApplyStatusEffect(Unit* unit, int status);

int16_t GetSoundVariant(const Unit* unit);
int16_t GetTypeSoundSet(const Unit* unit);
// Stores the kind in the unit and forgets the remembered target.
int16_t GetImpactSoundKind(Unit* unit);
