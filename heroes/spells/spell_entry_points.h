// The spells' routines under their own names, as the hot keys and the computer player call
// them: the caster and the power (the summonings also the cell and a plan value); true when the
// spell's record was posted.
#pragma once

#include <cstdint>

class Unit;
class WorldObject;

bool CastHealGroup(Unit* caster, int power);
bool CastCallLightning(Unit* caster, int power);
bool CastRingOfFire(Unit* caster, int power);
bool CastNecroRingOfIce(Unit* caster, int power);
bool CastPillarOfFire(Unit* caster, int power);
bool CastDarkstorm(Unit* caster, int power);
bool CastWhiteWard(Unit* caster, int power);
bool CastLightDarkness(Unit* caster, int power);
bool CastHandOfIce(Unit* caster, int power);
bool CastCure(Unit* caster, int power);
bool CastEntangle(Unit* caster, int power);
bool CastInvisibility(Unit* caster, int power);
bool CastBerserker(Unit* caster, int power);
bool CastResistFire(Unit* caster, int power);
bool CastBanish(Unit* caster, int power);
bool CastEarthpower(Unit* caster, int power);
bool CastDoomstones(Unit* caster, int power);
bool CastScare(Unit* caster, int power);
bool CastRaiseZombie(Unit* caster, int power, int x, int y, int32_t planValue);
bool CastSummonImp(Unit* caster, int power, int x, int y, int32_t planValue);
bool CastDaemongate(Unit* caster, int power, int x, int y, int32_t planValue);
bool CastStonecall(Unit* caster, int power, int x, int y, int32_t planValue);
// Major Healing from any caster, a building too (the temple's healing): every hurt friendly unit
// of the map; false when nothing was posted (the caster is not run here).
bool CastMajorHealing(WorldObject* caster, int power);
