// The texts the command panel shows for a code: its help title, and three lines of its help
// description in the panel's width with the requirement text in the first line left free.
#pragma once

#include <cstdint>
#include <string>

struct ArmyTexts {
    std::string title;
    std::string lines[3];
};

void ComposeArmyTexts(uint32_t code, ArmyTexts& out);
