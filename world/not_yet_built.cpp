// Operations of the game objects and of the subsystems they call that are not built yet, with
// minimal bodies until they are: nothing is known of heroes, spells, scenario events or the
// set-up's rules, and every counter reads 0.

#include "world/not_yet_built.h"

#include <algorithm>

#include "map/paths/pass_grid.h"
#include "platform/bytes/bytes.h"
#include "world/buildings/building.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/build_options.h"
#include "world/units/unit.h"

int CampaignCombatBonus(int) {
    return 0;
}
int CampaignSpeedBonus(int) {
    return 0;
}

bool GetHeroIncomeFlag(int, int) {
    return false;
}

// A troop's experience; heroes have no kill value until the hero block exists.
int16_t GetExperienceValue(const Unit* unit) {
    if (unit == nullptr || unit->IsHero()) return 0;
    return static_cast<int16_t>(unit->record.I16(unit_record::Experience));
}
bool IsOnlinePlay() {
    return false;
}
bool StoreHeroOnline() {
    return false;
}
bool DeleteHeroOnline() {
    return false;
}
void ReactToAttack(Unit*, WorldObject*) {}
int GetBloodKind(const Unit*) {
    return 0;
}

bool IsMissileResistant(const Unit*) {
    return false;
}

void SortProductEntries(ProductEntry*, int, int) {}
void ResetBuildingSyncStamps(Building*) {}
bool HasStatusMark(const Unit*) {
    return false;
}
bool StatusIconsOverSelectionOnly() {
    return false;
}
bool GetLocalPlayerSpellFlag(int, int) {
    return false;
}
uint32_t GetRaceVariantCode(int, uint32_t code) {
    return code;
}
void ScaleBuildingValues(int, int) {}
int GetProductionGate(int) {
    return 0;
}
int GetSideProductionGate(int) {
    return 0;
}
bool IsSetupForbidding(uint32_t) {
    return false;
}
int GetSideBuildBonus(int) {
    return 0;
}
// Features carry no height of their own yet: the line of sight sees over them.
int GetFeatureSightHeight(const WorldObject*) {
    return 0;
}

// --- What the buildings call -----------------------------------------------------------------

void LowerTechCounter(int, uint32_t) {}
int CampaignUnitBonus(int) {
    return 0;
}

void RefreshMapCursorObject(int) {}
const SideBonusBlock* GetSideBonusBlock(int) {
    return nullptr;
}
void ShowMessageLineText(int, int, int) {}

bool IsSpriteManagerBusy(const SpriteManager*) {
    return false;
}
void RefreshSprite(MapSprite*) {}
void MoveNeutralCritters() {}
bool FindFreeCellNextTo(WorldObject*, int, uint32_t, int& x, int& y) {
    x = y = -1;
    return false;
}
