/*
 * Works out what a unit's attack and resistances come to once everything acting on it is counted.
 * Both record functions start from the unit's own numbers and apply their steps in a fixed order,
 * because several steps replace or cap what earlier ones produced. A hero's levels also draw on
 * GetUnitStat, which brings in the side's living hero, upgrades, effects and items.
 * HasModifiedAttack fills a status record in mode 1 and compares it with the unit's own attack.
 * Results go into the caller's record; SetUnitFlags alone assigns a field of the unit.
 */
#include "world/combat/combat_records.h"

#include <algorithm>
#include <string_view>

#include "frame/system/saturate.h"
#include "platform/bytes/bytes.h"
#include "world/heroes/hero_values.h"
#include "world/records/level_tables.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

using tess::bytes::FourCC;

namespace {

bool Owns(int side, const char* code) {
    return PlayerOwnsCode(side, FourCC(code)) != 0;
}

int TypeBonus(const Unit* unit, int stat) {
    // An owner outside the sides (such as -1) or a type index past the table gets 0, because both
    // index typeBonus directly below.
    if (unit->owner < 0 || unit->owner >= SideCount || unit->armyTypeIndex >= MaxArmyTypes)
        return 0;
    return GetWorldObjectsState().typeBonus[unit->owner][unit->armyTypeIndex][stat];
}

uint32_t TargetCode(const Unit* unit) {
    // The target in actionTarget wins; the one in the action is used only while that is null.
    const WorldObject* target = unit->actionTarget ? unit->actionTarget : unit->action.target;
    return target != nullptr && target->sprite != nullptr ? target->sprite->code : 0;
}

bool In(std::string_view list, uint32_t code) {
    // Codes are four characters with one separator, hence the step of 5. In "ACCO ACSH" they start
    // at 0 and 5, and the last needs no separator after it.
    for (size_t i = 0; i + 4 <= list.size(); i += 5) {
        if (FourCC(list.substr(i, 4)) == code) return true;
    }
    return false;
}

// Melee units that close in on the animals they eat or carry.
bool ClosesInOnAnimal(uint32_t code, uint32_t target) {
    if (code == FourCC("AOMX")) return target == FourCC("ACSH");
    if (code == FourCC("ASCA")) return target == FourCC("ACCO");
    if (code == FourCC("AMIX") || code == FourCC("AMMX")) {
        return In("ACCO ACSH ACGO ACCA ACPE", target);
    }
    if (In("AADE AVGX AVHX", code)) return target == FourCC("ACSO");
    return false;
}

const Unit* LivingHero(int side) {
    const Unit* hero = GetSideHeroUnit(side);
    return hero != nullptr && hero->GetHitPoints() > 0 ? hero : nullptr;
}

// Raises a resistance level: levels below 9 go up, capped at 8.
void RaiseLevel(int16_t& level, int amount) {
    // Without this test the cap of 8 would pull an immune 9 down. A level of 7 raised by 3 becomes
    // 8, while 9 stays 9.
    if (level < 9) level = static_cast<int16_t>(std::min(8, level + amount));
}

}  // namespace

StatusRecord* FillUnitStatusRecord(const Unit* unit, StatusRecord* out, int mode) {
    if (unit == nullptr || out == nullptr) return out;
    int damage = unit->record.I16(unit_record::Damage);
    int kind = static_cast<uint16_t>(unit->record.I16(unit_record::MissileKind));
    int range = unit->record.I16(unit_record::Range);
    const uint16_t status = unit->Condition();
    // Each way out goes through here, so damage and range are held to 16 bits whatever was added
    // before.
    auto store = [&] {
        out->values[0] = SaturateToInt16(damage);
        out->values[1] = static_cast<int16_t>(kind);
        out->values[2] = SaturateToInt16(range);
        return out;
    };
    // This comes before the other statuses are looked at, so a unit that has lost its resistances
    // also shows its plain damage and range, neither halved nor cut to melee.
    if (mode == 0 || (status & StatusNoResistances)) return store();

    const StrongestEffect effect = FindStrongestEffectRecord(unit, 23);
    // An effect with a strength adds to the unit's own attack, and adds range only where there is
    // some already. One without strength replaces damage, kind and range together, provided it
    // hits harder or gives a melee unit a range.
    if (effect.strength != 0) {
        damage += effect.values[0];
        if (range != 0) range += effect.values[2];
    } else if (effect.values[0] > damage || (effect.values[2] != 0 && range == 0)) {
        damage = effect.values[0];
        kind = effect.values[1];
        range = effect.values[2];
    }
    // An illusion keeps the effect above but gets no type bonus, upgrade or status change.
    if (unit->IsIllusion()) return store();
    if (unit->abilityMark && range == 0) {
        kind = 4;
        range = 5;
    }
    const uint32_t code = unit->Code();
    if (!unit->IsHero()) {
        if (!unit->abilityMark) damage += TypeBonus(unit, 3);
        // The test for range 1 or more keeps the bonus from turning a melee unit into a shooter.
        if (range >= 1) range += TypeBonus(unit, 4);
        if (range >= 1 && kind == 0 && !In("ADNX ABIX ASSC", code) && Owns(unit->owner, "PFLA")) {
            kind = 6;
        }
    }
    // Placed after the range bonuses, so that it overrides them while such an animal is the
    // target.
    if (ClosesInOnAnimal(code, TargetCode(unit))) range = 0;
    if (code == FourCC("AEXX") && Owns(unit->owner, "PFFI")) kind = 3;
    if (unit->IsHero()) damage += GetCombatValue(unit, 2);
    // Halving follows every addition, so it takes half of the bonuses too: 12 damage with a bonus
    // of 3 gives 15, then 7.
    if (status & StatusWeakened) damage /= 2;
    if (status & StatusNoRanged) range = 0;
    return store();
}

ValueRecord* FillUnitValueRecord(const Unit* unit, ValueRecord* out, int mode) {
    if (unit == nullptr || out == nullptr) return out;
    // Outside mode 0 this status empties all five levels, and no hero, item or upgrade step can
    // raise them again.
    if (mode != 0 && (unit->Condition() & StatusNoResistances)) {
        *out = ValueRecord{};
        return out;
    }
    // The unit's own levels: an illusion, a custom unit or a rule line may differ from its type.
    for (int i = 0; i < 5; ++i) {
        out->values[i] =
            unit->record.I16(unit_record::ResistanceLevels + 2 * static_cast<size_t>(i));
    }
    int16_t* level = out->values;
    const int side = unit->owner;
    if (unit->IsHero()) {
        const int v = GetUnitStat(unit, mode);
        const int heroClass = GetHeroBlockClass(side);
        // The class decides how much of the value counts. The staggered roundings below share h
        // out one point at a time in the order 0, 2, 1, 3, 4: a value of 44 in class 0 gives h =
        // 22, which raises levels 0 and 2 by 5 and the other three by 4.
        const int h = heroClass == 0 ? v / 2 : (heroClass <= 2 ? v / 4 : v / 3);
        RaiseLevel(level[0], (h + 4) / 5);
        RaiseLevel(level[2], (h + 3) / 5);
        RaiseLevel(level[1], (h + 2) / 5);
        RaiseLevel(level[3], (h + 1) / 5);
        RaiseLevel(level[4], h / 5);
        // Immunity from an item set is written after the raises; later calls of RaiseLevel leave a
        // 9 alone.
        if (HasItemSetBonus(side, 1)) level[3] = 9;
        if (HasItemSetBonus(side, 2)) level[4] = 9;
        if (mode == 0) return out;
    }
    const int strength = FindStrongestEffect(unit, 24);
    for (int i = 0; i < 5; ++i) {
        // The first three levels are capped at 8 with no test for 9. The last two go through
        // RaiseLevel, because an item set may already have made them 9.
        if (i < 3) {
            level[i] = static_cast<int16_t>(std::min(8, level[i] + strength));
        } else {
            RaiseLevel(level[i], strength);
        }
    }
    if (FindStrongestEffect(unit, 80) != 0) level[3] = 9;
    if (FindStrongestEffect(unit, 81) != 0) level[4] = 9;
    if (unit->speedBonus) {
        for (int i = 0; i < 3; ++i) RaiseLevel(level[i], unit->buffResistance);
    }
    // Upgrades do not add up: the first match in this chain decides. A side with both PMIT and
    // PANT gets 3, not 5. Where the variable is initialised in the condition, the number returned
    // for the code is itself the raise.
    int upgrade = 0;
    if (Owns(side, "PMIT")) {
        upgrade = 3;
    } else if (Owns(side, "PANT")) {
        upgrade = 2;
    } else if (int l = PlayerOwnsCode(side, FourCC("PARX")); l != 0) {
        upgrade = l;
    } else if (int l2 = PlayerOwnsCode(side, FourCC("PINX")); l2 != 0) {
        upgrade = l2;
    } else if (int l3 = PlayerOwnsCode(side, FourCC("PPAX")); l3 != 0) {
        upgrade = l3;
    } else if (GetSideRace(side) == 4 && (unit->flags & (1u << 7))) {
        upgrade = PlayerOwnsCode(side, FourCC("PSHX"));
    } else if (Owns(side, "PMAG")) {
        upgrade = 1;
    }
    const uint32_t code = unit->Code();
    // A floor, not an addition: an upgrade of 0 or 1 becomes 2 and a 3 stays.
    if ((code == FourCC("AWJX") || code == FourCC("AWKX")) && Owns(side, "PIRB") && upgrade < 2) {
        upgrade = 2;
    }
    for (int i = 0; i < 5; ++i) RaiseLevel(level[i], upgrade);
    return out;
}

bool HasModifiedAttack(const Unit* unit) {
    if (unit == nullptr) return false;
    StatusRecord status;
    FillUnitStatusRecord(unit, &status, 1);
    // Both kinds are compared as unsigned 16-bit numbers, so that sign extension cannot make equal
    // kinds look different.
    const int ownKind = static_cast<uint16_t>(unit->record.I16(unit_record::MissileKind));
    const int ownRange = unit->record.I16(unit_record::Range);
    // More damage, or a longer range on a unit that already shoots, does not count as a modified
    // attack.
    return static_cast<uint16_t>(status.values[1]) != ownKind ||
           (ownRange == 0 && status.values[2] != 0);
}

int GetUnitStat(const Unit* unit, int mode) {
    if (unit == nullptr) return 0;
    const bool noResistances = unit->Condition() & StatusNoResistances;
    int base = unit->ResistanceStat();
    if (!noResistances) {
        // A living hero lends its value to the side's units when it is higher than their own; it
        // never lowers theirs.
        if (const Unit* hero = LivingHero(unit->owner))
            base = std::max<int>(base, hero->ResistanceStat());
    }
    int sum = base + 3 * PlayerOwnsCode(unit->owner, FourCC("PREX")) + FindStrongestEffect(unit, 6);
    if (unit->speedBonus) sum += unit->buffResistanceValue;
    if (unit->IsHero()) sum += SumHeroItemBonus(unit->owner, 6);
    (void)mode;
    // With this status the hero is left out and bonuses cannot lift the value above the unit's
    // own, though a negative sum still lowers it. A base of 10 with PREX at 2 sums to 16 and
    // returns 10.
    return noResistances ? std::min(sum, base) : sum;
}

void SetUnitFlags(Unit* unit) {
    if (unit == nullptr) return;
    struct TowerBits {
        const char* code;
        uint32_t bits;
    };
    static constexpr TowerBits Towers[] = {
        {"ATHX", 0x201},  {"ATEX", 0x208},    {"ATFX", 0x80200}, {"ATDX", 0x202}, {"AADU", 0x1004},
        {"ATAX", 0x4200}, {"ATBX", 0x240},    {"ATUX", 0x204},   {"ATKX", 0x220}, {"ATMX", 0x280},
        {"ATOX", 0x300},  {"ATVX", 0x800200}, {"ATWX", 0x210}};
    const uint32_t code = unit->Code();
    // The word is rebuilt from the type alone, so bits set on the unit by other means are lost
    // when this runs.
    uint32_t flags = GetArmyClassFlags(code);
    for (const TowerBits& t : Towers) {
        if (FourCC(t.code) == code) flags |= t.bits;
    }
    unit->flags = flags;
}

StatusRecord* Unit::FillStatusRecord(StatusRecord* out, int mode) {
    return FillUnitStatusRecord(this, out, mode);
}

// The resistance levels that damage meets: the effective ones.
ValueRecord* Unit::FillValueRecord(ValueRecord* out) {
    return FillUnitValueRecord(this, out, 1);
}
