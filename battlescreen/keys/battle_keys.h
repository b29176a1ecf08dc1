// The battle screen's keyboard dispatcher: the chat line, the ability hot keys, the unit groups,
// the function-key spells, the keypad, the fixed keys and the 58 command keys.
#pragma once

#include <cstdint>

// Every key code that no popup took while the battle runs (and the wheel as Tab codes).
void PollBattleKeys(uint16_t key);
// The dispatch itself, with the key as the interface event's signed code; true when a step
// handled the key.
bool DispatchBattleKey(int32_t key);
