// Operations of the sound and video system that are not built yet, with minimal bodies until
// they are: units say nothing and no video ever plays.

#include "audio/not_yet_built.h"

void PlayUnitAcknowledge(MapSprite*, int, int) {}

bool IsPortraitVideoPlaying() {
    return false;
}
void ClosePortraitVideo() {}
