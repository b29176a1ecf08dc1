/*
 * Adds up resource changes per side and direction, sends the sums as messages and counts the
 * received ones in the statistics. ReportResourceChange gathers into the shared side state and,
 * once the send timer has run out, empties it and sends the changed sums through SendFlow.
 * HandleResourceFlow takes such a message and passes its amounts to CountResourceFlow. No clock
 * callback drives the sending here: a sum waits until a later change is reported.
 */
#include "world/sides/resource_flow.h"

#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "world/sides/side_statistics.h"
#include "world/sides/sides_state.h"

using tess::bytes::LoadU16;
using tess::bytes::StoreU16;

// Bytes 0 to 7 hold the amounts in storage order, 8 and 9 the side, 10 the direction and 11 the
// spare byte; ReadResourceFlowRecord must keep the same offsets.
void WriteResourceFlowRecord(const ResourceFlowRecord& record, uint8_t out[12]) {
    for (int k = 0; k < ResourceCount; ++k) {
        StoreU16(out + 2 * k, static_cast<uint16_t>(record.amounts[static_cast<size_t>(k)]));
    }
    StoreU16(out + 8, static_cast<uint16_t>(record.side));
    out[10] = record.direction;
    out[11] = record.spare;
}

ResourceFlowRecord ReadResourceFlowRecord(const uint8_t in[12]) {
    ResourceFlowRecord record;
    for (int k = 0; k < ResourceCount; ++k) {
        record.amounts[static_cast<size_t>(k)] = static_cast<int16_t>(LoadU16(in + 2 * k));
    }
    record.side = static_cast<int16_t>(LoadU16(in + 8));
    record.direction = in[10];
    record.spare = in[11];
    return record;
}

void ResetResourceStatistics(uint8_t keepTimer) {
    SideResourcesState& s = GetSidesState().resources;
    for (int side = 0; side < SideRecordCount; ++side) {
        const size_t i = static_cast<size_t>(side);
        s.gained[i] = ResourceFlowRecord{};
        // A fresh record names side 0 and direction 0, so both must be put back:
        // ReportResourceChange sends these records as they are.
        s.gained[i].side = static_cast<int16_t>(side);
        s.gained[i].direction = 1;
        s.spent[i] = ResourceFlowRecord{};
        s.spent[i].side = static_cast<int16_t>(side);
        s.gainedChanged[i] = 0;
        s.spentChanged[i] = 0;
    }
    if (!keepTimer) s.flowSendTimer = 0;
}

namespace {
void SendFlow(const ResourceFlowRecord& record) {
    uint8_t payload[ResourceFlowRecordSize];
    WriteResourceFlowRecord(record, payload);
    SendNetMessage(0, NetCodeResourceFlow, payload, sizeof payload, DispatchNetMessage, false,
                   false, true);
}
}  // namespace

void ReportResourceChange(const ResourceFlowRecord& record) {
    SideResourcesState& s = GetSidesState().resources;
    if (!IsValidSide(record.side)) return;
    const size_t side = static_cast<size_t>(record.side);
    ResourceFlowRecord& sum = record.direction == 1 ? s.gained[side] : s.spent[side];
    for (int k = 0; k < ResourceCount; ++k) {
        const size_t i = static_cast<size_t>(k);
        sum.amounts[i] = static_cast<int16_t>(sum.amounts[i] + record.amounts[i]);
    }
    (record.direction == 1 ? s.gainedChanged : s.spentChanged)[side] = 1;

    const uint32_t now = tess::clock::TimeGetTime();
    if (s.flowSendTimer == 0) {
        s.flowSendTimer = now + ResourceFlowInterval;
        return;
    }
    // The signed difference keeps the test right when the 32-bit clock wraps. With the timer armed
    // at 10000 for 15000, a change at 14999 only adds to the sums and one at 15000 sends them.
    if (static_cast<int32_t>(now - s.flowSendTimer) < 0) return;
    // Take copies first: the messages run here at once and count on this machine too.
    const auto gained = s.gained;
    const auto spent = s.spent;
    const auto gainedChanged = s.gainedChanged;
    const auto spentChanged = s.spentChanged;
    ResetResourceStatistics(1);
    s.flowSendTimer = now + ResourceFlowInterval;
    for (size_t i = 0; i < static_cast<size_t>(SideRecordCount); ++i) {
        if (gainedChanged[i]) SendFlow(gained[i]);
        if (spentChanged[i]) SendFlow(spent[i]);
    }
}

void HandleResourceFlow(const uint8_t* payload, size_t size) {
    if (payload == nullptr || size < ResourceFlowRecordSize) return;
    const ResourceFlowRecord record = ReadResourceFlowRecord(payload);
    const SideRecord* side = GetSideRecord(record.side);
    if (side == nullptr || side->present != 1 || IsSideOut(record.side)) return;
    // Kinds of the statistics in the order gold, metal, stone, crystal.
    static constexpr int Order[ResourceCount] = {ResourceGold, ResourceMetal, ResourceStone,
                                                 ResourceCrystal};
    for (int k : Order) {
        const int16_t amount = record.amounts[static_cast<size_t>(k)];
        // Amounts may be negative, since AddPlayerResources reports taken resources as a negative
        // gain.
        if (amount != 0) CountResourceFlow(record.side, k, record.direction, amount);
    }
}
