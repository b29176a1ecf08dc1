/*
 * Works out a unit's effective values on demand from its stored record, its type, its flags and
 * the state of its side. Combat value and speed begin from Start, gather leadership, type bonuses,
 * effects, items and passing conditions, and end floored at 1 and held to 16 bits. The order of
 * steps matters, since floors, halving and the closing cap act on the sum so far. Reading the
 * combat value can also fill in the side's hero race in the shared world state. Mana and reach are
 * instead stored in the unit, and later functions here test or update them.
 */
#include "world/units/unit_values.h"

#include <algorithm>
#include <array>

#include "frame/system/saturate.h"
#include "platform/bytes/bytes.h"
#include "world/buildings/work_orders.h"
#include "world/heroes/campaign_bonus_source.h"
#include "world/heroes/hero_unit_values.h"
#include "world/heroes/hero_values.h"
#include "world/mapservices/map_weather.h"
#include "world/objects/world_object.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"

namespace {

// Leadership tables by stat 0..99. The designers fixed the ends and the first steps of the
// strongest table; the rest rises evenly between them.
struct LeadershipTable {
    std::array<int8_t, 100> v{};
    explicit LeadershipTable(int top, bool withHead) {
        static constexpr int8_t head[12] = {0, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3};
        for (int s = 0; s < 100; ++s) {
            if (withHead && s < 12) {
                v[s] = head[s];
            } else if (withHead) {
                // Spreads the rise from 3 to `top` over the 88 steps after stat 11, rounding down.
                // With top 15, stat 55 gives 3 + 44 * 12 / 88 = 9 and stat 99 gives 15.
                v[s] = static_cast<int8_t>(3 + (s - 11) * (top - 3) / 88);
            } else {
                // Adding 49 before dividing rounds to the nearest step: with top 8, stat 70 gives
                // (560 + 49) / 99 = 6, where plain division would give 5.
                v[s] = static_cast<int8_t>((s * top + 49) / 99);
            }
        }
    }
};
// Tables 0 and 1 hold combat bonuses, 2 and 3 speed bonuses; the first of each pair serves a set
// selector. They are built once, at the first call, and `which` must be 0..3.
const LeadershipTable& Table(int which) {
    static const LeadershipTable tables[4] = {LeadershipTable(15, true), LeadershipTable(8, false),
                                              LeadershipTable(13, false),
                                              LeadershipTable(6, false)};
    return tables[which];
}

// Row 9 (AFHX), for example, gives +1 with side race 7 and -1 with side race 11.
constexpr int16_t HeroRaceTable[12][12] = {
    {1, 1, 0, 0, 0, -1, 1, 0, 0, 0, 0, 0},  {1, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0},
    {-1, 0, 1, 0, -1, 0, 0, 0, 1, 0, 0, 0}, {1, 0, -1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 0},  {-1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 1, 1, -1, 0, 0, 0},  {0, -1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
    {0, 0, 1, 0, 0, 1, -1, 0, 1, 0, 0, 0},  {0, 0, -1, 0, 0, 0, 0, 1, 0, 1, 0, -1},
    {0, 0, 0, 0, 0, 0, -1, -1, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1, -1, 0, 1},
};
// The position in this list is the hero race number, so its order must match the rows of
// HeroRaceTable.
constexpr const char* HeroRaceCodes[12] = {"AHHX", "ADHX", "AUHX", "AMHX", "ABHX", "AOHX",
                                           "AEHX", "AWHX", "AKHX", "AFHX", "AAHX", "AVHX"};

bool Bit(uint32_t flags, int n) {
    return (flags >> n) & 1u;
}

// Null for a unit without a sprite too, so callers test the result before reading a type field.
const ArmyTypeRecord* TypeOf(const Unit* unit) {
    return unit->sprite != nullptr ? FindArmyType(unit->sprite->code) : nullptr;
}
bool Custom(const Unit* unit) {
    return unit->record.U8(unit_record::CustomValues) != 0;
}

// The side's type bonus byte for the unit (0..4).
int TypeBonus(const Unit* unit, int byte) {
    // An owner or type index outside the table earns no bonus instead of reading past its end.
    if (unit->owner < 0 || unit->owner >= SideCount || unit->armyTypeIndex >= MaxArmyTypes)
        return 0;
    return GetWorldObjectsState().typeBonus[unit->owner][unit->armyTypeIndex][byte];
}

// The side hero other than this unit, or null.
const Unit* OtherSideHero(const Unit* unit) {
    // A hero must not draw a leadership bonus from itself.
    const Unit* hero = GetSideHeroUnit(unit->owner);
    return hero != unit ? hero : nullptr;
}

int LeadershipStat(const Unit* hero) {
    return std::min<int>(GetHeroSkillBonus7(hero, 1), 99);
}

// The time of day and weather adjustment of the combat value.
int DayAndWeather(const Unit* unit) {
    if (!GetMapWeather().exists()) return 0;
    const uint32_t f = unit->flags;
    int t = 0;
    if (GetMapWeather().isNight()) {
        if (Bit(f, 3)) t = 1;
    } else if (GetMapWeather().isDay()) {
        // The first match wins: a unit with bits 8 and 0 gets +2, and the -1 for bit 0 is not
        // applied.
        if (Bit(f, 8) || Bit(f, 2)) {
            t = 2;
        } else if (Bit(f, 5)) {
            t = 1;
        } else if (Bit(f, 0) || Bit(f, 6)) {
            t = -1;
        }
        // Added on top of the flag result, and by day only.
        if (unit->Code() == tess::bytes::FourCC("AUXX")) t += 5;
    }
    if (!GetMapWeather().active()) {
        if (Bit(f, 4) || Bit(f, 19)) t += 1;
    } else if (Bit(f, 1)) {
        // Bit 1 is tested first, so a unit that also has bit 2 or 23 still loses the point.
        t -= 1;
    } else if (Bit(f, 2) || Bit(f, 23)) {
        t += 1;
    }
    return t;
}

// The value the bonuses are added to. Mode 2 takes the type's base off the raw value, except that
// a unit with custom values starts from 0; a missing type counts as a base of 0.
int16_t Start(const Unit* unit, int mode, size_t recordField, size_t typeField) {
    const int16_t raw = unit->record.I16(recordField);
    if (mode != 2) return raw;
    if (Custom(unit)) return 0;
    const ArmyTypeRecord* type = TypeOf(unit);
    return static_cast<int16_t>(raw - (type != nullptr ? type->I16(typeField) : 0));
}
}  // namespace

int8_t LeadershipCombatBonus(int stat, bool selector) {
    return Table(selector ? 0 : 1).v[static_cast<size_t>(std::clamp(stat, 0, 99))];
}
int8_t LeadershipSpeedBonus(int stat, bool selector) {
    return Table(selector ? 2 : 3).v[static_cast<size_t>(std::clamp(stat, 0, 99))];
}

int HeroRaceOfCode(uint32_t code) {
    for (int i = 0; i < 12; ++i) {
        if (code == tess::bytes::FourCC(HeroRaceCodes[i])) return i;
    }
    // -1 is a usable answer: HeroRaceBonus gives 0 for it.
    return -1;
}
int16_t HeroRaceBonus(int heroRace, int sideRace) {
    if (heroRace < 0 || heroRace >= 12 || sideRace < 0 || sideRace >= 12) return 0;
    return HeroRaceTable[heroRace][sideRace];
}

int16_t GetCombatValue(const Unit* unit, int mode) {
    if (unit == nullptr) return 0;
    const int16_t start = Start(unit, mode, unit_record::CombatValue, ArmyField::CombatValue);
    if (mode == 0) return start;
    int v = start + DayAndWeather(unit);
    // This floor comes before the disease penalty, so bad weather alone cannot push the sum below
    // 1, while disease can, until later bonuses make up for it.
    if (v < 2) v = 1;
    v -= unit->diseasePenalty;
    const uint32_t f = unit->flags;
    if (const Unit* hero = OtherSideHero(unit)) {
        int bonus = LeadershipCombatBonus(LeadershipStat(hero), unit->leadershipSelector != 0);
        // Integer division drops the odd point: a bonus of 7 becomes 3.
        if (Bit(f, 2)) bonus /= 2;
        v += bonus;
    }
    if (!unit->IsHero()) v += TypeBonus(unit, 0);
    if (Bit(f, 23) && PlayerHasSpeciality(unit->owner, 67)) v += 4;
    v += FindStrongestEffect(unit, 1);
    if (unit->IsHero()) v += CampaignCombatBonus(unit->owner) + SumHeroItemBonus(unit->owner, 1);
    if (unit->wardActive) v += 4;
    if (unit->transformActive && unit->transformKind == 2) v += 6;
    const Unit* hero = GetSideHeroUnit(unit->owner);
    if (hero != nullptr && hero->GetHitPoints() >= 1 && !unit->IsHero()) {
        WorldObjectsState& st = GetWorldObjectsState();
        int8_t& race = st.sideHeroRace[unit->owner];
        // The race is looked up once per side and kept in the world state while it is not
        // negative. A hero code outside the table leaves -1, so the lookup repeats at the next
        // call.
        if (race < 0) race = static_cast<int8_t>(HeroRaceOfCode(hero->Code()));
        // Hero race 10 gives units with bit 14 a flat +1 in place of the table entry, not in
        // addition to it.
        if (race == 10 && Bit(f, 14)) {
            v += 1;
        } else {
            v += HeroRaceBonus(race, GetSideRace(unit->owner));
        }
    }
    // Bonuses cannot lift a capped unit above its start, but penalties still count: with a start
    // of 12, a sum of 15 becomes 12 and a sum of 9 stays 9.
    if (unit->Condition() & ConditionCapValues) v = std::min(v, static_cast<int>(start));
    return SaturateToInt16(std::max(v, 1));
}

int16_t GetSpeed(const Unit* unit, int mode) {
    if (unit == nullptr) return 0;
    const int16_t start = Start(unit, mode, unit_record::Speed, ArmyField::Speed);
    if (mode == 0) return start;
    const uint32_t f = unit->flags;
    int v = start - unit->diseasePenalty;
    if (const Unit* hero = OtherSideHero(unit)) {
        int bonus = LeadershipSpeedBonus(LeadershipStat(hero), unit->leadershipSelector != 0);
        if (Bit(f, 2)) bonus /= 2;
        v += bonus;
    }
    const uint16_t condition = unit->Condition();
    // Taking off v / 2 leaves the larger half, so 7 becomes 4. The flat changes below come after
    // the halving and count in full.
    if (condition == ConditionHalfSpeed) v -= v / 2;
    if (condition & ConditionSpeedMinus4) v -= 4;
    if (condition & ConditionSpeedMinus2) v -= 2;
    v += FindStrongestEffect(unit, 5);
    if (Bit(f, 23) && PlayerHasSpeciality(unit->owner, 67)) v += 2;
    if (unit->IsHero()) v += CampaignSpeedBonus(unit->owner) + SumHeroItemBonus(unit->owner, 5);
    if (unit->speedBonus) v += unit->speedBonusAmount;
    if (unit->wardActive) v += 4;
    if (!unit->IsHero()) v += TypeBonus(unit, 1);
    if (unit->transformActive && unit->transformKind == 2) v += 4;
    if (condition & ConditionCapValues) v = std::min(v, static_cast<int>(start));
    return SaturateToInt16(std::max(v, 1));
}

int16_t GetHeroSkillValue(const Unit* unit, int n) {
    if (unit == nullptr || !unit->IsHero()) return 10;
    if (n < 0 || n > 10) return 0;
    // Effect numbers by skill. Effect 9 counts for every skill, and skill 0 has no effect of its
    // own, so its entry is not read.
    static constexpr int modifiers[11] = {0, 15, 18, 16, 22, 17, 19, 21, 20, 83, 84};
    int m = FindStrongestEffect(unit, 9);
    if (n >= 1) m += FindStrongestEffect(unit, modifiers[n]);
    const int skill = GetHeroBlockSkill(unit->owner, n);
    // Bonuses do not stand in for a missing skill: without a base above 0 the result is 0.
    if (skill <= 0) return 0;
    return static_cast<int16_t>(skill + GetHeroSkillStatBonus(unit) +
                                2 * PlayerOwnsCode(unit->owner, tess::bytes::FourCC("PMEX")) +
                                SumHeroItemBonus(unit->owner, 9) + m);
}

uint16_t GetManaBarLevel(const Unit* unit) {
    if (unit == nullptr) return 65535;
    int current = unit->mana, maximum = unit->maxMana;
    // A hero's mana comes from the side's hero block and replaces the unit's own fields read
    // above.
    if (unit->IsHero()) GetHeroBlockMana(unit->owner, current, maximum);
    if (maximum < 1) return 65535;
    // Rounds down, so the top level needs full mana: 30 of 50 gives 210 / 50 = 4.
    return static_cast<uint16_t>(std::clamp(current * 7 / maximum, 0, 7));
}

bool HasMana(const Unit* unit, int cost) {
    return unit != nullptr && cost <= unit->mana && unit->maxMana >= 1;
}

// Does not check that the cost can be met; a cost above the mana left simply empties it. Callers
// that need full payment ask HasMana first.
void SpendMana(Unit* unit, int cost) {
    if (unit == nullptr) return;
    SetMana(unit, std::max(unit->mana - cost, 0));
}

// Stores the value without limiting it to maxMana, and marks a selected unit for refresh.
void SetMana(Unit* unit, int value) {
    if (unit == nullptr) return;
    unit->mana = static_cast<int16_t>(value);
    if (unit->IsSelected()) unit->refreshPending = 1;
}

void RecomputeReach(Unit* unit) {
    if (unit == nullptr) return;
    // The stored reach must be worked out again when either bonus changes. Bonuses of 2 and 9 give
    // 12, while 2 and 3 give 6, which is raised to the minimum of 8.
    const int reach = TypeBonus(unit, 4) + unit->record.U8(unit_record::ReachBonus) + 1;
    unit->reach = static_cast<uint16_t>(std::max(8, reach));
}

bool IsSacrificeEligible(const Unit* unit) {
    // Bit 16 must be set and bits 2 and 13 clear.
    return unit != nullptr && (unit->flags & 0x10000u) != 0 && (unit->flags & 0x4u) == 0 &&
           (unit->flags & 0x2000u) == 0 && !unit->IsHero() && unit->ownPortrait == 0;
}

bool CanBeConverted(const Unit* unit) {
    if (unit == nullptr) return false;
    const ArmyTypeRecord* type = TypeOf(unit);
    // Either size test is enough to refuse, and a unit without a type record is still judged by
    // its own size byte.
    if (type != nullptr && type->U8(ArmyField::FootprintWidth) >= 2) return false;
    if (unit->record.U8(unit_record::Size) >= 2) return false;
    if (unit->flags & (1u << 21)) return false;
    if (GetAbility50(unit) != 0 && !unit->IsHero()) return false;
    static constexpr const char* Animals[] = {"ACSH", "ACCO", "ACGO", "ACPE", "ACCA", "ACSO"};
    for (const char* a : Animals) {
        if (unit->Code() == tess::bytes::FourCC(a)) return false;
    }
    return unit->Code() != tess::bytes::FourCC("AAEY");
}
