/*
 * Decides which machine may act for a side and whether a message's sender had the right to send
 * it. CheckNetSender weighs the authority set for a message code against the sender's slot, mostly
 * through SenderRunsSide. Its refusal SenderNextHost marks a message that lacks only the host role
 * its sender is next in line for, and MustWaitForHostChange looks for that result. The remaining
 * functions answer for object ids and keep, in the shared messages state, what each side was last
 * noted to have paid.
 */
#include "messages/authority/authority.h"

#include <algorithm>
#include <iterator>

#include "messages/authority/world_queries.h"
#include "messages/game_course.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"

namespace {

constexpr int NeutralSideIndex = 6;

// The player the session would make host if the present one left: the lowest id of the others.
int NextHostSlot(const NetSession& session) {
    // Stays -1 when the host is alone. With the host at id 1 and others at ids 4 and 3, the slot
    // of id 3 is returned.
    int best = -1;
    const int count = std::min(session.GetNetPlayerCount(), NetMaxPlayers);
    for (int i = 0; i < count; ++i) {
        if (i == session.GetHostSlot()) continue;
        if (best < 0 || session.GetPlayerEntry(i).id < session.GetPlayerEntry(best).id) best = i;
    }
    return best;
}

// Tells whether the side belongs to the host's machine, not whether this machine is the host;
// callers add that test. Without the hook, only the neutral side qualifies.
bool RunsSide(const NetGameHooks& hooks, int side) {
    return side == NeutralSideIndex || (hooks.isSideComputer && hooks.isSideComputer(side));
}

// The registry's entry of an id; false when the id is outside the registry or there is none.
bool FindObjectId(int64_t id, NetObjectIdEntry& entry) {
    const NetWorldQueries& world = GetNetWorldQueries();
    if (world.findObjectId == nullptr || id < 0 || id >= NetObjectIdCount) return false;
    return world.findObjectId(id, entry);
}

}  // namespace

bool IsNetHost() {
    const NetSession* session = GetNetSession();
    return session != nullptr && session->IsHosting();
}

// Without net play this machine runs every side. Otherwise it runs its own player's side and, as
// host, the neutral and computer sides.
bool IsPlayerRunLocally(int side) {
    if (NetPlayMode() == 0) return true;
    const NetGameHooks& hooks = GetMessagesState().hooks;
    if (hooks.localSide && side == hooks.localSide()) return true;
    return IsNetHost() && RunsSide(hooks, side);
}

bool IsUnitRunLocally(const WorldObject* object) {
    const auto ownerOf = GetNetWorldQueries().ownerOfObject;
    // An object whose owner cannot be found counts as run elsewhere, even without net play.
    if (object == nullptr || ownerOf == nullptr) return false;
    return IsPlayerRunLocally(ownerOf(object));
}

void SendUnknownObject(int32_t id, uint8_t flag) {
    uint8_t payload[5];
    tess::bytes::StoreU32(payload, static_cast<uint32_t>(id));
    payload[4] = flag;
    SendNetMessage(0, NetCodeUnknownObject, payload, sizeof payload, DispatchNetMessage, false,
                   false, true);
}

// More than a query, as it may send messages. For an id without a live object the host sends the
// object's death once more, while another machine reports an unused id as unknown. Ids that
// FindObjectId rejects give false silently on a client and on the host alike.
bool IsObjectIdLive(int64_t id) {
    NetObjectIdEntry entry;
    if (!FindObjectId(id, entry)) return false;
    if (IsNetHost()) {
        // An object still dying stays live: its death is already on its way to everyone.
        if (entry.inUse && entry.hasObject) return true;
        if (const auto sendDeath = GetNetWorldQueries().sendObjectDeath) {
            sendDeath(static_cast<int32_t>(id), -1);
        }
        return false;
    }
    if (!entry.inUse) {
        SendUnknownObject(static_cast<int32_t>(id), 1);
        return false;
    }
    // An entry in use but without an object gives false and sends nothing.
    return entry.hasObject;
}

int SideRunningObjectId(int64_t id) {
    NetObjectIdEntry entry;
    // The recorded owner goes first; the id's block is a fallback, and -1 means the id lies
    // outside the registry.
    if (FindObjectId(id, entry) && entry.inUse && entry.hasObject) return entry.owner;
    // The side whose block of ids holds it.
    return id >= 0 && id < NetObjectIdCount ? static_cast<int>(id / NetIdsPerSide) : -1;
}

namespace {

// Whether the machine in `senderSlot` runs the side: its player's machine, or the host for the
// neutral and the computer sides. `notHost` is the refusal of a non-host for a side of the host.
NetRefusal SenderRunsSide(const NetGameHooks& hooks, int side, int senderSlot, bool fromHost,
                          NetRefusal notHost) {
    // Tested before the hooks are asked, so they receive only sides 0 to 5. It also refuses the -1
    // that stands for an unreadable side.
    if (side < 0 || side > NeutralSideIndex) return NetRefusal::NotAllowed;
    if (RunsSide(hooks, side)) return fromHost ? NetRefusal::None : notHost;
    const bool runner = hooks.playerIndexOfSide && hooks.playerIndexOfSide(side) == senderSlot;
    return runner ? NetRefusal::None : NetRefusal::NotAllowed;
}

}  // namespace

NetRefusal CheckNetSender(const NetCodeInfo& info, int senderSlot, const uint8_t* payload,
                          size_t size) {
    MessagesState& state = GetMessagesState();
    NetSession* session = state.session.get();
    const int hostSlot = session ? session->GetHostSlot() : 0;
    const bool fromHost = senderSlot == hostSlot;
    // Worked out once for the branches below: a refusal for not being host is softened when the
    // sender would be the next host.
    const NetRefusal notHost = session != nullptr && !session->IsOffline() && senderSlot >= 0 &&
                                       NextHostSlot(*session) == senderSlot
                                   ? NetRefusal::SenderNextHost
                                   : NetRefusal::NotAllowed;
    switch (info.authority) {
        case NetAuthority::Anyone:
            return NetRefusal::None;
        case NetAuthority::Unset:
        case NetAuthority::Refused:
            return NetRefusal::NotAllowed;
        case NetAuthority::Checked:
            // A code marked as checked but lacking its check function is refused, not let through.
            return info.senderCheck != nullptr &&
                           info.senderCheck(senderSlot, hostSlot, payload, size)
                       ? NetRefusal::None
                       : NetRefusal::NotAllowed;
        case NetAuthority::HostOnly:
            return fromHost ? NetRefusal::None : notHost;
        case NetAuthority::RequestOrHost:
            if (fromHost) return NetRefusal::None;
            // A payload that is not a request is the host's own form of the message, so others are
            // refused as for a host-only code.
            if (info.isRequest == nullptr || !info.isRequest(payload, size)) return notHost;
            if (info.sideReader == nullptr) return NetRefusal::None;
            {
                // A request acts for a side: only that side's machine asks for it.
                const int side = info.sideReader(payload, size);
                if (side == NetAnySide) return NetRefusal::None;
                return SenderRunsSide(state.hooks, side, senderSlot, fromHost, notHost);
            }
        case NetAuthority::SideRunner:
        case NetAuthority::SideRunnerOrHost: {
            if (info.authority == NetAuthority::SideRunnerOrHost && fromHost) {
                return NetRefusal::None;
            }
            // Remains -1 when the payload is too short to hold the side, and SenderRunsSide then
            // refuses it.
            int side = -1;
            if (info.sideReader != nullptr) {
                side = info.sideReader(payload, size);
            } else if (static_cast<size_t>(info.sideOffset) + 2 <= size) {
                // Read as signed, so 0xFFFF becomes -1 and is refused.
                side = static_cast<int16_t>(tess::bytes::LoadU16(payload + info.sideOffset));
            }
            return SenderRunsSide(state.hooks, side, senderSlot, fromHost, notHost);
        }
    }
    return NetRefusal::NotAllowed;
}

// True when a message would be refused now but its sender is the next host, so it may become valid
// once the host changes. Malformed or unknown messages give false.
bool MustWaitForHostChange(const uint8_t* message, size_t length, int senderSlot) {
    if (length < NetHeaderSize) return false;
    const int16_t code = GetNetHeaderCode(message);
    if (code == NetCodeBatch) {
        // A batch waits when one of its entries would.
        const size_t count = tess::bytes::LoadU16(message + NetHeaderSize);
        size_t offset = NetBatchHeaderSize;
        for (size_t i = 0; i < count && offset + 2 <= length; ++i) {
            const size_t entry = tess::bytes::LoadU16(message + offset);
            // The loop condition keeps offset + 2 within length, so this subtraction cannot wrap.
            // An entry claiming more than what is left ends the search.
            if (entry > length - offset - 2) return false;
            // An entry is a whole message with its own header and may be a batch itself; the
            // recursion ends because each entry is shorter than the batch around it.
            if (MustWaitForHostChange(message + offset + 2, entry, senderSlot)) return true;
            offset += 2 + entry;
        }
        return false;
    }
    if (code >= 0 && code <= NetCodeLastTransport) return false;
    const NetCodeInfo* info = FindNetCodeInfo(code);
    if (info == nullptr) return false;
    const uint8_t* payload = message + NetHeaderSize;
    const size_t size = length - NetHeaderSize;
    // The size is tested first, since the sender checks and side readers look into the payload.
    if (!IsNetPayloadSizeAllowed(*info, size)) return false;
    return CheckNetSender(*info, senderSlot, payload, size) == NetRefusal::SenderNextHost;
}

namespace {

// Null for a side outside the table, which the callers treat as nothing paid.
int16_t* Paid(int side) {
    auto& paid = GetMessagesState().paid;
    return side >= 0 && side < static_cast<int>(std::size(paid)) ? paid[side] : nullptr;
}

}  // namespace

void NoteSidePayment(int side, const int16_t taken[4]) {
    if (int16_t* paid = Paid(side)) {
        // Overwrites the earlier note instead of adding to it, and stores negative amounts as 0.
        for (int k = 0; k < 4; ++k) paid[k] = std::max<int16_t>(taken[k], 0);
    }
}

bool TakeSidePayment(int side, int crystal) {
    int16_t* paid = Paid(side);
    // Crystal is entry 2 of the four. Success clears all four entries, so one payment cannot be
    // used twice; a failure leaves the note as it was.
    if (paid == nullptr || paid[2] < crystal) return false;
    std::fill(paid, paid + 4, int16_t{0});
    return true;
}

bool DrawSidePayment(int side, int resource, int amount) {
    int16_t* paid = Paid(side);
    // A negative amount is refused because subtracting it would raise the note.
    if (paid == nullptr || resource < 0 || resource > 3 || amount < 0 || paid[resource] < amount) {
        return false;
    }
    // Takes just this amount, unlike TakeSidePayment: from a note of 500, drawing 200 leaves 300
    // for later draws.
    paid[resource] = static_cast<int16_t>(paid[resource] - amount);
    return true;
}

void ForgetSidePayments() {
    for (auto& side : GetMessagesState().paid) std::fill(std::begin(side), std::end(side), 0);
}
