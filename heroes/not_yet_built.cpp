// Operations of the heroes that are not built yet, with minimal bodies until they are: an empty
// current hero record, no preselected hero and an empty retinue.

#include "heroes/not_yet_built.h"

namespace {

HeroRecordBytes g_currentHero{};

}  // namespace

void ClearHeroSpecialityTable() {}
void LoadSpecialityNames() {}
void ReadPreselectedHero(HeroRecordBytes& out) {
    out.fill(0);
}
HeroRecordBytes& GetCurrentHeroRecord() {
    return g_currentHero;
}
uint32_t GetLocalHeroCode() {
    return 0;
}
void GetLocalRetinueSyncData(uint8_t itemSlots[8], uint32_t values[11]) {
    for (int i = 0; i < 8; ++i) itemSlots[i] = 0;
    for (int i = 0; i < 11; ++i) values[i] = 0;
}
void SetSideRetinueSyncData(int, const uint8_t[8], const uint32_t[11]) {}
// Until the hero archive module exists no hero file can be written or removed.
bool SaveHeroToArchive(const HeroRecordBytes&) {
    return false;
}
bool DeleteHeroFromArchive(const HeroRecordBytes&) {
    return false;
}

void CreatePlayerHeroes(int) {}
void ResetRetinueState() {}
void PlaceRetinueUnits(int) {}
void CollectRetinue(int) {}
bool OpenHeroScreen(int, int) {
    return false;
}
void HeroHeartbeatTick() {}
