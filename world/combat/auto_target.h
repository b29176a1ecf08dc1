// Automatic targets: units and towers without an order to attack pick their own. The search
// scans a rectangle of the passability grid, both layers, and scores what it finds: enemies by
// distance and by what they are doing, neutral buildings that can be taken at a fixed low score,
// and the animals some units hunt by the hunter's need.
#pragma once

#include <cstdint>

class WorldObject;

// The score of a neutral building that can be taken; an enemy scores 10..91, an animal 1..201.
inline constexpr uint8_t NeutralBuildingScore = 21;

// The score of an enemy unit or building for a searcher (0: never a target).
uint8_t ScoreAutoTarget(const WorldObject* searcher, const WorldObject* target);
// The hunter's score for an animal (0: not hunted now).
uint8_t ScoreHuntedAnimal(const WorldObject* hunter, const WorldObject* animal);
// Whether a unit's figure is one of the hunters.
bool IsHunterCode(uint32_t code);
