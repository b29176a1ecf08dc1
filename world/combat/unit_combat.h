// What happens to a unit when its hit points change and when it dies, and the helpers around
// it: life steal, the chance that a strike or shot hits, blasts around a unit, the shards a tower
// unit scatters, running away and wandering, petrifying and crystallising, the heroes' fall.
//
// Hit points change on the host only: its ChangeHitPoints posts game message 312 with the new
// value, and every machine shows the hit and runs the death from that message.
#pragma once

#include <cstddef>
#include <cstdint>

class Unit;
class WorldObject;

// Game messages this code posts.
inline constexpr int16_t NetCodeCombatDamage = 312;
inline constexpr size_t CombatDamagePayloadSize = 15;
inline constexpr int16_t NetCodeObjectDeath = 322;
inline constexpr size_t ObjectDeathPayloadSize = 10;
inline constexpr int16_t NetCodeSpawnUnit = 250;
inline constexpr size_t SpawnUnitPayloadSize = 59;
inline constexpr int16_t NetCodeHeroDied = 408;
inline constexpr int16_t NetCodeSpawnEffect = 503;
inline constexpr size_t SpawnEffectPayloadSize = 321;
inline constexpr int16_t NetCodeRevive = 504;
inline constexpr int16_t NetCodeLifeSteal = 506;
inline constexpr int16_t NetCodeHealByEating = 508;

// The hero mode of the local hero record: the hero is saved (2) or deleted (3) when it falls.
inline constexpr size_t HeroModeOffset = 5188;
inline constexpr uint32_t HeroModeSaveOnDeath = 2;
inline constexpr uint32_t HeroModeDeleteOnDeath = 3;

// Run by the handler of message 312 on every machine after the hit points were set.
void ReceiveDamage(Unit* unit, WorldObject* attacker, int damage);
// killerSide -1 for none.
void UnitDie(Unit* victim, WorldObject* killer, int killerSide);
// Hit points = min(value, maximum); the control panel is told.
void SetHitPoints(Unit* unit, int value);
// Posts message 506 with min(maximum, hit points + amount) when the attacker is wounded.
void HealAttacker(Unit* attacker, int amount);
int16_t GetLifeStealKind(const Unit* unit);
// The chance in percent (1..99) that a strike or shot of the attacker hits; target may be null.
int16_t GetHitChance(const Unit* attacker, const WorldObject* target);
void BlastAround(Unit* unit, int damage, bool noEffects, bool hitOwnSide);
void ScatterDeathShards(Unit* unit);
void SaveHeroOnDeath();
void DeleteHeroOnDeath();
void SendHeroDeath(Unit* unit);
// Only while the battle runs; false when the unit stays.
bool RunAwayFrom(Unit* unit, WorldObject* threat);
bool WanderRandomly(Unit* unit);
// The particle burst of a hit, under the damage-effects option, for damage above 0.
void ShowUnitHit(Unit* unit, int damage);
void PetrifyUnit(Unit* unit, int side, int32_t casterId);
void CrystallizeUnit(Unit* unit, int side, int32_t casterId);
// Posts 322 for the id with the time of death the registry keeps for it.
void SendObjectDeath(int32_t id, int32_t killerId);
