// Operations of the game objects and of the subsystems they call that are not built yet, with
// minimal bodies until they are: nothing is known of heroes, spells, scenario events or the
// set-up's rules, and every counter reads 0.

#include "world/not_yet_built.h"

#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"

bool ComputeCloseCombatAttack(const Unit*, const WorldObject*, CloseCombatAttack&) {
    return false;
}
void BuildingShoot(Building*, WorldObject*) {}

int SpawnMapEffect(uint32_t, int, int, int) {
    return -1;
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

void InvalidateResourceCounters(int) {}
void InvalidatePanelSection(int) {}
void SendYieldStocks() {}
bool GetHeroIncomeFlag(int, int) {
    return false;
}

WorldObject* GetCurrentTarget(const Unit* unit) {
    return unit != nullptr ? unit->action.target : nullptr;
}
WorldObject* GetTowerTarget(const Building*) {
    return nullptr;
}
bool IsBuildingHeld(const Building*) {
    return false;
}
uint16_t GetGameTypeWord() {
    return 0;
}

void RecordDamageToAI(int, int) {}
void QueueUnitAttacked(Unit*, WorldObject*) {}
void ShowMapAlertInset(int, int) {}
void UpdateQuestCounters(int, int, WorldObject*) {}
bool GainsKillValue(const Unit*) {
    return false;
}
// A troop's experience; heroes have no kill value until the hero block exists.
int16_t GetExperienceValue(const Unit* unit) {
    if (unit == nullptr || unit->IsHero()) return 0;
    return static_cast<int16_t>(unit->record.I16(unit_record::Experience));
}
void SetUnitWard(Unit* unit, bool on) {
    if (unit != nullptr && !on) unit->wardActive = 0;
}
int16_t GetSideHeroLevel(int) {
    return 0;
}
void SetSideHeroDead(int) {}
void AddSideHeroMana(int, int) {}
void ClearEffectList(Unit*) {}
void CloseHeroPopups() {}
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
void ApplyBuildingDamage(Building*, WorldObject*, int) {}
// A destroyed building is dead; its ruin and the rest of its end come with the buildings.
void BuildingDestroyed(Building* building, WorldObject*, int, int) {
    if (building == nullptr) return;
    building->hitPoints = 0;
    building->state = ObjectStateDead;
}

void CastSpell(Unit*, int, int, const uint32_t[4]) {}
void PlaySpriteSound(MapSprite*, int) {}

// Towers do not miss until the buildings give their chance.
int GetBuildingHitChance(const Building*, const WorldObject*) {
    return 100;
}
bool IsMissileResistant(const Unit*) {
    return false;
}
void ShowBuildingHit(Building*, int) {}
void SetTowerTarget(Building*, uint32_t, int16_t) {}
void SetBuildingRallyScript(Building*, int, int) {}
int32_t GetBuildingRallyScript(const Building*) {
    return -1;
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
int GetHeroBlockStat(int, int) {
    return 0;
}
void RaiseSideSpellLevel(int, int, int) {}
bool GetLocalPlayerSpellFlag(int, int) {
    return false;
}
const char* GetSpellSchoolName(int) {
    return "";
}
const char* GetSpellName(int) {
    return "";
}
int GetScenarioEventCount() {
    return 0;
}
int GetScenarioEventConditionKind(int) {
    return -1;
}
uint32_t GetRaceVariantCode(int, uint32_t code) {
    return code;
}
void ScaleBuildingValues(int, int) {}
void SwitchFogOfWarOff() {}
// Full technology until the set-up's rules reach the battle.
int GetTechLevelSetting() {
    return 5;
}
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
StrongestEffect FindStrongestEffectRecord(const Unit*, int) {
    return {};
}
int GetHeroBlockClass(int) {
    return 0;
}
int GetHeroEquippedItemId(int, int) {
    return -1;
}
bool IsCellExplored(int, int) {
    return true;
}
void NotifyPanelObjectChanged(int, int, uint32_t) {}
uint8_t* GetBuildingHeldFlag(WorldObject*) {
    return nullptr;
}
bool IsBuildingConversionRunning(const WorldObject*) {
    return false;
}
void EmitPlayback(const MapSprite&, const PlaybackRecord&) {}
void HideSideMapCounter(int) {}
