// The hero block of each side: what a battle keeps of a side's hero while it is played (values
// copied from the hero record at the start, mana, items, the hero unit), with the per-side tables
// beside it (hero names, speciality slots, the flag rows and the spell power level). The blocks
// live in the world objects' state, so every machine of a test harness has its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/item_record.h"

inline constexpr int HeroBlockSides = 7;
inline constexpr int HeroBlockItems = 11;
inline constexpr int HeroBlockValues = 11;   // the four stats, then skills 6, 4, 9, 7, 1, 8, 5
inline constexpr int HeroBlockSchools = 11;  // the highest school level, then schools 1..10
inline constexpr int HeroSpecialitySlots = 8;
inline constexpr int PlayerFlagRows = 16;
inline constexpr size_t PlayerHeroNameSize = 20;

// The record's skill numbers in the order the block keeps them after the four stats.
inline constexpr std::array<int, 7> HeroBlockSkillOrder = {6, 4, 9, 7, 1, 8, 5};

struct PlayerHeroBlock {
    // The identity word that the side's hero announcement carries (the hero code writes 1). A
    // saved game keeps the block without it: a loaded battle holds 0 until a hero is announced.
    int16_t identity = 0;
    int16_t heroClass = 0;
    uint32_t heroUnitId = 0;
    uint8_t heroMissing = 0;
    // Value n (1..11) of the block is the item stat n's counterpart: entry n - 1.
    std::array<int16_t, HeroBlockValues> values{};
    std::array<int16_t, HeroBlockSchools> schools{};
    int16_t maxMana = 0;
    int16_t mana = 0;
    int32_t experience = 0;
    int16_t level = 0;
    std::array<ItemRecord, HeroBlockItems> items{};
    int16_t profession = 0;
    uint8_t heroDead = 0;
};

struct SpecialitySlot {
    uint8_t taken = 0;
    int16_t index = -1;
};

struct HeroBlocksState {
    std::array<PlayerHeroBlock, HeroBlockSides> blocks{};
    std::array<std::string, HeroBlockSides> names{};  // at most 19 characters
    std::array<std::array<SpecialitySlot, HeroSpecialitySlots>, HeroBlockSides> specialities{};
    std::array<std::array<uint8_t, HeroBlockSides>, PlayerFlagRows> flags{};
    std::array<uint16_t, HeroBlockSides> spellPowerLevel{};
    // The side's hero unit, by id (0 none): the unit itself is looked up in the registry, so a
    // freed unit is never reached through a stale pointer.
    std::array<uint32_t, HeroBlockSides> heroUnitId{};
    std::array<uint8_t, HeroBlockSides> heroUnitKnown{};
    // Set once a side's hero was created for the battle: the side's troops heal faster while
    // their hero lives.
    std::array<uint8_t, HeroBlockSides> heroRegeneration{};
    // The two income bonus flags kept with a side's hero: flag 0 adds 2 gold to each income
    // period, flag 1 adds 2 of every resource, while the side has a hero. Neither the hero
    // record, the campaign nor the set-up gives a hero these bonuses, so they stay clear from the
    // battle's start; they are not part of a saved game for the same reason.
    std::array<std::array<uint8_t, 2>, HeroBlockSides> incomeBonus{};
};

HeroBlocksState& GetHeroBlocksState();
// The block of a side; null outside 0..6.
PlayerHeroBlock* GetPlayerHeroBlock(int side);
// Everything cleared for a new battle: no hero, every item slot empty.
void ResetHeroBlocks();
// An item slot marked empty the way a battle start does.
void EmptyHeroBlockItem(ItemRecord& item);

// Records a created hero unit as its side's hero: its id, its class in the block and its mana.
class Unit;
void SetSideHeroUnit(int side, Unit* unit, int heroClass);
// The name of a side's hero (empty when none was announced).
const std::string& GetPlayerHeroName(int side);
void SetPlayerHeroName(int side, const std::string& name);
// Whether the name is the hero name of a side in the battle (an empty name never is); names are
// compared as kept, at most 19 characters.
bool IsActiveSideHeroName(const std::string& name);
// Every side's eight speciality slots emptied (not taken, no speciality), as at program start.
void ClearHeroSpecialityTable();
// The four-letter code of the local side's hero unit, 0 while it has none.
uint32_t GetLocalHeroCode();
// Whether a side's hero holds a speciality with this effect number; the local side's test reads
// the current hero record.
bool PlayerHasSpeciality(int side, int effect);
uint8_t GetPlayerFlagTable(int row, int side);
uint16_t GetSpellPowerLevel(int side);

// The side's hero unit (null while none is known or it is gone), also as a world object.
const Unit* GetSideHeroUnit(int side);
class WorldObject;
WorldObject* GetSideHeroObject(int side);
// The local side's hero unit exists and has hit points left.
bool IsLocalHeroAlive();
// The local side's mastery: 2 with the "General" speciality, 1 with "Weapons Lore", else 0.
int32_t GetLocalHeroMastery();
// The block's school skills (0 the highest school level, 1..10 the schools) and its values
// (1..11: the four stats, then skills 6, 4, 9, 7, 1, 8, 5), 0 outside them.
int GetHeroBlockSkill(int side, int skill);
int GetHeroBlockStat(int side, int stat);
// The hero's mana pair (false outside the sides); mana added or taken, kept in 0..maximum.
bool GetHeroBlockMana(int side, int& current, int& maximum);
void AddSideHeroMana(int side, int amount);
int GetHeroBlockClass(int side);
// The first part type of an equipped item (slots 0..6), -1 for an empty slot.
int GetHeroEquippedItemId(int side, int slot);
int GetHeroBlockLevel(int side);
int16_t GetSideHeroLevel(int side);
void SetSideHeroDead(int side);
// A unit's level: the rank of a troop, the hero block's level of a hero.
int GetLevel(const Unit* unit);
// The side's hero-regeneration byte (0 outside the sides).
uint8_t GetHeroRegenerationFlag(int side);
// One of the two income bonus flags (0, 1) kept with a side's hero; false outside them.
bool GetHeroIncomeFlag(int side, int flag);
