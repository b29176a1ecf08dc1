// The fixed sizes of a computer player's state as a saved game stores it: the kinds of units,
// buildings and research a player keeps, the personality path, and the saved size of each fixed
// block. The computer player's records are laid out by them; the saved-game walk steps over the
// computer players' chunks by them.
#pragma once

#include <cstddef>

inline constexpr int AIUnitKindCount = 30;
inline constexpr int AIBuildingKindCount = 30;
inline constexpr int AIResearchCount = 40;
inline constexpr int AIPersonalityPathSize = 260;

// Saved sizes of the fixed blocks of a player's state.
inline constexpr size_t AIResourcePictureSize = 21;
inline constexpr size_t AIUnitKindRecordSize = 32;
inline constexpr size_t AIBuildingKindRecordSize = 132;
inline constexpr size_t AIResearchRecordSize = 96;
inline constexpr size_t AIOwnNodeSize = 20;
inline constexpr size_t AIUnitTaskSize = 20;
