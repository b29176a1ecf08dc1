/*
 * Fills the sprite manager's ambient sound control with the pass to run and the stop to call.
 */
#include "soundevents/ambience/ambience_install.h"

#include "soundevents/ambience/ambience.h"
#include "world/sprites/battle_ambience_control.h"

void InstallBattleAmbienceControl() {
    BattleAmbienceControl& control = GetBattleAmbienceControl();
    control.soundPass = &UpdateAmbientSounds;
    control.stop = &StopBattleAmbience;
}
