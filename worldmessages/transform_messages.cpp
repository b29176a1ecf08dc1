// Transformations: a unit, another object or a group of units becomes units of another type for
// a price. A request (id -1) goes to the host, which gives the new ids from the owner's block and
// sends the message to every machine; there the old objects leave and the new units appear, and
// the owner pays once per message.

#include <algorithm>
#include <vector>

#include "audio/sound/positional_sound.h"
#include "messages/authority/authority.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "world/buildings/building.h"
#include "world/buildings/production_costs.h"
#include "world/buildings/records_from_types.h"
#include "world/effects/emission.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_unit_values.h"
#include "world/heroes/hero_values.h"
#include "world/objects/object_destruction.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/placement/object_placement.h"
#include "world/records/level_tables.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/units/experience.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"
#include "worldmessages/handler_services.h"
#include "worldmessages/world_handlers.h"

using tess::bytes::FourCC;
using tess::bytes::LoadU16;
using tess::bytes::LoadU32;
using tess::bytes::StoreU16;

namespace {

constexpr int16_t CodeMorphUnit = 500;
constexpr int16_t CodeMorphObject = 501;
constexpr int16_t CodeMorphGroup = 502;
constexpr int GroupCapacity = 16;

Unit* UnitOf(WorldObject* object) {
    return object != nullptr && object->kind == ObjectKindUnitValue ? static_cast<Unit*>(object)
                                                                    : nullptr;
}

WorldObject* Registered(int64_t id) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || id < 0 || id >= ObjectIdCount) return nullptr;
    return registry->GetObjectById(id, -1);
}

// The new unit of a transformation, made as a spawn record (no effect, no name, no lifetime).
Unit* SpawnMorphed(int32_t id, int owner, uint32_t code, int cellX, int cellY, int experience,
                   bool counted) {
    SpawnRecord r;
    r.id = id;
    r.owner = owner;
    r.code = code;
    r.x = static_cast<int16_t>(cellX);
    r.y = static_cast<int16_t>(cellY);
    r.experience = static_cast<int16_t>(experience);
    r.notCounted = counted ? 0 : 1;
    return SpawnUnit(r);
}

void MorphEffect(WorldObject* object, bool sound) {
    const MapSprite* s = object->sprite;
    if (s == nullptr) return;
    SpawnEffectAtCell(s->cellX, s->cellY, FourCC("EZ41"), 1, 1, nullptr);
    if (sound) PlaySoundAtPoint("Morph.wav", s->pixelX, s->pixelY);
}

void Pay(int owner, const uint8_t* costs) {
    const int16_t amounts[4] = {
        static_cast<int16_t>(LoadU16(costs)), static_cast<int16_t>(LoadU16(costs + 2)),
        static_cast<int16_t>(LoadU16(costs + 4)), static_cast<int16_t>(LoadU16(costs + 6))};
    SpendPlayerResources(owner, amounts);
}

void RefreshSelection() {
    if (const auto refresh = GetWorldMessagePanel().refreshSelection) refresh();
}

// One unit of a transformation: the old unit leaves (its experience, less the hero's reduction,
// goes to the new one), the new unit appears. True when the old unit was selected.
bool MorphOne(uint16_t oldId, int32_t newId, int owner, uint32_t code, int cellX, int cellY,
              bool sound, Unit** made) {
    Unit* old = UnitOf(IsObjectIdLive(oldId) ? Registered(oldId) : nullptr);
    if (old != nullptr && old->owner != owner) old = nullptr;
    bool selected = false;
    int experience = 0;
    if (old != nullptr) {
        const auto replaceInGroups = GetWorldMessagePanel().replaceUnitInGroups;
        if (owner == LocalSide() && replaceInGroups != nullptr) replaceInGroups(oldId, newId);
        selected = old->selected != 0;
        MorphEffect(old, sound);
        int reduction = 0;
        const Unit* hero = GetSideHeroUnit(owner);
        if (hero != nullptr && hero->GetHitPoints() > 0) {
            reduction = GetLevelValueA(GetHeroBonus(hero, 1));
        }
        experience = std::max(GetExperienceValue(old) - reduction, 0);
        TakeUnitOffMap(old, false);
    }
    *made = SpawnMorphed(newId, owner, code, cellX, cellY, experience, false);
    return selected;
}

void Relay(int16_t code, const uint8_t* payload, size_t size) {
    SendNetMessage(0, code, payload, size, DispatchNetMessage, false, false, true);
}

// Whether the host may still transform the object of an id for its owner: it is alive, the
// owner's, and not already on its way out (a request sent twice finds the first one's old unit
// dead and leaves it so, instead of making and charging a second new unit).
bool StillTransformable(int64_t id, int owner) {
    if (!IsObjectIdLive(id)) return false;
    const WorldObject* o = Registered(id);
    return o != nullptr && o->owner == owner && !o->IsDead() && o->GetHitPoints() > 0;
}

// The transformations a side's command panel offers: the unit each one makes of which. A building
// of the dead-raising races raises a unit of its own in its place, for nothing.
struct Transformation {
    const char* made;
    const char* from;
};
constexpr Transformation Transformations[] = {
    {"AUJX", "AUIX"}, {"AUKX", "AUIX"}, {"AUXX", "AUKX"},
    {"AULX", "AUJX"}, {"AUMX", "AUJX"}, {"AUAX", "AULX"},
};
constexpr const char* RaisedUnit = "AUIX";
constexpr const char* RaisingBuilding = "BAGR";

bool MakesOf(uint32_t made, uint32_t from) {
    for (const Transformation& t : Transformations) {
        if (made == FourCC(t.made) && from == FourCC(t.from)) return true;
    }
    return false;
}

// The price of turning `count` units of `from` into `made`, as the side's production costs give
// it (gold, metal, crystal, stone).
void PriceOf(uint32_t made, uint32_t from, int side, int count, int16_t out[4]) {
    ProductionCost cost;
    GetProductionCost(made, from, side, cost);
    for (int k = 0; k < 4; ++k) out[k] = static_cast<int16_t>(cost.costs[k] * count);
}

// Whether the price a request names is the host's, and the side's stock here holds it: the new
// units are paid from the stock on every machine, so a price the stock cannot give would make
// them for less.
const char* WeighPrice(const uint8_t* wire, int side, const int16_t price[4]) {
    for (int k = 0; k < 4; ++k) {
        if (static_cast<int16_t>(LoadU16(wire + 2 * k)) != price[k]) {
            return "a transformation at another price";
        }
        if (GetSideResourceStock(side, k) < price[k]) return "a transformation the side cannot pay";
    }
    return nullptr;
}

void WritePrice(uint8_t* wire, const int16_t price[4]) {
    for (int k = 0; k < 4; ++k) StoreU16(wire + 2 * k, static_cast<uint16_t>(price[k]));
}

// 500 from another machine: its own live unit, turned into what the panel offers for it, at the
// host's price.
const char* WeighMorphUnit(const uint8_t* payload) {
    const int owner = payload[4] & 0xF;
    const Unit* old = UnitOf(Registered(LoadU16(payload)));
    const uint32_t made = LoadU32(payload + 5);
    if (old == nullptr || !MakesOf(made, old->Code())) return "a transformation no panel offers";
    int16_t price[4];
    PriceOf(made, old->Code(), owner, 1, price);
    return WeighPrice(payload + 11, owner, price);
}

// 501 from another machine: a raising building of the side's race raises its unit, for nothing.
const char* WeighMorphObject(const uint8_t* payload) {
    const int owner = payload[2];
    const Building* b = AsBuilding(Registered(LoadU16(payload)));
    const int race = GetSideRace(owner);
    if (b == nullptr || b->Code() != FourCC(RaisingBuilding) || (race != 2 && race != 8) ||
        LoadU32(payload + 5) != FourCC(RaisedUnit)) {
        return "a transformation no panel offers";
    }
    const int16_t nothing[4] = {};
    return WeighPrice(payload + 11, owner, nothing);
}

int32_t TransformAllocFor(int owner) {
    ObjectRegistry* registry = GetObjectRegistry();
    return registry != nullptr ? registry->AllocObjectId(owner) : -1;
}

}  // namespace

void RequestMorphUnit(const uint8_t* payload, size_t size) {
    if (size < 19) return;
    if (!StillTransformable(LoadU16(payload), payload[4] & 0xF)) {
        RefuseNetRequest(CodeMorphUnit, "the unit to transform is gone or not the side's");
        return;
    }
    if (IsFromAnotherMachine()) {
        if (const char* refusal = WeighMorphUnit(payload)) {
            RefuseNetRequest(CodeMorphUnit, refusal);
            return;
        }
    }
    const int32_t id = TransformAllocFor(payload[4] & 0xF);
    if (id < 0) return;
    std::vector<uint8_t> copy(payload, payload + size);
    StoreU16(copy.data() + 2, static_cast<uint16_t>(id));
    Relay(CodeMorphUnit, copy.data(), copy.size());
}

// 500: old id; new id (-1: request); owner and sound bit; code; cell; four costs.
void HandleMorphUnit(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 19) return;
    const int16_t newId = static_cast<int16_t>(LoadU16(payload + 2));
    if (newId == -1) {
        if (IsNetHost()) RequestMorphUnit(payload, size);
        return;
    }
    const int owner = payload[4] & 0xF;
    Unit* made = nullptr;
    const bool selected = MorphOne(LoadU16(payload), newId, owner, LoadU32(payload + 5), payload[9],
                                   payload[10], (payload[4] & 0x10) != 0, &made);
    Pay(owner, payload + 11);
    if (owner == LocalSide()) {
        RefreshSelection();
        if (selected && made != nullptr) made->SelectObject(0);
    }
    if (ObjectRegistry* registry = GetObjectRegistry()) registry->UpdatePlayerCounts(owner);
}

// 501: old object id; owner; new id (0xFFFF: request); code; cell; four costs.
void HandleMorphObject(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 19) return;
    const uint16_t newId = LoadU16(payload + 3);
    const int owner = payload[2];
    if (newId == 0xFFFF) {
        if (!IsNetHost()) return;
        if (!StillTransformable(LoadU16(payload), owner)) {
            RefuseNetRequest(CodeMorphObject, "the object to transform is gone or not the side's");
            return;
        }
        if (IsFromAnotherMachine()) {
            if (const char* refusal = WeighMorphObject(payload)) {
                RefuseNetRequest(CodeMorphObject, refusal);
                return;
            }
        }
        const int32_t id = TransformAllocFor(owner);
        if (id < 0) return;
        std::vector<uint8_t> copy(payload, payload + size);
        StoreU16(copy.data() + 3, static_cast<uint16_t>(id));
        Relay(CodeMorphObject, copy.data(), copy.size());
        return;
    }
    const uint16_t oldId = LoadU16(payload);
    WorldObject* old = IsObjectIdLive(oldId) ? Registered(oldId) : nullptr;
    if (old != nullptr && old->owner == owner) {
        MorphEffect(old, true);
        DestroyObject(old);
    }
    Unit* made = SpawnMorphed(newId, owner, LoadU32(payload + 5), payload[9], payload[10], 0, true);
    Pay(owner, payload + 11);
    if (owner == LocalSide()) {
        if (ObjectRegistry* registry = GetObjectRegistry()) {
            while (registry->selectionHead != nullptr) {
                WorldObject* head = registry->selectionHead;
                if (!head->DeselectObject()) break;
            }
        }
        RefreshSelection();
        if (made != nullptr) made->SelectObject(0);
    }
    if (ObjectRegistry* registry = GetObjectRegistry()) registry->UpdatePlayerCounts(owner);
}

// 502: 16 old ids; 16 new ids (the first 0xFFFF: request); owner and count; code; 16 cells;
// four costs, paid once for the whole group.
void HandleMorphGroup(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 109) return;
    const int owner = payload[64] & 7;
    const int count = std::min(payload[64] >> 3, GroupCapacity);
    if (LoadU16(payload + 32) == 0xFFFF) {
        if (!IsNetHost()) return;
        // The units the host does not know are left out of the relay: a slot without a new id
        // would read as an id (or, first, as a request again) on every machine.
        const uint32_t made = LoadU32(payload + 65);
        const bool weighed = IsFromAnotherMachine();
        uint32_t from = 0;
        if (weighed) {
            // Every listed unit is of the kind the panel turns into the new one, and the price is
            // the host's for all of them.
            for (int i = 0; i < count; ++i) {
                const Unit* old = UnitOf(Registered(LoadU16(payload + 2 * i)));
                if (old != nullptr && from == 0) from = old->Code();
                if (old != nullptr && old->Code() != from) from = 0xFFFFFFFFu;
            }
            int16_t price[4];
            PriceOf(made, from, owner, count, price);
            const char* refusal = from == 0 || !MakesOf(made, from)
                                      ? "a transformation no panel offers"
                                      : WeighPrice(payload + 101, owner, price);
            if (refusal != nullptr) {
                RefuseNetRequest(CodeMorphGroup, refusal);
                return;
            }
        }
        std::vector<uint8_t> copy(payload, payload + size);
        int given = 0;
        for (int i = 0; i < count; ++i) {
            if (!StillTransformable(LoadU16(payload + 2 * i), owner)) continue;
            const int32_t id = TransformAllocFor(owner);
            if (id < 0) return;
            StoreU16(copy.data() + 2 * given, LoadU16(payload + 2 * i));
            StoreU16(copy.data() + 32 + 2 * given, static_cast<uint16_t>(id));
            copy[69 + given] = payload[69 + i];
            copy[85 + given] = payload[85 + i];
            ++given;
        }
        if (given == 0) {
            RefuseNetRequest(CodeMorphGroup, "no unit to transform is left");
            return;
        }
        copy[64] = static_cast<uint8_t>((given << 3) | owner);
        if (weighed) {
            // The units that are gone are not paid for.
            int16_t price[4];
            PriceOf(made, from, owner, given, price);
            WritePrice(copy.data() + 101, price);
        }
        Relay(CodeMorphGroup, copy.data(), copy.size());
        return;
    }
    const uint32_t code = LoadU32(payload + 65);
    std::vector<Unit*> reselect;
    for (int i = 0; i < count; ++i) {
        const int16_t newId = static_cast<int16_t>(LoadU16(payload + 32 + 2 * i));
        if (newId < 0) continue;  // an old unit the host could not find keeps its slot unset
        Unit* made = nullptr;
        if (MorphOne(LoadU16(payload + 2 * i), newId, owner, code, payload[69 + i], payload[85 + i],
                     i == 0, &made) &&
            made != nullptr) {
            reselect.push_back(made);
        }
    }
    Pay(owner, payload + 101);
    if (owner == LocalSide()) {
        RefreshSelection();
        for (Unit* unit : reselect) unit->SelectObject(0);
    }
    if (ObjectRegistry* registry = GetObjectRegistry()) registry->UpdatePlayerCounts(owner);
}
