// The battle's objectives as a message over the map: the campaign's own message for a campaign
// battle, else a title and lines chosen by the victory condition.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The interface text (group, entry) of each of the three lines for a victory condition; a group
// of -1 leaves the line empty.
struct ObjectiveLine {
    int32_t group = -1;
    int32_t entry = 0;
};
std::array<ObjectiveLine, 3> ObjectiveLinesOf(int32_t condition);

// The battle's objectives as a message dialog.
void ShowBattleMessageDialog();
