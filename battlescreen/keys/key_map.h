// The battle's two key tables (command keys and ability hot keys) with their defaults, the key
// map file of the language folder read over them, and the eight function-key spell slots.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "battlescreen/keyboard_state.h"
// The popup kinds a command key can be bound to.
#include "dialogs/battle/key_bound_dialogs.h"

// Fills both tables and the popup binding with the defaults.
void SetDefaultKeyTables(BattleKeyboardState& keyboard);
// Reads a key map's lines over the tables: lines 1..58 give the command keys, 59..89 the hot
// keys; a table entry the content does not reach keeps its value. Each line is one read of at
// most 78 characters (a longer line goes on as the next one); CR LF is one line end.
void ParseKeyMap(const uint8_t* data, size_t size, BattleKeyboardState& keyboard);
// The key code of one key map line (its text without the line end or with it).
uint16_t KeyCodeOfLine(const char* line, size_t length, bool commandKey);
// "KeyMap.txt" of the language folder over the tables; a missing file changes nothing.
void LoadKeyMap();
// At the screen's entry: default tables, the key map, and a cleared keyboard block (no groups,
// no alert points, no unit rings, empty function-key slots in the battle copy).
void SetDefaultKeyBindings();

uint16_t GetCommandKey(int index);
// Binds a spell to a slot (0 F1 .. 7 F8), in the battle copy and the current hero record, after
// emptying every slot that held it. Slots outside 0..7 change nothing.
void BindSpellToFunctionKey(int slot, int16_t spell);
// Every slot of the current hero record whose spell is above 0 bound again in the battle.
void BindHeroFunctionKeys();
// 1..8 for the first slot holding the spell, 0 for none.
int GetSpellFunctionKey(int16_t spell);
