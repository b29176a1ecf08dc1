// The automatic use of abilities: which units and buildings of a side cast their own spells,
// summon or gather without a command, and the computer side's repairs of its buildings.
#pragma once

#include <array>
#include <cstdint>

#include "ai/abilities/hero_abilities.h"

class Building;
class Unit;
class WorldObject;

// Which sides a search takes, relative to the searching side.
inline constexpr int TargetsAllSides = 0;
inline constexpr int TargetsFriends = 1;
inline constexpr int TargetsEnemies = 2;
inline constexpr int TargetsAllButNeutral = 65535;

// One weighted target search: the relation, object class (0 both, 1 units, 2 buildings, 65535
// none), health and kind filters, and the count at which the walk stops.
struct AbilityTargetQuery {
    int radius = 0;
    int side = 0;
    int relation = TargetsEnemies;
    int objectClass = 0;
    int health = 0;
    int kind = 0;
    int need = 1;
};

// The weighted count of the objects (maximum hit points / 32 + 1 each) and effect figures (1
// each) around a cell that pass the query; `last` receives the last object taken.
int FindAbilityTargets(int x, int y, const AbilityTargetQuery& query, WorldObject** last = nullptr);
// Whether an enemy unit stands within 14 cells of the object.
bool AreEnemiesNear(const WorldObject* object);

// The ability pass of a side, run from its computer player's think step.
void AIUseAbilities(int side);
// One try of an object's abilities; true when it used one.
bool UseSpecialAbility(WorldObject* object);
// The repair pass of a computer side.
void AIRepairBuildings(int side);

// Message 500 to the host for one unit, when the side's stocks cover the costs (gold, metal,
// crystal, stone); false when it was not sent.
bool RequestUnitTransform(Unit* unit, uint32_t code, const int16_t costs[4]);
// The registry's target search for a building inside a square of cells; null when none.
WorldObject* FindEnemyNearBuilding(Building* building, int left, int right, int top, int bottom);

// Per side: the game-clock times of the next ability and repair passes, and the passes in a row
// that repaired nothing. Reset with the computer players of a battle.
struct AbilityPassState {
    std::array<uint32_t, 7> nextAbilityTime{};
    std::array<uint32_t, 7> nextRepairTime{};
    std::array<int16_t, 7> idleRepairPasses{};
    // The heroes' spell kits, made once a battle.
    HeroAbilityKits heroKits;
};
void ResetAbilityPasses();
