// Operations of the game objects that are not built yet, with minimal bodies until they are: no
// sprite manager or registry exists, no side is present (every side record is of race 0), and
// every counter reads 0.

#include "world/not_yet_built.h"

SpriteManager* GetSpriteManager() {
    return nullptr;
}
void ResetSpriteManager(SpriteManager*) {}
void DeleteSpriteManager() {}
ObjectRegistry* GetObjectRegistry() {
    return nullptr;
}
void RegistryClear(ObjectRegistry*) {}
void DeleteObjectRegistry() {}

void BuildTrajectoryTables() {}

bool IsSidePresent(int) {
    return false;
}
bool IsSideComputerControlled(int) {
    return false;
}
int16_t GetSideRace(int) {
    return 0;
}
void AddPlayerResources(int, const int16_t[4]) {}
uint16_t GetPlayerStatCounter(int, int) {
    return 0;
}
void SetPlayerStatCounter(int, int, uint16_t) {}
uint16_t GetPlayerLoadingPercent(int) {
    return 0;
}
