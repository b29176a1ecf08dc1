#include "worldmessages/effect_requests.h"

#include <initializer_list>

#include "frame/system/random_numbers.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "records/spell_effect_record.h"
#include "world/buildings/building.h"
#include "world/mapservices/map_weather.h"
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

constexpr int KindDrainMana = 1;
constexpr int KindWeather = 4;
constexpr int KindMissiles = 16;
constexpr int KindSacrifice = 27;
constexpr int KindGatherCorpses = 28;
constexpr int KindGatherDebris = 33;
// The crystal each unit given up costs its side.
constexpr int SacrificeCrystalEach = 5;
constexpr uint16_t NoCaster = 0xFFFF;

SpellEffectAmountRange g_spellAmounts = nullptr;
SpellCastRules g_castRules;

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

uint32_t TypeCode(const uint8_t* b) {
    return LoadU32(b + 297);
}

const Unit* AsUnit(const WorldObject* object) {
    return object != nullptr && object->kind == ObjectKindUnitValue
               ? static_cast<const Unit*>(object)
               : nullptr;
}

// A building at work on a unit shows none of its buttons.
bool IsTraining(const Building* building) {
    return building->working != 0 && building->worker != nullptr;
}

// The spells that troops cast from their buttons and keys, by the troops' codes.
struct TroopSpells {
    const char* codes[2];
    int spells[3];
};
constexpr TroopSpells TroopSpellTable[] = {
    {{"AHGW", "AEDX"}, {7, 4, -1}},    {{"AONX", nullptr}, {39, 65, 29}},
    {{"AWNX", nullptr}, {39, 65, -1}}, {{"AHGR", nullptr}, {27, 26, -1}},
    {{"AMMX", nullptr}, {27, 30, 29}}, {{"AENX", nullptr}, {21, 6, -1}},
    {{"AHGB", nullptr}, {83, -1, -1}}, {{"AKNX", nullptr}, {30, 14, 19}},
    {{"AWJX", "AWKX"}, {35, -1, -1}},  {{"AADE", nullptr}, {57, -1, -1}},
    {{"AVGX", nullptr}, {62, 61, -1}}, {{"AABX", nullptr}, {76, -1, -1}},
    {{"ADOX", nullptr}, {78, 82, -1}}, {{"AFGX", nullptr}, {64, -1, -1}},
    {{"ASWM", "AKGX"}, {69, -1, -1}},
};
// The summoner's call: the summoning spell's number with a creature of its own.
constexpr int SummonerSpell = 13;

bool SpellGives(int spell, int kind, uint32_t typeCode) {
    return g_castRules.givesEffect != nullptr && g_castRules.givesEffect(spell, kind, typeCode);
}

// Whether the caster casts the spell: the side's hero with the spell, a troop whose buttons cast
// it, a healing house with its code; each only as the spell gives the record's kind.
bool CasterHasSpell(const WorldObject* caster, int side, const uint8_t* b) {
    const int spell = b[6];
    const int kind = Kind(b);
    if (const Unit* unit = AsUnit(caster)) {
        if (unit->IsHero()) {
            return g_castRules.heroMayCast != nullptr && g_castRules.heroMayCast(side, spell) &&
                   SpellGives(spell, kind, TypeCode(b));
        }
        const uint32_t code = unit->Code();
        if (code == FourCC("AUGX") && spell == SummonerSpell) {
            return kind == 6 && TypeCode(b) == FourCC("AGBA");
        }
        for (const TroopSpells& troop : TroopSpellTable) {
            if (code != FourCC(troop.codes[0]) &&
                (troop.codes[1] == nullptr || code != FourCC(troop.codes[1]))) {
                continue;
            }
            for (int s : troop.spells) {
                if (s == spell) return SpellGives(spell, kind, TypeCode(b));
            }
        }
        return false;
    }
    // The healing houses' button (and its hot key, which asks while the house trains as well)
    // casts the healing of the whole map.
    const Building* building = AsBuilding(caster);
    return building != nullptr && spell == 10 && IsAnyOf(building->Code(), {"BPHE", "BPHO"}) &&
           Owns(side, "PELC") && SpellGives(spell, kind, TypeCode(b));
}

// Effects whose amount the host applies as the record gives it: hit points restored or cured,
// damage dealt where it falls, the weather and the light.
bool AmountKind(int kind) {
    return SpellOnlyKind(kind) || kind == 2 || kind == 3 || kind == KindWeather ||
           kind == KindMissiles || kind == 20;
}

// Crystal a building's button costs, paid with the side's spending just before it asks.
constexpr int HealingHouseCrystal = 400;

// A spell's request comes from a live caster of the side that casts the spell, asks for a kind
// the spell gives and, where the host applies the amount as sent, one the spell gives at one of
// its powers.
const char* WeighSpell(const uint8_t* b) {
    const int side = SourceOwner(b);
    const WorldObject* caster = LiveObject(LoadU16(b), side);
    if (caster == nullptr) return "a spell of no live caster of its side";
    if (!CasterHasSpell(caster, side, b)) return "the effect is not one its caster's spell gives";
    if (AmountKind(Kind(b))) {
        int lowest = 0, highest = 0;
        if (g_spellAmounts == nullptr || !g_spellAmounts(b[6], Kind(b), lowest, highest)) {
            return "the effect is not one its spell gives";
        }
        const int16_t a = Value(b, 0);
        if (a < lowest || a > highest) return "more than its spell gives";
    }
    if (AsBuilding(caster) != nullptr && !TakeSidePayment(side, HealingHouseCrystal)) {
        return "a button not paid for";
    }
    return nullptr;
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
// A building's effects, each from its own kinds of building, for the races whose players have
// its button, with the side's code, each paid for with the crystal of its button; the weather
// only while the building trains no unit and the host's day, night and weather are those the
// button is shown in (the volley has a hot key as well, which asks in every one of them).
const char* BuildingEffectWithinItsOwn(const Building* building, int side, const uint8_t* b) {
    const uint32_t code = building->Code();
    const int16_t a = Value(b, 0);
    const int race = GetSideRace(side);
    const MapWeather& weather = GetMapWeather();
    int crystal = 0;
    if (Kind(b) == KindMissiles) {
        if (!IsAnyOf(code, {"BPCA", "BPMT"}) || !Owns(side, "PHOL") || a < 0 || a > 50 ||
            Value(b, 1) != 4 || Radius(b) > 15 || Value(b, 2) < 0 || Value(b, 2) > 15) {
            return "the effect is not one its building gives";
        }
        crystal = 200;
    } else if (Kind(b) != KindWeather) {
        return "the effect is not one its building gives";
    } else if (IsAnyOf(code, {"BPCA", "BPMT"})) {
        if (!(race == 0 || race == 6) || !Owns(side, "PROD") || a != 0) {
            return "the effect is not one its building gives";
        }
        if (!weather.isDay() && !weather.active()) return "a button for another time of day";
        crystal = 40;
    } else if (IsAnyOf(code, {"BKU0", "BKU1", "BKU2", "BKU3", "BKU4"})) {
        if (race != 2 || !Owns(side, "PDKC") || (a != 2 && a != 3)) {
            return "the effect is not one its building gives";
        }
        if (weather.isDay() || a != (weather.active() ? 3 : 2)) {
            return "a button for another time of day or weather";
        }
        crystal = 100;
    } else if (IsAnyOf(code, {"BWL0", "BWL1"})) {
        if (race != 11 || !Owns(side, "PSCL") || (a != 4 && a != 5)) {
            return "the effect is not one its building gives";
        }
        if (weather.active() || a != (weather.isDay() ? 5 : 4)) {
            return "a button for another time of day or weather";
        }
        crystal = 80;
    } else {
        return "the effect is not one its building gives";
    }
    if (Kind(b) == KindWeather && IsTraining(building)) {
        return "a button of a building that trains a unit";
    }
    if (!TakeSidePayment(side, crystal)) return "a button not paid for";
    return nullptr;
}

// The largest radius of the mana drain: a hero's aura (at most 19) doubled twice.
constexpr int DrainRadiusLimit = 4 * 19;

// Abilities and buildings (no spell number) give only their own kinds, as their own rules give
// them, from a live caster of the side that asks: the mana drain of its two kinds of troop and of
// a hero (around the caster, never on named targets), a volley, a building's weather; never
// the spells' own harm.
const char* WeighAbility(const uint8_t* b) {
    const int side = SourceOwner(b);
    WorldObject* caster = LiveObject(LoadU16(b), side);
    if (caster == nullptr) return "an ability of no live caster of its side";
    if (Unit* unit = caster->kind == ObjectKindUnitValue ? static_cast<Unit*>(caster) : nullptr) {
        if (Kind(b) == KindDrainMana) {
            const bool able = unit->IsHero() || IsAnyOf(unit->Code(), {"AHGB", "AAHA"});
            return able && Radius(b) >= 1 && Radius(b) <= DrainRadiusLimit
                       ? nullptr
                       : "the effect is not one its caster's ability gives";
        }
        if (UnitVolleyWithinItsOwn(unit, b)) return nullptr;
    } else if (const Building* building = AsBuilding(caster)) {
        return BuildingEffectWithinItsOwn(building, side, b);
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

void SetSpellCastRules(const SpellCastRules& rules) {
    g_castRules = rules;
}

// Every kind has one rule, by what asks for it: a sacrifice (no caster), a gathering, an ability
// or a building's button (no spell number), a spell. What none of them admits is refused.
const char* TakeEffectRequest(uint8_t* record) {
    const NetDelivery* delivery = GetMessagesState().delivery;
    if (delivery == nullptr || !delivery->fromNetwork) return nullptr;
    const int kind = Kind(record);
    if (kind == KindSacrifice) return WeighSacrifice(record);
    if (LoadU16(record) == NoCaster) return "an effect of no caster";
    if (kind == KindGatherCorpses || kind == KindGatherDebris) return WeighGathering(record);
    return record[6] == AbilitySpellNumber ? WeighAbility(record) : WeighSpell(record);
}
