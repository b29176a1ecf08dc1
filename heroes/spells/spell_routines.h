// The records each spell posts as message 503, built from the spell table, and the routine that
// posts them on the machine that runs the caster.
#pragma once

#include <cstdint>
#include <vector>

#include "records/spell_effect_record.h"

class Unit;
class WorldObject;

// The records of a cast (Sunshine has two), in posting order; false when the spell posts
// nothing (a refused summon, a working death ward, no corpses, a spell built elsewhere).
bool BuildSpellEffects(Unit* caster, int spell, int power, const uint32_t params[4],
                       std::vector<SpellEffectRecord>& out);

// The record of a spell that any object may cast, a building too: only spells that search their
// own radius (the whole map or a fixed one) and need nothing of a unit; false for the others.
bool BuildObjectSpellEffects(const WorldObject* caster, int spell, int power,
                             std::vector<SpellEffectRecord>& out);

// Posts a record to the host as message 503, executed here as well.
void PostSpellEffect(const SpellEffectRecord& record);
// Whether the spell of a number gives effect `kind` at some power, and, for the kinds that make a
// unit or a building (6, 7, 21, 24), makes one of `typeCode`.
bool SpellGivesEffect(int spell, int kind, uint32_t typeCode);
struct SpellRecordBounds;
// The record of the kind `asked` carries that its spell (asked.spell) gives from `caster` at
// `power` in this world, with the ranges of its amounts; false when the spell gives no record of
// that kind at that power. Rolls no dice and changes nothing: the host weighs requests with it.
bool SpellRecordBoundsAt(const WorldObject* caster, const SpellEffectRecord& asked, int power,
                         SpellRecordBounds& out);
// Whether a side's hero may cast the spell: a spell of no school, a school the hero has, or a
// spell its side's technology grants.
bool SideHeroMayCast(int side, int spell);
// Transmute (44) and Morph Resources (99) open the transmute dialog with a success percentage
// of 50/70/90, or 50/60/70 and a roll of 1d21 - 11; 0 when it could not be shown.
int CastTransmute(Unit* caster, int power);
int CastMorphResources(Unit* caster, int power);
