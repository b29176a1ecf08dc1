// The sides' hero blocks and the per-side hero tables, and the answers the game reads from them.

#include "world/heroes/hero_block.h"

#include <algorithm>
#include <cstdint>

#include "records/hero_record.h"
#include "world/heroes/campaign_bonus_source.h"
#include "world/heroes/hero_sheet_source.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/records/level_tables.h"
#include "world/units/unit.h"

namespace {

// Guards the side-indexed tables below, since callers may pass a side that has no block.
bool ValidSide(int side) {
    return side >= 0 && side < HeroBlockSides;
}

}  // namespace

// The blocks are part of the world objects' state; nothing here keeps a copy of its own.
HeroBlocksState& GetHeroBlocksState() {
    return GetWorldObjectsState().heroBlocks;
}

PlayerHeroBlock* GetPlayerHeroBlock(int side) {
    return ValidSide(side) ? &GetHeroBlocksState().blocks[static_cast<size_t>(side)] : nullptr;
}

// The record is reset as a whole first, as the reset would overwrite the -1 marks if it came after
// them.
void EmptyHeroBlockItem(ItemRecord& item) {
    item = ItemRecord{};
    item.slotInUse = -1;
    item.kind = -1;
    item.value = 0;
    item.field128 = 0;
}

// Clears names, specialities, flags and hero unit ids along with the blocks. The items are emptied
// afterwards because they need marks that the plain reset does not set here.
void ResetHeroBlocks() {
    HeroBlocksState& s = GetHeroBlocksState();
    s = HeroBlocksState{};
    for (PlayerHeroBlock& block : s.blocks)
        for (ItemRecord& item : block.items) EmptyHeroBlockItem(item);
}

// Ties a unit to the side as its hero. The block's level must be set beforehand, because the mana
// pool is computed from it. A repeated call refills the mana and clears the dead flag, but leaves
// items and level alone.
void SetSideHeroUnit(int side, Unit* unit, int heroClass) {
    if (!ValidSide(side) || unit == nullptr) return;
    HeroBlocksState& s = GetHeroBlocksState();
    PlayerHeroBlock& block = s.blocks[static_cast<size_t>(side)];
    s.heroUnitId[static_cast<size_t>(side)] = unit->id;
    s.heroUnitKnown[static_cast<size_t>(side)] = 1;
    s.heroRegeneration[static_cast<size_t>(side)] = 1;
    block.heroUnitId = unit->id;
    block.heroClass = static_cast<int16_t>(heroClass);
    block.heroDead = 0;
    // A hero starts with full mana; the pool grows with the hero's level and the side's campaign
    // bonus for mana.
    CampaignHeroBonus bonus;
    const int manaBonus = GetCampaignHeroBonus(side, bonus) ? bonus.mana : 0;
    // The sum is made as int and limited before it is narrowed: 30000 + 5000 is kept as 32767, and
    // a negative sum becomes 0.
    const int maximum = std::clamp<int>(GetLevelValueC(block.level) + manaBonus, 0, INT16_MAX);
    block.maxMana = static_cast<int16_t>(maximum);
    block.mana = block.maxMana;
}

// Looks the hero up by id on each call instead of keeping a pointer, so an object that has left
// the registry gives null. The block's heroDead flag is not consulted.
const Unit* GetSideHeroUnit(int side) {
    if (!ValidSide(side)) return nullptr;
    const HeroBlocksState& s = GetHeroBlocksState();
    // Tells a side that was never given a hero from one whose stored id is real.
    if (s.heroUnitKnown[static_cast<size_t>(side)] == 0) return nullptr;
    const ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return nullptr;
    WorldObject* object = registry->GetObjectById(s.heroUnitId[static_cast<size_t>(side)], side);
    // The kind must be known before the cast to Unit, and the unit must still be a hero.
    if (object == nullptr || object->GetKind() != ObjectKindUnitValue) return nullptr;
    const Unit* unit = static_cast<const Unit*>(object);
    return unit->IsHero() ? unit : nullptr;
}

// The registry hands out a mutable object, so the cast only takes back the const that
// GetSideHeroUnit added; null stays null.
WorldObject* GetSideHeroObject(int side) {
    return const_cast<Unit*>(GetSideHeroUnit(side));
}

const std::string& GetPlayerHeroName(int side) {
    // Static, so that the reference returned for an invalid side stays valid.
    static const std::string none;
    return ValidSide(side) ? GetHeroBlocksState().names[static_cast<size_t>(side)] : none;
}

void SetPlayerHeroName(int side, const std::string& name) {
    if (!ValidSide(side)) return;
    // Keeps at most PlayerHeroNameSize - 1 characters; IsActiveSideHeroName cuts its argument the
    // same way.
    GetHeroBlocksState().names[static_cast<size_t>(side)] = name.substr(0, PlayerHeroNameSize - 1);
}

bool IsActiveSideHeroName(const std::string& name) {
    // Sides without a hero name hold an empty string, which an empty argument would otherwise
    // match.
    if (name.empty()) return false;
    // Without the same cut as in SetPlayerHeroName, a long name would never equal its stored form.
    const std::string kept = name.substr(0, PlayerHeroNameSize - 1);
    const auto& names = GetHeroBlocksState().names;
    return std::find(names.begin(), names.end(), kept) != names.end();
}

void ClearHeroSpecialityTable() {
    for (auto& side : GetHeroBlocksState().specialities) side.fill(SpecialitySlot{});
}

// The code is 0 when the local side has no hero unit at present.
uint32_t GetLocalHeroCode() {
    const Unit* hero = GetSideHeroUnit(LocalSide());
    return hero != nullptr ? hero->Code() : 0;
}

// Two sources answer this: the local side's specialities come from the current hero record, those
// of the other sides from the slot table. For the local side the slot table is not read, even when
// the record is missing or cannot be parsed.
bool PlayerHasSpeciality(int side, int effect) {
    if (!ValidSide(side)) return false;
    if (side == LocalSide()) {
        HeroRecord hero;
        const HeroRecordBytes* bytes = CurrentHeroRecord();
        if (bytes == nullptr ||
            !HeroRecordFromBytes(bytes->data(), bytes->size(), hero, nullptr, {}, false))
            return false;
        for (size_t i = 0; i < hero.specialities.size(); ++i) {
            // The argument is an effect number, not a table index, so each taken entry is
            // translated before it is compared.
            if (hero.specialityTaken[i] != 0 &&
                SpecialityEffectNumber(hero.specialities[i]) == effect)
                return true;
        }
        return false;
    }
    for (const SpecialitySlot& slot : GetHeroBlocksState().specialities[static_cast<size_t>(side)])
        if (slot.taken != 0 && SpecialityEffectNumber(slot.index) == effect) return true;
    return false;
}

// An invalid row or side reads as 0, the same as a flag that is not set.
uint8_t GetPlayerFlagTable(int row, int side) {
    if (row < 0 || row >= PlayerFlagRows || !ValidSide(side)) return 0;
    return GetHeroBlocksState().flags[static_cast<size_t>(row)][static_cast<size_t>(side)];
}

uint16_t GetSpellPowerLevel(int side) {
    return ValidSide(side) ? GetHeroBlocksState().spellPowerLevel[static_cast<size_t>(side)] : 0;
}

// --- the block's values as the game reads them -------------------------------------------------

int GetHeroBlockSkill(int side, int skill) {
    const PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    if (block == nullptr || skill < 0 || skill >= HeroBlockSchools) return 0;
    return block->schools[static_cast<size_t>(skill)];
}

int GetHeroBlockStat(int side, int stat) {
    const PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    // Stats count from 1, unlike the skills: stat 1 is values[0], and stat 0 is out of range and
    // gives 0.
    if (block == nullptr || stat < 1 || stat > HeroBlockValues) return 0;
    return block->values[static_cast<size_t>(stat - 1)];
}

bool GetHeroBlockMana(int side, int& current, int& maximum) {
    const PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    // Both outputs stay untouched for an invalid side, so callers must look at the result first.
    if (block == nullptr) return false;
    current = block->mana;
    maximum = block->maxMana;
    return true;
}

void AddSideHeroMana(int side, int amount) {
    PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    if (block == nullptr) return;
    // A negative amount spends mana. With 40 of 50, adding 20 gives 50 and adding -60 gives 0. The
    // maximum must not be negative here, which SetSideHeroUnit ensures.
    block->mana = static_cast<int16_t>(std::clamp<int>(block->mana + amount, 0, block->maxMana));
}

int GetHeroBlockClass(int side) {
    const PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    return block != nullptr ? block->heroClass : 0;
}

int GetHeroEquippedItemId(int side, int slot) {
    const PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    // Slots run from 0 to 6; a bad side, a bad slot and an empty slot all give -1.
    if (block == nullptr || slot < 0 || slot > 6) return -1;
    const ItemRecord& item = block->items[static_cast<size_t>(slot)];
    return item.IsEmpty() ? -1 : item.partType[0];
}

int GetHeroBlockLevel(int side) {
    const PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    return block != nullptr ? block->level : 0;
}

// A hero's level is kept in its side's block, while other units carry theirs as the rank in their
// own record.
int GetLevel(const Unit* unit) {
    if (unit == nullptr) return 0;
    if (unit->IsHero()) return GetHeroBlockLevel(unit->owner);
    return unit->record.I16(unit_record::Rank);
}

uint8_t GetHeroRegenerationFlag(int side) {
    return ValidSide(side) ? GetHeroBlocksState().heroRegeneration[static_cast<size_t>(side)] : 0;
}

bool GetHeroIncomeFlag(int side, int flag) {
    if (!ValidSide(side) || flag < 0 || flag > 1) return false;
    return GetHeroBlocksState().incomeBonus[static_cast<size_t>(side)][static_cast<size_t>(flag)] !=
           0;
}

int16_t GetSideHeroLevel(int side) {
    return static_cast<int16_t>(GetHeroBlockLevel(side));
}

// Sets only the flag. The hero's unit id stays stored, and the next SetSideHeroUnit clears the
// flag again.
void SetSideHeroDead(int side) {
    if (PlayerHeroBlock* block = GetPlayerHeroBlock(side)) block->heroDead = 1;
}
