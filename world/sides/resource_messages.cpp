/*
 * Turns resource messages into stock changes and back. The senders pack a side and four 16-bit
 * values into a payload; the handlers check its size, unpack it and leave the range check of the
 * side to the side functions. Adding, spending and giving change stocks by an amount, while the
 * stock message overwrites them with absolute values. InstallSideResourceHandlers ties the message
 * codes to the handlers.
 */
#include "world/sides/resource_messages.h"

#include <utility>

#include "messages/authority/authority.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "world/sides/resource_flow.h"
#include "world/sides/side_records.h"

using tess::bytes::LoadU16;
using tess::bytes::StoreU16;

namespace {

// 509 and 510 carry gold, metal, stone, crystal; 451 the storage order.
void ReadAmounts(const uint8_t* payload, bool storageOrder, int16_t amounts[4]) {
    for (int k = 0; k < ResourceCount; ++k) {
        amounts[k] = static_cast<int16_t>(LoadU16(payload + 2 + 2 * k));
    }
    // Stone arrives third but storage index 2 is crystal, so the two trade places: a payload of
    // 10, 20, 30, 40 becomes gold 10, metal 20, crystal 40, stone 30.
    if (!storageOrder) std::swap(amounts[ResourceCrystal], amounts[ResourceStone]);
}

int PayloadSide(const uint8_t* payload) {
    return static_cast<int16_t>(LoadU16(payload));
}

}  // namespace

void SendSideResources(int side) {
    if (!IsValidSide(side)) return;
    uint8_t payload[9];
    // One byte is enough for a side of 0 to 6, so the stocks start at offset 1 here, not at 2 as
    // in SendResourceMessage.
    payload[0] = static_cast<uint8_t>(side);
    StoreU16(payload + 1, static_cast<uint16_t>(GetSideResourceStock(side, ResourceGold)));
    StoreU16(payload + 3, static_cast<uint16_t>(GetSideResourceStock(side, ResourceMetal)));
    StoreU16(payload + 5, static_cast<uint16_t>(GetSideResourceStock(side, ResourceStone)));
    StoreU16(payload + 7, static_cast<uint16_t>(GetSideResourceStock(side, ResourceCrystal)));
    SendNetMessage(0, NetCodeSideResources, payload, sizeof payload, DispatchNetMessage, false,
                   false, true);
}

void SendResourceMessage(int16_t code, int side, const int16_t amounts[4]) {
    uint8_t payload[10];
    StoreU16(payload, static_cast<uint16_t>(side));
    // The swap works on a copy, so the caller's array keeps its storage order. It must mirror
    // ReadAmounts: 451 travels unchanged, the other codes with stone and crystal exchanged.
    int16_t wire[4] = {amounts[0], amounts[1], amounts[2], amounts[3]};
    if (code != NetCodeGiveResources) std::swap(wire[ResourceCrystal], wire[ResourceStone]);
    for (int k = 0; k < ResourceCount; ++k) {
        StoreU16(payload + 2 + 2 * k, static_cast<uint16_t>(wire[k]));
    }
    SendNetMessage(0, code, payload, sizeof payload, DispatchNetMessage, false, false, true);
}

void HandleSideResources(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 9) return;
    const int side = payload[0];
    SideRecord* record = GetSideRecord(side);
    // The machine that runs the side keeps its own stocks; a late message would otherwise undo
    // changes made there since it was sent.
    if (record == nullptr || IsPlayerRunLocally(side)) return;
    record->stocks[ResourceGold] = static_cast<int16_t>(LoadU16(payload + 1));
    record->stocks[ResourceMetal] = static_cast<int16_t>(LoadU16(payload + 3));
    record->stocks[ResourceStone] = static_cast<int16_t>(LoadU16(payload + 5));
    record->stocks[ResourceCrystal] = static_cast<int16_t>(LoadU16(payload + 7));
}

void HandleAddResources(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 10) return;
    int16_t amounts[4];
    ReadAmounts(payload, false, amounts);
    AddPlayerResources(PayloadSide(payload), amounts);
}

void HandleSpendResources(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 10) return;
    int16_t amounts[4];
    ReadAmounts(payload, false, amounts);
    int16_t taken[ResourceCount];
    // taken is filled with zeros even for an invalid side, so NoteSidePayment is not handed
    // uninitialised values.
    SpendPlayerResourcesTaken(PayloadSide(payload), amounts, taken);
    // The host ties a price paid this way (a sacrifice, a building's button, hired units) to the
    // payment that its side sent before it: what the side's stock gave, not what the message
    // asked.
    NoteSidePayment(PayloadSide(payload), taken);
}

void HandleGiveResources(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    if (size < 10) return;
    int16_t amounts[4];
    // Negative amounts take resources; AddPlayerResources stops them at an empty stock.
    ReadAmounts(payload, true, amounts);
    AddPlayerResources(PayloadSide(payload), amounts);
}

void InstallSideResourceHandlers() {
    SetNetCodeHandler(NetCodeGiveResources, HandleGiveResources);
    SetNetCodeHandler(NetCodeAddResources, HandleAddResources);
    SetNetCodeHandler(NetCodeSpendResources, HandleSpendResources);
    SetNetCodeHandler(NetCodeSideResources, HandleSideResources);
    SetNetCodeHandler(NetCodeResourceFlow, [](const NetMessageHeader&, const uint8_t* payload,
                                              size_t size) { HandleResourceFlow(payload, size); });
}
