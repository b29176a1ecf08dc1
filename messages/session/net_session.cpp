/*
 * Runs a network session on top of the platform session layer: it opens, finds, joins and closes
 * sessions, keeps the table of players and acts on the message codes that change it. Layer events
 * enter through HandleSystemMessage and messages through HandleNetMessage, which handles the
 * transport codes and gives the others to the caller's handler. Player slots are the dense indices
 * 0 to playerCount_ - 1, so a departure renumbers the players behind it. InitNetConnection comes
 * before opening or joining. The reliable queue, the current delivery and the game's hooks are
 * shared through GetMessagesState().
 */
#include "messages/session/net_session.h"

#include <cstring>
#include <string>

#include "messages/game_services.h"
#include "messages/messages_state.h"
#include "messages/online_poll_link.h"
#include "platform/bytes/bytes.h"

namespace ps = platform::session;
using tess::bytes::ByteReader;
using tess::bytes::ByteWriter;

namespace {

constexpr uint32_t SessionFlagsMigrateKeepAlive = ps::SessionMigrateHost | ps::SessionKeepAlive;
// Id, slot and count take 4 bytes each, 12 together, which leaves 32 of the 44 for the name.
constexpr size_t JoinedPayloadSize = 44;

// Clearing the whole array and copying at most size - 1 characters keeps the name terminated and
// its tail zero; a null source gives an empty name.
void CopyName(char (&dest)[NetPlayerNameSize], const char* src) {
    std::memset(dest, 0, sizeof dest);
    if (src) std::strncpy(dest, src, sizeof dest - 1);
}

// A kind that is neither modem nor IPX counts as TCP/IP, which matches the default batch intervals
// in InitNetConnection.
ps::ProviderKind ToProviderKind(uint32_t kind) {
    switch (kind) {
        case NetProviderModem:
            return ps::ProviderKind::Modem;
        case NetProviderIpx:
            return ps::ProviderKind::Ipx;
        default:
            return ps::ProviderKind::TcpIp;
    }
}

}  // namespace

// Starts offline, without players or a local slot. In the lobby branch no layer is made, and
// lobbyLaunched_ makes InitNetConnection, OpenNetSession and JoinNetSession return early.
// CreateNetSession reads lastError_ afterwards to learn whether the layer could be made.
NetSession::NetSession(const ps::SessionGuid& applicationGuid, const ps::SessionOptions& transport)
    : applicationGuid_(applicationGuid), layerOptions_(transport) {
    offline_ = 1;
    playerCount_ = 0;
    localSlot_ = -1;
    lastError_ = NetErrorNone;
    // This program is never started by a lobby, so the session layer is made at once.
    if (ps::QueryLobbyLaunch() == ps::Result::NotLobbied) {
        lastError_ = CreateLayer() ? NetErrorNone : NetErrorNoInterface;
    } else {
        lobbyLaunched_ = 1;
        offline_ = 0;
    }
    providerKind_ = -1;
    hostId_ = 0;
    hostSlot_ = 0;
    ResetBatching();
    GetMessagesState().reliable.ResetReliableQueue();
}

NetSession::~NetSession() {
    if (layer_) layer_->Close();
}

// Without transports no layer is made. layerOwned_ is what later lets ShutdownNetSession free the
// layer.
bool NetSession::CreateLayer() {
    if (!layerOptions_.transports) return false;
    layer_ = std::make_unique<ps::Session>(layerOptions_);
    layerOwned_ = 1;
    return true;
}

// This clears the local name too, so SetLocalPlayerName has to be called after InitNetConnection,
// not before it.
void NetSession::ResetSessionState() {
    for (PlayerTableEntry& e : players_) e = PlayerTableEntry{};
    playerCount_ = 0;
    localSlot_ = -1;
    newPlayersDisabled_ = 0;
    ownId_ = 0;
    hosting_ = 0;
    std::memset(localName_, 0, sizeof localName_);
}

// Returns 0 on all paths; the outcome is in lastError_ and connectionInitialised_. A null record
// means TCP/IP with an empty address.
int NetSession::InitNetConnection(const NetConnectionRecord* record, uint8_t offline) {
    ResetSessionState();
    offline_ = offline;
    if (lobbyLaunched_) return 0;
    GetMessagesState().reliable.ResetReliableQueue();
    if (!layer_ && !CreateLayer()) {
        lastError_ = NetErrorCreateFailed;
        return 0;
    }
    // Offline play stops here: the layer object exists, but no provider is set up on it.
    if (offline_) {
        lastError_ = NetErrorNone;
        connectionInitialised_ = 1;
        return 0;
    }
    const uint32_t kind = record ? record->providerKind : NetProviderTcpIp;
    providerKind_ = static_cast<int32_t>(kind);
    // IPX gets shorter batch intervals than the other providers, and it is the one kind whose
    // address is not passed on below.
    switch (kind) {
        case NetProviderModem:
            SetBatchIntervals(100, 70, 250);
            break;
        case NetProviderIpx:
            SetBatchIntervals(50, 50, 100);
            break;
        default:
            SetBatchIntervals(100, 70, 250);
            break;
    }
    const char* address = record ? record->address.c_str() : "";
    const ps::Result r = layer_->InitializeConnection(ToProviderKind(kind),
                                                      kind == NetProviderIpx ? "" : address, 0);
    switch (r) {
        case ps::Result::Ok:
            lastError_ = NetErrorNone;
            connectionInitialised_ = 1;
            break;
        case ps::Result::AlreadyInitialized:
            lastError_ = NetErrorAlreadyInitialized;
            break;
        case ps::Result::InvalidFlags:
            lastError_ = NetErrorInvalidFlags;
            break;
        case ps::Result::InvalidParams:
            lastError_ = NetErrorInvalidParams;
            break;
        case ps::Result::Unavailable:
            lastError_ = NetErrorUnavailable;
            break;
        default:
            lastError_ = NetErrorUnavailable;
            break;
    }
    return 0;
}

void NetSession::SetLocalPlayerName(const char* name) {
    CopyName(localName_, name);
}

// The slot is not checked here, so it must be a valid index into players_.
void NetSession::CopyLocalNameToSlot(int slot) {
    std::memcpy(players_[slot].name, localName_, sizeof localName_);
}

// Makes this machine the host in slot 0, then feeds itself a NetCodePlayerJoined message so that
// its own arrival fills the table by the same path as any other. Offline the layer is skipped and
// the player id stays 0. A player that cannot be created ends the call before any host state is
// set.
int NetSession::OpenNetSession(const char* sessionName, uint32_t maxPlayers,
                               NetMessageHandler handler) {
    localSlot_ = 0;
    CopyLocalNameToSlot(0);
    if (lobbyLaunched_) return 0;
    uint32_t id = 0;
    if (!offline_ && layer_) {
        ps::SessionDesc desc;
        desc.flags = SessionFlagsMigrateKeepAlive;
        desc.application = applicationGuid_;
        // The reliable layer keeps state for six players; a larger session could not be served.
        desc.maxPlayers = (maxPlayers == 0 || maxPlayers > NetMaxReliableSlots)
                              ? NetMaxReliableSlots
                              : maxPlayers;
        desc.name = sessionName ? sessionName : "";
        ps::Result r;
        // Open answers Connecting while the attempt is under way, so this blocks until it gives
        // another result; the wait round and the poll keep other work going meanwhile.
        while ((r = layer_->Open(desc, ps::OpenCreate | ps::OpenReturnStatus)) ==
               ps::Result::Connecting) {
            NetWaitRound();
            NetSleep(100);
            PollOnlineService(NetTimeNow());
        }
        if (r != ps::Result::Ok) lastError_ = NetErrorOpenFailed;
        if (layer_->CreatePlayer(localName_, id) != ps::Result::Ok) {
            lastError_ = NetErrorCreatePlayer;
            return NetErrorCreatePlayer;
        }
    }
    // The ids must be in place before the join message below: its handler compares the id with
    // ownId_ to find the local slot and to avoid treating this machine as a remote player.
    players_[0].id = id;
    hostId_ = id;
    ownId_ = id;
    hosting_ = 1;
    hostSlot_ = 0;
    // The game sees its own arrival like any other.
    uint8_t joined[NetHeaderSize + JoinedPayloadSize] = {};
    NetMessageHeader h;
    h.code = NetCodePlayerJoined;
    h.sender = 0;
    WriteNetHeader(joined, h);
    ByteWriter w;
    w.U32(id);
    w.Text(localName_, NetPlayerNameSize);
    w.U32(0);
    w.U32(1);
    std::memcpy(joined + NetHeaderSize, w.Buffer().data(), JoinedPayloadSize);
    // The message says slot 0 and count 1, and the handler accepts it only if the slot equals
    // playerCount_ and the count is one more, so the count has to be 0 here.
    playerCount_ = 0;
    {
        // The message gets a delivery of its own, so it is not judged by that of a message being
        // handled further up the call chain; the earlier pointer is restored afterwards.
        const NetDelivery local{};
        const NetDelivery* previous = GetMessagesState().delivery;
        GetMessagesState().delivery = &local;
        HandleNetMessage(joined, sizeof joined, handler);
        GetMessagesState().delivery = previous;
    }
    sessionStarted_ = 1;
    localPlayerCreated_ = 1;
    FetchOwnAddress();
    return 0;
}

// The address stays empty for other providers and when the layer cannot supply it. Clearing first
// and copying one byte less than the size keeps it terminated.
void NetSession::FetchOwnAddress() {
    std::memset(ownAddress_, 0, sizeof ownAddress_);
    if (providerKind_ != static_cast<int32_t>(NetProviderTcpIp) || !layer_) return;
    std::string text;
    if (layer_->GetPlayerAddressText(ownId_, text) == ps::Result::Ok) {
        std::strncpy(ownAddress_, text.c_str(), sizeof ownAddress_ - 1);
    }
}

// Returns -1 on success, and also when offline, lobby-launched or without a layer; failures return
// a NetError code. The local slot is not known yet when this returns: it is set when the
// NetCodePlayerJoined message carrying ownId_ arrives.
int NetSession::JoinNetSession(const ps::SessionGuid& instance) {
    if (offline_ || lobbyLaunched_ || !layer_) return -1;
    ps::SessionDesc desc;
    desc.instance = instance;
    desc.application = applicationGuid_;
    ps::Result r;
    while ((r = layer_->Open(desc, ps::OpenJoin | ps::OpenReturnStatus)) ==
           ps::Result::Connecting) {
        NetWaitRound();
        NetSleep(100);
        PollOnlineService(NetTimeNow());
    }
    switch (r) {
        case ps::Result::Ok:
            break;
        case ps::Result::NoSessions:
            lastError_ = NetErrorNoSessions;
            return NetErrorNoSessions;
        case ps::Result::Timeout:
        case ps::Result::NoNewPlayers:
            lastError_ = NetErrorJoinRefused;
            return NetErrorJoinRefused;
        default:
            lastError_ = NetErrorOpenFailed;
            return NetErrorOpenFailed;
    }
    uint32_t id = 0;
    if (layer_->CreatePlayer(localName_, id) != ps::Result::Ok) {
        lastError_ = NetErrorCreatePlayer;
        return NetErrorCreatePlayer;
    }
    hosting_ = 0;
    ownId_ = id;
    // Slot 0 is assumed for the host, as the NetCodePlayerTable handler does when the table
    // arrives.
    hostSlot_ = 0;
    hostId_ = layer_->GetHostId();
    localPlayerCreated_ = 1;
    sessionStarted_ = 1;
    return -1;
}

bool NetSession::OnSessionFound(const ps::SessionDesc* desc, uint32_t flags, void* context) {
    if ((flags & ps::EnumCallbackTimedOut) || !desc) return false;
    // The context is the list function itself, cast to a pointer by EnumNetSessionsWait; this
    // callback is static and has no session object to ask.
    auto listFunction = reinterpret_cast<SessionListFunction>(context);
    SessionListEntry entry;
    std::strncpy(entry.name, desc->name.c_str(), sizeof entry.name - 1);
    entry.instance = desc->instance;
    entry.currentPlayers = static_cast<uint16_t>(desc->currentPlayers);
    entry.maxPlayers = static_cast<uint16_t>(desc->maxPlayers);
    if (listFunction) listFunction(entry);
    return true;
}

// Blocks until the enumeration gives a result other than Connecting or is stopped. Sessions reach
// listFunction one by one through OnSessionFound; the return value is 0 on success and -1 when
// offline, without a layer or stopped.
int NetSession::EnumNetSessionsWait(SessionListFunction listFunction) {
    if (offline_ || !layer_) return -1;
    stopEnumeration_ = 0;
    listFunction_ = listFunction;
    void* context = reinterpret_cast<void*>(listFunction);
    ps::Result r;
    while ((r = layer_->EnumSessions(applicationGuid_, &NetSession::OnSessionFound, context,
                                     ps::EnumAvailable | ps::EnumAsync | ps::EnumReturnStatus)) ==
           ps::Result::Connecting) {
        NetWaitRound();
        // The flag was cleared on entry, so only a stop asked for during this call counts. Testing
        // it straight after the wait round avoids another sleep before stopping.
        if (stopEnumeration_) {
            StopSessionEnumeration(listFunction);
            return -1;
        }
        NetSleep(500);
        PollOnlineService(NetTimeNow());
    }
    if (r == ps::Result::Ok) {
        lastError_ = NetErrorNone;
        return 0;
    }
    if (r == ps::Result::InvalidParams) {
        lastError_ = NetErrorInvalidParams;
        return NetErrorInvalidParams;
    }
    lastError_ = NetErrorCreatePlayer;
    return NetErrorCreatePlayer;
}

// Ends with no layer at all, so calls that need one return early until InitNetConnection makes a
// new one.
void NetSession::StopSessionEnumeration(SessionListFunction listFunction) {
    if (!layer_) return;
    CloseNetSession();
    layer_->EnumSessions(applicationGuid_, &NetSession::OnSessionFound,
                         reinterpret_cast<void*>(listFunction), ps::EnumStopAsync);
    layer_.reset();
    layerOwned_ = 0;
}

int NetSession::ConnectFromLobby(LobbyLaunchRecord* out, NetMessageHandler, uint32_t) {
    // Cleared before the first return, so the caller gets an empty record on both paths.
    if (out) *out = LobbyLaunchRecord{};
    if (offline_) return -1;
    // No lobby can start this program: its connection settings never exist.
    lastError_ = NetErrorLobbySettings;
    return NetErrorLobbySettings;
}

// When offline, not hosting or without a layer, only the local flag is set. The host changes the
// session itself, and there the flag is set only once the layer has accepted the change.
int NetSession::DisableNewPlayers() {
    if (offline_ || !hosting_ || !layer_) {
        newPlayersDisabled_ = 1;
        return 0;
    }
    ps::SessionDesc desc;
    // The current description is read first and one flag added, so that writing it back keeps its
    // other fields.
    ps::Result r = layer_->GetSessionDesc(desc);
    if (r == ps::Result::Ok) {
        desc.flags |= ps::SessionNewPlayersDisabled;
        r = layer_->SetSessionDesc(desc);
    }
    if (r == ps::Result::Ok) {
        newPlayersDisabled_ = 1;
    } else {
        lastError_ = (r == ps::Result::AccessDenied) ? NetErrorInvalidFlags : NetErrorNoInterface;
    }
    return 0;
}

// The 64-bit result keeps -1 apart from all 32-bit ids, including 0xFFFFFFFF.
int64_t NetSession::GetPlayerIdBySlot(int slot) {
    if (slot < 0 || slot > playerCount_ - 1) {
        lastError_ = NetErrorBadSlot;
        return -1;
    }
    return players_[slot].id;
}

// Unlike FindSlotOfPlayerId, this records NetErrorUnknownId when the id is not in the table.
int NetSession::GetSlotOfPlayerId(uint32_t id) {
    const int slot = playerCount_ < 1 ? -1 : FindSlotOfPlayerId(id);
    if (slot < 0) lastError_ = NetErrorUnknownId;
    return slot;
}

int NetSession::FindSlotOfPlayerId(uint32_t id) const {
    for (int i = 0; i < playerCount_ && i < NetMaxPlayers; ++i) {
        if (players_[i].id == id) return i;
    }
    return -1;
}

// Empties the send queue by cancelling what waits in it, not by waiting for it to be sent. It ends
// when the queue is empty or cannot be queried, and after 2000 rounds at the latest, so closing
// cannot hang here.
void NetSession::Drain() {
    if (!layer_) return;
    for (int round = 0; round < 2000; ++round) {
        uint32_t count = 0;
        if (layer_->GetSendQueue(count) != ps::Result::Ok || count == 0) break;
        layer_->CancelMessages();
        NetSleep(1);
        // Polls in rounds 9, 19, 29 and so on, once in ten.
        if (round % 10 == 9) PollOnlineService(NetTimeNow());
        NetWaitRound();
    }
}

// Having no layer counts as closed, so CloseNetSessionQuick succeeds without one.
bool NetSession::CloseLayer() {
    return !layer_ || layer_->Close() == ps::Result::Ok;
}

// The layer object and the player table are kept; the next InitNetConnection clears the table
// through ResetSessionState.
int NetSession::CloseNetSession() {
    if (connectionInitialised_ && layer_) {
        Drain();
        NetSleep(1000);
        CloseLayer();
        NetSleep(100);
    }
    connectionInitialised_ = 0;
    offline_ = 0;
    localPlayerCreated_ = 0;
    newPlayersDisabled_ = 0;
    return 0;
}

// Returns -1 on success, which the transport handlers test before they tell the game. If the layer
// fails to close, the session's fields stay as they were and NetErrorCloseFailed is returned.
int NetSession::CloseNetSessionQuick() {
    Drain();
    NetSleep(200);
    const bool closed = CloseLayer();
    NetSleep(100);
    if (!closed) return NetErrorCloseFailed;
    connectionInitialised_ = 0;
    playerCount_ = 0;
    localSlot_ = -1;
    newPlayersDisabled_ = 0;
    lastError_ = NetErrorNone;
    offline_ = 0;
    return -1;
}

// Goes further than the two closing calls: it also frees the layer and empties the shared reliable
// queue.
void NetSession::ShutdownNetSession() {
    if (connectionInitialised_) {
        Drain();
        NetSleep(200);
        CloseLayer();
        NetSleep(100);
    }
    if (layerOwned_) {
        layer_.reset();
        layerOwned_ = 0;
    }
    GetMessagesState().reliable.ResetReliableQueue();
}

// Batched sends go out before receiving starts. The handler is stored in the reliable queue
// because HandleSystemMessage, which has no handler parameter, fetches it from there. Returns -1
// when offline.
int NetSession::PumpNetMessages(NetMessageHandler handler) {
    if (offline_) return -1;
    FlushSendBatches();
    if (layer_) {
        ReliableQueue& q = GetMessagesState().reliable;
        q.SetHandler(handler);
        q.ReceiveNetMessages(*this);
    }
    return 0;
}

// Tries again only while the layer answers Busy, with no pause between tries. With tries = 3 and
// the answers Busy, Ok, it sends twice and stops. Any other failure also ends the loop, and the
// caller is not told.
void NetSession::SendDatagram(uint32_t to, const uint8_t* data, size_t length, int tries) {
    if (!layer_ || !localPlayerCreated_) return;
    for (int i = 0; i < tries; ++i) {
        if (layer_->Send(ownId_, to, 0, data, length) != ps::Result::Busy) return;
    }
}

// --- system messages and host changes ---

void NetSession::HandleSystemMessage(const ps::ReceivedMessage& msg) {
    switch (msg.kind) {
        case ps::MessageKind::PlayerCreated: {
            if (newPlayersDisabled_ && hosting_) {
                SendNetMessage(msg.playerId, NetCodeRefused, nullptr, 0, DispatchNetMessage, true,
                               true, true);
                return;
            }
            // Only the host introduces a newcomer; the other machines learn of it from the host's
            // NetCodePlayerJoined.
            if (!hosting_) return;
            // The layer's count must be exactly one above the table's: with 2 players known it
            // must say 3. Otherwise the slot given to the newcomer below would not fit the
            // session.
            if (static_cast<int64_t>(msg.currentPlayers) != playerCount_ + 1) {
                lastError_ = NetErrorJoinedMismatch;
                return;
            }
            // The table is written before the newcomer is in it. With 2 players present it says
            // count 2, and the join message says slot 2, count 3; a receiver that has taken the
            // table then finds that the join fits. Sent the other way round, the join would be
            // refused as a mismatch.
            ByteWriter table;
            for (const PlayerTableEntry& e : players_) {
                table.U32(e.id);
                table.Text(e.name, NetPlayerNameSize);
            }
            table.U32(static_cast<uint32_t>(playerCount_));
            ByteWriter joined;
            joined.U32(msg.playerId);
            joined.Text(msg.playerName, NetPlayerNameSize);
            joined.U32(static_cast<uint32_t>(playerCount_));
            joined.U32(static_cast<uint32_t>(playerCount_ + 1));
            // The queue has no handler until one is set, for example by PumpNetMessages, so the
            // general dispatcher stands in.
            NetMessageHandler handler = GetMessagesState().reliable.Handler();
            if (!handler) handler = DispatchNetMessage;
            SendNetMessage(1, NetCodePlayerTable, table.Buffer().data(), table.Size(), handler,
                           false, false, true);
            SendNetMessage(1, NetCodePlayerJoined, joined.Buffer().data(), joined.Size(), handler,
                           false, false, true);
            SendNetMessage(msg.playerId, NetCodePlayerTable, table.Buffer().data(), table.Size(),
                           handler, false, false, false);
            SendNetMessage(0, NetCodePlayerJoined, joined.Buffer().data(), joined.Size(), handler,
                           true, true, false);
            // Tells the newcomer how far the host's numbering has come; its NetCodeSequenceBase
            // case passes the value to SyncSequenceBase for the sender's slot.
            ByteWriter base;
            base.U32(GetMessagesState().reliable.LastSentSequence());
            SendNetMessage(msg.playerId, NetCodeSequenceBase, base.Buffer().data(), base.Size(),
                           handler, true, true, true);
            return;
        }
        case ps::MessageKind::PlayerDestroyed:
            OnPlayerDestroyed(msg.playerId);
            return;
        case ps::MessageKind::BecameHost:
            BecomeHost();
            return;
        default:
            return;
    }
}

// Removes the player, picks a new host if needed and tells the game. An id that is not in the
// table does nothing, so a second notice about the same player, such as one from the layer after
// TreatPlayerAsGone, has no effect.
void NetSession::OnPlayerDestroyed(uint32_t id) {
    const int slot = FindSlotOfPlayerId(id);
    bool becomeHost = false;
    char name[NetPlayerNameSize] = {};
    if (slot >= 0) {
        // The name is saved first because the shift below overwrites this row, and the hook still
        // needs it.
        std::memcpy(name, players_[slot].name, sizeof name);
        // With A, B, C, D in the table and B gone, C and D move to slots 1 and 2 and the old last
        // row is cleared.
        for (int i = slot; i < playerCount_ - 1; ++i) players_[i] = players_[i + 1];
        players_[playerCount_ - 1] = PlayerTableEntry{};
        --playerCount_;
        if (slot <= localSlot_) --localSlot_;
        if (slot == hostSlot_) {
            // The player with the lowest id takes over, on every machine alike.
            int best = -1;
            // The choice needs no message because it depends only on the ids in the table: with
            // 40, 12 and 31 left, slot 1 becomes the host.
            for (int i = 0; i < playerCount_; ++i) {
                if (best < 0 || players_[i].id < players_[best].id) best = i;
            }
            if (best >= 0) {
                hostSlot_ = best;
                hostId_ = players_[best].id;
                if (best == localSlot_ && !hosting_) becomeHost = true;
            }
        } else if (slot < hostSlot_) {
            // The host stood behind the departed player and has moved down one row with the shift.
            --hostSlot_;
        }
        // The hook gets the slot the player had before the shift, while the table already shows
        // the new numbering.
        GetMessagesState().hooks.onPlayerLeft(slot, name);
    }
    // Left until after the hook, so the game handles the departure before it hears that this
    // machine is the host.
    if (becomeHost) BecomeHost();
}

// Both the choice in OnPlayerDestroyed and the layer's BecameHost message can lead here. The first
// test keeps the second of them from running the migration hook again.
void NetSession::BecomeHost() {
    if (hosting_) return;
    hosting_ = 1;
    if (localSlot_ >= 0) {
        hostSlot_ = localSlot_;
        hostId_ = ownId_;
    }
    GetMessagesState().hooks.onHostMigrated();
}

// Drops a player without waiting for the layer's notice; an unknown id and the local player are
// ignored. The queue's slot must go before OnPlayerDestroyed shifts the table, since afterwards
// the same number belongs to the next player. What is still pending is then sent again to suit the
// new numbering.
void NetSession::TreatPlayerAsGone(uint32_t id) {
    const int slot = FindSlotOfPlayerId(id);
    if (slot < 0 || slot == localSlot_) return;
    ReliableQueue& q = GetMessagesState().reliable;
    q.RemovePlayerSlot(*this, slot);
    OnPlayerDestroyed(id);
    q.ResendAllPending(*this);
}

// --- transport codes ---

bool NetSession::HandleNetMessage(const uint8_t* message, size_t length,
                                  NetMessageHandler handler) {
    // A message too short for a header is dropped, yet the result is still true, as on the other
    // paths.
    if (length < NetHeaderSize) return true;
    const NetMessageHeader header = ReadNetHeader(message);
    // Codes from 0 to NetCodeLastTransport belong to the session; negative and higher ones go to
    // the handler unchanged.
    if (header.code < 0 || header.code > NetCodeLastTransport) {
        if (handler) handler(message, length);
        return true;
    }
    HandleTransportCode(header, message, length, handler);
    return true;
}

void NetSession::HandleTransportCode(const NetMessageHeader& header, const uint8_t* message,
                                     size_t length, NetMessageHandler handler) {
    MessagesState& state = GetMessagesState();
    // No current delivery means the message was posted on this machine. Such messages skip the
    // length and sender checks below and count as sent from the local slot.
    const NetDelivery* delivery = state.delivery;
    const bool remote = delivery && delivery->fromNetwork;
    const int sender = remote ? delivery->senderSlot : localSlot_;
    const uint8_t* payload = message + NetHeaderSize;
    const size_t size = length - NetHeaderSize;

    if (remote) {
        bool sizeOk;
        // A host change is either empty or carries a 4-byte slot, and a batch varies in length, so
        // neither fits the fixed size per code used for the rest.
        if (header.code == NetCodeHostChanged) {
            sizeOk = size == 0 || size == 4;
        } else if (header.code == NetCodeBatch) {
            sizeOk = size >= 2;
        } else {
            const int expected = TransportPayloadSize(header.code);
            // A negative expected size marks a code with no valid length; it must be tested before
            // the cast, which would turn it into a huge number.
            sizeOk = expected >= 0 && size == static_cast<size_t>(expected);
        }
        if (!sizeOk) {
            CountDroppedNetMessage(&NetDropCounters::malformed, header.code, sender,
                                   "wrong length for its code");
            return;
        }
        // Changes of the session's membership come from the host alone.
        const bool sessionControl =
            header.code != NetCodeSequenceBase && header.code != NetCodeBatch;
        // Sequence bases and batches are exempt because other players send them too, as the
        // NetCodePlayerJoined case below does.
        if (sessionControl && sender != hostSlot_) {
            CountDroppedNetMessage(&NetDropCounters::notAllowed, header.code, sender,
                                   "session control from a player that is not the host");
            return;
        }
    }

    ByteReader r(payload, size, "message " + std::to_string(header.code));
    switch (header.code) {
        case NetCodePlayerJoined: {
            const uint32_t id = r.U32("id");
            const std::string name = r.Text(NetPlayerNameSize, "name");
            const uint32_t slot = r.U32("slot");
            const uint32_t newCount = r.U32("count");
            // The newcomer must continue the table exactly. With 2 players, slot 2 and count 3
            // pass; a repeat of the same message then finds 3 players and is refused. The upper
            // limit keeps the slot within the reliable queue's range.
            if (!r.Ok() || slot != static_cast<uint32_t>(playerCount_) ||
                newCount != static_cast<uint32_t>(playerCount_ + 1) ||
                newCount > static_cast<uint32_t>(NetMaxReliableSlots)) {
                lastError_ = NetErrorJoinedMismatch;
                return;
            }
            players_[slot].id = id;
            CopyName(players_[slot].name, name.c_str());
            playerCount_ = static_cast<int32_t>(newCount);
            // This is where a joining machine learns its own slot. For another player the queue is
            // set to expect that sender's messages from the start.
            if (id == ownId_) {
                localSlot_ = static_cast<int32_t>(slot);
            } else {
                state.reliable.ExpectFromStart(static_cast<int>(slot));
            }
            // Each machine already in the session gives the newcomer its own sequence number; the
            // host has done so in HandleSystemMessage.
            if (id != ownId_ && !hosting_) {
                ByteWriter base;
                base.U32(state.reliable.LastSentSequence());
                SendNetMessage(id, NetCodeSequenceBase, base.Buffer().data(), base.Size(), handler,
                               true, true, true);
            }
            if (handler) handler(message, length);
            return;
        }
        case NetCodePlayerLeft: {
            // On the host the table is changed by OnPlayerDestroyed, so the message is only passed
            // on; removing the row here as well would take out a second player.
            if (hosting_) {
                if (handler) handler(message, length);
                return;
            }
            const uint32_t slot = r.U32("slot");
            const uint32_t id = r.U32("id");
            const uint32_t newCount = r.U32("count");
            // With 4 players the message must say 3 and name a slot below 4. A count of 0xFFFFFFFF
            // wraps to 0 and could match only an empty table, where no slot passes the second
            // test.
            if (!r.Ok() || newCount + 1 != static_cast<uint32_t>(playerCount_) ||
                slot >= static_cast<uint32_t>(playerCount_)) {
                lastError_ = NetErrorLeftMismatch;
                return;
            }
            // The row goes only if it still holds the departed id, so a different player who now
            // has that slot is not removed.
            if (players_[slot].id == id) {
                for (int i = static_cast<int>(slot); i < playerCount_ - 1; ++i) {
                    players_[i] = players_[i + 1];
                }
                players_[playerCount_ - 1] = PlayerTableEntry{};
                if (localSlot_ > static_cast<int32_t>(slot)) --localSlot_;
                --playerCount_;
            }
            if (handler) handler(message, length);
            return;
        }
        case NetCodeRefused:
            if (hosting_) return;
            // The session is closed before the game hears of the refusal, and the game is not told
            // if closing failed.
            if (CloseNetSessionQuick() == -1 && handler) handler(message, length);
            return;
        case NetCodePlayerTable: {
            if (hosting_) return;
            // Read into a local table first, so a message that fails the checks below leaves
            // players_ as it was.
            PlayerTableEntry table[NetMaxPlayers];
            for (PlayerTableEntry& e : table) {
                e.id = r.U32("id");
                CopyName(e.name, r.Text(NetPlayerNameSize, "name").c_str());
            }
            const uint32_t count = r.U32("count");
            if (!r.Ok() || count == 0 || count > static_cast<uint32_t>(NetMaxReliableSlots)) {
                CountDroppedNetMessage(&NetDropCounters::malformed, header.code, sender,
                                       "player count out of range");
                return;
            }
            for (int i = 0; i < NetMaxPlayers; ++i) players_[i] = table[i];
            playerCount_ = static_cast<int32_t>(count);
            // A received table puts the host in slot 0; later departures and migrations move
            // hostSlot_ from there.
            hostId_ = players_[0].id;
            hostSlot_ = 0;
            if (handler) handler(message, length);
            return;
        }
        case NetCodeSessionClosing:
            if (hosting_) return;
            if (CloseNetSessionQuick() == -1 && handler) handler(message, length);
            return;
        case NetCodeSessionClosed:
            // Unlike the closing code above, this one also closes the session on the host, but
            // there the handler is not called.
            if (CloseNetSessionQuick() == -1 && !hosting_ && handler) handler(message, length);
            return;
        case NetCodeHostChanged: {
            // While the game setup is open the message is passed on even on the host, so this test
            // has to come before the hosting_ one.
            if (state.hooks.isGameSetupOpen()) {
                if (handler) handler(message, length);
                return;
            }
            if (hosting_) return;
            if (!state.hooks.isGameInProgress()) {
                if (handler) handler(message, length);
                return;
            }
            if (size == 4) {
                const uint32_t slot = r.U32("slot");
                if (slot >= static_cast<uint32_t>(playerCount_)) {
                    CountDroppedNetMessage(&NetDropCounters::malformed, header.code, sender,
                                           "host slot out of range");
                    return;
                }
                players_[0] = players_[slot];
            }
            if (handler) handler(message, length);
            return;
        }
        case NetCodeSequenceBase: {
            const uint32_t value = r.U32("sequence");
            // The sender is -1 until the local slot is known, and it indexes the queue's
            // per-player state, so it is checked even for local messages.
            if (sender >= 0 && sender < NetMaxReliableSlots) {
                state.reliable.SyncSequenceBase(sender, value);
            }
            return;
        }
        case NetCodeBatch:
            UnpackBatch(message, length, handler);
            return;
        case 2:
        case 4:
        case 10:
        case 11:
        case 12:
            // These codes are refused from the network but still reach the handler when posted on
            // this machine.
            if (remote) {
                CountDroppedNetMessage(&NetDropCounters::malformed, header.code, sender,
                                       "transport code not in use");
                return;
            }
            if (handler) handler(message, length);
            return;
        default:
            return;
    }
}

// --- the program's session ---

bool CreateNetSession(const ps::SessionGuid& applicationGuid, const ps::SessionOptions& transport) {
    MessagesState& state = GetMessagesState();
    // The old session is destroyed before the new one is built: its destructor closes its layer,
    // and the new constructor resets the reliable queue they share. On a false result the new
    // session object still exists, with the reason in its last error.
    state.session.reset();
    state.session = std::make_unique<NetSession>(applicationGuid, transport);
    return state.session->GetNetLastError() == NetErrorNone;
}

// The destructor closes the layer without draining its send queue; ShutdownNetSession does that
// when it is called first.
void FreeNetSession() {
    GetMessagesState().session.reset();
}

// Having no session gives -1, the same answer as an offline one.
int PumpNetMessages(NetMessageHandler handler) {
    NetSession* session = GetNetSession();
    return session ? session->PumpNetMessages(handler) : -1;
}

// Kept in the shared state and not in the session, so it can be set before a session exists.
void SetNetBatchingEnabled(bool enabled) {
    GetMessagesState().batchingEnabled = enabled ? 1 : 0;
}
