/*
 * Keeps messages back in a fixed buffer and later dispatches them in arrival order. The functions
 * share one HeldMessageState: holding must be started before a message can be stored, and stopping
 * replays the buffer before freeing it. A message that is not stored is left to the caller to
 * handle at once.
 */
#include "messages/session/held_messages.h"

#include <cstring>
#include <new>

#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"

void HoldNetMessages(int count, const uint16_t* codes) {
    HeldMessageState& h = GetMessagesState().held;
    if (h.holding) return;
    if (count < 0) count = 0;
    if (count > NetMaxExemptCodes) count = NetMaxExemptCodes;
    // A failed allocation gives null here instead of throwing; holding then stays 0 and
    // StoreHeldMessage turns messages away, so they are handled at once.
    h.buffer.reset(new (std::nothrow) HeldMessage[NetMaxHeldMessages]);
    if (!h.buffer) return;
    for (int i = 0; i < count; ++i) h.exemptCodes[i] = codes[i];
    h.exemptCount = static_cast<int16_t>(count);
    h.heldCount = 0;
    h.holding = 1;
}

bool StoreHeldMessage(const uint8_t* message, size_t length, const NetDelivery* delivery) {
    HeldMessageState& h = GetMessagesState().held;
    if (!h.holding || !h.buffer || length < NetHeaderSize || length > NetHeldSlotSize) {
        return false;
    }
    const uint16_t code = static_cast<uint16_t>(GetNetHeaderCode(message));
    for (int i = 0; i < h.exemptCount; ++i) {
        if (h.exemptCodes[i] == code) return false;
    }
    // While the held messages are replayed, a message that arrives from the network is put
    // behind them, so that every sender's messages still run in the order they were sent; what
    // a replayed handler posts here runs at once, as every local posting does.
    if (h.replaying && !(delivery && delivery->fromNetwork)) return false;
    if (h.heldCount >= NetMaxHeldMessages) return false;
    HeldMessage& slot = h.buffer[h.heldCount];
    slot.length = static_cast<int16_t>(length);
    slot.fromNetwork = delivery && delivery->fromNetwork;
    slot.senderSlot = static_cast<int16_t>(delivery ? delivery->senderSlot : -1);
    std::memcpy(slot.message, message, length);
    ++h.heldCount;
    return true;
}

void ReplayHeldMessages() {
    MessagesState& state = GetMessagesState();
    HeldMessageState& h = state.held;
    if (!h.buffer) return;
    h.replaying = 1;
    // heldCount is read again on each pass, so a network message stored during the replay is still
    // reached by this loop.
    for (int i = 0; i < h.heldCount; ++i) {
        HeldMessage slot = h.buffer[i];
        NetDelivery delivery;
        delivery.fromNetwork = slot.fromNetwork;
        delivery.checked = slot.fromNetwork;
        delivery.replayed = true;
        delivery.senderSlot = slot.senderSlot;
        // The delivery lives on this loop's stack, so the earlier pointer must be put back before
        // it goes out of scope.
        const NetDelivery* previous = state.delivery;
        state.delivery = &delivery;
        DispatchNetMessage(slot.message, static_cast<size_t>(slot.length));
        state.delivery = previous;
    }
    h.replaying = 0;
}

void StopHoldingNetMessages() {
    HeldMessageState& h = GetMessagesState().held;
    // The replay runs while holding is still 1; cleared earlier, it would let new network messages
    // overtake the stored ones.
    ReplayHeldMessages();
    h.heldCount = 0;
    h.holding = 0;
    h.buffer.reset();
}

void HoldMessagesDuringLoad() {
    static const uint16_t exempt[] = {NetCodeLoadingProgressA, NetCodeLoadingProgressB,
                                      NetCodeHostChanged};
    HoldNetMessages(3, exempt);
}

bool IsHoldingNetMessages() {
    return GetMessagesState().held.holding != 0;
}
