// The sample battle that "make run MAP=..." and the whole-program tests start: while
// TESSARUND_SAMPLE_MAP names a map, the menu's skirmish choice walks the skirmish set-up by itself,
// as a person would: the set-up opens with the user's preselected hero, the map is chosen through
// the set-up's own list, slot 1 becomes a computer player, and Start is pressed.
#pragma once

#include <string>

inline constexpr const char* SampleMapVariable = "TESSARUND_SAMPLE_MAP";

// The values the sample battle is played with.
inline constexpr int SampleHumanRace = 0;
inline constexpr int SampleComputerRace = 5;
inline constexpr int SampleComputerLevel = 3;
// Fog of war mode 2 (picker 3's third line) and the shroud on (picker 2's second line).
inline constexpr int SampleFogLine = 2;
inline constexpr int SampleShroudLine = 1;

// A skirmish choice while the variable names a map: takes the road and answers true (the battle
// runs, or the main menu is back with the reason logged). False when the variable is not set.
bool TakeSampleMapRoad();
// The road for `map`: a scenario's file name, or "Random64" / "Random128" for the random map of
// that size. True when the battle began; otherwise the reason is in the start-up log and the
// main menu is back.
bool RunSampleRoad(const std::string& map);
