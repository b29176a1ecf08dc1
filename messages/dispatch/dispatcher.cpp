// The game message dispatcher: every message runs through here, whether it was posted on this
// machine, received, unpacked from a batch or replayed after loading.

#include "messages/authority/authority.h"
#include "messages/dispatch/start_sync.h"
#include "messages/front_end_links.h"
#include "messages/game_services.h"
#include "messages/messages_state.h"
#include "messages/session/held_messages.h"
#include "messages/session/net_session.h"
#include "messages/setup_links.h"
#include "messages/side_records_access.h"
#include "platform/bytes/bytes.h"

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

namespace {

// Code 8 carries its new host's slot only in one of its two sizes.
bool CheckBuiltIn(int16_t code, const uint8_t* payload, size_t size) {
    if (code != NetCodeHostChanged) return true;
    return size == 0 || LoadU32(payload) < static_cast<uint32_t>(NetMaxPlayers);
}

void RunTableHandler(const NetCodeInfo& info, const NetMessageHeader& header,
                     const uint8_t* payload, size_t size) {
    if (info.handler) info.handler(header, payload, size);
}

// Sides 0-5 are the players'; 6 is the neutral side, which gives nothing.
constexpr int PlayerSides = 6;

// Message 291: a gift of resources from the sender's side to another side. Every machine holds
// every side's stocks, so each one moves the gift itself. The giver is the side of the machine
// that sent it (this machine's own side for a gift posted here), never one the payload names; a
// gift its giver cannot pay is refused and counted.
void HandleResourceGift(const uint8_t* payload, int sender, bool remote) {
    const MessagesState& state = GetMessagesState();
    const int giver =
        remote ? (state.hooks.sideOfPlayerIndex ? state.hooks.sideOfPlayerIndex(sender) : -1)
               : (state.hooks.localSide ? state.hooks.localSide() : -1);
    const int row = LoadU16(payload);
    const int16_t amount = static_cast<int16_t>(LoadU16(payload + 2));
    const int recipient = static_cast<int16_t>(LoadU16(payload + 4));
    // The dialog's rows are gold, metal, stone, crystal; the record keeps crystal before stone.
    static const int resourceOfRow[4] = {0, 1, 3, 2};
    if (row < 0 || row > 3) return;
    const int resource = resourceOfRow[row];
    const NetSideRecords& sides = GetNetSideRecords();
    const bool pays = giver >= 0 && giver < PlayerSides && giver != recipient &&
                      sides.resourceStock != nullptr && amount > 0 &&
                      sides.resourceStock(giver, resource) >= amount;
    if (!pays) {
        if (remote) {
            CountDroppedNetMessage(&NetDropCounters::notAllowed, NetCodeResourceTransfer, sender,
                                   "the giver cannot pay the gift");
        }
        return;
    }
    int16_t amounts[4] = {};
    amounts[resource] = amount;
    if (sides.spendResources) sides.spendResources(giver, amounts);
    if (sides.addResources) sides.addResources(recipient, amounts);
}

}  // namespace

void DispatchNetMessage(const uint8_t* message, size_t length) {
    MessagesState& state = GetMessagesState();
    if (!message || length < NetHeaderSize) return;
    const NetMessageHeader header = ReadNetHeader(message);
    const NetDelivery* delivery = state.delivery;
    const bool remote = delivery && delivery->fromNetwork;
    const int sender = remote ? delivery->senderSlot : -1;
    NetCodeInfo* info = FindNetCodeInfo(header.code);
    if (!info) {
        // Transport codes that the session handled and passed on need nothing more here.
        const bool transport = header.code >= 0 && header.code <= NetCodeLastTransport;
        if (remote && !transport) {
            CountDroppedNetMessage(&NetDropCounters::malformed, header.code, sender,
                                   "unknown message code");
        }
        return;
    }
    const uint8_t* payload = message + NetHeaderSize;
    const size_t size = length - NetHeaderSize;

    if (!(delivery && delivery->checked)) {
        if (!IsNetPayloadSizeAllowed(*info, size)) {
            CountDroppedNetMessage(&NetDropCounters::malformed, header.code, sender,
                                   "payload length does not match its code");
            return;
        }
        if (!CheckBuiltIn(header.code, payload, size) ||
            (info->rangeCheck && !info->rangeCheck(payload, size)) ||
            (info->check && !info->check(payload, size))) {
            CountDroppedNetMessage(&NetDropCounters::malformed, header.code, sender,
                                   "count or index out of range");
            return;
        }
        if (remote && CheckNetSender(*info, sender, payload, size) != NetRefusal::None) {
            CountDroppedNetMessage(&NetDropCounters::notAllowed, header.code, sender,
                                   "sender may not send this code");
            return;
        }
    }

    // The heroes' announcement acts at once, also while a battle loads.
    if (header.code == NetCodeSideHero) {
        RunTableHandler(*info, header, payload, size);
        return;
    }
    if (!(delivery && delivery->replayed)) {
        NetDelivery checkedDelivery;
        if (delivery) {
            checkedDelivery = *delivery;
            checkedDelivery.checked = true;
        }
        if (StoreHeldMessage(message, length, delivery ? &checkedDelivery : nullptr)) return;
    }

    switch (header.code) {
        case NetCodePlayerLeft: {
            NetSession* session = state.session.get();
            if (!session || !session->AreNewPlayersDisabled()) return;
            const int side = state.hooks.sideOfPlayerIndex(static_cast<int>(LoadU32(payload)));
            if (state.hooks.isGameInProgress()) {
                RunTableHandler(*info, header, payload, size);
            } else if (side >= 0) {
                state.hooks.dropPlayer(side);
            }
            return;
        }
        case NetCodeHostChanged: {
            // Before a game was started (new players still welcome) the set-up takes it.
            NetSession* session = state.session.get();
            if (!session || !session->AreNewPlayersDisabled()) {
                if (GetMessagesSetupLinks().hostChangedInSetup)
                    GetMessagesSetupLinks().hostChangedInSetup(header, payload, size);
            } else if (state.hooks.isGameInProgress()) {
                RunTableHandler(*info, header, payload, size);
            } else {
                TearDownNetworkGame();
            }
            return;
        }
        case NetCodeResourceTransfer:
            HandleResourceGift(payload, sender, remote);
            return;
        case NetCodeSetupNoCountInTutorial: {
            const MessagesFrontEndLinks& links = GetMessagesFrontEndLinks();
            const uint16_t mode = links.gameMode ? links.gameMode() : 65535;
            if (mode == 3 || mode == 4) return;
            RunTableHandler(*info, header, payload, size);
            return;
        }
        case NetCodeSetupRemapSenders:
            RunTableHandler(*info, header, payload, size);
            state.reliable.SetSenderRemapping(true);
            return;
        case NetCodePlayerStats:
            HandlePlayerStats(header, payload, size);
            return;
        case NetCodeSideCounter:
            HandleSideCounter(header, payload, size);
            return;
        case NetCodeStartRound1:
            HandleStartRound1(header, payload, size);
            return;
        case NetCodeStartRound2:
            HandleStartRound2(header, payload, size);
            return;
        case NetCodeStartRound3:
            HandleStartRound3(header, payload, size);
            return;
        default:
            RunTableHandler(*info, header, payload, size);
            return;
    }
}
