// The pumps: each checks the client's connections, reads what has arrived within its read budget
// and files it into the queue of the module that handles it, then hands queued answers to the
// module's handlers within its dispatch budget. Both budgets are checked once per message, so one
// message may overrun them.
#include <cstdio>

#include "lobby/client/lobby_client.h"
#include "lobby/transport/stopwatch.h"

namespace {

// The two answer types. Their body names the request they answer, so the routing looks there
// before it chooses a queue.
constexpr std::uint8_t TypeSuccess = 38;
constexpr std::uint8_t TypeFailure = 39;
constexpr std::uint8_t TypePing = 59;
constexpr std::uint8_t TypeJoinArena = 82;
constexpr std::uint8_t TypeLoginArena = 104;
constexpr std::uint8_t TypeArenaNew = 141;
constexpr std::uint8_t TypeArenaRemoved = 144;
constexpr std::uint8_t TypeProxyMessage = 204;
constexpr std::uint8_t TypeLobbyMessage = 209;

// The sub-types that trigger a module call as soon as the message is queued: 3 and 19 when they
// come over the router, 210 when it comes from a lobby server. Other sub-types just wait in the
// queue.
constexpr std::uint16_t LobbySubTypeServerJoin = 3;
constexpr std::uint16_t LobbySubTypeServerRemoved = 19;
constexpr std::uint16_t LobbySubTypeServerLogin = 210;
constexpr std::uint16_t ProxySubTypeLocate = 1;
constexpr std::uint16_t ProxySubTypeJoin = 2;

// Persistent dispatch codes.
constexpr std::uint16_t PersistentCodeModuleLogin = 77;
constexpr std::uint16_t PersistentCodeJoinWaitModule = 93;
constexpr std::uint16_t PersistentCodeLogin = 102;
// These codes are a number space of their own, matched only in PersistentEngine. 200 here has
// nothing to do with the router type 200 in IsFriendsType.
constexpr std::uint16_t PersistentCodeNoProxy = 200;
constexpr std::uint16_t PersistentCodeProxyLost = 201;
constexpr std::uint16_t PersistentCodeRead = 1025;
constexpr std::uint16_t PersistentCodeWrite = 1026;

bool IsStatus(std::uint8_t type) {
    return type == TypeSuccess || type == TypeFailure;
}

// Shares no number with IsLoginType or with the cases of RouteRouterMessage, so the order of those
// tests does not matter. A type added here is deleted on arrival, even when another module would
// want it.
bool IsFriendsType(std::uint8_t type) {
    switch (type) {
        case 8:
        case 74:
        case 75:
        case 76:
        case 78:
        case 79:
        case 80:
        case 81:
        case 85:
        case 87:
        case 88:
        case 90:
        case 91:
        case 101:
        case 133:
        case 152:
        case 200:
            return true;
        default:
            return false;
    }
}

bool IsLoginType(std::uint8_t type) {
    switch (type) {
        case 1:
        case 19:
        case 77:
        case 93:
        case 98:
        case 102:
        case 181:
            return true;
        default:
            return false;
    }
}

// Types queued for the session module when an arena server sends them. 38, 39 and 59 are left out
// because RouteArenaMessage treats them separately.
bool IsArenaSessionType(std::uint8_t type) {
    switch (type) {
        case 17:
        case 26:
        case 27:
        case 28:
        case 31:
        case 33:
        case 34:
        case 40:
        case 48:
        case 51:
        case 60:
        case 94:
        case 99:
        case 142:
        case 143:
        case 145:
        case 147:
        case 148:
        case 166:
        case 169:
        case 182:
        case 183:
        case 202:
        case 205:
        case 211:
        case 212:
            return true;
        default:
            return false;
    }
}

}  // namespace

// ---- connection checks and reading ----

void LobbyClient::CheckModuleConnections() {
    // The flag is cleared on the first detection, so one loss is reported to the login module
    // once, however often the pumps call this.
    if (routerConnected_ && (routerConnection_ == nullptr || !routerConnection_->IsConnected())) {
        // Everything that used the connection lets go of it before the game hears of the loss, so
        // that a login started from the callback gets a fresh connection.
        routerConnected_ = false;
        DropRouterConnection();
        login_->ConnectionLost();
    }
    if (sessionActive_ && !session_->IsRunning()) {
        session_->ArenasFailed();
        sessionActive_ = false;
    }
    // lobbyActive_ stays set here: losing the servers does not end the module at once, because
    // LobbyEngine first grants them a waiting time.
    if (lobbyActive_ && (!lobby_->ServersConnected() || lobby_->ServerListFailed())) {
        lobby_->CheckLostServers();
    }
}

// The mask is compared as a whole value, so one call reads from a single source, until that source
// is empty, inactive or out of budget. Each message read is owned by the routing function it goes
// to, which must queue or delete it.
void LobbyClient::PumpNetwork(std::uint32_t mask, std::uint32_t readBudget) {
    StartStopwatch();
    for (;;) {
        // Only a time above the budget stops the loop, so a budget of 0 still reads messages
        // during the first millisecond. The dispatch loops compare with >= and hand out nothing
        // for 0.
        if (ElapsedMs() > readBudget) return;
        QueuedMessage* message = nullptr;
        switch (mask) {
            case PumpMaskRouter:
                if (!routerConnected_ || routerConnection_ == nullptr) return;
                message = routerConnection_->Receive();
                if (message == nullptr) return;
                RouteRouterMessage(message);
                break;
            case PumpMaskArenas:
                if (!sessionActive_) return;
                message = session_->ReceiveArenaMessage();
                if (message == nullptr) return;
                RouteArenaMessage(message);
                break;
            case PumpMaskLobbyServers:
                if (!lobbyActive_) return;
                message = lobby_->ReceiveLobbyMessage();
                if (message == nullptr) return;
                RouteLobbyServerMessage(message);
                break;
            case PumpMaskProxy:
                if (!persistentActive_) return;
                message = persistent_->TakeNotice();
                if (message == nullptr) return;
                RouteProxyMessage(message);
                break;
            default:
                return;
        }
    }
}

// ---- routing ----

void LobbyClient::RouteRouterMessage(QueuedMessage* message) {
    if (message == nullptr) return;
    const std::uint8_t type = message->Type();
    // An answer is routed by the request it answers: a type 39 message answering request 77 counts
    // as 77 and lands in the login queue, next to plain messages of type 77.
    const std::uint8_t routingType = IsStatus(type) ? GetAnsweredType(message->Body()) : type;

    if (IsLoginType(routingType)) {
        loginQueue_->Append(message);
        return;
    }
    if (IsFriendsType(routingType)) {
        // Nothing ever reads the friends queue, so keeping friend traffic would only let it grow
        // for as long as the client lives.
        delete message;
        return;
    }
    switch (routingType) {
        case TypeJoinArena:
        case 94:
        case 143:
        case 145:
        case TypeArenaNew:
        case TypeArenaRemoved:
            // With the module inactive, the break leads to the delete at the end of the function,
            // so its queue does not fill up while nobody empties it. The lobby and proxy cases do
            // the same.
            if (!sessionActive_) break;
            // Queue first, then notify: the session module reads the answer from this queue. From
            // here on the code uses only routingType, since the message now belongs to the queue.
            sessionQueue_.Append(message);
            if (routingType == TypeJoinArena) session_->OnJoinArenaAnswer();
            if (routingType == TypeArenaNew) session_->OnArenaNew();
            if (routingType == TypeArenaRemoved) session_->OnArenaRemoved();
            return;
        case TypeLobbyMessage: {
            if (!lobbyActive_) break;
            // Read before Append, because afterwards the queue owns the message and the handler
            // called below may already have taken and freed it.
            const std::uint16_t subType = GetMessageSubType(message->Body());
            lobbyQueue_.Append(message);
            if (subType == LobbySubTypeServerJoin) lobby_->OnLobbyServerJoinAnswer();
            if (subType == LobbySubTypeServerRemoved) lobby_->OnLobbyServerRemoved();
            return;
        }
        case TypeProxyMessage: {
            if (!persistentActive_) break;
            const std::uint16_t subType = GetMessageSubType(message->Body());
            persistentQueue_.Append(message);
            if (subType == ProxySubTypeLocate) persistent_->OnLocateAnswer();
            if (subType == ProxySubTypeJoin) persistent_->OnJoinAnswer();
            return;
        }
        default:
            break;
    }
    // Reached by unknown types and by the cases whose module is not active.
    delete message;
}

void LobbyClient::RouteArenaMessage(QueuedMessage* message) {
    if (message == nullptr) return;
    const std::uint8_t type = message->Type();
    if (IsArenaSessionType(type)) {
        sessionQueue_.Append(message);
    } else if (IsStatus(type) && GetAnsweredType(message->Body()) == TypeLoginArena) {
        // Of the status answers from an arena, only those to the arena login (104) are kept;
        // others fall through to the delete.
        sessionQueue_.Append(message);
        session_->OnLoginArenaAnswer();
    } else if (type == TypePing) {
        sessionQueue_.Append(message);
        session_->AnswerPing();
    } else {
        delete message;
    }
}

void LobbyClient::RouteLobbyServerMessage(QueuedMessage* message) {
    if (message == nullptr) return;
    const std::uint16_t subType = GetMessageSubType(message->Body());
    // No type filter here: whatever the lobby servers send is queued, and LobbyEngine discards
    // what has no handler.
    lobbyQueue_.Append(message);
    if (subType == LobbySubTypeServerLogin) lobby_->OnLobbyServerLoginAnswer();
}

void LobbyClient::RouteProxyMessage(QueuedMessage* message) {
    PostPersistentMessage(message);
}

// Takes ownership of the message. The proxy answers built at the end of this file enter the queue
// here too, without passing PumpNetwork.
void LobbyClient::PostPersistentMessage(QueuedMessage* message) {
    if (message != nullptr) persistentQueue_.Append(message);
}

// ---- pumps ----

bool LobbyClient::LoginEngine(std::uint32_t readBudget, std::uint32_t dispatchBudget) {
    CheckModuleConnections();
    if (!routerConnected_) return false;
    PumpNetwork(PumpMaskRouter, readBudget);
    // Restarted after reading, so a slow network read does not eat into the dispatch budget.
    StartStopwatch();
    if (ElapsedMs() >= dispatchBudget) return true;
    for (;;) {
        const std::uint16_t type = loginQueue_->PeekType();
        if (type == 0) return true;
        if (!login_->HandleAnswer(type)) {
            // Nobody handles it: drop it and let the next poll go on.
            delete loginQueue_->TakeFirstOfType(type);
            return true;
        }
        if (ElapsedMs() >= dispatchBudget) return true;
    }
}

bool LobbyClient::LobbyEngine(std::uint32_t readBudget, std::uint32_t dispatchBudget) {
    CheckModuleConnections();
    if (!lobbyActive_) return false;
    PumpNetwork(PumpMaskLobbyServers, readBudget);
    StartStopwatch();
    // While no server is connected nothing is dispatched and queued messages stay put. The call
    // answers true until the wait has run out.
    if (!lobby_->ServersConnected()) {
        const std::int64_t now = LobbyCalendarSeconds();
        // 0 means no wait is running. A wait begun at second 1000 ends at the first poll later
        // than 1000 + LobbyServerWaitSeconds; a poll at exactly that second still waits.
        if (lobbyWaitStart_ == 0) lobbyWaitStart_ = now;
        if (now - lobbyWaitStart_ > LobbyServerWaitSeconds) {
            lobbyActive_ = false;
            lobbyWaitStart_ = 0;
            lobby_->Disconnect();
            return false;
        }
        return true;
    }
    // The servers are back (or never left): a later loss gets its full wait.
    lobbyWaitStart_ = 0;
    while (ElapsedMs() < dispatchBudget) {
        const std::uint16_t code = lobbyQueue_.PeekType();
        if (code == 0) break;
        // An unhandled message has to leave the queue, or PeekType would return the same code
        // until the budget ran out.
        if (!lobby_->Dispatch(code)) delete lobbyQueue_.TakeFirstOfType(code);
    }
    return true;
}

bool LobbyClient::PersistentEngine(std::uint32_t readBudget, std::uint32_t dispatchBudget) {
    // Runs before the active check, so the proxy connection is served even while the module is
    // inactive. PumpNetwork below gets the full read budget again, so reading may take about twice
    // readBudget in one call.
    persistent_->PollProxy(readBudget);
    CheckModuleConnections();
    if (!persistentActive_) return false;
    PumpNetwork(PumpMaskProxy, readBudget);
    StartStopwatch();
    if (ElapsedMs() >= dispatchBudget) return true;
    for (;;) {
        const std::uint16_t code = persistentQueue_.PeekType();
        if (code == 0) break;
        switch (code) {
            case PersistentCodeModuleLogin:
                persistent_->OnModuleLogin();
                break;
            case PersistentCodeJoinWaitModule:
            case PersistentCodeLogin:
                persistent_->TakeReply(code);
                break;
            case PersistentCodeNoProxy:
                persistent_->OnNoProxy();
                break;
            case PersistentCodeProxyLost:
                persistent_->OnProxyLost();
                // Only later calls see the cleared flag and answer false; this one goes on with
                // the queue and answers true.
                persistentActive_ = false;
                break;
            case PersistentCodeRead:
                persistent_->OnReadAnswer();
                break;
            case PersistentCodeWrite:
                persistent_->OnWriteAnswer();
                break;
            default:
                delete persistentQueue_.TakeFirstOfType(code);
                break;
        }
        if (ElapsedMs() >= dispatchBudget) break;
    }
    return true;
}

// ---- proxy replies ----

namespace {

// Appends an unsigned number as a decimal text element.
bool AddUnsigned(clDataList& list, std::uint32_t value) {
    // The largest value, 4294967295, needs 10 digits and the terminator, 11 bytes in all.
    char text[16];
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    return list.AddString(text);
}

// Posts [status text, [code text, results]] as a proxy message from origin 0.
void PostProxyAnswer(std::uint8_t status, std::uint16_t code, const clDataList& results) {
    // Without a current client there is no queue to post to, and the answer is dropped.
    LobbyClient* client = CurrentLobbyClient();
    if (client == nullptr) return;
    // Built from the inside out: status 38 and code 102 give ["38", ["102", results]]. If an
    // element cannot be added, nothing is posted.
    clDataList inner;
    if (!AddUnsigned(inner, code) || !inner.AddList(results)) return;
    clDataList body;
    if (!AddUnsigned(body, status) || !body.AddList(inner)) return;
    client->PostPersistentMessage(QueuedMessage::CreateTaking(TypeProxyMessage, body, 0));
}

void PostHandshakeAnswer(std::uint16_t proxyId, std::uint8_t status, std::uint16_t code,
                         const clDataList& results) {
    if (!IsStatus(status)) return;
    clDataList list;
    // Works on a copy because the caller's list is const. The proxy id goes last, so the answer's
    // own fields keep their positions: ["a"] from proxy 7 becomes ["a", "7"].
    if (!list.CopyFrom(results) || !AddUnsigned(list, proxyId)) return;
    PostProxyAnswer(status, code, list);
}

}  // namespace

// 102 is PersistentCodeLogin, which PersistentEngine passes to TakeReply.
void CProxyHandler::LoginAnswered(std::uint16_t proxyId, std::uint8_t status,
                                  const clDataList& results) {
    PostHandshakeAnswer(proxyId, status, 102, results);
}

// 93 is PersistentCodeJoinWaitModule, which shares the TakeReply path with the login answer.
void CProxyHandler::JoinWaitModuleAnswered(std::uint16_t proxyId, std::uint8_t status,
                                           const clDataList& results) {
    PostHandshakeAnswer(proxyId, status, 93, results);
}

// 77 is PersistentCodeModuleLogin, which ends in OnModuleLogin.
void CProxyHandler::LoginWaitModuleAnswered(std::uint16_t proxyId, std::uint8_t status,
                                            const clDataList& results) {
    PostHandshakeAnswer(proxyId, status, 77, results);
}

// Rewraps a proxy's [status, results] into the envelope of the handshake answers, but appends the
// request number instead of the proxy id, so that an answer can be matched to its request.
void CProxyHandler::ProxyMessage(std::uint16_t /*proxyId*/, std::uint16_t code,
                                 std::uint32_t requestNumber, const clDataList& list) {
    std::int32_t status = 0;
    // Checked at full width before the cast below to 8 bits, where 294 would turn into 38 and pass
    // for a success.
    if (!list.ReadInt32(0, status) || (status != TypeSuccess && status != TypeFailure)) return;
    clDataList results;
    if (!list.ReadList(1, results)) return;
    if (!AddUnsigned(results, requestNumber)) return;
    PostProxyAnswer(static_cast<std::uint8_t>(status), code, results);
}
