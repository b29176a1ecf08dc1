/*
 * Binds fixed spell numbers to RunSpellRoutine, so a caller needs only the caster, the power and,
 * for a summoning, a cell. Spells that choose nothing go through Cast with four zero target words;
 * the summonings go through CastAt, which packs the cell the way a cast order does. Both enter
 * below CastSpell, the step that charges the mana. Major Healing takes its own path, building and
 * posting records itself, because its caster need not be a unit.
 */
#include "heroes/spells/spell_entry_points.h"

#include <vector>

#include "heroes/spells/spell_casting.h"
#include "heroes/spells/spell_routines.h"
#include "messages/authority/authority.h"
#include "world/objects/world_object.h"

namespace {

bool Cast(Unit* caster, int spell, int power) {
    const uint32_t none[4] = {};
    return RunSpellRoutine(caster, spell, power, none) != 0;
}

// A summoning at a cell: the target words of a cast carry it as x | y << 16.
bool CastAt(Unit* caster, int spell, int power, int x, int y, int32_t planValue) {
    // BuildSpellEffects unpacks the cell from word 2: x = 12, y = 5 gives 12 + 5 x 65536 = 327692.
    // The masks keep a negative x from spilling into y's half.
    const uint32_t words[4] = {
        NoSpellAction, static_cast<uint32_t>(planValue),
        static_cast<uint32_t>(x & 0xFFFF) | (static_cast<uint32_t>(y & 0xFFFF) << 16), 0};
    return RunSpellRoutine(caster, spell, power, words) != 0;
}

}  // namespace

bool CastHealGroup(Unit* caster, int power) {
    return Cast(caster, 7, power);
}
bool CastCallLightning(Unit* caster, int power) {
    return Cast(caster, 39, power);
}
bool CastRingOfFire(Unit* caster, int power) {
    return Cast(caster, 27, power);
}
bool CastNecroRingOfIce(Unit* caster, int power) {
    return Cast(caster, 21, power);
}
bool CastPillarOfFire(Unit* caster, int power) {
    return Cast(caster, 30, power);
}
bool CastDarkstorm(Unit* caster, int power) {
    return Cast(caster, 19, power);
}
bool CastWhiteWard(Unit* caster, int power) {
    return Cast(caster, 6, power);
}
bool CastLightDarkness(Unit* caster, int power) {
    return Cast(caster, 65, power);
}
bool CastHandOfIce(Unit* caster, int power) {
    return Cast(caster, 83, power);
}
bool CastCure(Unit* caster, int power) {
    return Cast(caster, 4, power);
}
bool CastEntangle(Unit* caster, int power) {
    return Cast(caster, 35, power);
}
bool CastInvisibility(Unit* caster, int power) {
    return Cast(caster, 69, power);
}
bool CastBerserker(Unit* caster, int power) {
    return Cast(caster, 29, power);
}
bool CastResistFire(Unit* caster, int power) {
    return Cast(caster, 26, power);
}
bool CastBanish(Unit* caster, int power) {
    return Cast(caster, 61, power);
}
bool CastEarthpower(Unit* caster, int power) {
    return Cast(caster, 76, power);
}
bool CastDoomstones(Unit* caster, int power) {
    return Cast(caster, 78, power);
}
bool CastScare(Unit* caster, int power) {
    return Cast(caster, 64, power);
}
bool CastRaiseZombie(Unit* caster, int power, int x, int y, int32_t planValue) {
    return CastAt(caster, 14, power, x, y, planValue);
}
bool CastSummonImp(Unit* caster, int power, int x, int y, int32_t planValue) {
    return CastAt(caster, 57, power, x, y, planValue);
}
bool CastDaemongate(Unit* caster, int power, int x, int y, int32_t planValue) {
    return CastAt(caster, 62, power, x, y, planValue);
}
bool CastStonecall(Unit* caster, int power, int x, int y, int32_t planValue) {
    return CastAt(caster, 82, power, x, y, planValue);
}
// True means the record was posted, not that somebody was healed: no target is looked for here. A
// null caster or one run on another machine gives false.
bool CastMajorHealing(WorldObject* caster, int power) {
    if (caster == nullptr || !IsUnitRunLocally(caster)) return false;
    std::vector<SpellEffectRecord> records;
    // Spell 10 qualifies for a caster without an aura because its row searches the whole map.
    if (!BuildObjectSpellEffects(caster, 10, power, records)) return false;
    for (const SpellEffectRecord& r : records) PostSpellEffect(r);
    return true;
}
