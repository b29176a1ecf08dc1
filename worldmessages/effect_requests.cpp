#include "worldmessages/effect_requests.h"

#include <initializer_list>

#include "frame/system/random_numbers.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "records/spell_effect_record.h"
#include "world/buildings/building.h"
#include "world/heroes/hero_block.h"
#include "world/mapservices/map_weather.h"
#include "world/objects/object_map_links.h"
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
constexpr int NeutralSide = 6;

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

// The spells that troops cast from their buttons and keys, by the troops' codes, and the mana of
// the troop's own that each cast costs.
struct TroopSpells {
    const char* codes[2];
    int spells[3];
    int mana[3];
};
constexpr TroopSpells TroopSpellTable[] = {
    {{"AHGW", "AEDX"}, {7, 4, -1}, {40, 30}},
    {{"AONX", nullptr}, {39, 65, 29}, {40, 50, 30}},
    {{"AWNX", nullptr}, {39, 65, -1}, {40, 50}},
    {{"AHGR", nullptr}, {27, 26, -1}, {40, 30}},
    {{"AMMX", nullptr}, {27, 30, 29}, {40, 35, 30}},
    {{"AENX", nullptr}, {21, 6, -1}, {50, 25}},
    {{"AHGB", nullptr}, {83, -1, -1}, {20}},
    {{"AKNX", nullptr}, {30, 14, 19}, {35, 45, 40}},
    {{"AWJX", "AWKX"}, {35, -1, -1}, {20}},
    {{"AADE", nullptr}, {57, -1, -1}, {40}},
    {{"AVGX", nullptr}, {62, 61, -1}, {100, 30}},
    {{"AABX", nullptr}, {76, -1, -1}, {40}},
    {{"ADOX", nullptr}, {78, 82, -1}, {30, 100}},
    {{"AFGX", nullptr}, {64, -1, -1}, {40}},
    {{"ASWM", "AKGX"}, {69, -1, -1}, {35}},
};
// The summoner's call: the summoning spell's number with a creature of its own, its mana, and
// the creatures it calls (two when the side has room for only two, else four).
constexpr int SummonerSpell = 13;
constexpr int SummonerMana = 40;
// The mana drain of the two kinds of troop, and the volley of the two kinds of shooter.
constexpr int TroopDrainMana = 40;
constexpr int VolleyMana = 20;

// The mana the troop pays for casting the spell from its buttons; -1 when it never casts it.
int TroopSpellMana(uint32_t code, int spell) {
    for (const TroopSpells& troop : TroopSpellTable) {
        if (code != FourCC(troop.codes[0]) &&
            (troop.codes[1] == nullptr || code != FourCC(troop.codes[1]))) {
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            if (troop.spells[k] == spell) return troop.mana[k];
        }
    }
    return -1;
}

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
        return TroopSpellMana(unit->Code(), spell) >= 0 && SpellGives(spell, kind, TypeCode(b));
    }
    // The healing houses' button (and its hot key, which asks while the house trains as well)
    // casts the healing of the whole map.
    const Building* building = AsBuilding(caster);
    return building != nullptr && spell == 10 && IsAnyOf(building->Code(), {"BPHE", "BPHO"}) &&
           Owns(side, "PELC") && SpellGives(spell, kind, TypeCode(b));
}

// Crystal a building's button costs, paid with the side's spending just before it asks.
constexpr int HealingHouseCrystal = 400;

// Whether a side counts as the caster's own for a spell's side filter: the caster's side or an
// ally, never the neutral side (as the host's own search counts them).
bool FriendlyToCaster(int side, int of) {
    if (side == NeutralSide) return false;
    return side == of || AreSidesAllied(of, side);
}

// Whether a figure's cell lies within the circle of `radius` cells around another's.
bool WithinCells(const MapSprite* s, const MapSprite* centre, int radius) {
    const int dx = s->cellX - centre->cellX, dy = s->cellY - centre->cellY;
    return dx * dx + dy * dy <= radius * radius;
}

// The targets a record names itself (a search radius of 0): each entry without an object is a
// cell, which only the spells that place, summon or raise list; each object is in the host's
// world, named once, within the spell's area around the caster (the caster itself where the
// spell names it alone), of a side and a class the spell strikes.
const char* NamedTargetsWithin(const SpellEffectRecord& asked, const SpellRecordBounds& bounds,
                               const WorldObject* caster) {
    const SpellEffectRecord& spell = bounds.record;
    const bool casterAlone = spell.radius == 0 && spell.targetCount == 1 &&
                             spell.targetIds[0] == static_cast<int16_t>(caster->id);
    for (int i = 0; i < asked.targetCount; ++i) {
        const int16_t id = asked.targetIds[i];
        if (id == -1) {
            if (i >= bounds.cells) return "a target cell its spell never lists";
            continue;
        }
        for (int k = 0; k < i; ++k) {
            if (asked.targetIds[k] == id && asked.targetSides[k] == asked.targetSides[i]) {
                return "a target named twice";
            }
        }
        const WorldObject* target = LiveObject(static_cast<uint16_t>(id), asked.targetSides[i]);
        if (target == nullptr || target->sprite == nullptr || caster->sprite == nullptr) {
            return "a target that is not in the host's world";
        }
        if (casterAlone) {
            if (target != caster) return "a target its spell never names";
            continue;
        }
        if (spell.radius == 0) return "a target its spell never names";
        if (!WithinCells(target->sprite, caster->sprite, spell.radius)) {
            return "a target beyond its spell's area";
        }
        const bool friendly = FriendlyToCaster(target->owner, caster->owner);
        if ((spell.sideFilter == SidesFriends && !friendly) ||
            (spell.sideFilter == SidesEnemies && friendly)) {
            return "a target of a side its spell does not strike";
        }
        const bool unit = target->kind == ObjectKindUnitValue;
        if ((spell.objectFilter == ObjectsUnits && !unit) ||
            (spell.objectFilter == ObjectsBuildings && unit) ||
            (target == caster && spell.casterAllowed == 0)) {
            return "a target its spell never strikes";
        }
    }
    return nullptr;
}

// Whether a request is the record its spell sends at one power: every field the routine fixes
// as it fixes it, every amount within what the casting gives, no wider an area, and the targets
// it names as the spell may name them. nullptr when it is; otherwise why not, and in `depth` how
// many of these steps it passed (the refusal told is that of the power it came nearest).
const char* RecordWithin(const SpellEffectRecord& asked, const SpellRecordBounds& bounds,
                         const WorldObject* caster, int& depth) {
    const SpellEffectRecord& spell = bounds.record;
    depth = 0;
    if (asked.slotCount != spell.slotCount || asked.visualCode != spell.visualCode ||
        asked.duration != spell.duration || asked.colour != spell.colour) {
        return "effect records its spell never gives";
    }
    for (int slot = 0; slot < asked.slotCount && slot < 2; ++slot) {
        for (int w = 0; w < 6; ++w) {
            if (asked.slots[slot][w] != spell.slots[slot][w]) {
                return "effect records its spell never gives";
            }
        }
    }
    depth = 1;
    if (asked.casterEffect != spell.casterEffect || asked.targetEffect != spell.targetEffect ||
        asked.sound != spell.sound) {
        return "effects its spell never shows";
    }
    depth = 2;
    if (asked.sideFilter != spell.sideFilter || asked.objectFilter != spell.objectFilter ||
        asked.lifeFilter != spell.lifeFilter || asked.casterAllowed > spell.casterAllowed ||
        asked.excludedFlags != spell.excludedFlags || asked.requiredFlags != spell.requiredFlags) {
        return "targets its spell never strikes";
    }
    depth = 3;
    if (asked.radius > spell.radius) return "a wider area than its spell's";
    depth = 4;
    for (int k = 0; k < 5; ++k) {
        // The host rolls the missiles' D itself.
        if (k == 3 && asked.kind == KindMissiles) continue;
        const int amount = static_cast<int16_t>(asked.params[k]);
        if (amount < bounds.lowest[k] || amount > bounds.highest[k]) {
            return "an amount its spell never gives";
        }
    }
    depth = 5;
    // With a radius the host searches the targets itself and the lists sent are replaced.
    if (asked.radius != 0) return nullptr;
    return NamedTargetsWithin(asked, bounds, caster);
}

// A cast is paid in the host's world: a hero's with its side's mana, a troop's with its own, a
// healing house's with the crystal its side spent just before. The second record of a cast
// that posts two (the sunshine's healing of its caster) comes with the first and costs nothing.
uint16_t g_secondRecordOwed[SideCount];

const char* PayForCast(WorldObject* caster, int side, const SpellEffectRecord& asked,
                       const SpellRecordBounds& bounds) {
    constexpr int Sunshine = 9;
    if (asked.spell == Sunshine && asked.kind == 2) {
        if (g_secondRecordOwed[side] != caster->id + 1) return "a second record of no cast";
        g_secondRecordOwed[side] = 0;
        return nullptr;
    }
    if (AsBuilding(caster) != nullptr) {
        return TakeSidePayment(side, HealingHouseCrystal) ? nullptr : "a button not paid for";
    }
    Unit* unit = static_cast<Unit*>(caster);
    if (unit->IsHero()) {
        int mana = 0, most = 0;
        if (!GetHeroBlockMana(side, mana, most) || mana < bounds.heroMana) {
            return "a cast its caster's mana does not pay for";
        }
        AddSideHeroMana(side, -bounds.heroMana);
    } else {
        const int cost = TroopSpellMana(unit->Code(), asked.spell);
        if (!HasMana(unit, cost)) return "a cast its caster's mana does not pay for";
        SpendMana(unit, cost);
    }
    if (asked.spell == Sunshine) g_secondRecordOwed[side] = static_cast<uint16_t>(caster->id + 1);
    return nullptr;
}

// The summoner's call: two or four of its own creatures at cells around it, with the experience
// the call gives at most (40 beside a portal, 20 more with "PGAX"), named by no object.
const char* WeighSummonerCall(Unit* unit, const SpellEffectRecord& asked) {
    if (asked.kind != 6 || asked.typeCode != FourCC("AGBA")) {
        return "the effect is not one its caster's spell gives";
    }
    const int count = static_cast<int16_t>(asked.A());
    if (asked.radius != 0 || asked.slotCount != 0 || (count != 2 && count != 4) ||
        asked.targetCount > 4 || static_cast<int16_t>(asked.B()) > 60 || asked.C() != 1 ||
        asked.D() != 0 || asked.E() != 0) {
        return "more than its spell gives";
    }
    for (int i = 0; i < asked.targetCount; ++i) {
        if (asked.targetIds[i] != -1) return "a target its spell never names";
    }
    if (!HasMana(unit, SummonerMana)) return "a cast its caster's mana does not pay for";
    SpendMana(unit, SummonerMana);
    return nullptr;
}

// A spell's request comes from a live caster of the side that casts the spell and is the record
// that spell sends from it at one of its powers, in the host's world; the caster pays for it.
const char* WeighSpell(const uint8_t* b) {
    const int side = SourceOwner(b);
    WorldObject* caster = LiveObject(LoadU16(b), side);
    if (caster == nullptr) return "a spell of no live caster of its side";
    SpellEffectRecord asked;
    if (!ReadSpellEffectRecord(b, SpellEffectRecordSize, asked, nullptr)) {
        return "a record its spell never sends";
    }
    Unit* unit = caster->kind == ObjectKindUnitValue ? static_cast<Unit*>(caster) : nullptr;
    if (unit != nullptr && !unit->IsHero() && unit->Code() == FourCC("AUGX") &&
        asked.spell == SummonerSpell) {
        return WeighSummonerCall(unit, asked);
    }
    if (!CasterHasSpell(caster, side, b)) return "the effect is not one its caster's spell gives";
    if (g_castRules.recordAt == nullptr) return "the effect is not one its spell gives";
    const char* refusal = "the effect is not one its spell gives";
    int nearest = -1;
    // A summoning beside a portal or circle casts one power above the highest.
    for (int power = 0; power <= 3; ++power) {
        SpellRecordBounds bounds;
        if (!g_castRules.recordAt(caster, asked, power, bounds)) continue;
        int depth = 0;
        const char* why = RecordWithin(asked, bounds, caster, depth);
        if (why == nullptr) return PayForCast(caster, side, asked, bounds);
        if (depth > nearest) {
            nearest = depth;
            refusal = why;
        }
    }
    return refusal;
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
        // A troop pays its ability with its own mana in the host's world.
        int cost = -1;
        if (Kind(b) == KindDrainMana) {
            const bool able = unit->IsHero() || IsAnyOf(unit->Code(), {"AHGB", "AAHA"});
            if (!able || Radius(b) < 1 || Radius(b) > DrainRadiusLimit) {
                return "the effect is not one its caster's ability gives";
            }
            cost = unit->IsHero() ? 0 : TroopDrainMana;
        } else if (UnitVolleyWithinItsOwn(unit, b)) {
            cost = VolleyMana;
        }
        if (cost == 0) return nullptr;
        if (cost > 0) {
            if (!HasMana(unit, cost)) return "an ability its caster's mana does not pay for";
            SpendMana(unit, cost);
            return nullptr;
        }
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
