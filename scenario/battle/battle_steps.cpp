// The tables through which the battle's start and end reach the battle screen and the computer
// players above them, filled by their installers.

#include "scenario/battle/battle_screen_steps.h"
#include "scenario/battle/computer_player_steps.h"

BattleScreenSteps& GetBattleScreenSteps() {
    static BattleScreenSteps steps;
    return steps;
}

ComputerPlayerSteps& GetComputerPlayerSteps() {
    static ComputerPlayerSteps steps;
    return steps;
}
