// Operations of the game objects and their simulation that many callers reach through this
// header; each is built in the file named beside it. (The type tables: world/*_types.h,
// world/terrain_tables.h, world/item_tables.h, world/display_names.h.)
#pragma once

#include <array>
#include <cstdint>

// Built: the units' active effects (ClearEffectList, FindStrongestEffect,
// FindStrongestEffectRecord, PauseActiveEffects).

// The random particle trajectories, built once at start-up (world/particles).
void BuildTrajectoryTables();

class Unit;

class WorldObject;
class Building;

class MapSprite;
// The battle map's scorch mark on a cell, when the map effects exist and define one (built in
// world/missiles/missile_flight.cpp).
void PlaceScorchMark(int x, int y);

// The side's hero unit (null while none is known), and the hero values of the hero abilities and
// combat records: the hero's leadership (stat 7 with its bonuses) and the skill bonus of its second
// stat (both built in world/heroes/hero_unit_values.cpp), the eleven skills and the mana of the
// side's hero block.
int GetHeroSkillBonus7(const Unit* hero, int kind);
int GetHeroSkillStatBonus(const Unit* hero);
// The campaign bonuses of the side's hero; 0 while none exist (built in
// world/heroes/campaign_bonus_source.cpp, answered by the campaign).
int CampaignCombatBonus(int side);
int CampaignSpeedBonus(int side);
// A side's campaign bonuses for its hero and troops; false (nothing filled) outside a campaign.
struct CampaignHeroBonus {
    int16_t hitPoints = 0;
    int16_t mana = 0;
    int16_t extraTroops = 0;
    int16_t experience = 0;
    std::array<int16_t, 5> resistance{};  // damage types 0..4
};
bool GetCampaignHeroBonus(int side, CampaignHeroBonus& out);
// The hold ability's time in seconds and radius in cells; false when the unit cannot use it
// (built in world/heroes/hero_unit_values.cpp).
bool GetHoldAbilityParams(const Unit* unit, int& seconds, int& radius);

// The computer player's unit AI (SetUnitAIScript, RunUnitAI, QueueUnitAttacked), installed by
// the computer player.

// Built: what the world tells the control panel (NotifyPanelUnitChanged, NotifyPanelObjectChanged,
// ShowPanelSelection, InvalidatePanelSection, ShowMapAlertInset), installed by the battle screen.

// The aura radius in cells (mode 1 the effective one): a hero's from its block, effects and items,
// a troop's 8 (9 on a computer side); built in world/heroes/hero_unit_values.cpp.
int GetAuraRadius(const Unit* unit, int mode);

// Built: the target a unit is acting on (world/units/unit_helpers.cpp) and the battle's game type
// word from its rules block (world/technology/battle_rules.cpp).
WorldObject* GetCurrentTarget(const Unit* unit);
uint16_t GetGameTypeWord();

// Combat's calls into parts not built yet: the computer player's damage tally and attack event,
// the control panel's map alert, the combat records' kill value (GainsKillValue: built in
// world/heroes/hero_unit_values.cpp, as are GetExperienceValue and IsMissileResistant), item set
// bonus and ward, the hero block's level, hero-dead byte and mana, the effect list, the hero
// popups, and the building damage and destruction. (The online hero store:
// world/heroes/online_hero_store_link.h.)
// Built: the quest counters (UpdateQuestCounters), installed by the scenario's quests, and the
// statistics' kill and event counters of each side (world/sides/side_statistics.h).
bool GainsKillValue(const Unit* unit);
bool HasItemSetBonus(int side, int set);
void CloseHeroPopups();

class MapSprite;
struct StatusRecord;

// Built (world/buildings/building.cpp): the rally script a building keeps (-1 none).
void SetBuildingRallyScript(Building* building, int script, int mode);
int32_t GetBuildingRallyScript(const Building* building);

// The time limit of a quest record in seconds (0 while the quests do not exist).
int32_t GetQuestTimeLimit(const uint8_t* quest);
// A building's own AI step (its tower target; built in world/buildings/building_combat.cpp).
void RunBuildingAI(Building* building);
// What a figure's drawing asks of other parts: the control group (0..9, -1 none) of a unit id and
// whether a unit is the speaking unit (its character video plays or it speaks in a cut-scene).
// The control group is answered by the battle screen's unit groups
// (world/sprites/unit_group_source.h), the speaking unit by the cut-scenes (built in
// world/sprites/unit_figure_draw.cpp, as are the status mark, HasStatusMark, and the sprite
// manager's flag for icons over the selection only).
bool IsSpeakingUnit(const Unit* unit);
// --- What the sides, technology and statistics call in subsystems not built yet -------------
// A control panel section redrawn.
// The battle view's resource counter box (0..3, -1 all) redrawn.
// Built: the two income bonus flags kept with a side's hero (GetHeroIncomeFlag,
// world/heroes/hero_block.h).
// The fog of war and shroud switched off (built in world/upgrades/upgrade_effects.cpp).
void SwitchFogOfWarOff();
// The set-up's tech level setting, its three production gates (0 open: rule flags 0-2) and
// whether it forbids a code (AADR: rule flag 4, BAE0-BAE2: rule flag 5), all built from the
// battle's rules block in world/technology/battle_rules.cpp. (A side's own gate and build bonus
// are the production costs' own, world/buildings/production_costs.cpp.)
int GetTechLevelSetting();
int GetProductionGate(int gate);
bool IsSetupForbidding(uint32_t code);
// Whether the local player has explored a cell (true while there is no shroud).
bool IsCellExplored(int x, int y);
// Built: the height a feature adds for the line of sight (GetFeatureSightHeight,
// world/objects/object_map_links.h).

// --- What the buildings call of parts not built yet -----------------------------------------
// Built (world/sides/side_records.cpp): the AI level (0..7) of a side.
int GetSideAILevel(int side);
// Scenario events and the campaign: quest counters, the side's campaign bonus for units, and the
// preparation of a quest for a side (false: the quest cannot be given;
// world/buildings/quest_availability.cpp).
int CampaignUnitBonus(int side);
bool PrepareQuest(int side, const uint8_t* quest, int number);
// A cached sound on a sound channel at the options' sound volume (built in
// world/buildings/building.cpp).
void PlayCachedSound(int index);
// Whether any side's running hero quest names this building as its giver.
bool IsQuestTargeted(const Building* building);
// A side's bonus block of a campaign game (null outside one; built in
// world/heroes/campaign_bonus_source.cpp from the campaign's side bonuses).
struct SideBonusBlock;
const SideBonusBlock* GetSideBonusBlock(int side);
// The hero block of a side: its rank value (below 0: no title; built in
// world/heroes/hero_unit_values.cpp).
int GetHeroBlockRank(int side);
