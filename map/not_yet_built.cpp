// Operations of the battle map that are not built yet, with minimal bodies until they are: no
// frame is drawn, no effect table, map countdown, minimap or fog of war exists, and no cell is
// seen.

#include "map/not_yet_built.h"

bool AllocEffectTables(int16_t, int16_t) {
    return true;
}
void RegisterEffectTypes() {}
void FreeEffectTables() {}
void FreeMapEffects() {}

void FreeMinimapPictures() {}
void FreeFogOfWar() {}
// Without a fog of war every cell is seen.
bool IsCellVisible(int32_t, int32_t) {
    return true;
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
int ClassifyFogRect(int16_t, int16_t, int16_t, int16_t) {
    return 0;
}
uint8_t GetFogBlockFirstPiece(int, int) {
    return 0;
}
void UpdateFogRegion(int, int, int, int, bool) {}
void UpdateShroudRegion(int, int, int, int, bool) {}
void DrawFogRect(const DirtyRect*) {}
void DrawShroudRect(const DirtyRect*) {}
// No chat line or hero rings exist yet: nothing is shown and nothing is sent.
void TypeChatCharacter(int32_t) {}
bool SendChatLine(uint16_t) {
    return false;
}
void StartUnitRings(int, const PlayerHeroEntry*) {}
void StopUnitRings() {}
