// The battle screen's program-wide state.

#include "battlescreen/battle_screen_state.h"

BattleScreenState& GetBattleScreenState() {
    static BattleScreenState state;
    return state;
}

void ResetBattleScreenState() {
    GetBattleScreenState() = BattleScreenState{};
}
