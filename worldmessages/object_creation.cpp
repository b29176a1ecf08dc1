/*
 * Turns creation wishes into objects in two stages. The Send functions build a record; the host
 * gives it an object id before posting it, while another machine posts it as a request for the
 * host to complete. The Queue handlers keep records that carry an id and let the host answer those
 * with id -1. CreatePendingObjects later empties both queues and makes the sprites and objects.
 * The re-creation handlers join the same path once the id's history allows it. Ids are allotted
 * under a shared lock that is held until the record is posted.
 */
#include "worldmessages/object_creation.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "frame/system/logs.h"
#include "frame/system/saturate.h"
#include "messages/authority/authority.h"
#include "messages/game_course.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "terrain/paths/pass_grid.h"
#include "world/buildings/building_sprite.h"
#include "world/buildings/records_from_types.h"
#include "world/combat/combat_state.h"
#include "world/heroes/campaign_bonus_source.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/placement/object_placement.h"
#include "world/records/level_tables.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sprites/map_sprite.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/units/experience.h"
#include "worldmessages/creation_requests.h"
#include "worldmessages/creation_view.h"
#include "worldmessages/handler_services.h"

using tess::bytes::ByteReader;
using tess::bytes::FourCC;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

namespace {

// Holds the object-id lock for a scope (re-entered: the host posts while it holds it).
class IdLock {
public:
    // The mutex pointer is kept, so the destructor releases the very mutex that was locked. A null
    // mutex makes the guard do nothing.
    IdLock() : mutex_(GetObjectIdMutex()) {
        if (mutex_ != nullptr) mutex_->lock();
    }
    ~IdLock() {
        if (mutex_ != nullptr) mutex_->unlock();
    }
    // A copy would unlock the mutex a second time.
    IdLock(const IdLock&) = delete;
    IdLock& operator=(const IdLock&) = delete;

private:
    std::recursive_mutex* mutex_;
};

bool ValidOwner(int owner) {
    return owner >= 0 && owner < SideCount;
}

// Gives -1 when there is no registry or the owner is out of range; callers take any negative id as
// failure and post nothing.
int32_t AllocIdFor(int owner) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || !ValidOwner(owner)) return -1;
    return registry->AllocObjectId(owner);
}

void Post(uint32_t to, int16_t code, const uint8_t* payload, size_t size) {
    SendNetMessage(to, code, payload, size, DispatchNetMessage, false, false, true);
}

// Answers true for an id out of range or a missing registry, so that CreatePendingObjects skips
// the record. An id that is reserved but has no object yet answers false, which is the normal
// state of a record waiting to be created.
bool IdRegistered(int64_t id) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || id < 0 || id >= ObjectIdCount) return true;
    const RegistryEntry& entry = registry->entries[id];
    return entry.inUse && entry.object != nullptr;
}

// A re-creation is ignored when the id died later than the sender's stamp, or when the object
// is here and alive.
bool RecreationWanted(int64_t id, uint32_t stamp) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || id < 0 || id >= ObjectIdCount) return false;
    const RegistryEntry& entry = registry->entries[id];
    if (!entry.inUse) return true;
    if (entry.object != nullptr) return false;
    // With a death at 5000, a stamp of 4000 is refused and one of 5000 or later is accepted. The
    // sign is tested first because a negative deathTime would become a huge number in the unsigned
    // comparison.
    return !(entry.deathTime >= 0 && static_cast<uint32_t>(entry.deathTime) > stamp);
}

// The position in the table is the race number, which ResolveRaceWallCode uses as the index, so
// the order must not change.
const char* const TowerCodes[RaceCount] = {"BWTC", "BWTD", "BWTU", "BWTB", "BWTR", "BWTO",
                                           "BWTM", "BWTW", "BWTK", "BWTF", "BWTA", "BWTV"};

bool IsTowerCode(uint32_t code) {
    for (const char* tower : TowerCodes) {
        if (code == FourCC(tower)) return true;
    }
    return false;
}

void CreateObjectFromRecord(const ObjectCreateRecord& r) {
    BuildingSprite* sprite =
        AllocBuildingSprite(r.code, static_cast<int32_t>(r.spriteParameters[0]),
                            static_cast<int32_t>(r.spriteParameters[1]),
                            static_cast<int32_t>(r.spriteParameters[2]), -1);
    if (sprite == nullptr) return;
    Building* building =
        AllocBuilding(r.stats, static_cast<int16_t>(r.owner), sprite, static_cast<uint32_t>(r.id));
    // The sprite has no owner yet at this point, so it must be given back here or its place in the
    // pool would stay taken.
    if (building == nullptr) {
        ReleasePooledObject(sprite);
        return;
    }
    // The record holds map pixels and a cell is 32 by 24 of them: x 330 and y 250 give cell (10,
    // 10), the remainders being dropped.
    sprite->PlaceSpriteAtTile(r.x / 32, r.y / 24, building);
    // Every machine makes the same objects from the same records, so every machine counts them:
    // what a scenario, a random map or an event places is the side's as much as what it builds.
    // A building that yields resources is left out, as it is when it is built and when it falls.
    if (!building->HasResourceYield())
        CountGameEvent(building->typeIndex, StatGained, building->owner, -1, 0);
}

void CreateUnitFromRecord(const UnitCreateRecord& r) {
    // An unknown type code does not stop the creation here: the cell search then uses a footprint
    // of 1 and movement kind 0. A type with a footprint of 0 is raised to 1 as well.
    const ArmyTypeRecord* type = FindArmyType(r.code);
    const int footprint =
        type != nullptr ? std::max<int>(1, type->U8(ArmyField::FootprintWidth)) : 1;
    const int movement = type != nullptr ? type->U8(ArmyField::MovementKind) : 0;
    int x = 0, y = 0;
    // The search comes before the allocations, so a failure leaves nothing to release. The unit
    // may stand on another cell than the one in the record, which is why the sprite is placed at
    // the cell found.
    if (!FindFreeCellNear(r.x / 32, r.y / 24, x, y, footprint, movement)) return;
    UnitSprite* sprite = AllocUnitSprite(r.code, 0, 0, 0, -1);
    if (sprite == nullptr) return;
    Unit* unit = AllocUnit(r.stats, static_cast<int16_t>(r.owner), sprite, r.id, r.flag, r.value);
    if (unit == nullptr) {
        ReleasePooledObject(sprite);
        return;
    }
    sprite->PlaceSpriteAtTile(x, y, unit);
    CountKill(unit->armyTypeIndex, StatGained, unit->owner, -1);
    if (unit->IsHero()) {
        // The creation value of a hero is its class.
        SetSideHeroUnit(r.owner, unit, r.experience);
    } else {
        // A negative value in the record counts as none, so a creation never takes experience
        // away.
        GainExperience(unit, static_cast<int16_t>(std::max<int>(0, r.experience)));
    }
    if (r.code == FourCC("AHEX")) ++GetCombatState().ahexCount[r.owner];
}

}  // namespace

// The offsets must follow the order in which ReadUnitCreateRecord reads the fields. The unit
// record starts at 18 and the flag sits at 134, so it has to be 116 bytes long; a change in its
// size moves the last two fields. The final value ends the record at 137 bytes.
void WriteUnitCreateRecord(const UnitCreateRecord& r, uint8_t out[UnitCreatePayloadSize]) {
    StoreU32(out, static_cast<uint32_t>(r.id));
    StoreU32(out + 4, static_cast<uint32_t>(r.owner));
    StoreU32(out + 8, r.code);
    StoreU16(out + 12, r.x);
    StoreU16(out + 14, r.y);
    StoreU16(out + 16, static_cast<uint16_t>(r.experience));
    std::copy(r.stats.bytes.begin(), r.stats.bytes.end(), out + 18);
    out[134] = r.flag;
    StoreU16(out + 135, r.value);
}

bool ReadUnitCreateRecord(const uint8_t* payload, size_t size, UnitCreateRecord& r) {
    ByteReader in(payload, size, "message 253");
    r.id = in.I32("id");
    r.owner = in.I32("owner");
    r.code = in.U32("type code");
    r.x = in.U16("x");
    r.y = in.U16("y");
    r.experience = in.I16("experience");
    in.Bytes(r.stats.bytes.data(), r.stats.bytes.size(), "unit record");
    r.flag = in.U8("creation flag");
    r.value = in.U16("creation value");
    // On false, r may be partly filled and must not be used. A record with an owner out of range
    // is dropped here, so later steps can use the owner as a side number.
    return in.Ok() && ValidOwner(r.owner);
}

// The building record fills offsets 16 to 123, 108 bytes, and the three sprite parameters follow
// at 124, 128 and 132. ReadObjectCreateRecord depends on this order.
void WriteObjectCreateRecord(const ObjectCreateRecord& r, uint8_t out[ObjectCreatePayloadSize]) {
    StoreU32(out, static_cast<uint32_t>(r.id));
    StoreU32(out + 4, static_cast<uint32_t>(r.owner));
    StoreU32(out + 8, r.code);
    StoreU16(out + 12, r.x);
    StoreU16(out + 14, r.y);
    std::copy(r.stats.bytes.begin(), r.stats.bytes.end(), out + 16);
    for (int i = 0; i < 3; ++i) StoreU32(out + 124 + 4 * i, r.spriteParameters[i]);
}

bool ReadObjectCreateRecord(const uint8_t* payload, size_t size, ObjectCreateRecord& r) {
    ByteReader in(payload, size, "message 271");
    r.id = in.I32("id");
    r.owner = in.I32("owner");
    r.code = in.U32("type code");
    r.x = in.U16("x");
    r.y = in.U16("y");
    in.Bytes(r.stats.bytes.data(), r.stats.bytes.size(), "building record");
    for (uint32_t& p : r.spriteParameters) p = in.U32("sprite parameter");
    return in.Ok() && ValidOwner(r.owner);
}

// Swaps a tower or wall code for the one of the owner's race and returns other codes unchanged, as
// it does for a race out of range. For race 2, BWG1 becomes BWE1 with its level digit kept, and
// BWTC becomes BWTU.
uint32_t ResolveRaceWallCode(uint32_t code, int race) {
    if (race < 0 || race >= RaceCount) return code;
    if (IsTowerCode(code)) return FourCC(TowerCodes[race]);
    // The first letter of a code is in its lowest byte, so the third and fourth are reached by
    // shifts of 16 and 24.
    const char level = static_cast<char>(code >> 24);
    const char group = static_cast<char>(code >> 16);
    const bool wallPiece = (code & 0xFFFF) == (FourCC("BW") & 0xFFFF) &&
                           (group == 'G' || group == 'N' || group == 'E') && level >= '0' &&
                           level <= '2';
    if (!wallPiece) return code;
    char variant = 'N';
    if (race == 0 || race == 1 || race == 6) variant = 'G';
    if (race == 2 || race == 5 || race == 8 || race == 10 || race == 11) variant = 'E';
    return tess::bytes::MakeFourCC('B', 'W', variant, level);
}

// True means that the record was posted, not that the unit exists: the host may still refuse a
// request, and the creation may find no free cell. The overload that takes raw bytes ends up here
// too.
bool SendUnitCreate(uint32_t code, int owner, int x, int y, const UnitRecord& record,
                    int retinueFlag, int retinueIndex, bool keepValues, int creationValue) {
    if (!ValidOwner(owner)) return false;
    UnitCreateRecord r;
    r.owner = owner;
    r.code = code;
    r.x = static_cast<uint16_t>(x);
    r.y = static_cast<uint16_t>(y);
    r.flag = static_cast<uint8_t>(retinueFlag);
    r.value = static_cast<uint16_t>(retinueIndex);
    r.stats = record;
    // A unit with values of its own (a named unit of a scenario) keeps its record.
    const bool keep = keepValues || record.U8(unit_record::CustomValues) != 0;
    // This overwrites the copy in r.stats, so the tests before and after it read the custom and
    // hero marks from the record that was passed in.
    if (!keep) InitUnitStats(owner, code, r.stats);
    if (record.U8(unit_record::HeroFlag) != 0) {
        r.experience = static_cast<int16_t>(creationValue);
    } else {
        // The training upgrades give what the side's buildings give their products; the side's
        // own bonus only goes to a unit made from its type, not to one that keeps given values.
        int points = PlayerOwnsCode(owner, FourCC("PTRN")) > 0 ? 10 : 0;
        // With PTRN owned, the 10 points from it are added to the level value for PLOX; without it
        // the sum starts at 0.
        points += GetLevelValueG(PlayerOwnsCode(owner, FourCC("PLOX")));
        if (!keep) points += CampaignUnitBonus(owner);
        // The field is 16 bits wide, so a larger sum is held at the limit instead of wrapping to a
        // negative number.
        r.experience = SaturateToInt16(points);
    }
    uint8_t payload[UnitCreatePayloadSize];
    // Only the host allots ids. Another machine posts the record without allotting one and returns
    // at once.
    if (!IsNetHost()) {
        WriteUnitCreateRecord(r, payload);
        Post(1, NetCodeUnitCreate, payload, sizeof payload);
        return true;
    }
    // Held until the function returns, so no other holder of the lock can allot an id between this
    // allotment and its posting.
    IdLock lock;
    r.id = AllocIdFor(owner);
    if (r.id < 0) return false;
    WriteUnitCreateRecord(r, payload);
    Post(0, NetCodeUnitCreate, payload, sizeof payload);
    return true;
}

// Unpacks a raw record of code, owner, x, y and unit record. The bytes carry no length, so the
// caller must supply at least CreationRecordSize of them.
bool SendUnitCreate(const uint8_t* record, int retinueFlag, int retinueIndex, int keepValues,
                    int creationValue) {
    if (record == nullptr) return false;
    ByteReader in(record, CreationRecordSize, "unit creation record");
    const uint32_t code = in.U32("code");
    const int32_t owner = in.I32("owner");
    const int32_t x = in.I32("x");
    const int32_t y = in.I32("y");
    UnitRecord stats;
    in.Bytes(stats.bytes.data(), stats.bytes.size(), "unit record");
    if (!in.Ok()) return false;
    const bool sent = SendUnitCreate(code, owner, x, y, stats, retinueFlag, retinueIndex,
                                     keepValues != 0, creationValue);
    // In play mode 0 the queues are emptied at once, without waiting for a later pass.
    if (sent && NetPlayMode() == 0) CreatePendingObjects();
    return sent;
}

// Unpacks code, three sprite values, x, y and the building record; the second argument is ignored.
// The values given are kept unless the race swap for towers replaces them.
bool SendObjectCreate(const uint8_t* record, int) {
    if (record == nullptr) return false;
    ByteReader in(record, CreationRecordSize, "object creation record");
    const uint32_t code = in.U32("code");
    uint32_t sprite[3];
    for (uint32_t& v : sprite) v = in.U32("sprite value");
    const int32_t x = in.I32("x");
    const int32_t y = in.I32("y");
    BuildingRecord stats;
    in.Bytes(stats.bytes.data(), stats.bytes.size(), "building record");
    if (!in.Ok()) return false;
    // The owner comes from inside the building record. It is read as a signed 16-bit number, so
    // 0xFFFF becomes -1 and the send is refused.
    const int owner =
        static_cast<int16_t>(tess::bytes::LoadU16(stats.bytes.data() + building_record::OwnerCopy));
    const bool sent = SendObjectCreate(owner, code, x, y, &stats, sprite, true);
    if (sent && NetPlayMode() == 0) CreatePendingObjects();
    return sent;
}

bool SendObjectCreate(int owner, uint32_t code, int x, int y, const BuildingRecord* stats,
                      const uint32_t spriteParameters[3], bool keepStats) {
    if (!ValidOwner(owner)) return false;
    ObjectCreateRecord r;
    r.owner = owner;
    r.code = ResolveRaceWallCode(code, GetSideRace(owner));
    r.x = static_cast<uint16_t>(x);
    r.y = static_cast<uint16_t>(y);
    if (spriteParameters != nullptr) {
        std::copy(spriteParameters, spriteParameters + 3, r.spriteParameters);
    }
    // Tests the code as passed in, not the resolved one, so that the comparison below can tell a
    // swapped tower: BWTC for an owner of race 1 becomes BWTD and loses the values it was sent
    // with. Wall pieces do not enter this branch and keep theirs even when their code changes.
    if (IsTowerCode(code)) {
        // A race building of another race becomes the owner's own and takes its values and
        // looks from that type. One that already is the owner's keeps the values it was sent
        // with (a start building that begins upgraded).
        if (r.code != code) keepStats = false;
        // Cleared for every tower, including one that keeps its own values.
        r.spriteParameters[2] = 0;
    }
    // Asking to keep values without passing any falls back to the values of the type.
    if (keepStats && stats != nullptr) {
        r.stats = *stats;
    } else {
        InitBuildingStats(owner, r.code, r.stats);
    }
    uint8_t payload[ObjectCreatePayloadSize];
    if (!IsNetHost()) {
        WriteObjectCreateRecord(r, payload);
        Post(1, NetCodeObjectCreate, payload, sizeof payload);
        return true;
    }
    IdLock lock;
    r.id = AllocIdFor(owner);
    if (r.id < 0) return false;
    WriteObjectCreateRecord(r, payload);
    Post(0, NetCodeObjectCreate, payload, sizeof payload);
    return true;
}

// Handles two kinds of record under one message code: one with an id is final and waits in the
// queue, one with id -1 is a request that the host alone answers.
void QueueUnitCreate(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    UnitCreateRecord r;
    if (!ReadUnitCreateRecord(payload, size, r)) return;
    if (r.id != -1) {
        // Writing the record anew gives each queue entry the same fixed size, whatever the length
        // of the payload it came from.
        std::array<uint8_t, UnitCreatePayloadSize> node{};
        WriteUnitCreateRecord(r, node.data());
        GetMessagesState().pendingUnits.push_back(node);
        return;
    }
    if (!IsNetHost()) return;
    // Weighed before an id is allotted, so a refused request uses none.
    if (const char* refusal = TakeUnitCreateRequest(r)) {
        RefuseNetRequest(NetCodeUnitCreate, refusal);
        return;
    }
    IdLock lock;
    r.id = AllocIdFor(r.owner);
    if (r.id < 0) return;
    uint8_t out[UnitCreatePayloadSize];
    WriteUnitCreateRecord(r, out);
    // The record now carries an id, so a machine that receives it takes the queueing branch above.
    Post(0, NetCodeUnitCreate, out, sizeof out);
}

void QueueObjectCreate(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    ObjectCreateRecord r;
    if (!ReadObjectCreateRecord(payload, size, r)) return;
    if (r.id != -1) {
        std::array<uint8_t, ObjectCreatePayloadSize> node{};
        WriteObjectCreateRecord(r, node.data());
        GetMessagesState().pendingObjects.push_back(node);
        return;
    }
    if (!IsNetHost()) return;
    // Taken before the placement test, so the test and the allotment happen under one hold of the
    // lock. A request that fails either is dropped without a notice.
    IdLock lock;
    // The placement is tested at the view pixel of the record's cell.
    int viewX = 0, viewY = 0;
    if (!GetCreationView().cellToViewPixel(r.x / 32, r.y / 24, viewX, viewY)) return;
    if (!CanPlaceObjectAt(r.code, viewX, viewY, r.owner, false)) return;
    r.id = AllocIdFor(r.owner);
    if (r.id < 0) return;
    uint8_t out[ObjectCreatePayloadSize];
    WriteObjectCreateRecord(r, out);
    Post(0, NetCodeObjectCreate, out, sizeof out);
}

void HandleUnitRecreate(const NetMessageHeader& header, const uint8_t* payload, size_t size) {
    UnitCreateRecord r;
    if (size < UnitRecreateSize || !ReadUnitCreateRecord(payload, size, r)) return;
    // The creation record ends at 137 bytes and the stamp is read from 138, so the size test has
    // to come first.
    const uint32_t stamp = tess::bytes::LoadU32(payload + 138);
    // A negative id must stop here: QueueUnitCreate would take -1 for a new request, and the host
    // would allot a fresh id instead of restoring the old one.
    if (r.id < 0 || !RecreationWanted(r.id, stamp)) return;
    // The experience that the sender wrote is dropped.
    r.experience = 0;
    uint8_t out[UnitCreatePayloadSize];
    WriteUnitCreateRecord(r, out);
    QueueUnitCreate(header, out, sizeof out);
}

void HandleObjectRecreate(const NetMessageHeader& header, const uint8_t* payload, size_t size) {
    ObjectCreateRecord r;
    if (size < ObjectRecreateSize || !ReadObjectCreateRecord(payload, size, r)) return;
    const uint32_t stamp = tess::bytes::LoadU32(payload + 137);
    // As for units, an id of -1 must not reach the queue handler. A record that passes has its id
    // already, so it skips the placement test that requests go through.
    if (r.id < 0 || !RecreationWanted(r.id, stamp)) return;
    uint8_t out[ObjectCreatePayloadSize];
    WriteObjectCreateRecord(r, out);
    QueueObjectCreate(header, out, sizeof out);
}

void BlockPendingObjectCells() {
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr) return;
    for (const auto& node : GetMessagesState().pendingObjects) {
        ObjectCreateRecord r;
        if (!ReadObjectCreateRecord(node.data(), node.size(), r)) continue;
        // Buildings still in the queue are not on the map yet, so their ground is blocked ahead of
        // time. The block is 12 by 8 cells and starts 6 cells to the left: for cell (20, 10) it
        // covers columns 14 to 25 and rows 10 to 17.
        MarkCellsBlocked(grid, r.x / 32 - 6, r.y / 24, 12, 8);
    }
}

// Drops queued creations without making them, together with the payments and requests remembered
// for them, so that none of these carries over.
void DiscardPendingObjects() {
    MessagesState& state = GetMessagesState();
    state.pendingObjects.clear();
    state.pendingUnits.clear();
    ForgetSidePayments();
    ForgetCreationRequests();
}

void CreatePendingObjects() {
    MessagesState& state = GetMessagesState();
    if (state.pendingUnits.empty() && state.pendingObjects.empty()) return;
    // Taken first: a creation may post, and what arrives meanwhile waits for the next pass.
    auto objects = std::move(state.pendingObjects);
    auto units = std::move(state.pendingUnits);
    // A moved-from container is valid but its content is unspecified, so both are cleared before
    // new records can arrive.
    state.pendingObjects.clear();
    state.pendingUnits.clear();
    // Buildings come before units, so a unit's search for a free cell runs after the buildings are
    // placed. Each queue is walked from its newest entry to its oldest.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        ObjectCreateRecord r;
        // The id is checked just before each creation, not once for the batch: if two records
        // carry the same id, the later arrival is made and the earlier one is skipped once that
        // object is registered.
        if (!ReadObjectCreateRecord(it->data(), it->size(), r) || IdRegistered(r.id)) continue;
        CreateObjectFromRecord(r);
    }
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        UnitCreateRecord r;
        if (!ReadUnitCreateRecord(it->data(), it->size(), r) || IdRegistered(r.id)) continue;
        CreateUnitFromRecord(r);
    }
    // Done once for the whole batch, even when every record in it was skipped.
    GetCreationView().invalidate();
}
