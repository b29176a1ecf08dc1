// The 31 ability commands of the hot keys, and the searches for a unit or building of the local
// player that can carry one out.
#pragma once

#include <cstdint>

class Unit;
class Building;

// Runs the first command whose hot key is `key` and that reports true, in index order.
bool RunHotkeyForKey(int32_t key);
// Ability command n (0..30); false while the battle logic is off or for another n.
bool ExecuteHotkeyCommand(int n);
// The first selected unit of the code with the mana (0: any), else, unless selectionOnly, the
// first of the local player's in the view, row by row.
Unit* FindCasterUnit(uint32_t code, int mana, bool selectionOnly);
// The first selected building of the code, else the local player's first in the view widened by
// four cells up and left and three right (or on the whole map).
Building* FindOwnBuilding(uint32_t code, bool wholeMap);
