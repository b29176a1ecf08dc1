/*
 * Keeps one battle result record, built on first use and reset by assignment.
 */
#include "battlescreen/results/results_state.h"

BattleResultState& GetBattleResultState() {
    static BattleResultState state;
    return state;
}

void ResetBattleResultState() {
    GetBattleResultState() = BattleResultState{};
}
