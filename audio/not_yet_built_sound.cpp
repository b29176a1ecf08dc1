// What the sound code reads of subsystems that are not built yet, with minimal bodies until they
// are: no cell is seen, there is no local hero, and the local side has no unit limit.
#include "audio/audio_state.h"

bool IsCellVisible(int32_t, int32_t) {
    return false;
}

uint32_t GetLocalHeroCode() {
    return 0;
}

int32_t GetLocalSideUnitLimit() {
    return 0;
}
