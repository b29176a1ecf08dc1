#include "worldmessages/effect_requests.h"

#include <initializer_list>

#include "frame/system/random_numbers.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "records/spell_effect_record.h"
#include "world/buildings/building.h"
#include "world/objects/object_registry.h"
#include "world/records/status_records.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"
#include "worldmessages/effect_bounds.h"
#include "worldmessages/gathering.h"

using tess::bytes::FourCC;
using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;

namespace {

constexpr int KindWeather = 4;
constexpr int KindMissiles = 16;
constexpr int KindSacrifice = 27;
constexpr int KindGatherCorpses = 28;
constexpr int KindGatherDebris = 33;
// The crystal each unit given up costs its side.
constexpr int SacrificeCrystalEach = 5;
constexpr uint16_t NoCaster = 0xFFFF;

SpellEffectAmountRange g_spellAmounts = nullptr;

int16_t I16(const uint8_t* b, size_t at) {
    return static_cast<int16_t>(LoadU16(b + at));
}
int SourceOwner(const uint8_t* b) {
    return b[2];
}
int Kind(const uint8_t* b) {
    return I16(b, 149);
}
int Radius(const uint8_t* b) {
    return b[8];
}
int16_t Value(const uint8_t* b, int i) {
    return I16(b, 153 + 2 * static_cast<size_t>(i));
}

bool IsAnyOf(uint32_t code, std::initializer_list<const char*> codes) {
    for (const char* c : codes) {
        if (code == FourCC(c)) return true;
    }
    return false;
}
bool Owns(int side, const char* code) {
    return PlayerOwnsCode(side, FourCC(code)) > 0;
}

// An object of the side under the id, alive in the host's world (a dying one no longer acts).
WorldObject* LiveObject(uint16_t id, int side) {
    if (!IsObjectIdLive(id)) return nullptr;
    ObjectRegistry* registry = GetObjectRegistry();
    WorldObject* object = registry != nullptr ? registry->GetObjectById(id, side) : nullptr;
    if (object == nullptr || object->owner != side || object->GetHitPoints() <= 0) return nullptr;
    return object;
}

// Effects that damage, kill or cut hit points: they come only from spells.
bool SpellOnlyKind(int kind) {
    return kind == 19 || kind == 23 || kind == 34;
}

// Effects whose amount the host applies as the record gives it: hit points restored or cured,
// damage dealt where it falls, the weather and the light.
bool AmountKind(int kind) {
    return SpellOnlyKind(kind) || kind == 2 || kind == 3 || kind == KindWeather ||
           kind == KindMissiles || kind == 20;
}

// A spell's request asks for the kind and an amount the spell gives at one of its powers.
const char* WeighSpell(const uint8_t* b) {
    int lowest = 0, highest = 0;
    if (g_spellAmounts == nullptr || !g_spellAmounts(b[6], Kind(b), lowest, highest)) {
        return "the effect is not one its spell gives";
    }
    const int16_t a = Value(b, 0);
    return a >= lowest && a <= highest ? nullptr : "the effect is not one its spell gives";
}

// The volley of missiles that a unit of the two kinds with the ability shoots: 50 + twice its
// level in damage (three quarters of that for the smaller kind), as far as its missiles reach
// (10 cells at least).
bool UnitVolleyWithinItsOwn(Unit* unit, const uint8_t* b) {
    const uint32_t code = unit->Code();
    if (Kind(b) != KindMissiles || !IsAnyOf(code, {"AEGX", "ASSC"})) return false;
    StatusRecord attack;
    unit->FillStatusRecord(&attack, 0);
    const int reach = attack.values[2] >= 10 ? attack.values[2] : 10;
    int damage = 50 + 2 * unit->Rank();
    if (code == FourCC("ASSC")) damage = damage * 3 / 4;
    const int16_t a = Value(b, 0), damageType = Value(b, 1), range = Value(b, 2);
    return a >= 0 && a <= damage && damageType == 0 && Radius(b) <= reach && range >= 0 &&
           range <= reach;
}

// A building's effects, each from its own kinds of building, for the races whose players have
// its button, and with the side's code: a volley at the enemies around it (any race with the
// code), and the day, the night, the rain or the storm.
bool BuildingEffectWithinItsOwn(const Building* building, int side, const uint8_t* b) {
    const uint32_t code = building->Code();
    const int16_t a = Value(b, 0);
    const int race = GetSideRace(side);
    if (Kind(b) == KindMissiles) {
        return IsAnyOf(code, {"BPCA", "BPMT"}) && Owns(side, "PHOL") && a >= 0 && a <= 50 &&
               Value(b, 1) == 4 && Radius(b) <= 15 && Value(b, 2) >= 0 && Value(b, 2) <= 15;
    }
    if (Kind(b) != KindWeather) return false;
    if (IsAnyOf(code, {"BPCA", "BPMT"})) {
        return (race == 0 || race == 6) && Owns(side, "PROD") && a == 0;
    }
    if (IsAnyOf(code, {"BKU0", "BKU1", "BKU2", "BKU3", "BKU4"})) {
        return race == 2 && Owns(side, "PDKC") && (a == 2 || a == 3);
    }
    if (IsAnyOf(code, {"BWL0", "BWL1"})) {
        return race == 11 && Owns(side, "PSCL") && (a == 4 || a == 5);
    }
    return false;
}

// Abilities and buildings (no spell number) heal, harm and change the weather only as their own
// rules give it, from a live caster of the side that asks; never with the spells' own harm.
const char* WeighAbility(const uint8_t* b) {
    const int side = SourceOwner(b);
    WorldObject* caster = LiveObject(LoadU16(b), side);
    if (caster == nullptr) return "an ability of no live caster of its side";
    if (caster->kind == ObjectKindUnitValue) {
        if (UnitVolleyWithinItsOwn(static_cast<Unit*>(caster), b)) return nullptr;
    } else if (const Building* building = AsBuilding(caster)) {
        if (BuildingEffectWithinItsOwn(building, side, b)) return nullptr;
    }
    return "the effect is not one its caster's ability gives";
}

// A gathering from a live unit of the side that has the ability, for no more than the corpses or
// the debris around it in the host's world can give; it clears what lies within 7 cells.
const char* WeighGathering(const uint8_t* b) {
    const int side = SourceOwner(b);
    WorldObject* caster = LiveObject(LoadU16(b), side);
    const Unit* unit = caster != nullptr && caster->kind == ObjectKindUnitValue
                           ? static_cast<const Unit*>(caster)
                           : nullptr;
    if (unit == nullptr || unit->sprite == nullptr)
        return "a gathering of no live unit of its side";
    const bool debris = Kind(b) == KindGatherDebris;
    const bool able = debris ? unit->Code() == FourCC("AAGX")
                             : unit->Code() == FourCC("AUBX") && Owns(side, "PZOM");
    if (!able) return "a gathering by a unit without the ability";
    if (Value(b, 0) != 7 || Radius(b) != 0 || b[5] != 0)
        return "a gathering the game never asks for";
    // The record carries gold B, metal C, stone D and crystal E.
    const int amounts[4] = {Value(b, 1), Value(b, 2), Value(b, 4), Value(b, 3)};
    if (!GatheringWithinFinds(debris, LookForGatherings(unit, debris), amounts)) {
        return "more than the gathering finds";
    }
    return nullptr;
}

// A sacrifice gives up live units of the side that asks, each one a sacrifice may take, once,
// when the side has the code that allows it; it names no caster and may summon only its own
// unit. Where the units stand and whether that unit comes are the host's to say.
const char* WeighSacrifice(uint8_t* b) {
    const int side = SourceOwner(b);
    const int count = b[5];
    if (LoadU16(b) != NoCaster || b[4] != 0 || b[6] != AbilitySpellNumber || Radius(b) != 0 ||
        LoadU32(b + 297) != FourCC("AADE") || count < 1 || count > SpellEffectTargets) {
        return "a sacrifice the game never asks for";
    }
    if (!Owns(side, "PSAC")) return "a sacrifice its side may not make";
    const Unit* units[SpellEffectTargets] = {};
    for (int i = 0; i < count; ++i) {
        if (b[13 + i] != side) return "a sacrifice of another side's units";
        WorldObject* object = LiveObject(LoadU16(b + 37 + 2 * i), side);
        const Unit* unit = object != nullptr && object->kind == ObjectKindUnitValue
                               ? static_cast<const Unit*>(object)
                               : nullptr;
        if (unit == nullptr || unit->sprite == nullptr) return "a sacrifice of no live unit";
        if (!IsSacrificeEligible(unit)) return "a sacrifice of a unit that cannot be given up";
        for (int k = 0; k < i; ++k) {
            if (units[k] == unit) return "a unit sacrificed twice";
        }
        units[i] = unit;
    }
    // The button pays the crystal with the side's own spending just before it asks: that payment
    // is used up here, and a sacrifice without one is not made.
    if (!TakeSidePayment(side, SacrificeCrystalEach * count)) return "a sacrifice not paid for";
    for (int i = 0; i < count; ++i) {
        StoreU16(b + 201 + 2 * i, static_cast<uint16_t>(units[i]->sprite->cellX));
        StoreU16(b + 249 + 2 * i, static_cast<uint16_t>(units[i]->sprite->cellY));
    }
    StoreU16(b + 155, RollDice(1, 100, 0) <= 4 * count ? 1 : 0);
    return nullptr;
}

}  // namespace

void SetSpellEffectAmountRange(SpellEffectAmountRange range) {
    g_spellAmounts = range;
}

const char* TakeEffectRequest(uint8_t* record) {
    const NetDelivery* delivery = GetMessagesState().delivery;
    if (delivery == nullptr || !delivery->fromNetwork) return nullptr;
    const int kind = Kind(record);
    if (kind == KindSacrifice) return WeighSacrifice(record);
    if (kind == KindGatherCorpses || kind == KindGatherDebris) return WeighGathering(record);
    if (!AmountKind(kind)) return nullptr;
    return record[6] == AbilitySpellNumber ? WeighAbility(record) : WeighSpell(record);
}
