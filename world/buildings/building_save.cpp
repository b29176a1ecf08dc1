/*
 * Saves a building as one record and reads it back: an eight-byte SDAB header, a body of fixed
 * layout, a quest record if the quest flag is set, then the order list. Loading takes the same
 * parts in the same order, so a change to what is written needs the same change to what is read.
 * The body is first parsed into locals and checked, and only then copied into the building. The
 * reader starts at the body, so its caller must have consumed the header already.
 */
#include "world/buildings/building_save.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/bytes/bytes.h"
#include "records/saved_game_stream.h"
#include "world/buildings/building.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_list.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"

using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;
using tess::bytes::FourCC;

// The numbers beside the fields are offsets from the start of the body. The fields add up to 248
// bytes, and BuildingChunkBodySize must not exceed what is written, as the copy at the end reads
// that many. Spare bytes go out as zeros so that later fields keep their places.
void WriteBuildingBody(const Building& b, uint8_t out[BuildingChunkBodySize]) {
    ByteWriter w;
    w.U32(b.id);
    w.I16(b.owner);
    w.I16(b.ownerWords[1]);
    w.Zeros(2);
    w.U16(b.state);
    w.I16(b.waitCounter);
    w.U16(b.waiting);
    w.U8(b.inside);  // 16
    w.Zeros(3);
    w.U8(b.nearlyDoneSound);  // 20
    w.Zeros(3);
    w.U8(b.repairing);  // 24
    w.Zeros(1);
    w.U16(b.repairValue);
    w.I16(b.repairSeconds);
    w.I16(b.repairAmount);
    w.I16(b.repairRestored);
    w.Zeros(2);
    w.U32(b.repairStart);  // 36
    w.U32(b.repairEnd);
    w.I32(b.repairPercent);
    w.U32(b.nextDecayTime);  // 48
    w.U32(b.ruined);
    w.U32(b.restoreTime);
    w.U32(b.exhausted);
    w.U32(b.lifetimeEnd);
    w.U8(b.questFlag);  // 68
    w.U8(b.questOffered);
    w.U8(b.questWaiting);
    w.Zeros(1);
    w.U32(b.questTimer);  // 72
    w.U8(b.hasTarget);    // 76
    w.U8(b.targetOwner);
    w.Zeros(2);
    w.I32(b.targetId);  // 80
    w.U8(b.forcedTarget);
    w.Zeros(3);
    w.U32(b.nextShotTime);  // 88
    w.U8(b.searchState);    // 92
    w.Zeros(9);
    w.U8(b.held);  // 102
    w.Zeros(1);
    for (const BuildingRemoteSlot& s : b.remoteSlots) w.Bytes(s.bytes, sizeof s.bytes);  // 104
    // These two words only hold their place: LoadBuildingChunk skips them and sets both fields to
    // 0.
    w.U32(b.netStamp);                                                                   // 164
    w.U32(b.netValue);
    w.U8(b.converting);  // 172
    w.Zeros(1);
    w.U16(b.conversionRadius);
    w.U32(b.conversionEnd);
    w.U32(b.conversionStart);
    w.I16(b.garrisonCount);  // 184
    w.Zeros(2);
    w.U8(b.working);  // 188
    w.Zeros(1);
    w.I16(b.workPercent);
    w.U32(0);  // the unit slot
    w.U32(b.workStart);
    w.U32(b.workEnd);
    w.Zeros(12);
    // All the slots are written whatever the count, which keeps the fields after them at fixed
    // offsets.
    for (uint16_t id : b.garrisonIds) w.U16(id);                                   // 216
    // After a load the worker is known only by workerId until the pointer is set, so the id is the
    // fallback and a building saved again at that point does not lose its worker.
    w.I32(b.worker != nullptr ? static_cast<int32_t>(b.worker->id) : b.workerId);  // 224
    w.U8(b.classFlag);
    w.Zeros(3);
    int rx = -1, ry = -1;
    b.GetRallyPoint(rx, ry);
    w.I32(rx);  // 232
    w.I32(ry);
    w.U8(b.repeatProduction);  // 240
    w.U8(b.assigned);
    w.I16(b.assignment);
    w.U16(b.furtherValue);
    w.Zeros(2);
    std::memcpy(out, w.Buffer().data(), BuildingChunkBodySize);
}

bool SaveBuildingChunk(const Building& b, SavedGameStream& stream) {
    uint8_t header[8];
    tess::bytes::StoreU32(header, FourCC("SDAB"));
    tess::bytes::StoreU32(header + 4, static_cast<uint32_t>(BuildingChunkSize));
    if (!stream.Write(header, sizeof header)) return false;
    uint8_t body[BuildingChunkBodySize];
    WriteBuildingBody(b, body);
    if (!stream.Write(body, sizeof body)) return false;
    if (b.questFlag) {
        // The flag alone tells the reader that a record follows, so a set flag with no record
        // writes zeros of the full size; otherwise the order list would be read from the wrong
        // place.
        std::vector<uint8_t> quest(QuestRecordSize, 0);
        if (b.questRecord != nullptr) std::memcpy(quest.data(), b.questRecord, QuestRecordSize);
        if (!stream.Write(quest.data(), quest.size())) return false;
    }
    return SaveOrderList(b.orders, stream);
}

bool Building::SaveChunk(SavedGameStream& stream) {
    return SaveBuildingChunk(*this, stream);
}

namespace {
bool KnownState(uint16_t s) {
    return s == ObjectStateIdle || s == ObjectStateBusy || s == ObjectStateNewBuilding ||
           s == ObjectStateDead;
}
bool Flag(uint8_t v) {
    return v <= 1;
}
}  // namespace

// b must already have its type and rates, since the garrison check asks it about them. Everything
// that can fail comes before the first assignment, so a rejected body leaves b as it was.
bool LoadBuildingChunk(Building* b, const uint8_t* body, size_t size, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = "SDAB: " + why;
        return false;
    };
    if (b == nullptr || body == nullptr) return fail("no building or body");
    if (size != BuildingChunkBodySize) {
        return fail("body of " + std::to_string(size) + " bytes, not " +
                    std::to_string(BuildingChunkBodySize));
    }
    // The reads are not checked one by one; the Ok test after the last field catches a failure in
    // any of them before the values are used.
    ByteReader r(body, size, "SDAB");
    const uint32_t id = r.U32("object id");
    const int16_t owner = r.I16("owner");
    const int16_t owner2 = r.I16("second owner word");
    r.Skip(2, "zero");
    const uint16_t state = r.U16("state");
    const int16_t waitCounter = r.I16("wait counter");
    const uint16_t waiting = r.U16("waiting flag");
    const uint8_t inside = r.U8("inside flag");
    r.Skip(3, "spare");
    const uint8_t nearly = r.U8("nearly-done flag");
    r.Skip(3, "spare");
    const uint8_t repairing = r.U8("repairing");
    r.Skip(1, "spare");
    const uint16_t repairValue = r.U16("repairer value");
    const int16_t repairSeconds = r.I16("repair duration");
    const int16_t repairAmount = r.I16("repair amount");
    const int16_t repairRestored = r.I16("repair restored");
    r.Skip(2, "spare");
    const uint32_t repairStart = r.U32("repair start");
    const uint32_t repairEnd = r.U32("repair end");
    const int32_t repairPercent = r.I32("repair percent");
    const uint32_t nextDecay = r.U32("next decay time");
    const uint32_t ruined = r.U32("ruined flag");
    const uint32_t restoreTime = r.U32("restore time");
    const uint32_t exhausted = r.U32("exhausted flag");
    const uint32_t lifetimeEnd = r.U32("lifetime end");
    const uint8_t questFlag = r.U8("quest flag");
    const uint8_t questOffered = r.U8("quest offered");
    const uint8_t questWaiting = r.U8("quest waiting");
    r.Skip(1, "spare");
    const uint32_t questTimer = r.U32("quest timer");
    const uint8_t hasTarget = r.U8("has target");
    const uint8_t targetOwner = r.U8("target owner");
    r.Skip(2, "spare");
    const int32_t targetId = r.I32("target id");
    const uint8_t forced = r.U8("forced target");
    r.Skip(3, "spare");
    const uint32_t nextShot = r.U32("next shot time");
    const uint8_t searchState = r.U8("search state");
    r.Skip(9, "spare");
    const uint8_t held = r.U8("held flag");
    r.Skip(1, "spare");
    BuildingRemoteSlot slots[2];
    for (BuildingRemoteSlot& s : slots) r.Bytes(s.bytes, sizeof s.bytes, "remote-state slot");
    r.Skip(8, "network stamp");
    const uint8_t converting = r.U8("conversion running");
    r.Skip(1, "spare");
    const uint16_t conversionRadius = r.U16("conversion radius");
    const uint32_t conversionEnd = r.U32("conversion end");
    const uint32_t conversionStart = r.U32("conversion start");
    int16_t garrisonCount = r.I16("garrison count");
    r.Skip(2, "spare");
    const uint8_t working = r.U8("work flag");
    r.Skip(1, "spare");
    const int16_t workPercent = r.I16("work progress");
    r.Skip(4, "unit slot");
    const uint32_t workStart = r.U32("work start");
    const uint32_t workEnd = r.U32("work end");
    r.Skip(12, "work words");
    uint16_t ids[GarrisonSlots];
    for (uint16_t& v : ids) v = r.U16("garrison id");
    const int32_t workerId = r.I32("working unit id");
    const uint8_t classFlag = r.U8("class flag");
    r.Skip(3, "spare");
    const int32_t rallyX = r.I32("rally x");
    const int32_t rallyY = r.I32("rally y");
    const uint8_t repeat = r.U8("repeat production");
    const uint8_t assigned = r.U8("assignment flag");
    const int16_t assignment = r.I16("assignment value");
    const uint16_t further = r.U16("further value");
    if (!r.Ok()) return fail(r.Error());

    if (id >= static_cast<uint32_t>(ObjectIdCount)) return fail("object id out of range");
    if (owner < 0 || owner >= SideCount) return fail("owner is not a side");
    if (!KnownState(state)) return fail("unknown state " + std::to_string(state));
    // ruined and exhausted take four bytes in the body and are tested at that width, because they
    // are cut to one byte below: 256 would otherwise pass as 0.
    if (!Flag(questFlag) || !Flag(working) || !Flag(repairing) || !Flag(hasTarget) ||
        !Flag(forced) || ruined > 1 || exhausted > 1) {
        return fail("a flag is neither 0 nor 1");
    }
    // A count of -1 is legal and means no entries to the loops that walk the garrison, which raise
    // it to 0.
    if (garrisonCount < -1 || garrisonCount > GarrisonSlots) {
        return fail("garrison count " + std::to_string(garrisonCount) + " is not -1..4");
    }
    if (workerId < -1 || workerId >= ObjectIdCount) return fail("working unit id out of range");
    if (rallyX < -1 || rallyX > 0x7FFF || rallyY < -1 || rallyY > 0x7FFF)
        return fail("rally point out of range");
    // Both answers come from b as it stood before this load, since no saved field has been
    // assigned yet. That includes the working flag, which makes the capacity 0.
    const bool yields = b->HasResourceYield();
    const bool canGarrison = b->GetGarrisonCapacity(0) > 0;
    // An id of 0x8000 or more reads as negative and ends the check. In a building that garrisons
    // units and yields nothing it also empties the garrison: a count of 3 with ids 12, 0xFFFF, 0
    // passes 12, then becomes 0. A yielding building keeps its count, and its ids are not held to
    // the object range.
    for (int k = 0; k < std::max<int>(garrisonCount, 0); ++k) {
        const int16_t v = static_cast<int16_t>(ids[k]);
        if (v < 0) {
            if (!yields && canGarrison) garrisonCount = 0;
            break;
        }
        if (!yields && v >= ObjectIdCount) return fail("garrison id out of range");
    }

    b->id = id;
    b->owner = owner;
    b->ownerWords[1] = owner2;
    b->state = state;
    b->waitCounter = waitCounter;
    // Any nonzero word becomes 1; a plain cast to a byte would turn 256 into 0.
    b->waiting = static_cast<uint8_t>(waiting != 0);
    b->inside = inside;
    b->nearlyDoneSound = nearly;
    b->repairing = repairing;
    b->repairValue = repairValue;
    b->repairSeconds = repairSeconds;
    b->repairAmount = repairAmount;
    b->repairRestored = repairRestored;
    b->repairStart = repairStart;
    b->repairEnd = repairEnd;
    b->repairPercent = repairPercent;
    b->nextDecayTime = nextDecay;
    b->ruined = static_cast<uint8_t>(ruined);
    b->restoreTime = restoreTime;
    b->exhausted = static_cast<uint8_t>(exhausted);
    b->lifetimeEnd = lifetimeEnd;
    b->questFlag = questFlag;
    b->questOffered = questOffered;
    b->questWaiting = questWaiting;
    b->questTimer = questTimer;
    b->hasTarget = hasTarget;
    b->targetOwner = targetOwner;
    b->targetId = targetId;
    b->forcedTarget = forced;
    b->nextShotTime = nextShot;
    b->searchState = searchState;
    b->held = held;
    b->remoteSlots[0] = slots[0];
    b->remoteSlots[1] = slots[1];
    b->netStamp = 0;
    b->netValue = 0;
    b->converting = converting;
    b->conversionRadius = conversionRadius;
    b->conversionEnd = conversionEnd;
    b->conversionStart = conversionStart;
    b->garrisonCount = garrisonCount;
    std::copy(std::begin(ids), std::end(ids), b->garrisonIds);
    b->working = working;
    b->workPercent = workPercent;
    b->workStart = workStart;
    b->workEnd = workEnd;
    // Only the id is restored. The pointer is cleared so that it cannot go on naming the unit the
    // building had before the load.
    b->worker = nullptr;
    b->workerId = workerId;
    b->classFlag = classFlag;
    b->SetRallyPoint(rallyX, rallyY);
    b->repeatProduction = repeat;
    b->assigned = assigned;
    b->assignment = assignment;
    b->furtherValue = further;
    return true;
}

// The stream must stand just past the SDAB header. Unlike LoadBuildingChunk this can fail with b
// already changed, since the body is applied before the quest record and the orders are read.
bool ReadBuildingChunk(Building* b, SavedGameStream& stream, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why;
        return false;
    };
    uint8_t body[BuildingChunkBodySize];
    if (!stream.Read(body, sizeof body)) return fail("SDAB: the body is cut short");
    if (!LoadBuildingChunk(b, body, sizeof body, error)) return false;
    if (b->questFlag) {
        // The record is read into a buffer first, so a short read leaves the building's old record
        // in place.
        std::vector<uint8_t> quest(QuestRecordSize);
        if (!stream.Read(quest.data(), quest.size()))
            return fail("SDAB: the quest record is cut short");
        // The building owns this memory, so the old record is freed before the pointer is
        // replaced.
        b->FreeQuestRecord();
        b->questRecord = new uint8_t[QuestRecordSize];
        std::memcpy(b->questRecord, quest.data(), QuestRecordSize);
    }
    uint8_t header[8];
    // Only the SDOQ tag is compared. All eight bytes are consumed here, so LoadOrderList starts
    // right after them.
    if (!stream.Read(header, sizeof header)) return fail("SDAB: the order list is missing");
    if (tess::bytes::LoadU32(header) != FourCC("SDOQ"))
        return fail("SDAB: the order list does not start with SDOQ");
    // The orders the building had are dropped first, so that the ones read do not join them.
    OrderList_Clear(b->orders);
    if (!LoadOrderList(b->orders, stream)) return fail("SDAB: the order list cannot be read");
    return true;
}
