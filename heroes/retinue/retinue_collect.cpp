// The retinue collected after a battle and the hall of the fallen.

#include "heroes/retinue/retinue_collect.h"

#include <algorithm>

#include "frame/system/logs.h"
#include "frame/system/naming_sets.h"
#include "frame/system/random_numbers.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/hero_battle.h"
#include "heroes/heroes_state.h"
#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "records/hero_record.h"
#include "world/buildings/records_from_types.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_registry.h"
#include "world/types/army_types.h"
#include "world/types/display_names.h"
#include "world/units/experience.h"

using tess::bytes::FourCC;
using tess::bytes::LoadU32;
using tess::bytes::StoreU32;
namespace ur = unit_record;

namespace {

constexpr uint16_t GameModeCampaign = 2;
constexpr int32_t VictoryConditionNoShortBattleRule = 11;
constexpr uint32_t FlagOwnName = 0x4000;
constexpr int MinCandidateLevel = 2;
constexpr int MinCandidateCombat = 8;
// Slots worth this much or more are never given up to a new candidate.
constexpr int WeakestSlotLimit = 1000;
constexpr size_t NameLimit = 19;
constexpr size_t BattlefieldLimit = 39;
constexpr const char* RetinueCampaignWorldName = "Quorvel";

// Record fields beyond those the unit code names.
constexpr size_t ValueAfterExperience = 8;   // i16, 2 in a new record
constexpr size_t StateBytes = 62;            // four bytes: 1, 0, 1, 0 in a new record
constexpr size_t ResistanceLevels = 84;      // 5 x i16
constexpr size_t ArmyWord = 94;              // 32 bits from the type
constexpr size_t ValueBeforeHeroFlag = 98;   // i16
constexpr size_t ValueAfterHeroFlag = 106;   // i16
constexpr size_t SecondWordAfterHero = 108;  // 32 bits
constexpr size_t RetinueEligible = 114;      // u8

// One row per hero race, one column per roll; a repeated code is a likelier gift. Race 0 gets AHGR
// on rolls 0 and 1, but AAAR on roll 5 alone.
constexpr const char* GiftTable[RaceCount][10] = {
    {"AHGR", "AHGR", "AHGW", "AHGW", "AHGB", "AAAR", "ADGX", "AEGX", "ABGX", "AWGX"},
    {"ADGX", "ADGX", "ADGX", "AAGX", "AAEE", "ABGX", "ABGX", "AHGR", "AHGW", "AOGX"},
    {"AUGX", "AUGX", "AUGX", "AUGX", "AKGX", "AADE", "AKGX", "AHGB", "ABGX", "AOGX"},
    {"ABGX", "ABGX", "ABGX", "AMGX", "AMGX", "AOGX", "AAEF", "ADGX", "AAEA", "AHGW"},
    {"AMGX", "AMGX", "AMGX", "AOGX", "AOGX", "AADE", "AAEF", "ABGX", "ABGX", "ADGX"},
    {"AOGX", "AOGX", "AOGX", "AOGX", "ABGX", "AAEE", "AMGX", "AKGX", "AUGX", "AADE"},
    {"AEGX", "AEGX", "AEGX", "AAEA", "AAAR", "AWGX", "AHGW", "AHGW", "AHGR", "ABGX"},
    {"AWGX", "AWGX", "AWGX", "AFGX", "AEGX", "AEGX", "AAEA", "AHGW", "ABGX", "AHGR"},
    {"AKGX", "AKGX", "AKGX", "AKGX", "AADE", "AUGX", "AUGX", "AOGX", "ABGX", "AHGB"},
    {"AFGX", "AFGX", "AFGX", "AWGX", "AWGX", "AAEA", "AAEF", "AEGX", "AWKX", "AHGW"},
    {"AAGX", "AAGX", "AAGX", "ABGX", "AAEE", "AAEE", "AMGX", "AOGX", "AADE", "AHGB"},
    {"AVGX", "AVGX", "AADE", "AADE", "AADE", "AADE", "AHGB", "AAEF", "AKGX", "AUGX"},
};

int32_t I32(const UnitRecord& r, size_t offset) {
    return static_cast<int32_t>(LoadU32(&r.bytes[offset]));
}
void SetI32(UnitRecord& r, size_t offset, int32_t value) {
    StoreU32(&r.bytes[offset], static_cast<uint32_t>(value));
}

int Level(const UnitRecord& r) {
    return std::clamp<int>(r.I16(ur::Rank), 0, MaxRank);
}
int Combat(const UnitRecord& r) {
    return r.I16(ur::CombatValue);
}

// A leader of its race (third letter "G"), which keeps the side from getting a recruit.
bool IsLeaderCode(uint32_t code) {
    // The first letter is in the low byte, so bits 16 to 23 hold the third. ASGS and ACGO also
    // have a G there but do not count as leaders.
    return ((code >> 16) & 0xFF) == 'G' && code != FourCC("ASGS") && code != FourCC("ACGO");
}

// A record with a negative type index, as the clearing functions leave it, gives code 0 without a
// table lookup.
uint32_t CodeOfRecord(const UnitRecord& r) {
    const int index = r.I16(ur::ArmyTypeIndex);
    return index >= 0 ? GetArmyCode(index) : 0;
}

// A unit the side may keep: its record, its code and whether it counts at all.
bool IsEligible(const Unit& unit) {
    const uint32_t code = unit.Code();
    return code != FourCC("AAEY") && GetLevel(&unit) >= MinCandidateLevel &&
           Combat(unit.record) >= MinCandidateCombat && (GetArmyFlags(code) & FlagOwnName) == 0;
}

bool AllowsRetinue(uint32_t code) {
    const ArmyTypeRecord* type = FindArmyType(code);
    return type != nullptr && type->U8(ArmyField::RetinueAllowed) != 0;
}

// The record as the retinue keeps it, hit points as they were.
UnitRecord NormalisedCopy(const Unit& unit) {
    UnitRecord r = unit.record;
    // The level must be in the record before normalising, because NormaliseRetinueRecord reads
    // from it how many ranks to give back.
    r.SetI16(ur::Rank, static_cast<int16_t>(GetLevel(&unit)));
    const int16_t hitPoints = r.I16(ur::HitPoints);
    NormaliseRetinueRecord(unit.Code(), r);
    // Restores the hit points the unit ended the battle with, whatever the repeated rank steps did
    // to them.
    r.SetI16(ur::HitPoints, hitPoints);
    return r;
}

// A name already in the record is kept, so a veteran does not change its name. Otherwise the
// naming set supplies one, or for set -1 the army's own name; with neither, the name stays empty.
void NameRecord(UnitRecord& r) {
    if (!r.Name().empty()) return;
    const uint32_t code = CodeOfRecord(r);
    const int set = GetRetinueNamingSet(code);
    std::string name;
    if (set >= 0) {
        name = GenerateName(static_cast<int16_t>(set));
    } else if (const char* own = GetArmyName(r.I16(ur::ArmyTypeIndex))) {
        name = own;
    }
    r.SetName(name.substr(0, NameLimit));
}

// Combat value weighs 5, level 10 and experience 1: rank 3, combat 20 and experience 150 give 5 *
// (6 + 20) + 150 = 280.
int HallValue(const FallenRetinueEntry& entry) {
    UnitRecord r;
    std::copy(entry.unit.begin(), entry.unit.end(), r.bytes.begin());
    return 5 * (2 * r.I16(ur::Rank) + Combat(r)) + I32(r, ur::Experience);
}

// The most valuable used entry goes to slot 0: swapped with a used slot 0, moved into a free one.
void OrderHall(HeroRecord& hero) {
    int best = -1;
    int bestValue = 0;
    for (int i = 0; i < FallenRetinueEntryCount; ++i) {
        const FallenRetinueEntry& e = hero.fallen[static_cast<size_t>(i)];
        if (e.used == 0) continue;
        const int value = HallValue(e);
        // The test for best < 0 lets the first used entry in even when its value is zero or
        // negative. Because later ones must be strictly greater, a tie leaves the lower slot in
        // front and slot 0 is not swapped needlessly.
        if (best < 0 || value > bestValue) {
            best = i;
            bestValue = value;
        }
    }
    // Covers both an empty hall (-1) and a best entry that is already in slot 0.
    if (best <= 0) return;
    FallenRetinueEntry& first = hero.fallen[0];
    FallenRetinueEntry& other = hero.fallen[static_cast<size_t>(best)];
    if (first.used != 0) {
        std::swap(first, other);
    } else {
        first = other;
        other = EmptyFallenEntry();
    }
}

}  // namespace

CollectedUnitSlots& GetCollectedUnits() {
    return GetHeroesState().collectedUnits;
}

// Rank -1 marks a slot as empty here, while ResetRetinueState sets it to 0; the type index of -1
// is common to both. Only the listed fields change, and the rest of each record keeps its old
// bytes.
void ClearCollectedUnits(CollectedUnitSlots& slots) {
    for (UnitRecord& r : slots) {
        r.SetI16(ur::Rank, -1);
        SetI32(r, ur::Experience, -1);
        r.SetI16(ur::ArmyTypeIndex, -1);
        r.SetI16(ur::Owner, -1);
        for (size_t k = 0; k < 4; ++k) r.SetU8(StateBytes + k, 0);
        r.SetU8(ur::HeroFlag, 0);
    }
}

// Both arguments are checked before the table is indexed, and code 0 stands for no gift.
uint32_t GetRetinueGiftCode(int race, int roll) {
    if (race < 0 || race >= RaceCount || roll < 0 || roll > 9) return 0;
    return FourCC(GiftTable[race][roll]);
}

int GetRetinueNamingSet(uint32_t code) {
    struct ByCode {
        const char* code;
        int set;
    };
    static constexpr ByCode Fixed[] = {{"AWGX", 15}, {"AEXX", 15}, {"AASP", 15}, {"AFJX", 15},
                                       {"AAHA", 11}, {"AVIX", 11}, {"AFGX", 11}, {"AAIM", 1},
                                       {"AADE", 1},  {"AHDX", 2},  {"AHEX", 2}};
    // The listed codes come before the flags, so their set holds whatever flags their type has.
    for (const ByCode& f : Fixed)
        if (FourCC(f.code) == code) return f.set;
    // The order of these tests decides for types with several flags: 0x06 gives set 1, since 0x04
    // is tested before 0x02. FlagOwnName comes last, so it yields -1 only when none of the earlier
    // bits is set.
    const uint32_t flags = GetArmyFlags(code);
    if (flags & 0x100) return 1;
    if (flags & 0x38) return 6;
    if (flags & 0x04) return 1;
    if (flags & 0x02) return 8;
    if (flags & 0xC0) return 12;
    if (flags & 0x01) return 4;
    if (flags & FlagOwnName) return -1;
    return 0;
}

// Starts from the map's display name, or an empty one without the hook. In campaign mode a special
// battle takes precedence over the province, and if no province is found the map's name remains.
std::string GetRetinueBattlefieldName() {
    const HeroBattle& battle = GetHeroBattle();
    std::string name = battle.mapDisplayName != nullptr ? battle.mapDisplayName() : std::string();
    if (GetGameMode() == GameModeCampaign) {
        CampaignProvinceInfo province;
        if (IsCampaignSpecialBattle()) {
            name = RetinueCampaignWorldName;
        } else if (GetCampaignProvince(province)) {
            name = province.name;
        }
    }
    return name.substr(0, BattlefieldLimit);
}

// Works by rebuilding: the type's base values overwrite the current ones, then the rank steps are
// applied afresh. Without the reset, each collection would add the level bonuses on top of those
// already in the record.
void NormaliseRetinueRecord(uint32_t code, UnitRecord& r) {
    if (const ArmyTypeRecord* type = FindArmyType(code)) {
        r.SetI16(ur::CombatValue, type->I16(ArmyField::CombatValue));
        r.SetI16(ur::Speed, type->I16(ArmyField::Speed));
        r.SetI16(ur::Resistance, type->I16(ArmyField::Resistance));
        r.SetI16(ur::MaxHitPoints, type->I16(ArmyField::MaxHitPoints));
        r.SetI16(ur::SightClass, type->I16(ArmyField::SightClass));
        r.SetI16(ur::Damage, type->I16(ArmyField::Damage));
        r.SetI16(ur::MissileKind, type->I16(ArmyField::MissileKind));
        r.SetI16(ur::Range, type->I16(ArmyField::Range));
        for (size_t k = 0; k < 5; ++k)
            r.SetI16(ResistanceLevels + 2 * k, type->I16(ArmyField::ResistanceLevels + 2 * k));
        for (size_t k = 0; k < 4; ++k) r.SetU8(ArmyWord + k, type->U8(ArmyField::ClassWord + k));
    }
    // Read before the rank is zeroed, and clamped to 0..MaxRank. A level 3 record then goes
    // through AssignExperienceRank three times, starting from rank 0.
    const int level = Level(r);
    r.SetI16(ur::Rank, 0);
    for (int i = 0; i < level; ++i) AssignExperienceRank(code, r);
}

// While there is room the candidate is appended and count grows; once full, count stays and a slot
// is overwritten.
bool StoreRetinueCandidate(CollectedUnitSlots& slots, int16_t& count, const UnitRecord& candidate) {
    if (count < CollectedUnitCount) {
        slots[static_cast<size_t>(count)] = candidate;
        ++count;
        return true;
    }
    int weakest = -1;
    int weakestValue = WeakestSlotLimit;
    for (int i = 0; i < CollectedUnitCount; ++i) {
        const UnitRecord& r = slots[static_cast<size_t>(i)];
        const int value = 5 * Level(r) + Combat(r);
        if (value < weakestValue) {
            weakest = i;
            weakestValue = value;
        }
    }
    // Slots weigh level by 5 but the newcomer by 3, so an equal unit does not displace a stored
    // one. Against a weakest slot of level 2 and combat 10 (20), a candidate of level 3 and combat
    // 12 (21) gets in, while one of level 2 and combat 14 (20) does not. No slot below the limit
    // leaves weakest at -1 and also refuses.
    if (weakest < 0 || 3 * Level(candidate) + Combat(candidate) <= weakestValue) return false;
    slots[static_cast<size_t>(weakest)] = candidate;
    return true;
}

FallenRetinueEntry EmptyFallenEntry() {
    FallenRetinueEntry e;
    e.used = 0;
    e.killerType = -1;
    e.unitCode = 0xFFFFFFFFu;
    e.battles = 0;
    // Not read while the entry is free: the search for the oldest entry runs only when all entries
    // are used.
    e.age = 0xFFFF;
    e.battlefield.clear();
    UnitRecord r;
    r.SetI16(ur::ArmyTypeIndex, -1);
    r.SetI16(ur::Owner, -1);
    std::copy(r.bytes.begin(), r.bytes.end(), e.unit.begin());
    return e;
}

// Starts from a fresh unit record and sets just the fields whose empty value differs from it, so
// nothing of the fallen unit remains in the entry.
void ClearRetinueEntry(RetinueEntry& entry) {
    entry.inUse = 0;
    entry.fell = 0;
    entry.killerType = -1;
    entry.killerPlayer = -1;
    entry.battlesSurvived = 0;
    entry.unitCode = 0xFFFFFFFFu;
    UnitRecord r;
    r.SetI16(ur::ArmyTypeIndex, -1);
    r.SetI16(ur::HitPoints, -1);
    r.SetI16(ValueBeforeHeroFlag, -1);
    r.SetI16(ValueAfterHeroFlag, -1);
    SetI32(r, SecondWordAfterHero, -1);
    r.SetI16(ur::Owner, -1);
    r.SetI16(ValueAfterExperience, 2);
    r.SetU8(StateBytes, 1);
    r.SetU8(StateBytes + 2, 1);
    std::copy(r.bytes.begin(), r.bytes.end(), entry.unit.begin());
}

void MoveFallenIntoHall(HeroRecord& hero, const std::string& battlefield) {
    for (RetinueEntry& entry : hero.retinue) {
        // The fallen flag is tested before inUse, so a lost unit goes to the hall and is not also
        // counted as a survivor.
        if (entry.fell != 0) {
            FallenRetinueEntry* target = nullptr;
            uint16_t battles = entry.battlesSurvived;
            for (FallenRetinueEntry& f : hero.fallen) {
                if (f.used == 0) {
                    target = &f;
                    // A unit that survived 4 battles is listed with 5 in a free entry, but with 4
                    // when it replaces an older one below.
                    battles = static_cast<uint16_t>(battles + 1);
                    break;
                }
            }
            if (target == nullptr) {
                target = &hero.fallen[0];
                // The strict comparison gives ties to the lowest index. Units that entered earlier
                // in this same call have age 0, so older entries are replaced before them.
                for (FallenRetinueEntry& f : hero.fallen)
                    if (f.age > target->age) target = &f;
            }
            target->used = 1;
            target->battles = battles;
            target->killerType = entry.killerType;
            target->battlefield = battlefield.substr(0, BattlefieldLimit);
            target->unitCode = entry.unitCode;
            target->unit = entry.unit;
            target->age = 0;
            // Must come after the copies above, which still read the entry.
            ClearRetinueEntry(entry);
        } else if (entry.inUse != 0) {
            entry.battlesSurvived = static_cast<uint16_t>(entry.battlesSurvived + 1);
        }
        // Run after each retinue entry, so the next fallen unit searches a hall that is already
        // ordered.
        OrderHall(hero);
    }
    // Ageing waits until the whole retinue is handled, so a unit that fell in this battle leaves
    // the call with age 1.
    for (FallenRetinueEntry& f : hero.fallen)
        if (f.used != 0) f.age = static_cast<uint16_t>(f.age + 1);
}

// Decodes the current hero, works on that copy and writes it back at the end, so a failed decode
// changes neither hero nor candidates. Candidates fill `out` from slot 0; slots from the returned
// count on are not touched, so clearing them beforehand is up to the caller.
int16_t CollectRetinue(int side, CollectedUnitSlots& out) {
    HeroRecordBytes& bytes = GetCurrentHeroRecord();
    HeroRecord hero;
    std::string error;
    if (!HeroRecordFromBytes(bytes.data(), bytes.size(), hero, &error, "current hero")) {
        LogPrintf(StartupLog(), "The retinue is not collected: %s\n", error.c_str());
        return 0;
    }
    int16_t count = 0;
    bool recruitBlocked = false;
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry != nullptr && side >= 0 && side < SideCount) {
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            // The side's list also holds objects of other kinds, and the cast to Unit is valid
            // only after this check.
            if (o->kind != ObjectKindUnitValue) continue;
            const Unit& unit = *static_cast<const Unit*>(o);
            // A unit that is dying has not survived the battle.
            if (unit.record.I16(ur::HitPoints) < 1) continue;
            const int slot = static_cast<int16_t>(unit.retinueSlot);
            if (unit.retinue == 1 && slot >= 0 && slot < RetinueEntryCount) {
                RetinueEntry& entry = hero.retinue[static_cast<size_t>(slot)];
                // A slot marked as fallen keeps its stored record, which MoveFallenIntoHall copies
                // into the hall below.
                if (entry.fell == 0) {
                    const UnitRecord r = NormalisedCopy(unit);
                    std::copy(r.bytes.begin(), r.bytes.end(), entry.unit.begin());
                }
                // Retinue units with a valid slot stop here, so they neither become candidates nor
                // block the recruit.
                continue;
            }
            if (unit.IsHero() || unit.record.U8(RetinueEligible) == 0) continue;
            if (!IsEligible(unit)) continue;
            // Set before the retinue check below: an eligible leader blocks the recruit even if
            // its type may not join the retinue.
            if (IsLeaderCode(unit.Code())) recruitBlocked = true;
            if (AllowsRetinue(unit.Code())) StoreRetinueCandidate(out, count, NormalisedCopy(unit));
        }
    }

    const HeroBattle& battle = GetHeroBattle();
    // A short battle costs the side its recruit, except under game type 11. A missing
    // wasShortBattle hook counts as a full battle, and a missing gameType hook as type 0.
    const bool shortBattleCounts =
        battle.wasShortBattle != nullptr && battle.wasShortBattle() &&
        (battle.gameType != nullptr ? battle.gameType() : 0) != VictoryConditionNoShortBattleRule;
    if (!recruitBlocked && !shortBattleCounts) {
        // The die gives 1 to 10 and the table is indexed from 0, hence the - 1.
        const uint32_t code = GetRetinueGiftCode(hero.race, RollDice(1, 10, 0) - 1);
        // A code the army table lacks would make a record of another type.
        if (FindArmyType(code) != nullptr) {
            UnitRecord recruit;
            InitUnitStats(LocalSide(), code, recruit);
            SetI32(recruit, ur::Experience, 1);
            if (count < CollectedUnitCount) {
                out[static_cast<size_t>(count++)] = recruit;
            } else {
                // With all slots taken the recruit still gets in, unlike an ordinary candidate. It
                // replaces the lowest combat value, level not considered, and the first such slot
                // on a tie.
                size_t weakest = 0;
                for (size_t i = 1; i < out.size(); ++i)
                    if (Combat(out[i]) < Combat(out[weakest])) weakest = i;
                out[weakest] = recruit;
            }
        }
    }
    // Done last, so names are generated only for units that kept their slot.
    for (int i = 0; i < count; ++i) NameRecord(out[static_cast<size_t>(i)]);

    // Runs after the walk over the units, so survivors' records are already updated, and before
    // the hero is encoded, so the hall changes are stored too.
    MoveFallenIntoHall(hero, GetRetinueBattlefieldName());
    const std::vector<uint8_t> updated = HeroRecordToBytes(hero);
    std::copy(updated.begin(), updated.end(), bytes.begin());
    return count;
}

// Only flags the loss and its killer; the unit's record stays in the entry until CollectRetinue
// moves it to the hall. A slot out of range or an unreadable hero is ignored without a log line.
void MarkRetinueSlotLost(int16_t slot, int16_t killerValue, int16_t killerOwner) {
    if (slot < 0 || slot >= RetinueEntryCount) return;
    HeroRecordBytes& bytes = GetCurrentHeroRecord();
    HeroRecord hero;
    if (!HeroRecordFromBytes(bytes.data(), bytes.size(), hero, nullptr, "current hero")) return;
    RetinueEntry& entry = hero.retinue[static_cast<size_t>(slot)];
    entry.fell = 1;
    entry.killerType = killerValue;
    entry.killerPlayer = killerOwner;
    const std::vector<uint8_t> updated = HeroRecordToBytes(hero);
    std::copy(updated.begin(), updated.end(), bytes.begin());
}
