// Operations of the game objects and their simulation that are not built yet, with minimal
// bodies in not_yet_built.cpp until they are. (The type tables are built: world/*_types.h,
// world/terrain_tables.h, world/item_tables.h, world/display_names.h.)
#pragma once

#include <cstdint>

// The random particle trajectories, built once at start-up (world/particles).
void BuildTrajectoryTables();

// Side records: present, played by the computer, race (0..11); the four resource stocks.
bool IsSidePresent(int side);
// Until the side records exist no side is present; the set-up (and tests) mark sides present.
void SetSidePresent(int side, bool present);
// A side that has left the game or lost.
bool IsSideOut(int side);
bool IsSideComputerControlled(int side);
int16_t GetSideRace(int side);
void AddPlayerResources(int side, const int16_t amounts[4]);
// A side's stock of resource 0 gold, 1 metal, 2 crystal, 3 stone.
int16_t GetSideResourceStock(int side, int resource);
// Whether a side has an upgrade or building code that options require (always-available codes
// count as had).
bool IsUpgradeAvailable(int side, uint32_t code);
// Per-side statistics counters.
uint16_t GetPlayerStatCounter(int side, int counter);
void SetPlayerStatCounter(int side, int counter, uint16_t value);

// Unit values of later parts: the unit's flag word from its type, its immunity bits against
// poison (5) and disease (6), the level a side owns of a levelled upgrade code (0 none), and the
// rules' health regeneration interval (ms) for a hero stat 0..99.
class Unit;
void SetUnitFlags(Unit* unit);
int PlayerOwnsCode(int side, uint32_t code);
int32_t GetRegenerationIntervalForStat(int stat);
// The unit limit of the local player's side.
int32_t GetLocalSideUnitLimit();
// The per-second step of the timed group effects of the local player.
void GroupEffectsStep(uint32_t now);

// The close-combat attack of the hero abilities, run for a close-combat unit before it posts its
// action on a target: the hit's damage and the two further values that travel with it. False
// when it gives nothing (the unit's own damage stands).
class WorldObject;
struct CloseCombatAttack {
    int16_t damage = 0;
    uint8_t valueC = 0;  // 7 bits
    uint8_t valueJ = 0;  // 3 bits
};
bool ComputeCloseCombatAttack(const Unit* attacker, const WorldObject* target,
                              CloseCombatAttack& out);
// A building's visible shot at a target, on every machine.
class Building;
void BuildingShoot(Building* building, WorldObject* target);

// The sight bonus of a side's upgrades (0 while the technology is not there).
int GetSideSightBonus(int side);
// A map effect of a registered type and variant on a cell (footprints, blood); -1 when the map
// effects do not exist.
int SpawnMapEffect(uint32_t code, int variant, int x, int y);
// The hero abilities' attack profile and the ward of the combat records.
bool HasModifiedAttack(const Unit* unit);
bool HasWardAbility(const Unit* unit);
bool IsWardActive(const Unit* unit);

// The side's hero unit (null while none is known), and the hero values of the hero abilities and
// combat records: the hero's stat bonus 7 of a kind, the skill bonus of its stat, the eleven
// skills and the mana of the side's hero block.
const Unit* GetSideHeroUnit(int side);
int GetHeroSkillBonus7(const Unit* hero, int kind);
int GetHeroSkillStatBonus(const Unit* hero);
int GetHeroBlockSkill(int side, int skill);
// False (values untouched) while there is no hero block.
bool GetHeroBlockMana(int side, int& current, int& maximum);
// The map effects' time of day and weather; false while none exist.
bool MapEffectsExist();
bool IsNightTime();
bool IsDayTime();
bool IsWeatherActive();
// Specialities, the strongest active effect of a modifier on a unit, the campaign bonuses and
// the item bonus of the side's hero; 0 or false while none exist.
bool PlayerHasSpeciality(int side, int speciality);
int FindStrongestEffect(const Unit* unit, int modifier);
int CampaignCombatBonus(int side);
int CampaignSpeedBonus(int side);
int SumHeroItemBonus(int side, int kind);
// The unit's ability-50 value (the work ability).
int GetAbility50(const Unit* unit);

// The computer player's unit AI: gives a unit a script (with a target id, -1 for none).
void SetUnitAIScript(Unit* unit, int script, int32_t target);
// A light of a kind at a cell.
void SpawnLightAtCell(int kind, int x, int y);

// Tells the control panel that a unit changed (kind 0 values, 1 selection).
void NotifyPanelUnitChanged(const Unit* unit, int kind);

// The aura radius of the combat records (mode 1 the effective one): the record's radius until
// they exist.
int GetAuraRadius(const Unit* unit, int mode);

// What the combat code asks of parts not built yet: the target a unit is acting on, the tower
// target of a building, whether a conversion holds a building, and the set-up's game type word.
WorldObject* GetCurrentTarget(const Unit* unit);
WorldObject* GetTowerTarget(const Building* building);
bool IsBuildingHeld(const Building* building);
uint16_t GetGameTypeWord();

// Combat's calls into parts not built yet: the computer player's damage tally and attack event,
// the control panel's map alert, the statistics' kill and event counters, the quest counters,
// the combat records' kill value, experience value, item set bonus and
// ward, the hero block's level, hero-dead byte and mana, the effect list, the hero popups, the
// online hero store, the unit's reaction to an attack, the blood kind of a figure, and the
// building damage and destruction.
void RecordDamageToAI(int side, int damage);
void QueueUnitAttacked(Unit* unit, WorldObject* attacker);
void ShowMapAlertInset(int x, int y);
void CountKill(uint32_t victimCode, int kind, int side, int otherSide);
void CountPlayerEvent(int side, int event);
void UpdateQuestCounters(int kind, int side, WorldObject* victim);
bool GainsKillValue(const Unit* unit);
int16_t GetExperienceValue(const Unit* unit);
bool HasItemSetBonus(int side, int set);
void SetUnitWard(Unit* unit, bool on);
int16_t GetSideHeroLevel(int side);
void SetSideHeroDead(int side);
void AddSideHeroMana(int side, int amount);
void ClearEffectList(Unit* unit);
void CloseHeroPopups();
bool IsOnlinePlay();
bool StoreHeroOnline();
bool DeleteHeroOnline();
void ReactToAttack(Unit* unit, WorldObject* attacker);
int GetBloodKind(const Unit* unit);
void ApplyBuildingDamage(Building* building, WorldObject* attacker, int damage);
void BuildingDestroyed(Building* building, WorldObject* attacker, int silent, int attackerOwner);

class MapSprite;
struct StatusRecord;

// The attack step's calls into parts not built yet: a hero's or caster's spell, the figure's
// attack sound, the missile code of an attack for a figure and side (0: not in the table), the
// missile playback table.
struct MissilePlayback {
    uint32_t animation = 0;  // the code to fly
    uint32_t style = 0;      // 0: the animation code's own style
    bool hasRecord = false;
    uint8_t record[34] = {};
};
void CastSpell(Unit* caster, int spell, int power, const uint32_t parameters[4]);
void PlaySpriteSound(MapSprite* sprite, int kind);
uint32_t SubstituteAnimCode(const StatusRecord& attack, uint32_t figureCode, int side);
MissilePlayback GetMissilePlayback(uint32_t code);

// The missile impact's calls into parts not built yet: a tower's chance to hit, the upgrade flags
// of a side, whether a unit shrugs off missiles, and a building's dust when it is hit.
int GetBuildingHitChance(const Building* building, const WorldObject* target);
bool HasUpgradeFlag(int side, uint32_t code);
bool IsMissileResistant(const Unit* unit);
void ShowBuildingHit(Building* building, int damage);
// The buildings' tower target chosen by the player, and the rally script of a building (-1 none).
void SetTowerTarget(Building* building, uint32_t id, int16_t owner);
void SetBuildingRallyScript(Building* building, int script, int mode);
int32_t GetBuildingRallyScript(const Building* building);

// Prices: four costs (gold, metal, crystal, stone) and a time in seconds. GetProductionCost
// fills the price of a code for a side (false: not available); the game's tech level 0..5; whether
// a side may have a code of a list slot with its requirement at a tech level.
struct ProductionCost {
    uint16_t costs[4] = {0, 0, 0, 0};
    uint32_t time = 0;
};
bool GetProductionCost(uint32_t code, uint32_t builderCode, int side, ProductionCost& out);
int GetTechLevel();
bool IsProductionSlotAvailable(int side, uint32_t code, int techLevel, uint16_t requirement);
// The battle screen sorts a product list for a side.
struct ProductEntry;
void SortProductEntries(ProductEntry* entries, int count, int side);
// The hero's retinue: a slot's unit was lost, with the killer's type value and side (-1 none).
void MarkRetinueSlotLost(int16_t slot, int16_t killerValue, int16_t killerOwner);
// The network stamps of a building.
void ResetBuildingSyncStamps(Building* building);
// The time limit of a quest record in seconds (0 while the quests do not exist).
int32_t GetQuestTimeLimit(const uint8_t* quest);
// The battle map's population box is drawn again.
void InvalidatePopulationDisplay();
// The computer player's step of a unit's AI script, and a building's own AI step.
void RunUnitAI(Unit* unit);
void RunBuildingAI(Building* building);
// An effect sprite's base-palette flag, and the 34-byte playback record of the particle emitter
// it carries (false when it carries none).
class MapSprite;
uint8_t GetEffectBasePaletteFlag(const MapSprite* effect);
bool GetEffectEmitterPlayback(const MapSprite* effect, uint8_t out[34]);
// The army choice over an item pile, installed as the map's cursor object (false: not shown).
class GroundItem;
bool OfferPileItems(GroundItem* pile);
// What the graphics give a figure's drawing: the ring size class and anchor point of its
// standing sequence (false while the animations do not tell), a rectangle of the interface
// picture of rings and bars, and a frame of the status icon animation, each at view pixels; the
// status mark of the periodic checks and the sprite manager's flag for icons over the selection
// only.
class UnitSprite;
bool GetFigureRingPlacement(const UnitSprite* figure, int& ringClass, int& anchorX, int& anchorY);
void DrawRingPicture(int sourceX, int sourceY, int width, int height, int x, int y);
void DrawStatusIcon(int icon, int x, int y);
bool HasStatusMark(const Unit* unit);
bool StatusIconsOverSelectionOnly();
