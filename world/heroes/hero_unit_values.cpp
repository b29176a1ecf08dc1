// The hero values of units.

#include "world/heroes/hero_unit_values.h"

#include <algorithm>
#include <cstdint>

#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_registry.h"
#include "world/records/level_tables.h"
#include "world/sides/side_records.h"
#include "world/technology/tech_records.h"
#include "world/units/effect_list.h"
#include "world/units/unit.h"

using tess::bytes::FourCC;

namespace {

constexpr int DarkLordAura = 8;
constexpr int HeroStatAura = 10;
constexpr int HeroStatHold = 4;
constexpr int HeroStatLeadership = 7;
constexpr int TroopHoldLevel = 5;
constexpr int DefaultHoldSeconds = 45;
constexpr int DefaultHoldRadius = 4;
constexpr int MaxHoldRadius = 19;
constexpr int MinTroopHoldSeconds = 20;
constexpr uint16_t TutorialGameMode = 3;
constexpr int KillValueEffect = 25;

bool IsCode(const Unit* unit, const char* code) {
    return unit->Code() == FourCC(code);
}

// The side's hero while it lives (hit points of at least 1).
const Unit* LivingHero(int side) {
    const Unit* hero = GetSideHeroUnit(side);
    return hero != nullptr && hero->GetHitPoints() > 0 ? hero : nullptr;
}

int CountSideUnits(int side, uint32_t code) {
    const ObjectRegistry* registry = GetObjectRegistry();
    // The side indexes sideHeads, so it is checked before the list is touched; a side outside the
    // table counts as having no units.
    if (registry == nullptr || side < 0 || side >= SideCount) return 0;
    int count = 0;
    // A side's list also holds objects that are not units, so the kind is tested before the cast.
    for (const WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext)
        if (o->kind == ObjectKindUnitValue && static_cast<const Unit*>(o)->Code() == code) ++count;
    return count;
}

// Three quarters of a time, at least 1.
int ThreeQuarters(int seconds) {
    // Multiplying before dividing keeps the loss to under one second: 45 gives 135 / 4 = 33.
    return std::max(seconds * 3 / 4, 1);
}

}  // namespace

int GetAuraRadius(const Unit* unit, int) {
    if (unit == nullptr) return 0;
    const int side = unit->owner;
    // A troop reaches 8 cells, 9 on a computer side; the auras that troops spread read their
    // record's radius instead (the status pass).
    if (!unit->IsHero()) return IsSideComputerControlled(side) ? 9 : 8;
    // A hero's radius is a plain sum: block stat 10, the strongest effect 10 and the equipped
    // items' bonus, then 8 more cells with the PDKL flag. Nothing limits it here; a caller that
    // needs a maximum applies its own.
    int radius = GetHeroBlockStat(side, HeroStatAura) + FindStrongestEffect(unit, 10) +
                 SumHeroItemBonus(side, HeroStatAura);
    if (HasUpgradeFlag(side, FlagPDKL)) radius += DarkLordAura;
    return radius;
}

// The skill bonus of the hero's second stat, from the hero skill table.
int GetHeroSkillStatBonus(const Unit* hero) {
    if (hero == nullptr || !hero->IsHero()) return 0;
    // The table is read with the stat after the items' bonus is added, so a change of equipment
    // can move the hero to another entry.
    return GetHeroSkillTableValue(GetHeroStatB(hero->owner));
}

int GetHoldAbilityLevel(const Unit* unit) {
    if (unit == nullptr) return 0;
    if (!unit->IsHero()) return unit->holdAbility != 0 ? TroopHoldLevel : 0;
    return GetHeroBlockStat(unit->owner, HeroStatHold) +
           SumHeroItemBonus(unit->owner, HeroStatHold);
}

bool GetHoldAbilityParams(const Unit* unit, int& seconds, int& radius) {
    // Both results are written before any test, so a caller that gets false still holds 45 seconds
    // and 4 cells.
    seconds = DefaultHoldSeconds;
    radius = DefaultHoldRadius;
    if (unit == nullptr) return false;
    // AAPH returns with the defaults at once: it needs no hold ability, and none of the reductions
    // below reach it.
    if (IsCode(unit, "AAPH")) return true;
    const int side = unit->owner;
    const Unit* hero = LivingHero(side);
    if (unit->IsHero()) {
        // A hero unit whose side has no living hero keeps the default time and radius, and the
        // call still goes on to return true.
        if (hero != nullptr) {
            seconds = GetHoldTime(GetHoldAbilityLevel(unit));
            radius = std::min(GetAuraRadius(unit, 1), MaxHoldRadius);
        }
    } else {
        if (unit->holdAbility == 0) return false;
        const int heroLevel = hero != nullptr ? GetHoldAbilityLevel(hero) : 0;
        // Each hold level of the side's living hero above 10 takes a second off the troop's 45:
        // level 18 gives 37, and from level 35 the time stays at 20. That floor applies only to
        // this step; the cuts below can go under it.
        if (heroLevel > 10) seconds = std::max(seconds - (heroLevel - 10), MinTroopHoldSeconds);
    }
    // The cuts from here on stack, each rounding down the result of the one before. An AWGX troop
    // whose side owns PHOC, in game mode 3, goes from 45 to 33, 24 and then 18 seconds.
    if (PlayerOwnsCode(side, FourCC("PHOC")) > 0) seconds = ThreeQuarters(seconds);
    if (!unit->IsHero() && IsCode(unit, "AWGX")) seconds = ThreeQuarters(seconds);
    if (IsCode(unit, "AAGX") && PlayerOwnsCode(side, FourCC("PBRO")) > 0)
        seconds = ThreeQuarters(seconds);
    if (GetGameMode() == TutorialGameMode) seconds = ThreeQuarters(seconds);
    return true;
}

int GetHeroSkillBonus7(const Unit* hero, int) {
    if (hero == nullptr || !hero->IsHero()) return 0;
    const int side = hero->owner;
    // The clamp limits PMOX to three steps of 2, so it adds at most 6 to the sum below; the AHEX
    // units add 1 each with no limit here.
    const int pmox = std::clamp(PlayerOwnsCode(side, FourCC("PMOX")), 0, 3);
    return GetHeroBlockStat(side, HeroStatLeadership) + FindStrongestEffect(hero, 7) + 2 * pmox +
           SumHeroItemBonus(side, HeroStatLeadership) + CountSideUnits(side, FourCC("AHEX"));
}

bool GainsKillValue(const Unit* unit) {
    if (unit == nullptr) return false;
    // These two types count whatever effects they carry; other units need an effect 25 that is not
    // zero.
    if (IsCode(unit, "AUKX") || IsCode(unit, "AUXX")) return true;
    return FindStrongestEffect(unit, KillValueEffect) != 0;
}

int16_t GetExperienceValue(const Unit* unit) {
    if (unit == nullptr) return 0;
    int32_t experience = 0;
    if (!unit->IsHero()) {
        experience = static_cast<int32_t>(
            tess::bytes::LoadU32(&unit->record.bytes[unit_record::Experience]));
    } else if (const PlayerHeroBlock* block = GetPlayerHeroBlock(unit->owner)) {
        experience = block->experience;
    }
    // The points that a kill hands on are 16-bit: a larger value is held at the top rather than
    // wrapping round to a loss.
    return static_cast<int16_t>(std::clamp<int32_t>(experience, 0, INT16_MAX));
}

bool IsMissileResistant(const Unit* unit) {
    if (unit == nullptr) return false;
    for (const char* code : {"ADGX", "ADSX", "AUIX", "AUCX", "AADU"}) {
        if (IsCode(unit, code)) return true;
    }
    return IsCode(unit, "AOIX") && HasUpgradeFlag(unit->owner, FlagPNOP);
}

int GetSpecialDefence(const Unit* unit) {
    if (unit == nullptr) return 0;
    const int side = unit->owner;
    if (unit->IsHero()) {
        int defence = 0;
        // Effects 15 and 58 give 4 each, so 8 together. Effects 59, 60 and 61 add 4 each, effect
        // 53 adds 3 and item set 3 adds 10, which makes 33 the most a hero can reach.
        const bool fifteen = PlayerHasSpeciality(side, 15);
        if (fifteen) defence = 4;
        if (PlayerHasSpeciality(side, 58)) defence = fifteen ? 8 : 4;
        for (int effect : {59, 60, 61})
            if (PlayerHasSpeciality(side, effect)) defence += 4;
        if (PlayerHasSpeciality(side, 53)) defence += 3;
        if (HasItemSetBonus(side, 3)) defence += 10;
        return defence;
    }
    if (!IsCode(unit, "AKJX")) return 0;
    // Among troops only AKJX gets this far: 4 with neither upgrade, 7 with either one, 10 with
    // both.
    int defence = PlayerOwnsCode(side, FourCC("PDAO")) > 0 ? 7 : 4;
    if (PlayerOwnsCode(side, FourCC("PBLP")) > 0) defence += 3;
    return defence;
}

int GetHeroBlockRank(int side) {
    const PlayerHeroBlock* block = GetPlayerHeroBlock(side);
    // The -1 for a side outside the table falls in the range that means no title, so callers need
    // no separate check.
    return block != nullptr ? block->heroClass : -1;
}
