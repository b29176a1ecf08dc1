// The ambience's answers to the sprite manager's ambient sound control
// (world/sprites/battle_ambience_control.h).
#pragma once

void InstallBattleAmbienceControl();
