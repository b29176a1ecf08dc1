// A unit spawned on every machine with the host's id: summoned, raised, transformed or made by a
// map event. A request (id -1) goes to the host, which gives the id and a free cell.

#include <algorithm>
#include <cstring>

#include "frame/clock/game_clock.h"
#include "messages/authority/authority.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "soundevents/events/object_sounds.h"
#include "world/buildings/building.h"
#include "world/buildings/records_from_types.h"
#include "world/buildings/unit_exit.h"
#include "world/buildings/work_orders.h"
#include "world/combat/combat_state.h"
#include "world/effects/emission.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/placement/free_cell.h"
#include "world/placement/object_placement.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/types/type_records.h"
#include "world/units/experience.h"
#include "world/units/unit.h"
#include "worldmessages/creation_requests.h"
#include "worldmessages/handler_services.h"
#include "worldmessages/world_handlers.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::FourCC;

namespace {

constexpr int16_t CodeSpawnUnit = 250;
// Travels in the record's name field as a marker: SpawnUnit then takes illusion values and sets
// the illusion flag, and never gives the unit this text as its name.
constexpr const char* IllusionName = "Illusion_Data_Only";
constexpr int StatGainedKind = 1;

// A code without an army type counts as one cell wide with movement kind 0, and a type width of 0
// is raised to 1, so the cell searches never get an empty footprint.
void Footprint(uint32_t code, int& size, int& movement) {
    const ArmyTypeRecord* type = FindArmyType(code);
    size = type != nullptr ? std::max<int>(1, type->U8(ArmyField::FootprintWidth)) : 1;
    movement = type != nullptr ? type->U8(ArmyField::MovementKind) : 0;
}

// The building of the owner standing on a cell, or null.
Building* OwnBuildingAt(int owner, int x, int y) {
    // Walks the owner's own object list and compares the cell of the building's sprite exactly;
    // another cell that the building covers does not match. The owner check must come first
    // because the owner indexes sideHeads.
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || owner < 0 || owner >= SideCount) return nullptr;
    for (WorldObject* o = registry->sideHeads[owner]; o != nullptr; o = o->sideNext) {
        Building* b = AsBuilding(o);
        if (b != nullptr && b->sprite != nullptr && b->sprite->cellX == x &&
            b->sprite->cellY == y) {
            return b;
        }
    }
    return nullptr;
}

}  // namespace

// The field order and widths must match ReadSpawnRecord. The fields besides the name take 35
// bytes, and the final copy writes the whole buffer without a bound, so 35 + SpawnNameSize must
// not exceed SpawnRecordSize.
void WriteSpawnRecord(const SpawnRecord& r, uint8_t out[SpawnRecordSize]) {
    ByteWriter w;
    w.I32(r.id);
    w.U32(static_cast<uint32_t>(r.owner));
    w.U32(r.code);
    w.I16(r.x);
    w.I16(r.y);
    w.I16(r.experience);
    w.U8(r.effectAtCell);
    char name[SpawnNameSize] = {};
    // Copying one byte less than the field into a zeroed array cuts a long name and keeps a
    // terminating zero.
    std::strncpy(name, r.name.c_str(), SpawnNameSize - 1);
    for (char c : name) w.U8(static_cast<uint8_t>(c));
    w.I16(r.garrisonX);
    w.I16(r.garrisonY);
    w.U32(r.effect);
    w.U32(r.lifetime);
    w.U8(r.notCounted);
    // One signed byte on the wire: -1 (no script) goes out as 255 and is read back as -1, so
    // script numbers must stay within 0 to 127.
    w.U8(static_cast<uint8_t>(r.aiScript));
    w.U16(r.waitValue);
    std::copy(w.Buffer().begin(), w.Buffer().end(), out);
}

bool ReadSpawnRecord(const uint8_t* payload, size_t size, SpawnRecord& r) {
    // A longer payload is accepted and its extra bytes are ignored.
    if (size < SpawnRecordSize) return false;
    ByteReader in(payload, size, "game message 250");
    r.id = in.I32("id");
    r.owner = static_cast<int>(in.U32("owner"));
    r.code = in.U32("code");
    r.x = in.I16("cell x");
    r.y = in.I16("cell y");
    r.experience = in.I16("experience");
    r.effectAtCell = in.U8("effect at the cell");
    char name[SpawnNameSize];
    // Takes the full field even when the name is shorter, so that the garrison cell and what
    // follows are read from their right offsets.
    for (char& c : name) c = static_cast<char>(in.U8("name"));
    // Whatever the sender wrote, the name ends within its field.
    r.name.assign(name, strnlen(name, SpawnNameSize - 1));
    r.garrisonX = in.I16("garrison x");
    r.garrisonY = in.I16("garrison y");
    r.effect = in.U32("effect");
    r.lifetime = in.U32("lifetime");
    r.notCounted = in.U8("not counted");
    r.aiScript = static_cast<int8_t>(in.U8("script"));
    r.waitValue = in.U16("wait value");
    return in.Ok();
}

void PostSpawnRecord(const SpawnRecord& r) {
    uint8_t payload[SpawnRecordSize];
    WriteSpawnRecord(r, payload);
    SendNetMessage(0, CodeSpawnUnit, payload, sizeof payload, DispatchNetMessage, false, false,
                   true);
}

// Needs a record that already has its id. The checks and the cell search come before any
// allocation, so those early returns leave nothing behind. Null also reaches the transformation
// handlers, which then have no new unit to select.
Unit* SpawnUnit(const SpawnRecord& r) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || r.id < 0 || r.id >= ObjectIdCount || r.owner < 0 ||
        r.owner >= SideCount) {
        return nullptr;
    }
    // A record that arrives twice makes one unit; the second call returns null, not the existing
    // unit.
    if (registry->entries[r.id].inUse && registry->entries[r.id].object != nullptr) return nullptr;
    int size = 1, movement = 0;
    Footprint(r.code, size, movement);
    // The record's cell is only where the search starts, so the unit may stand elsewhere. Movement
    // kind 1 is passed on as 1, every other kind as 0.
    const FreeCellResult cell =
        FindFreeCell(r.x, r.y, movement == 1 ? 1 : 0, nullptr, 0, false, size);
    if (!cell.Found()) return nullptr;
    const bool illusion = r.name == IllusionName;
    UnitRecord stats;
    if (illusion) {
        InitIllusionStats(r.owner, r.code, stats);
    } else {
        InitUnitStats(r.owner, r.code, stats);
        if (!r.name.empty()) stats.SetName(r.name);
    }
    UnitSprite* sprite = AllocUnitSprite(r.code, 0, 0, 0, -1);
    if (sprite == nullptr) return nullptr;
    Unit* unit = AllocUnit(stats, static_cast<int16_t>(r.owner), sprite, r.id, 0, 0);
    if (unit == nullptr) {
        // Without a unit nothing else holds the sprite, so it goes back to its pool here.
        ReleasePooledObject(sprite);
        return nullptr;
    }
    if (r.owner == LocalSide()) PlayUnitAcknowledge(sprite, 0, 6);
    // A unit made from a building by message 501 is counted as gained; units transformed by 500
    // and 502 set notCounted and leave the statistics alone.
    if (r.notCounted == 0) CountKill(unit->armyTypeIndex, StatGainedKind, r.owner, -1);
    sprite->PlaceSpriteAtTile(cell.x, cell.y, unit);
    unit->MarkOnGrid(0);
    if (r.experience > 0) GainExperience(unit, r.experience);
    // A living hero lends the new unit its level's bonus; animals take none.
    const Unit* hero = GetSideHeroUnit(r.owner);
    if (hero != nullptr && !hero->IsDead() && !IsCritterType(unit)) {
        const uint16_t bonus = GetLevelBonus(GetSideHeroLevel(r.owner));
        // Comes on top of the record's experience: a record with 40 and a bonus of 10 give the
        // unit two gains, 40 and then 10.
        if (bonus > 0) GainExperience(unit, static_cast<int16_t>(bonus));
    }
    if (r.effect != 0) {
        // Read after placement, so the effect appears at the cell the search found, not at the one
        // the record asked for.
        const MapSprite* at = unit->sprite;
        SpawnEffectAtCell(at->cellX, at->cellY, r.effect, r.effectAtCell ? 1 : 0,
                          r.effectAtCell ? 0 : 1, nullptr);
    }
    // The record holds a duration, not an end time: 5000 at clock 20000 ends at 25000. A lifetime
    // of 0 sets no end.
    if (r.lifetime != 0) unit->lifetimeEnd = GetGameClock() + r.lifetime;
    if (illusion) unit->illusion = 1;
    registry->UpdatePlayerCounts(r.owner);
    if (r.aiScript >= 0) {
        const WorldMessageScripts& scripts = GetWorldMessageScripts();
        // Either hook may be unset. The check for waiting units follows this call, so it sees the
        // state that the new script leaves.
        if (scripts.setUnitAIScript != nullptr) scripts.setUnitAIScript(unit, r.aiScript, -1);
        // The record's value is the target of the units that wait for one.
        if (scripts.anyUnitWaitingForTarget != nullptr && scripts.anyUnitWaitingForTarget() &&
            scripts.setWaitingUnitsTarget != nullptr) {
            scripts.setWaitingUnitsTarget(r.waitValue);
        }
    }
    // A negative coordinate means no destination. Only the machine that runs the owner gives the
    // order; the others create the unit and stop here.
    if (r.garrisonX >= 0 && r.garrisonY >= 0 && IsPlayerRunLocally(r.owner)) {
        Building* b = OwnBuildingAt(r.owner, r.garrisonX, r.garrisonY);
        // With no own building on the cell, no free slot or a unit that has no garrison kind, the
        // unit just walks to the cell.
        if (b != nullptr && b->garrisonCount >= 0 && b->garrisonCount < GarrisonSlots &&
            GetGarrisonKind(unit) > 0) {
            OrderGarrison(unit, b->id, r.garrisonX, r.garrisonY, PlaceReplace);
        } else {
            unit->MoveObjectTo(r.garrisonX, r.garrisonY, 0);
        }
    }
    // The owner was range-checked at the top, which keeps this index valid.
    if (r.code == FourCC("AHEX")) ++GetCombatState().ahexCount[r.owner];
    return unit;
}

// 250: the spawn record; id -1 asks the host.
void HandleSpawnUnit(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    SpawnRecord r;
    if (!ReadSpawnRecord(payload, size, r)) return;
    // Other negative ids also go this way and are turned down by SpawnUnit's range check.
    if (r.id != -1) {
        SpawnUnit(r);
        return;
    }
    ObjectRegistry* registry = GetObjectRegistry();
    if (!IsNetHost() || registry == nullptr || r.owner < 0 || r.owner >= SideCount) return;
    // A null result accepts the request; a text is the reason for refusal. Asking before the
    // search and the allocation means a refused request uses up no id.
    if (const char* refusal = TakeSpawnRequest(r)) {
        RefuseNetRequest(CodeSpawnUnit, refusal);
        return;
    }
    int footprint = 1, movement = 0;
    Footprint(r.code, footprint, movement);
    // The host picks a cell that no unit covers yet: units trained one after another, or made
    // while another stands at the door, would otherwise all stand on the one exit cell.
    int x = 0, y = 0;
    // Searched before the id is taken, so a blocked exit costs the owner's block nothing.
    if (!FindUnitExitCell(r.x, r.y, x, y, footprint, movement)) return;
    r.id = registry->AllocObjectId(r.owner);
    if (r.id < 0) return;
    r.x = static_cast<int16_t>(x);
    r.y = static_cast<int16_t>(y);
    // The id must be set by now, or the message would read as a request again. Besides the id and
    // cell, the record goes out as it was received, with its garrison cell, script and lifetime.
    PostSpawnRecord(r);
}
