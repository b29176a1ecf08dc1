// The string table's texts of the online lobby list and lobby screens.
#pragma once

#include <string>
#include <utility>
#include <vector>

inline std::vector<std::pair<int, std::string>> OnlineLobbyStrings() {
    return {
        {26, "Next level at %d experience"},
        {27, "Highest level reached"},
        {593, "Warrior"},
        {594, "Ranger"},
        {595, "Mage"},
        {596, "Priest"},
        {841, "Battles: %d  Won: %d"},
        {842, "%s, level %d"},
    };
}
