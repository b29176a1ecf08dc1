// Operations of the game objects that are not built yet, with minimal bodies until they are: no
// sprite manager or registry exists, no side is present (every side record is of race 0), and
// every counter reads 0.

#include "world/not_yet_built.h"

#include "world/units/unit.h"

void BuildTrajectoryTables() {}

namespace {
uint8_t g_presentSides = 0;
}
bool IsSidePresent(int side) {
    return side >= 0 && side < 7 && ((g_presentSides >> side) & 1) != 0;
}
void SetSidePresent(int side, bool present) {
    if (side < 0 || side >= 7) return;
    if (present) {
        g_presentSides = static_cast<uint8_t>(g_presentSides | (1u << side));
    } else {
        g_presentSides = static_cast<uint8_t>(g_presentSides & ~(1u << side));
    }
}
bool IsSideComputerControlled(int) {
    return false;
}
int16_t GetSideRace(int) {
    return 0;
}
void AddPlayerResources(int, const int16_t[4]) {}
int16_t GetSideResourceStock(int, int) {
    return 0;
}
bool IsUpgradeAvailable(int, uint32_t) {
    return false;
}
uint16_t GetPlayerStatCounter(int, int) {
    return 0;
}
void SetPlayerStatCounter(int, int, uint16_t) {}
uint16_t GetPlayerLoadingPercent(int) {
    return 0;
}
int32_t GetLocalSideUnitLimit() {
    return 0;
}
void GroupEffectsStep(uint32_t) {}

void SetUnitFlags(Unit*) {}
uint8_t GetStatusImmunity(const Unit*, int) {
    return 0;
}
int PlayerOwnsCode(int, uint32_t) {
    return 0;
}
int32_t GetRegenerationIntervalForStat(int stat) {
    // The two ends of the rules' table (20,000 ms at 0, 435 ms at 99), straight between them.
    if (stat < 0) stat = 0;
    if (stat > 99) stat = 99;
    return 20000 - (20000 - 435) * stat / 99;
}

bool ComputeCloseCombatAttack(const Unit*, const WorldObject*, CloseCombatAttack&) {
    return false;
}
void BuildingShoot(Building*, WorldObject*) {}

int GetSideSightBonus(int) {
    return 0;
}
int SpawnMapEffect(uint32_t, int, int, int) {
    return -1;
}
bool HasModifiedAttack(const Unit*) {
    return false;
}
bool HasWardAbility(const Unit*) {
    return false;
}
bool IsWardActive(const Unit*) {
    return false;
}

const Unit* GetSideHeroUnit(int) {
    return nullptr;
}
int GetHeroSkillBonus7(const Unit*, int) {
    return 0;
}
int GetHeroSkillStatBonus(const Unit*) {
    return 0;
}
int GetHeroBlockSkill(int, int) {
    return 0;
}
bool GetHeroBlockMana(int, int&, int&) {
    return false;
}
bool MapEffectsExist() {
    return false;
}
bool IsNightTime() {
    return false;
}
bool IsDayTime() {
    return false;
}
bool IsWeatherActive() {
    return false;
}
bool PlayerHasSpeciality(int, int) {
    return false;
}
int FindStrongestEffect(const Unit*, int) {
    return 0;
}
int CampaignCombatBonus(int) {
    return 0;
}
int CampaignSpeedBonus(int) {
    return 0;
}
int SumHeroItemBonus(int, int) {
    return 0;
}
int GetAbility50(const Unit*) {
    return 0;
}

void SetUnitAIScript(Unit*, int, int32_t) {}
void SpawnLightAtCell(int, int, int) {}

void NotifyPanelUnitChanged(const Unit*, int) {}

int GetAuraRadius(const Unit* unit, int) {
    return unit != nullptr ? unit->record.U8(unit_record::AuraRadius) : 0;
}
bool IsSideOut(int) {
    return false;
}

void SetTowerTarget(Building*, uint32_t, int16_t) {}
void SetBuildingRallyScript(Building*, int, int) {}
int32_t GetBuildingRallyScript(const Building*) {
    return -1;
}

WorldObject* SearchAutoTarget(int, int, int, int, int, WorldObject*, uint8_t& score) {
    score = 0;
    return nullptr;
}
void RunAwayFrom(Unit*, WorldObject*) {}
bool WanderRandomly(Unit*) {
    return false;
}
bool GetProductionCost(uint32_t, uint32_t, int, ProductionCost&) {
    return false;
}
int GetTechLevel() {
    return 0;
}
bool IsProductionSlotAvailable(int, uint32_t, int, uint16_t) {
    return false;
}
void SortProductEntries(ProductEntry*, int, int) {}
void MarkRetinueSlotLost(int16_t, int16_t, int16_t) {}
void ResetBuildingSyncStamps(Building*) {}
int32_t GetQuestTimeLimit(const uint8_t*) {
    return 0;
}
void InvalidatePopulationDisplay() {}
void RunUnitAI(Unit*) {}
void RunBuildingAI(Building*) {}
uint8_t GetEffectBasePaletteFlag(const MapSprite*) {
    return 0;
}
bool GetEffectEmitterPlayback(const MapSprite*, uint8_t*) {
    return false;
}
bool OfferPileItems(GroundItem*) {
    return false;
}
bool GetFigureRingPlacement(const UnitSprite*, int&, int&, int&) {
    return false;
}
void DrawRingPicture(int, int, int, int, int, int) {}
void DrawStatusIcon(int, int, int) {}
bool HasStatusMark(const Unit*) {
    return false;
}
bool StatusIconsOverSelectionOnly() {
    return false;
}
