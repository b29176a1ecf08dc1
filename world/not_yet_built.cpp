// Operations of the game objects that are not built yet, with minimal bodies until they are: no
// sprite manager or registry exists, no side is present (every side record is of race 0), and
// every counter reads 0.

#include "world/not_yet_built.h"

#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"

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
int32_t GetLocalSideUnitLimit() {
    return 0;
}
void GroupEffectsStep(uint32_t) {}

void SetUnitFlags(Unit*) {}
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

// The combat records of a unit: its record's own damage, missile kind and range, and the
// resistance levels of its army type (level 2, full damage, for a unit without one).
StatusRecord* Unit::FillStatusRecord(StatusRecord* out, int) {
    if (out == nullptr) return out;
    out->values[0] = record.I16(unit_record::Damage);
    out->values[1] = record.I16(unit_record::MissileKind);
    out->values[2] = record.I16(unit_record::Range);
    return out;
}
ValueRecord* Unit::FillValueRecord(ValueRecord* out) {
    if (out == nullptr) return out;
    const ArmyTypeRecord* type = sprite != nullptr ? FindArmyType(sprite->code) : nullptr;
    for (int i = 0; i < 5; ++i) {
        out->values[i] = type != nullptr
                             ? type->I16(ArmyField::ResistanceLevels + 2 * static_cast<size_t>(i))
                             : 2;
    }
    return out;
}

void RecordDamageToAI(int, int) {}
void QueueUnitAttacked(Unit*, WorldObject*) {}
void ShowMapAlertInset(int, int) {}
void CountKill(uint32_t, int, int, int) {}
void CountPlayerEvent(int, int) {}
void UpdateQuestCounters(int, int, WorldObject*) {}
bool GainsKillValue(const Unit*) {
    return false;
}
// A troop's experience; heroes have no kill value until the hero block exists.
int16_t GetExperienceValue(const Unit* unit) {
    if (unit == nullptr || unit->IsHero()) return 0;
    return static_cast<int16_t>(unit->record.I16(unit_record::Experience));
}
bool HasItemSetBonus(int, int) {
    return false;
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
uint32_t SubstituteAnimCode(const StatusRecord&, uint32_t, int) {
    return 0;
}
MissilePlayback GetMissilePlayback(uint32_t code) {
    MissilePlayback playback;
    playback.animation = code;
    return playback;
}

// Towers do not miss until the buildings give their chance.
int GetBuildingHitChance(const Building*, const WorldObject*) {
    return 100;
}
bool HasUpgradeFlag(int, uint32_t) {
    return false;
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
