/*
 * Registers a function, not a sprite, so a query sees the current talker.
 */
#include "scenario/cutscenes/cut_scene_talk_install.h"

#include "scenario/cutscenes/cut_scene.h"
#include "world/sprites/cut_scene_talk.h"

void InstallCutSceneTalkSource() {
    GetCutSceneTalkSource().talkingSprite = &GetTalkingUnitSprite;
}
