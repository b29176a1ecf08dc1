// The popup kinds that the battle's command keys can be bound to (the key map's popup binding):
// the repair dialog takes the first two command keys, the spell book the next nine.
#pragma once

#include <cstdint>

inline constexpr uint16_t RepairDialogKind = 3;
inline constexpr uint16_t SpellBookDialogKind = 2;
