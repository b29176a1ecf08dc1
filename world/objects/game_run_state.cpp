/*
 * Asks the installed function afresh on every call and keeps no copy of the state.
 */
#include "world/objects/game_run_state.h"

GameRunStateSource& GetGameRunStateSource() {
    static GameRunStateSource source;
    return source;
}

int16_t CurrentGameRunState() {
    auto* f = GetGameRunStateSource().runState;
    return f != nullptr ? f() : 0;
}
