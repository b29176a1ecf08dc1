/*
 * Keeps one connection for each lobby server and steers requests to them by server id. A server
 * must first have a record, usually from AddGroup; a request to a recorded server without a
 * connection waits in pending_ while the router is asked for the address. ConnectLobbyServer then
 * connects and logs in, and OnLobbyServerLogin sends what waited. A record's state is 1 once the
 * address is asked for, 2 after login, and 0 again after a failure or disconnect. Failures and
 * losses reach the game through inbox_, read by ReceiveLobbyMessage, while PollLobbyServers must
 * be called regularly to clear broken and idle connections.
 */
#include "lobby/modules/lobby_server_list.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "lobby/elements/message_types.h"
#include "lobby/transport/stopwatch.h"

namespace {

constexpr std::uint8_t ServerListLobbyMessageType = 209;
constexpr std::int32_t ServerListStatusFailure = 39;

// The buffer needs length + 1 bytes, because the terminator comes after up to length characters:
// with length 4, "abcdef" is stored as "abcd" and a zero at index 4. Null text gives an empty
// string.
void ServerListCopyCut(char* buffer, std::size_t length, const char* text) {
    const std::size_t kept = text != nullptr ? strnlen(text, length) : 0;
    if (kept > 0) std::memcpy(buffer, text, kept);
    buffer[kept] = '\0';
}

}  // namespace

// ---- CConnectionList ----

bool CConnectionList::Connect(const char* address, std::uint16_t port, std::uint8_t moduleLow,
                              std::uint32_t keepAlive, std::uint32_t id, std::uint32_t extra) {
    // Ids must be unique, as lookups and Disconnect stop at the first match.
    if (FindConnection(id) != nullptr) return false;
    CConnection* connection = new CConnection();
    if (connection == nullptr) return false;
    if (!connection->Connect(address, port, moduleLow, keepAlive, id, extra)) {
        delete connection;
        return false;
    }
    // Keeps the list in ascending id order, which FindConnection relies on: with 3, 7 and 9
    // present, 8 goes in before 9.
    auto position = connections_.Begin();
    while (position != connections_.End() && (*position)->Identifier() < id) ++position;
    return connections_.InsertBefore(position, connection);
}

bool CConnectionList::Disconnect(std::uint32_t id) {
    for (auto position = connections_.Begin(); position != connections_.End(); ++position) {
        if ((*position)->Identifier() == id) {
            // Returns at once, since the loop must not step on from a removed position.
            connections_.DeleteAt(position);
            return true;
        }
    }
    return false;
}

CConnection* CConnectionList::FindConnection(std::uint32_t id) const {
    for (CConnection* connection : connections_) {
        // The ascending order allows an early stop: a search for 5 in 3, 7, 9 ends at 7.
        if (connection->Identifier() > id) break;
        if (connection->Identifier() == id) return connection;
    }
    return nullptr;
}

// Zero stands for "none broken", so connection ids have to be non-zero.
std::uint32_t CConnectionList::FindBrokenConnection() {
    for (CConnection* connection : connections_) {
        if (!connection->IsConnected()) return connection->Identifier();
    }
    return 0;
}

bool CConnectionList::SendTo(std::uint32_t id, std::uint8_t type, std::uint8_t moduleLow,
                             const clDataList& list) {
    CConnection* connection = FindConnection(id);
    return connection != nullptr && connection->Send(type, moduleLow, list);
}

// Stops at the first failed send, so on false the connections before it already have the message
// and those after it do not.
bool CConnectionList::SendToAll(std::uint8_t type, std::uint8_t moduleLow, const clDataList& list) {
    for (CConnection* connection : connections_) {
        if (!connection->Send(type, moduleLow, list)) return false;
    }
    return true;
}

// Takes at most one message from each connection per call, then hands out the oldest one
// collected. The rest wait in current_ for later calls, so one busy connection does not shut out
// the others.
QueuedMessage* CConnectionList::ReceiveAny() {
    for (CConnection* connection : connections_) {
        if (QueuedMessage* message = connection->Receive()) current_.Append(message);
    }
    return current_.DetachFront();
}

// ---- CLobbySrvConnectionList ----

CLobbySrvConnectionList::CLobbySrvConnectionList(CConnection* router, const char* playerName,
                                                 const char* firstAddress,
                                                 const char* secondAddress)
    : router_(router) {
    // The texts are copied because each later server login sends them again, long after the
    // caller's strings may be gone.
    ServerListCopyCut(playerName_, LobbyPlayerNameLength, playerName);
    ServerListCopyCut(firstAddress_, LobbyAddressTextLength, firstAddress);
    ServerListCopyCut(secondAddress_, LobbyAddressTextLength, secondAddress);
}

// Builds a local message of the form [39, [subType, [error, groupId]]] and queues it for the game.
// A refused join of group 5 gives [39, [23, [error, 5]]]. The inbox takes over the entry only if
// the whole body could be built.
void CLobbySrvConnectionList::AnswerFailure(std::uint32_t groupId, std::uint32_t serverId,
                                            std::int32_t subType, std::int32_t error) {
    LobbyListEntry* entry = new LobbyListEntry(groupId, serverId, LobbyServerModule);
    if (entry == nullptr) return;
    clDataList results;
    clDataList answered;
    if (results.AddInt(error) && results.AddInt(static_cast<std::int32_t>(groupId)) &&
        answered.AddInt(subType) && answered.AddList(results) &&
        entry->body.AddInt(ServerListStatusFailure) && entry->body.AddList(answered)) {
        inbox_.Append(entry);
    } else {
        delete entry;
    }
}

void CLobbySrvConnectionList::AddNotice(std::uint32_t serverId, std::uint16_t subType,
                                        const clDataList& arguments) {
    // The entry's own group id is 0; a notice about a group carries the id in its arguments.
    LobbyListEntry* entry = new LobbyListEntry(0, serverId, LobbyServerModule);
    if (entry == nullptr) return;
    if (entry->body.AddInt(subType) && entry->body.AddList(arguments)) {
        inbox_.Append(entry);
    } else {
        delete entry;
    }
}

bool CLobbySrvConnectionList::AskRouterForAddress(LobbyServerRecord& record) {
    if (router_ == nullptr) return false;
    clDataList arguments;
    clDataList body;
    if (!arguments.AddInt(static_cast<std::int32_t>(record.serverId)) ||
        !body.AddInt(LobbySubServerJoin) || !body.AddList(arguments)) {
        return false;
    }
    if (!router_->Send(ServerListLobbyMessageType, LobbyRouterModule, body)) return false;
    // Set only after the question has gone out. If sending fails, the state stays 0 and the next
    // request for this server asks again.
    record.state = 1;
    return true;
}

// Sends at once over an existing connection, or holds the request until the server's login. True
// covers sent, held and refused for too many held requests; an unknown server gives false. Both of
// these refusals also queue a failure answer.
bool CLobbySrvConnectionList::SendToLobbyServer(std::uint32_t groupId, std::uint32_t serverId,
                                                std::uint16_t subType, std::uint8_t moduleLow,
                                                const clDataList& arguments) {
    LobbyServerRecord* record = Record(serverId);
    if (record == nullptr) {
        // Every refusal is kept, so that the game hears of each request that failed.
        AnswerFailure(groupId, serverId, subType, LobbyErrorUnknownServer);
        return false;
    }
    clDataList body;
    if (!body.AddInt(subType) || !body.AddList(arguments)) return false;
    if (FindConnection(serverId) != nullptr) {
        // Restarts the idle time, so a server without groups is not dropped by the next poll while
        // a request such as a join is still under way.
        if (record->groups.empty()) record->idleSince = 0;
        return SendTo(serverId, ServerListLobbyMessageType, moduleLow, body);
    }
    std::size_t held = 0;
    // Counts only this server's entries, so a slow server cannot use up the room of the others.
    for (const LobbyListEntry* entry : pending_) held += entry->serverId == serverId ? 1 : 0;
    if (held >= LobbyPendingLimitPerServer) {
        AnswerFailure(groupId, serverId, subType, LobbyErrorNoConnection);
        return true;
    }
    // Only state 0 asks, so three requests held in a row lead to one question to the router, not
    // three.
    if (record->state == 0) AskRouterForAddress(*record);
    LobbyListEntry* entry = new LobbyListEntry(groupId, serverId, moduleLow);
    if (entry == nullptr) return false;
    entry->body.TakeAllFrom(body);
    return pending_.Append(entry);
}

// Reaches only the connections that exist now; nothing is held in pending_ for servers that
// connect later.
bool CLobbySrvConnectionList::SendToAllLobbyServers(std::uint16_t subType, std::uint8_t moduleLow,
                                                    const clDataList& arguments) {
    clDataList body;
    if (!body.AddInt(subType) || !body.AddList(arguments)) return false;
    return SendToAll(ServerListLobbyMessageType, moduleLow, body);
}

QueuedMessage* CLobbySrvConnectionList::ReceiveLobbyMessage() {
    // Local answers and notices come before network messages, one per call, and the connections
    // are not read while any remain.
    if (LobbyListEntry* entry = inbox_.DetachFront()) {
        // Other answers for the same group stay: each tells of a request of its own.
        QueuedMessage* message =
            QueuedMessage::CreateTaking(entry->type, entry->body, entry->serverId);
        delete entry;
        return message;
    }
    return ReceiveAny();
}

bool CLobbySrvConnectionList::PollLobbyServers() {
    // Each pass depends on DropLobbyServer taking the broken connection out of the list; otherwise
    // the same id would be found forever. Doing this first puts the loss notices in the inbox
    // before the check for emptiness below.
    for (std::uint32_t broken = FindBrokenConnection(); broken != 0;
         broken = FindBrokenConnection()) {
        DropLobbyServer(broken);
    }
    const std::int64_t now = LobbyCalendarSeconds();
    if (servers_.Count() == 0 && inbox_.IsEmpty()) {
        // Zero means the clock is not running. If the first empty poll comes at second 100, polls
        // return true until more than LobbyGiveUpSeconds have passed since 100; a known server or
        // an unread inbox entry resets the clock.
        if (giveUpStart_ == 0) giveUpStart_ = now;
        return now - giveUpStart_ <= LobbyGiveUpSeconds;
    }
    giveUpStart_ = 0;
    for (auto position = servers_.Begin(); position != servers_.End(); ++position) {
        LobbyServerRecord* record = position->second;
        if (record->state != 2 || !record->groups.empty()) continue;
        if (record->idleSince == 0) record->idleSince = now;
        // Only the connection is closed. The record stays in servers_, so the iteration can go on,
        // and a later request makes the router be asked again.
        if (now - record->idleSince > LobbyServerIdleSeconds)
            DisconnectLobbyServer(record->serverId);
    }
    return true;
}

void CLobbySrvConnectionList::AddGroup(std::uint32_t groupId, std::uint32_t serverId) {
    LobbyServerRecord* record = Record(serverId);
    if (record == nullptr) {
        record = new LobbyServerRecord(serverId);
        if (record == nullptr || !servers_.Insert(serverId, record)) return;
    }
    try {
        // A group is stored once per server, so the single erase in RemoveGroup is enough to
        // remove it.
        if (std::find(record->groups.begin(), record->groups.end(), groupId) ==
            record->groups.end()) {
            record->groups.push_back(groupId);
        }
    } catch (const std::bad_alloc&) {
    }
}

// The record remains even when its last group goes; from then on PollLobbyServers can count the
// server as idle. False means the server or the group was not known.
bool CLobbySrvConnectionList::RemoveGroup(std::uint32_t groupId, std::uint32_t serverId) {
    LobbyServerRecord* record = Record(serverId);
    if (record == nullptr) return false;
    auto found = std::find(record->groups.begin(), record->groups.end(), groupId);
    if (found == record->groups.end()) return false;
    record->groups.erase(found);
    return true;
}

bool CLobbySrvConnectionList::ConnectLobbyServer(std::uint32_t serverId, const char* address,
                                                 std::uint16_t port) {
    LobbyServerRecord* record = Record(serverId);
    if (record == nullptr) {
        record = new LobbyServerRecord(serverId);
        if (record == nullptr || !servers_.Insert(serverId, record)) return false;
    }
    ServerListCopyCut(record->address, LobbyAddressTextLength, address);
    record->port = port;
    // The address is stored in any case, but a connection is opened only while the router's answer
    // is awaited, and never a second one for the same server.
    if (FindConnection(serverId) != nullptr || record->state != 1) return false;
    // The server id doubles as the connection id, which lets FindConnection and SendTo work with
    // server ids.
    if (!Connect(record->address, port, LobbyServerModule, LobbyServerKeepAliveSeconds, serverId,
                 0)) {
        // Back to 0 so that the next request asks the router afresh; those already waiting are
        // answered as failed.
        record->state = 0;
        FailPendingRequests(serverId, LobbyErrorNoConnection);
        return false;
    }
    clDataList login;
    if (!login.AddString(playerName_) || !login.AddInt(1) || !login.AddString(firstAddress_) ||
        !login.AddString(secondAddress_) ||
        !SendTo(serverId, LobbyServerLoginType, LobbyServerModule, login)) {
        record->state = 0;
        FailPendingRequests(serverId, LobbyErrorLoginNotSent);
        return false;
    }
    // True means the login was sent, not accepted. The state stays 1 and pending_ is kept until
    // OnLobbyServerLogin.
    return true;
}

void CLobbySrvConnectionList::OnLobbyServerLogin(std::uint32_t serverId) {
    LobbyServerRecord* record = Record(serverId);
    if (record == nullptr) return;
    // Goes front to back, so held requests leave in the order they were made. DeleteAt returns the
    // next position, so only entries of other servers are stepped over.
    for (auto position = pending_.Begin(); position != pending_.End();) {
        LobbyListEntry* entry = *position;
        if (entry->serverId != serverId) {
            ++position;
            continue;
        }
        SendTo(serverId, entry->type, entry->moduleLow, entry->body);
        position = pending_.DeleteAt(position);
    }
    record->state = 2;
}

void CLobbySrvConnectionList::FailPendingRequests(std::uint32_t serverId, std::int32_t error) {
    LobbyServerRecord* record = Record(serverId);
    if (record == nullptr) return;
    record->state = 0;
    for (auto position = pending_.Begin(); position != pending_.End();) {
        LobbyListEntry* entry = *position;
        if (entry->serverId != serverId) {
            ++position;
            continue;
        }
        std::int32_t subType = 0;
        // The held body begins with the sub-type, put there by SendToLobbyServer; reading it back
        // lets the answer name the request that failed.
        entry->body.ReadInt32(0, subType);
        AnswerFailure(entry->groupId, serverId, subType, error);
        position = pending_.DeleteAt(position);
    }
}

// Tells the game what was lost before the record goes. For server 3 with groups 5 and 6, the
// notices carry [5, 3], [6, 3] and, only if the login had succeeded, [3].
void CLobbySrvConnectionList::DropLobbyServer(std::uint32_t serverId) {
    if (LobbyServerRecord* record = Record(serverId)) {
        for (const std::uint32_t groupId : record->groups) {
            clDataList arguments;
            if (arguments.AddInt(static_cast<std::int32_t>(groupId)) &&
                arguments.AddInt(static_cast<std::int32_t>(serverId))) {
                AddNotice(serverId, LobbySubGroupRemove, arguments);
            }
        }
        record->groups.clear();
        if (record->state == 2) {
            clDataList arguments;
            if (arguments.AddInt(static_cast<std::int32_t>(serverId))) {
                AddNotice(serverId, LobbySubServerLost, arguments);
            }
        }
    }
    // Comes after the check for state 2 above, because it resets the state to 0. Deleting the
    // record then makes the server unknown, and requests to it are refused until it is recorded
    // again.
    DisconnectLobbyServer(serverId);
    servers_.DeleteKey(serverId);
}

// Keeps the record and its groups, unlike DropLobbyServer. With idleSince cleared, the next
// connection gets a full idle period.
void CLobbySrvConnectionList::DisconnectLobbyServer(std::uint32_t serverId) {
    if (LobbyServerRecord* record = Record(serverId)) {
        record->state = 0;
        record->idleSince = 0;
    }
    Disconnect(serverId);
}
