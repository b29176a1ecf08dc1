/*
 * Keeps one shared hook and forwards to it when it is set.
 */
#include "world/orders/melee_hit_roll.h"

MeleeHitRoll& GetMeleeHitRoll() {
    static MeleeHitRoll roll;
    return roll;
}

void RollMeleeHitFor(WorldObject* attacker, WorldObject* defender, HitResult& out) {
    if (auto* f = GetMeleeHitRoll().roll) f(attacker, defender, out);
}
