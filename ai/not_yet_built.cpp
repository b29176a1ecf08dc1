// Operations of the computer player that are not built yet, with minimal bodies until they are:
// no building counts as recently captured.

#include "ai/not_yet_built.h"

bool IsRecentlyCaptured(const WorldObject*) {
    return false;
}
