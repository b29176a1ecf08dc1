// The start cell of a side: the candidate far from the sides placed before it and near the map's
// centre, on flat open ground.
#pragma once

#include <cstdint>

inline constexpr int StartCandidates = 250;
// Draws of one candidate before the search gives up on it.
inline constexpr int MaxStartDraws = 2000;

// x in the low 16 bits, y in the high 16 bits. With `setupDice` the dice come from the set-up
// generator that every machine shares. When no draw finds an acceptable cell, the free cell
// nearest the map's centre is taken.
uint32_t ChooseStartPosition(int side, bool setupDice);
