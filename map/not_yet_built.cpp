// Operations of the battle map that are not built yet, with minimal bodies until they are: no
// frame is drawn, no effect table, map countdown, minimap or fog of war exists, and no cell is
// seen.

#include "map/not_yet_built.h"

void RenderMapView(MapView*, int, int, int, int, int) {}

bool AllocEffectTables(int16_t, int16_t) {
    return true;
}
void RegisterEffectTypes() {}
void FreeEffectTables() {}
void FreeMapEffects() {}

bool IsMapTimerRunning() {
    return false;
}
uint32_t GetMapTimerDuration() {
    return 0;
}
uint32_t GetMapTimerElapsed() {
    return 0;
}
void SetMapTimerDuration(uint32_t) {}
void SetMapTimerElapsed(uint32_t) {}

void FreeMinimapPictures() {}
void FreeFogOfWar() {}
bool IsCellVisible(int32_t, int32_t) {
    return false;
}
bool IsFogOfWarOn() {
    return false;
}
bool IsShroudOn() {
    return false;
}
void FogVisionPass() {}
void ShroudVisionPass() {}
void MarkSightStale(int, int, int) {}
void ExpireEffects() {}
void DrawEffectsInRows(int, int, int, int, int, int, int, int) {}

// Nothing to make until the map effects and the fog exist.
bool CreateMapEffects() {
    return true;
}
void CreateFogOfWar(uint8_t, uint8_t) {}
