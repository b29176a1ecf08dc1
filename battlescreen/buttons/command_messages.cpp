/*
 * Builds the byte payloads and effect records behind the command buttons and posts them. The
 * writers clear the whole buffer, then store fields at fixed offsets; several of these are odd,
 * which is why the values go through byte-wise store helpers and not a struct. Finished payloads
 * go to SendToHost or SendToAll, while effect records are serialised first and spending takes its
 * own resource message. The offsets are a contract with whoever reads the message, so a field
 * cannot be moved on one side alone.
 */
#include "battlescreen/buttons/command_messages.h"

#include <algorithm>
#include <cstring>

#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "world/sides/resource_messages.h"
#include "world/sides/side_records.h"

namespace {

using tess::bytes::FourCC;
using tess::bytes::StoreU16;
using tess::bytes::StoreU32;

// Keeps the low 16 bits: -1 becomes 0xFFFF and 65536 becomes 0.
uint16_t U16(int value) {
    return static_cast<uint16_t>(value);
}

// Fills eight bytes in the order gold, metal, crystal, stone. With 30 crystal and times 4, offset
// 4 holds 120; products above 65535 wrap, so costs must stay below that.
void WriteCosts(uint8_t* p, const TransformCosts& c, int times) {
    StoreU16(p, U16(c.gold * times));
    StoreU16(p + 2, U16(c.metal * times));
    StoreU16(p + 4, U16(c.crystal * times));
    StoreU16(p + 6, U16(c.stone * times));
}

}  // namespace

void WriteObjectRequest(uint8_t out[ObjectRequestSize], int owner, uint32_t code, int x, int y) {
    // Clearing comes first because the stores below cover just part of the payload, and the rest
    // must not carry stack contents.
    std::memset(out, 0, ObjectRequestSize);
    StoreU32(out, 0xFFFFFFFFu);
    StoreU32(out + 4, static_cast<uint32_t>(owner));
    StoreU32(out + 8, code);
    StoreU16(out + 12, U16(x));
    StoreU16(out + 14, U16(y));
    StoreU16(out + 43, 0xFFFF);
    StoreU16(out + 45, 0xFFFF);
    out[56] = 0xFF;
}

void WriteTransformUnit(uint8_t out[TransformUnitSize], uint16_t unitId, int owner, uint32_t target,
                        int cellX, int cellY, const TransformCosts& costs) {
    std::memset(out, 0, TransformUnitSize);
    StoreU16(out, unitId);
    out[2] = 0xFF;
    out[3] = 0xFF;
    // The owner takes the low four bits and bit 4 is always set, so owner 3 is sent as 0x13.
    out[4] = static_cast<uint8_t>((owner & 0x0F) | 0x10);
    StoreU32(out + 5, target);
    out[9] = static_cast<uint8_t>(cellX);
    out[10] = static_cast<uint8_t>(cellY);
    WriteCosts(out + 11, costs, 1);
}

// Has the size of the single transformation but not its layout: the owner fills byte 2 whole, the
// 0xFFFF moves to bytes 3 and 4, and the cost bytes stay zero.
void WriteRaiseAtBuilding(uint8_t out[TransformUnitSize], uint16_t buildingId, int owner, int cellX,
                          int cellY) {
    std::memset(out, 0, TransformUnitSize);
    StoreU16(out, buildingId);
    out[2] = static_cast<uint8_t>(owner);
    StoreU16(out + 3, 0xFFFF);
    StoreU32(out + 5, FourCC("AUIX"));
    out[9] = static_cast<uint8_t>(cellX);
    out[10] = static_cast<uint8_t>(cellY);
}

void WriteTransformGroup(uint8_t out[TransformGroupSize], const GroupMember* units, int count,
                         int owner, uint32_t target, const TransformCosts& costs) {
    std::memset(out, 0, TransformGroupSize);
    // The clamp keeps the loops inside the fixed arrays; units beyond the limit are dropped
    // without notice.
    count = std::clamp(count, 0, TransformGroupUnits);
    for (int i = 0; i < TransformGroupUnits; ++i) {
        StoreU16(out + 2 * i, i < count ? units[i].id : 0);
        StoreU16(out + 32 + 2 * i, 0xFFFF);
    }
    // Owner and count share a byte: owner 2 with 5 units gives 2 + 40 = 42. The owner has three
    // bits here, against four in the single transformation.
    out[64] = static_cast<uint8_t>((owner & 0x07) | (count << 3));
    StoreU32(out + 65, target);
    for (int i = 0; i < count; ++i) {
        out[69 + i] = units[i].cellX;
        out[85 + i] = units[i].cellY;
    }
    // The costs passed in are per unit, and the clamped count multiplies them, so dropped units
    // are not charged.
    WriteCosts(out + 101, costs, count);
}

size_t WriteUnitList(uint8_t out[TimedConditionListSize], int16_t code, const ListedUnit* units,
                     int count, int level) {
    // Clears the longer size for every code, so the buffer must have that size even when the
    // shorter message is sent.
    std::memset(out, 0, TimedConditionListSize);
    count = std::clamp(count, 0, UnitListEntries);
    StoreU16(out, U16(count));
    for (int i = 0; i < count; ++i) {
        StoreU16(out + 2 + 2 * i, units[i].id);
        // Ids take bytes 2 to 65 and owners 66 to 193, which places the level at 194.
        StoreU32(out + 66 + 4 * i, static_cast<uint32_t>(units[i].owner));
    }
    // The level is written for the timed condition alone. The caller must send the returned size
    // and not the size of its buffer.
    if (code != NetCodeTimedCondition) return UnitListSize;
    out[194] = static_cast<uint8_t>(level);
    return TimedConditionListSize;
}

SpellEffectRecord SacrificeRecord(int owner, const SacrificeTarget* targets, int count,
                                  bool summon) {
    SpellEffectRecord r;
    // Limits the count to the record's target arrays; targetCount carries the clamped number, so a
    // reader sees no unfilled entry.
    count = std::clamp(count, 0, SpellEffectTargets);
    r.casterId = 0xFFFF;
    r.side = static_cast<uint8_t>(owner);
    r.stage = 1;
    r.slotCount = 0;
    r.targetCount = static_cast<uint8_t>(count);
    r.spell = 0xFF;
    for (int i = 0; i < count; ++i) {
        r.targetSides[i] = targets[i].owner;
        r.targetIds[i] = static_cast<int16_t>(targets[i].id);
        r.cellX[i] = targets[i].cellX;
        r.cellY[i] = targets[i].cellY;
    }
    r.targetEffect = FourCC("EZ08");
    r.kind = 27;
    r.colour = -1;
    r.params[0] = 1;
    // The summon choice travels as 1 or 0 in the second parameter; the rest of the record is the
    // same either way.
    r.params[1] = summon ? 1 : 0;
    r.typeCode = FourCC("AADE");
    return r;
}

SpellEffectRecord BuildingEffectRecord(uint16_t buildingId, int owner, uint16_t variant) {
    SpellEffectRecord r;
    r.casterId = buildingId;
    r.side = static_cast<uint8_t>(owner);
    r.stage = 1;
    r.spell = 0xFF;
    r.casterEffect = FourCC("EZ19");
    r.kind = 4;
    r.colour = -1;
    // The variant is what tells the building effects apart: CastBuildingEffect passes 0, or 2 to 5
    // after weather and time of day.
    r.params[0] = variant;
    return r;
}

SpellEffectRecord AreaEffectRecord(uint16_t buildingId, int owner) {
    SpellEffectRecord r;
    r.casterId = buildingId;
    r.side = static_cast<uint8_t>(owner);
    r.stage = 1;
    r.spell = 0xFF;
    r.sound = 9;
    r.radius = 15;
    r.sideFilter = 2;
    r.objectFilter = 1;
    r.casterAllowed = 0;
    r.lifeFilter = 4;
    r.kind = 16;
    r.colour = -1;
    r.params[0] = 50;
    r.params[1] = 4;
    r.params[2] = 15;
    r.typeCode = FourCC("EMM2");
    r.excludedFlags = 0;
    // This is a single bit, 1 shifted left by 27, so it works as one required flag.
    r.requiredFlags = 134217728;
    return r;
}

void SendToHost(int16_t code, const uint8_t* data, size_t size) {
    // On the host, or with no session at all, the message goes through the local dispatcher. The
    // null test also protects the other branch, which reads the host id from the session.
    if (IsNetHost() || GetNetSession() == nullptr) {
        SendNetMessage(0, code, data, size, DispatchNetMessage, false, false, true);
    } else {
        // A client addresses the host alone and passes no dispatcher.
        SendNetMessage(GetNetSession()->GetHostId(), code, data, size, nullptr, false, false,
                       false);
    }
}

void SendToAll(int16_t code, const uint8_t* data, size_t size) {
    SendNetMessage(0, code, data, size, DispatchNetMessage, false, false, true);
}

void SendEffectRecordToHost(const SpellEffectRecord& record) {
    uint8_t payload[SpellEffectRecordSize];
    WriteSpellEffectRecord(record, payload);
    SendToHost(NetCodeSpellEffect, payload, sizeof payload);
}

void SendSpending(int side, int gold, int metal, int crystal, int stone) {
    // Filled by resource constant, so the array order need not match the parameter order. Amounts
    // are narrowed to 16 bits signed, so a value above 32767 would turn negative.
    int16_t amounts[ResourceCount] = {};
    amounts[ResourceGold] = static_cast<int16_t>(gold);
    amounts[ResourceMetal] = static_cast<int16_t>(metal);
    amounts[ResourceCrystal] = static_cast<int16_t>(crystal);
    amounts[ResourceStone] = static_cast<int16_t>(stone);
    SendResourceMessage(NetCodeSpendResources, side, amounts);
}
