// What the battle's dialogs ask of the battle keyboard: the key of a command, and the spells
// bound to the function keys F1 to F8. The battle keyboard serves it (InstallDialogKeyCalls); an
// entry not installed binds nothing and answers 0 (no key).
#pragma once

#include <cstdint>

struct DialogKeyCalls {
    uint16_t (*commandKey)(int index) = nullptr;
    // 1..8 for the first slot holding the spell, 0 for none.
    int (*spellFunctionKey)(int16_t spell) = nullptr;
    // Binds a spell to a slot (0 F1 .. 7 F8) after emptying every slot that held it.
    void (*bindSpellToFunctionKey)(int slot, int16_t spell) = nullptr;
};
DialogKeyCalls& GetDialogKeyCalls();

namespace keycalls {
inline uint16_t CommandKey(int index) {
    auto f = GetDialogKeyCalls().commandKey;
    return f != nullptr ? f(index) : 0;
}
inline int SpellFunctionKey(int16_t spell) {
    auto f = GetDialogKeyCalls().spellFunctionKey;
    return f != nullptr ? f(spell) : 0;
}
inline void BindSpellToFunctionKey(int slot, int16_t spell) {
    if (auto f = GetDialogKeyCalls().bindSpellToFunctionKey) f(slot, spell);
}
}  // namespace keycalls
