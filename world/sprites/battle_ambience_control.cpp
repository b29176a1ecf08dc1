/*
 * Keeps one process-wide pair of ambience hooks and calls each only when it has been installed.
 */
#include "world/sprites/battle_ambience_control.h"

BattleAmbienceControl& GetBattleAmbienceControl() {
    static BattleAmbienceControl control;
    return control;
}

void RunAmbientSoundPass() {
    if (auto* f = GetBattleAmbienceControl().soundPass) f();
}

void StopAmbientSounds() {
    if (auto* f = GetBattleAmbienceControl().stop) f();
}
