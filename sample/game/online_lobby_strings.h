// The string table's texts of the online lobby list and lobby screens.
#pragma once

#include <string>
#include <utility>
#include <vector>

inline std::vector<std::pair<int, std::string>> OnlineLobbyStrings() {
    return {
        {26, "Next level at %d experience"},
        {27, "Highest level reached"},
        // The player rows' hero titles, one for each profession a hero takes (593 + profession).
        {593, "Archmage"},
        {594, "Necromancer"},
        {595, "Illusionist"},
        {596, "Pyromancer"},
        {597, "Alchemist"},
        {598, "Summoner"},
        {599, "Priest"},
        {600, "Druid"},
        {601, "Warrior"},
        {602, "Barbarian"},
        {603, "Ranger"},
        {604, "Thief"},
        {605, "Assassin"},
        {606, "Bard"},
        {607, "Runemaster"},
        {608, "Healer"},
        {609, "Shaman"},
        {610, "Merchant"},
        {611, "Ice mage"},
        {612, "Death knight"},
        {841, "Battles: %d  Won: %d"},
        {842, "%s, level %d"},
    };
}
