// Operations of the computer player that are not built yet, with minimal bodies until they are:
// the quest setting is off.

#include "ai/not_yet_built.h"

bool IsQuestSettingOn() {
    return false;
}
