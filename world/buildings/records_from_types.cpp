/*
 * Fills unit and building records from the loaded type tables and passes production orders to
 * buildings. New records are built in layers whose order matters: cleared fields, type values, the
 * race's rule line, then what the side owns, and for units also the side's bonus block and the
 * campaign difficulty. Each layer works on what the earlier ones left in the record. Illusions
 * take the type values and then have most of them weakened, with no further layers. The two
 * CopyTypeData functions refresh existing records instead and leave alone those that carry values
 * of their own. Production starts at once at an idle building and is queued at a busy one.
 */
#include "world/buildings/records_from_types.h"

#include <algorithm>
#include <cstring>

#include "audio/sound/positional_sound.h"
#include "frame/system/saturate.h"
#include "frame/texts/string_table.h"
#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "records/options_record.h"
#include "world/heroes/campaign_bonus_source.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/records/play_mode_source.h"
#include "world/sides/side_records.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/types/type_tables_state.h"

using tess::bytes::FourCC;
namespace ur = unit_record;

namespace {

constexpr uint16_t GameModeCampaignValue = 2;
constexpr size_t UnitResistances = ur::ResistanceLevels;
// The hit effect word and the aura radius.
constexpr size_t UnitArmyWords = ur::HitEffectStrength;
constexpr size_t UnitArmyValue = ur::ArmyValue;
// Set to 1 when InitUnitStats took the values from the army table, 0 for heroes and illusions.
constexpr size_t UnitFromArmyTable = 114;  // u8
constexpr int IllusionNameString = 57;

// Resets the whole record, so it has to run before anything else is written. The type index stays
// -1 until a lookup sets it.
void ClearFixed(int side, UnitRecord& r) {
    r = UnitRecord{};
    r.SetU8(62, 1);
    r.SetU8(63, 0);
    r.SetU8(64, 1);
    r.SetU8(65, 0);
    r.SetI16(ur::Owner, static_cast<int16_t>(side));
    r.SetI16(ur::ArmyTypeIndex, -1);
}

// The army type values as the record takes them.
void CopyArmyValues(const ArmyTypeRecord& t, UnitRecord& r) {
    r.SetI16(ur::CombatValue, t.I16(ArmyField::CombatValue));
    r.SetI16(ur::Speed, t.I16(ArmyField::Speed));
    r.SetI16(ur::Resistance, t.I16(ArmyField::Resistance));
    r.SetI16(ur::MaxHitPoints, t.I16(ArmyField::MaxHitPoints));
    r.SetI16(ur::SightClass, t.I16(ArmyField::SightClass));
    // Current hit points come from the type's maximum, so the copy also brings an existing unit to
    // full strength.
    r.SetI16(ur::HitPoints, t.I16(ArmyField::MaxHitPoints));
    r.SetI16(ur::Damage, t.I16(ArmyField::Damage));
    r.SetI16(ur::MissileKind, t.I16(ArmyField::MissileKind));
    r.SetI16(ur::Range, t.I16(ArmyField::Range));
    for (size_t k = 0; k < 5; ++k)
        r.SetI16(UnitResistances + 2 * k, t.I16(ArmyField::ResistanceLevels + 2 * k));
    for (size_t k = 0; k < 4; ++k) r.SetU8(UnitArmyWords + k, t.U8(ArmyField::ClassWord + k));
    r.SetI16(UnitArmyValue, static_cast<int16_t>(t.U16(ArmyField::ArmyValue)));
}

// The first army type of the code among the armies (index), or -1; `hero` when it is one of
// the heroes behind them.
int FindArmyIndex(uint32_t code, bool& hero) {
    const ArmyTables& t = GetTypeTablesState().armies;
    // The count is clamped to the real table size, so a count that is too large cannot lead the
    // scan past the end.
    const int armies = std::clamp<int>(t.typeCount, 0, static_cast<int>(t.types.size()));
    hero = false;
    for (int i = 0; i < armies; ++i)
        if (t.types[static_cast<size_t>(i)].Code() == code) return i;
    // Heroes sit directly behind the armies: with 40 armies the scan covers index 40 up to 40 +
    // HeroAllowance, cut at the table's end. A code found in both ranges counts as an army.
    const int end = std::min<int>(armies + HeroAllowance, static_cast<int>(t.types.size()));
    for (int i = armies; i < end; ++i) {
        if (t.types[static_cast<size_t>(i)].Code() == code) {
            hero = true;
            return i;
        }
    }
    return -1;
}

// Integer scaling with a floor of 1 and a cap at the 16-bit limit: 200 * 3 / 4 gives 150, 1 * 3 /
// 4 would be 0 and gives 1, and 30000 * 5 / 4 = 37500 gives 32767.
int16_t Scaled(int16_t v, int num, int den) {
    return SaturateToInt16(std::max(v * num / den, 1));
}

}  // namespace

void InitUnitStats(int side, uint32_t code, UnitRecord& r) {
    ClearFixed(side, r);
    bool hero = false;
    int index = FindArmyIndex(code, hero);
    const ArmyTables& tables = GetTypeTablesState().armies;
    // A hero gets fixed values here although its code stands in the table; just the index is taken
    // from there.
    if (hero) {
        r.SetI16(ur::ArmyTypeIndex, static_cast<int16_t>(index));
        r.SetI16(ur::CombatValue, HeroCombatValue);
        r.SetI16(ur::Speed, 12);
        r.SetI16(ur::Resistance, 20);
        r.SetI16(ur::MaxHitPoints, HeroMaxHitPoints);
        r.SetI16(ur::SightClass, 8);
        r.SetI16(ur::HitPoints, HeroMaxHitPoints);
        r.SetI16(ur::Damage, 30);
        r.SetI16(ur::MissileKind, 2);
        r.SetI16(ur::Range, 0);
        for (size_t k = 0; k < 5; ++k) r.SetI16(UnitResistances + 2 * k, 3);
        r.SetI16(UnitArmyValue, 1);
        r.SetU8(UnitFromArmyTable, 0);
    } else {
        // An unknown code falls back to the first army type. With an empty table the size test
        // below skips the copy, and the values stay as ClearFixed left them.
        if (index < 0) index = 0;
        r.SetI16(ur::ArmyTypeIndex, static_cast<int16_t>(index));
        if (static_cast<size_t>(index) < tables.types.size()) {
            CopyArmyValues(tables.types[static_cast<size_t>(index)], r);
            r.SetU8(UnitFromArmyTable, 1);
        }
    }
    // The race's rule line replaces the values it gives.
    int16_t four[4], five[5], pair[2];
    // The rule lookup works on copies that already hold the present values, so an entry the rule
    // does not give goes back unchanged. The loop relies on the four words from CombatValue on
    // being adjacent in the record.
    for (int k = 0; k < 4; ++k) four[k] = r.I16(ur::CombatValue + 2 * static_cast<size_t>(k));
    for (int k = 0; k < 5; ++k) five[k] = r.I16(UnitResistances + 2 * static_cast<size_t>(k));
    pair[0] = r.I16(ur::Damage);
    pair[1] = r.I16(ur::MissileKind);
    if (FindBuildingRule(code, GetSideRace(side), four, five, pair)) {
        for (int k = 0; k < 4; ++k) r.SetI16(ur::CombatValue + 2 * static_cast<size_t>(k), four[k]);
        for (int k = 0; k < 5; ++k) r.SetI16(UnitResistances + 2 * static_cast<size_t>(k), five[k]);
        r.SetI16(ur::Damage, pair[0]);
        r.SetI16(ur::MissileKind, pair[1]);
    }
    // Comes after the type copy, which also writes the hit effect and aura fields and would
    // otherwise undo these values.
    if (code == FourCC("AOCX") && PlayerOwnsCode(side, FourCC("PRAB")) > 0) {
        r.SetU8(ur::HitEffectStrength, 6);
        r.SetU8(ur::HitEffectKind, HitEffectDisease);
        r.SetI16(ur::AuraRadius, 1);
    }
    // Added after the rule line, because the rule replaces values and would wipe out a bonus added
    // earlier.
    ApplySideUnitBonuses(side, code, r);
    // Runs last, so the difficulty scales hit points that already include the rule and the
    // bonuses. It applies to computer sides 0 to 5 whose AI level is 0 or 7.
    if (CurrentPlayMode() && GetGameMode() == GameModeCampaignValue && side >= 0 && side <= 5 &&
        IsSideComputerControlled(side)) {
        const int level = GetSideAILevel(side);
        if (level == 0 || level == 7) {
            ApplyCampaignDifficulty(GetProgramOptions().options.word292, r);
        }
    }
}

void ApplyCampaignDifficulty(int difficulty, UnitRecord& r) {
    if (difficulty != 0 && difficulty != 2) return;
    const int num = difficulty == 0 ? 3 : 5;
    r.SetI16(ur::MaxHitPoints, Scaled(r.I16(ur::MaxHitPoints), num, 4));
    // Current hit points follow the scaled maximum, so the unit is at full strength whatever it
    // had before.
    r.SetI16(ur::HitPoints, r.I16(ur::MaxHitPoints));
}

// Adds the block's values with saturation. The flag matters here only for the fixed AADR extras;
// whether a block applies at all is decided by ApplySideUnitBonuses.
void ApplyBonusBlock(const SideBonusBlock& block, uint32_t code, UnitRecord& r) {
    const int16_t* b = block.values;
    const bool adr = code == FourCC("AADR");
    if (block.flag && adr) {
        r.SetI16(ur::CombatValue, SaturateToInt16(r.I16(ur::CombatValue) + 3));
        r.SetI16(ur::MaxHitPoints, SaturateToInt16(r.I16(ur::MaxHitPoints) + 50));
        r.SetI16(ur::Speed, SaturateToInt16(r.I16(ur::Speed) + 2));
        r.SetI16(ur::Damage, SaturateToInt16(r.I16(ur::Damage) + 10));
    }
    // A value of 0 stays 0, so a unit without damage or range does not gain one through a bonus.
    // The AADR extras are added before this test: a damage of 0 becomes 10 and then also takes
    // b[0].
    auto addIfSet = [&](size_t offset, int16_t v) {
        if (r.I16(offset) != 0) r.SetI16(offset, SaturateToInt16(r.I16(offset) + v));
    };
    addIfSet(ur::Damage, b[0]);
    addIfSet(ur::Speed, b[1]);
    addIfSet(ur::CombatValue, b[2]);
    if (!adr) addIfSet(ur::Range, b[4]);
    // The block's order differs from the record's: b[8] goes to the second level and b[7] to the
    // third. Unlike the values above, a resistance of 0 is raised too.
    const int resistanceBonus[5] = {b[6], b[8], b[7], b[9], b[10]};
    for (size_t k = 0; k < 5; ++k) {
        const size_t offset = UnitResistances + 2 * k;
        r.SetI16(offset, SaturateToInt16(r.I16(offset) + resistanceBonus[k]));
    }
}

void ApplySideUnitBonuses(int side, uint32_t code, UnitRecord& r) {
    const SideBonusBlock* block = GetSideBonusBlock(side);
    if (block == nullptr || !block->flag) return;
    ApplyBonusBlock(*block, code, r);
}

void InitIllusionStats(int side, uint32_t code, UnitRecord& r) {
    r = UnitRecord{};
    r.SetI16(ur::Rank, 0);
    r.SetI16(ur::ArmyTypeIndex, -1);
    bool hero = false;
    const int index = FindArmyIndex(code, hero);
    const ArmyTables& tables = GetTypeTablesState().armies;
    // Unlike InitUnitStats, an unknown code keeps the index -1 and takes no type values, which
    // leaves the illusion with 0 hit points.
    if (index >= 0) r.SetI16(ur::ArmyTypeIndex, static_cast<int16_t>(index));
    char name[16];
    GetString(IllusionNameString, name, sizeof name);
    r.SetName(name);
    r.SetU8(62, 1);
    r.SetU8(63, 0);
    r.SetU8(64, 0);
    r.SetU8(65, 0);
    r.SetI16(ur::Owner, static_cast<int16_t>(side));
    int16_t typeMax = 0;
    if (index >= 0 && static_cast<size_t>(index) < tables.types.size()) {
        const ArmyTypeRecord& t = tables.types[static_cast<size_t>(index)];
        CopyArmyValues(t, r);
        typeMax = t.I16(ArmyField::MaxHitPoints);
    }
    // These overrides must follow CopyArmyValues, which writes the same fields. A type with 200
    // hit points and range 6 gives an illusion with 50 hit points and range 3.
    r.SetI16(ur::CombatValue, 1);
    r.SetI16(ur::Resistance, 1);
    r.SetI16(ur::MaxHitPoints, static_cast<int16_t>(typeMax / 4));
    r.SetI16(ur::HitPoints, static_cast<int16_t>(typeMax / 4));
    r.SetI16(ur::Range, static_cast<int16_t>(r.I16(ur::Range) / 2));
    r.SetI16(ur::Damage, 1);
    const int16_t levels[5] = {0, 0, 0, 4, 5};
    for (size_t k = 0; k < 5; ++k) r.SetI16(UnitResistances + 2 * k, levels[k]);
    // AADR keeps the army value of its type; other illusions count as 1.
    r.SetI16(UnitArmyValue, code == FourCC("AADR") ? r.I16(UnitArmyValue) : int16_t{1});
    r.SetU8(UnitFromArmyTable, 0);
}

void CopyArmyTypeData(uint32_t code, UnitRecord& record) {
    if (record.U8(ur::CustomValues) != 0 || record.U8(ur::HeroFlag) != 0) return;
    const ArmyTypeRecord* type = FindArmyType(code);
    if (type == nullptr) return;
    CopyArmyValues(*type, record);
    // The type's size is a signed word but the record holds a byte, so -1 becomes 0 and 300
    // becomes 255.
    record.SetU8(ur::Size,
                 static_cast<uint8_t>(std::clamp<int>(type->I16(ArmyField::UnitSize), 0, 255)));
}

void CopyBuildingTypeData(uint32_t code, BuildingRecord& record) {
    uint8_t* out = record.bytes.data();
    auto get = [&](size_t offset) {
        return static_cast<int16_t>(tess::bytes::LoadU16(out + offset));
    };
    // Differing current and maximum hit points mean the building is damaged, and a refresh would
    // repair it.
    if (out[building_record::CustomValues] != 0 ||
        get(building_record::HitPoints) != get(building_record::MaxHitPoints)) {
        return;
    }
    const BuildingTypeRecord* type = FindBuildingType(code);
    if (type == nullptr) return;
    // A level of 9 (immune) on either side marks values set by hand: they stay.
    for (size_t k = 0; k < 5; ++k) {
        // All five levels are tested before anything is written, so a single 9 leaves the whole
        // record as it was.
        if (get(building_record::Resistances + 2 * k) == 9 ||
            type->I16(BuildingField::ResistanceLevels + 2 * k) == 9) {
            return;
        }
    }
    // Copies 13 words; the fields behind AttackStrength must lie in the same order in the record
    // and in the type.
    for (size_t at = 0; at < 26; at += 2) {
        tess::bytes::StoreU16(out + building_record::AttackStrength + at,
                              type->U16(BuildingField::AttackStrength + at));
    }
    tess::bytes::StoreU16(out + building_record::HitPoints, type->U16(BuildingField::MaxHitPoints));
}

void InitBuildingStats(int side, uint32_t code, BuildingRecord& record) {
    record = BuildingRecord{};
    uint8_t* out = record.bytes.data();
    const BuildingTables& t = GetTypeTablesState().buildings;
    int index = -1;
    for (size_t i = 0; i < t.types.size(); ++i) {
        if (t.types[i].Code() == code) {
            index = static_cast<int>(i);
            break;
        }
    }
    // An unknown code is stored as type 0 and gets no type values, but the rule line and the
    // upgrade below still apply.
    tess::bytes::StoreU16(out + building_record::TypeNumber,
                          static_cast<uint16_t>(std::max(index, 0)));
    out[building_record::Marker] = 1;
    out[building_record::Name] = 0;
    out[building_record::CustomValues] = 0;
    if (index >= 0) {
        const BuildingTypeRecord& type = t.types[static_cast<size_t>(index)];
        // Bytes 36 to 61 of the type go over as one block. The word at 42 lies inside it and is
        // copied a second time as the current hit points.
        std::memcpy(out + building_record::AttackStrength, type.bytes.data() + 36, 26);
        std::memcpy(out + building_record::HitPoints, type.bytes.data() + 42, 2);
        std::memcpy(out + building_record::ClassValue, type.bytes.data() + 96, 4);
    }
    tess::bytes::StoreU16(out + building_record::OwnerCopy, static_cast<uint16_t>(side));
    auto get = [&](size_t offset) {
        return static_cast<int16_t>(tess::bytes::LoadU16(out + offset));
    };
    auto set = [&](size_t offset, int16_t v) {
        tess::bytes::StoreU16(out + offset, static_cast<uint16_t>(v));
    };
    int16_t four[4], five[5], pair[2];
    for (size_t k = 0; k < 4; ++k) four[k] = get(building_record::AttackStrength + 2 * k);
    for (size_t k = 0; k < 5; ++k) five[k] = get(building_record::Resistances + 2 * k);
    for (size_t k = 0; k < 2; ++k) pair[k] = get(building_record::TowerAttack + 2 * k);
    if (FindBuildingRule(code, GetSideRace(side), four, five, pair)) {
        for (size_t k = 0; k < 4; ++k) set(building_record::AttackStrength + 2 * k, four[k]);
        for (size_t k = 0; k < 5; ++k) set(building_record::Resistances + 2 * k, five[k]);
        for (size_t k = 0; k < 2; ++k) set(building_record::TowerAttack + 2 * k, pair[k]);
    }
    // Raises current and maximum hit points by a quarter, after the rule line so that its values
    // are raised too: 1000 becomes 1250, and results above 32767 are capped.
    if (PlayerOwnsCode(side, FourCC("PENG")) > 0) {
        set(building_record::HitPoints, SaturateToInt16(get(building_record::HitPoints) * 5 / 4));
        set(building_record::MaxHitPoints,
            SaturateToInt16(get(building_record::MaxHitPoints) * 5 / 4));
    }
}

bool OrderProduction(int side, uint32_t buildingId, uint32_t code) {
    ObjectRegistry* registry = GetObjectRegistry();
    // The lookup takes the side as well as the id, and a missing registry ends as a null building
    // and a false result.
    Building* b =
        AsBuilding(registry != nullptr ? registry->GetObjectById(buildingId, side) : nullptr);
    if (b == nullptr) return false;
    // A building that already produces gets the code as a purchase order at the end of its list.
    // The panel is notified even when the append fails, and the append's result is returned.
    if (b->ProductionCode() != 0) {
        OrderNode node;
        node.type = OrderPurchase;
        node.targetOwner = static_cast<int16_t>(side);
        node.targetId = code;
        const bool queued = OrderList_Append(b->orders, node);
        NotifyPanelObjectChanged(1, side, buildingId);
        return queued;
    }
    return b->StartProduction(code);
}

bool OnProductionChoice(const ProductionChoice& choice) {
    // False stands both for a choice of another kind and for an order that failed, so a caller
    // cannot tell them apart.
    if (choice.kind != 3) return false;
    return OrderProduction(choice.side, choice.buildingId, choice.code);
}

void AnnounceIfZero(int value) {
    if (value == 0) PlayAnnouncement(2);
}
