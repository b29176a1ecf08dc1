// Operations of the computer player that are not built yet, with minimal bodies until they are:
// no building counts as recently captured, and the quest setting is off.

#include "ai/not_yet_built.h"

bool IsRecentlyCaptured(const WorldObject*) {
    return false;
}

bool IsQuestSettingOn() {
    return false;
}
