/*
 * Routes the combat's damage notices into the computer players' damage tallies.
 */
#include "ai/manager/ai_damage_install.h"

#include "ai/manager/ai_manager.h"
#include "world/combat/ai_damage_notices.h"

void InstallAIDamageNotices() {
    GetAIDamageNotices().damageTaken = &RecordDamageToAI;
}
