/*
 * Holds one shared instance of each table, callable before anything is installed.
 */
#include "messages/dispatch/battle_map_release.h"

BattleMapRelease& GetBattleMapRelease() {
    static BattleMapRelease release;
    return release;
}

MapCountdown& GetMapCountdown() {
    static MapCountdown countdown;
    return countdown;
}
