// Passes of the registry over the sides' units: after a saved game is loaded they find their
// order targets again and go on with their orders; after a host change the network stamps start
// afresh; critters wander; the computer player's scripts run; the local heroes are listed.
#pragma once

#include <cstdint>

class Unit;

// For every side that is present and not out: each unit looks its order targets up again by id
// and, when it has orders and this machine runs it, starts its current order again.
void ResumeOrdersAfterLoad();
// For every side that is present and not out: the units' three network stamps and the
// buildings' stamps are cleared.
void ResetSyncStamps();

// The idle step of every critter of the neutral side.
void RunCritterSteps();
// The AI step of each of a side's objects not marked removed: units run their unit AI script,
// buildings their own step.
void RunPlayerObjectAI(int side);
// The local player's living heroes, at most `max` of them; the count.
struct PlayerHeroEntry {
    uint8_t side = 0;
    uint32_t id = 0;
    uint8_t zero = 0;
};
int CollectPlayerHeroes(PlayerHeroEntry* out, int max);

// Takes a unit off the map for good: out of the selection, (with recordLoss) a lost retinue
// unit, no grid marks, dead; its figure is stepped to its end.
void TakeUnitOffMap(Unit* unit, bool recordLoss);
