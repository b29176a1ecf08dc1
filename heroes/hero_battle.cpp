/*
 * Holds the one HeroBattle table, created on the first call.
 */
#include "heroes/hero_battle.h"

HeroBattle& GetHeroBattle() {
    static HeroBattle battle;
    return battle;
}
