/*
 * Forwards damage reports through one shared callback slot; while it is empty they are dropped.
 */
#include "world/combat/ai_damage_notices.h"

AIDamageNotices& GetAIDamageNotices() {
    static AIDamageNotices notices;
    return notices;
}

void ReportDamageToAI(int victimSide, int amount, int attackerSide) {
    if (auto* f = GetAIDamageNotices().damageTaken) f(victimSide, amount, attackerSide);
}
