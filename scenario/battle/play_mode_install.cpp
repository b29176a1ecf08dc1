/*
 * Hands the world a pointer to IsPlayMode, not a stored value.
 */
#include "scenario/battle/play_mode_install.h"

#include "scenario/battle/battle_world.h"
#include "world/records/play_mode_source.h"

void InstallPlayModeSource() {
    GetPlayModeSource().playMode = &IsPlayMode;
}
