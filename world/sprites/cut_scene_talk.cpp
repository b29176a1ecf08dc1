/*
 * Asks the installed hook for the talking sprite, answering null without one.
 */
#include "world/sprites/cut_scene_talk.h"

CutSceneTalkSource& GetCutSceneTalkSource() {
    static CutSceneTalkSource source;
    return source;
}

const MapSprite* CutSceneTalkingSprite() {
    auto* f = GetCutSceneTalkSource().talkingSprite;
    return f != nullptr ? f() : nullptr;
}
