/*
 * Points the shared melee roll entry at RollMeleeHit, replacing whatever was set.
 */
#include "heroes/combat/melee_hit_install.h"

#include "heroes/combat/melee_hit.h"
#include "world/orders/melee_hit_roll.h"

void InstallMeleeHitRoll() {
    GetMeleeHitRoll().roll = &RollMeleeHit;
}
