/*
 * Plays an online service on loopback sockets for the tests, with one background thread that
 * accepts connections, cuts the received bytes into frames and answers each according to the
 * listener the client came in through. Tests set up accounts, lobby servers, groups and the proxy,
 * then call Start(), which opens the listeners and launches the thread. From then on a test acts
 * through queues and flags that the thread picks up on its next pass, and looks at the outcome
 * through copies of the logs. logMutex_ covers accounts, logs and stored records, outboxMutex_
 * covers what waits to be sent or dropped, and the connections belong to the service thread, so
 * they have no lock.
 */
#include "tests/lobby/fake_service.h"

#include <algorithm>
#include <chrono>

#include "lobby/elements/message_class.h"
#include "lobby/elements/message_framing.h"
#include "lobby/elements/typed_element.h"

namespace lobbytest {

namespace ps = platform::sockets;

namespace {

// The first two are used in two ways: as the message type in SendStatus() and as the number 38 or
// 39 inside the body of a lobby or proxy reply, where the message type stays that of the request.
constexpr std::uint8_t TypeSuccess = 38;
constexpr std::uint8_t TypeFailure = 39;
constexpr std::uint8_t TypeStillAlive = 58;
constexpr std::uint8_t TypeLoginWaitModule = 77;
constexpr std::uint8_t TypeJoinWaitModule = 93;
constexpr std::uint8_t TypePlayerInfo = 19;
constexpr std::uint8_t TypeNewUser = 1;
constexpr std::uint8_t TypeModifyUser = 98;
constexpr std::uint8_t TypeLogin = 102;
constexpr std::uint8_t TypeLobby = 209;
constexpr std::uint8_t TypeProxyMessage = 204;
constexpr std::uint8_t TypeLobbyServerLogin = 210;

// Flattens a request into one line of text for the log, calling itself for nested lists. Of a
// binary element just the size is kept, so a list of the text ab, four bytes and a list holding x
// becomes [ab,b4,[x]]. An element of another type leaves its place empty between the commas, and
// an empty list gives [].
std::string RenderList(const clDataList& list) {
    std::string text = "[";
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
        if (i > 0) text += ",";
        const clData* element = list.ElementAt(i);
        if (element->Type() == DataTypeStr) {
            text += static_cast<const clDataStr*>(element)->Text();
        } else if (element->Type() == DataTypeBin) {
            text += "b" + std::to_string(static_cast<const clDataBin*>(element)->Size());
        } else if (element->Type() == DataTypeList) {
            text += RenderList(*static_cast<const clDataList*>(element));
        }
    }
    return text + "]";
}

// (status, (subType, results))
clDataList Reply(bool success, int subType, const clDataList& results) {
    clDataList answered;
    answered.AddInt(subType);
    answered.AddList(results);
    clDataList body;
    // The outcome is part of the body here because success and failure leave under the same
    // message type. Reply(true, 3, results) gives (38, (3, results)), and an empty results list is
    // still added, so the inner list has two elements either way.
    body.AddInt(success ? 38 : 39);
    body.AddList(answered);
    return body;
}

// Unlike Reply() there is no status in front: the body has the same (number, list) shape in which
// the lobby requests are read.
clDataList Notice(int subType, const clDataList& arguments) {
    clDataList body;
    body.AddInt(subType);
    body.AddList(arguments);
    return body;
}

// A room or lobby record (kind 1) of 20 elements.
clDataList RoomRecord(std::uint32_t groupId, std::uint32_t serverId, const std::string& name) {
    clDataList record;
    record.AddInt(1);
    record.AddString(name.c_str());
    record.AddInt(static_cast<std::int32_t>(groupId));
    record.AddInt(static_cast<std::int32_t>(serverId));
    record.AddInt(0);
    record.AddInt(0);
    record.AddInt(2);
    record.AddString("VTQ2");
    record.AddString("b");
    record.AddString("c");
    const std::uint8_t settings[6] = {1, 0, 8, 0, 0, 0};
    record.AddBinary(settings, 6);
    // Eleven elements are in place by now; these five numbers and the four texts after them bring
    // the record to its 20.
    for (int i = 0; i < 5; ++i) record.AddInt(i);
    for (const char* text : {"d", "e", "f", "g"}) record.AddString(text);
    return record;
}

// A product lobby's record (kind 0) of 14 elements: its game id, no data, ranking kind 0 and a
// limit of 200 players.
clDataList LobbyRecord(const FakeLobbyGroup& group, std::int32_t players = 0) {
    clDataList record;
    record.AddInt(0);
    record.AddString(group.name.c_str());
    record.AddInt(static_cast<std::int32_t>(group.groupId));
    record.AddInt(static_cast<std::int32_t>(group.serverId));
    record.AddInt(0);
    record.AddInt(0);
    record.AddInt(0);
    record.AddString(group.gameId.c_str());
    record.AddString("b");
    record.AddString("c");
    record.AddBinary(nullptr, 0);
    record.AddInt(0);
    // The limit is taken from the group's own playerLimit. The player count behind it stays 0 when
    // lobbies are announced after the router's lobby login, and is the current number of members
    // when LobbyInformation() builds the record.
    record.AddInt(group.playerLimit);
    record.AddInt(players);
    return record;
}

// Binds to port 0, so the system picks a free port, and reads the chosen one back; tests running
// side by side therefore don't compete for a fixed number. The listener has to be non-blocking
// because AcceptFrom() accepts until nothing is waiting. The port is written on success alone, and
// a socket that fails at a later step is closed before returning.
ps::SocketHandle OpenListener(std::uint16_t& port) {
    int error = 0;
    std::uint32_t loopback = 0;
    ps::ParseIpv4("127.0.0.1", loopback);
    ps::SocketHandle listener = ps::CreateTcpSocket(error);
    ps::Endpoint bound;
    if (listener == ps::InvalidSocket ||
        !ps::BindSocket(listener, ps::Endpoint{loopback, 0}, error) ||
        !ps::ListenSocket(listener, 8, error) || !ps::SetNonBlocking(listener, true, error) ||
        !ps::GetLocalEndpoint(listener, bound, error)) {
        if (listener != ps::InvalidSocket) ps::CloseSocket(listener, error);
        return ps::InvalidSocket;
    }
    port = bound.port;
    return listener;
}

// Some answers carry a number as four raw bytes, lowest first, where others use AddInt(). The
// value 5000, which is 0x1388, becomes 88 13 00 00.
void AddLittleEndian32(clDataList& list, std::uint32_t value) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    list.AddBinary(bytes, 4);
}

}  // namespace

FakeOnlineService::FakeOnlineService() = default;

// The thread has to be joined before the members go away: it works on them, and destroying a
// std::thread that is still joinable ends the process. Calling Stop() earlier does no harm, since
// a second call finds nothing left to join or close.
FakeOnlineService::~FakeOnlineService() {
    Stop();
}

// Takes no lock, while the service thread looks accounts up, so accounts are to be added before
// Start(). Adding a name again replaces the earlier account.
void FakeOnlineService::AddAccount(const std::string& name, const FakeAccount& account) {
    accounts_[name] = account;
}

// Opens the listeners before the thread exists, so the port numbers are final when this returns
// true and the thread meets a fixed set of lobby servers. After a failure the listeners opened so
// far stay open until Stop().
bool FakeOnlineService::Start() {
    routerListener_ = OpenListener(routerPort_);
    waitListener_ = OpenListener(waitPort_);
    if (routerListener_ == ps::InvalidSocket || waitListener_ == ps::InvalidSocket) return false;
    for (auto& [id, server] : lobbyServers_) {
        server.listener = OpenListener(server.port);
        if (server.listener == ps::InvalidSocket) return false;
    }
    // A proxy id of 0 means that AddProxy() set up no proxy. Both proxy listeners then stay
    // invalid, which Run() checks before accepting on them.
    if (proxyId_ != 0) {
        proxyListener_ = OpenListener(proxyPort_);
        proxyWaitListener_ = OpenListener(proxyWaitPort_);
        if (proxyListener_ == ps::InvalidSocket || proxyWaitListener_ == ps::InvalidSocket)
            return false;
    }
    thread_ = std::thread([this] { Run(); });
    return true;
}

void FakeOnlineService::Stop() {
    // The order matters: the thread leaves its loop on this flag, and once it is joined nobody
    // else uses the connections and listeners, so they can be closed without a lock.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ClosePeers();
    int error = 0;
    if (routerListener_ != ps::InvalidSocket) ps::CloseSocket(routerListener_, error);
    if (waitListener_ != ps::InvalidSocket) ps::CloseSocket(waitListener_, error);
    // Marking the handles invalid keeps a repeated Stop(), such as the one from the destructor,
    // from closing the same socket twice.
    routerListener_ = waitListener_ = ps::InvalidSocket;
    for (auto& [id, server] : lobbyServers_) {
        if (server.listener != ps::InvalidSocket) ps::CloseSocket(server.listener, error);
        server.listener = ps::InvalidSocket;
    }
    for (ps::SocketHandle* listener : {&proxyListener_, &proxyWaitListener_}) {
        if (*listener != ps::InvalidSocket) ps::CloseSocket(*listener, error);
        *listener = ps::InvalidSocket;
    }
}

// Asks the service thread to close the connections and waits until it has cleared the flag, so a
// test can go on knowing that the links are gone. The two-second limit ends the wait if the thread
// isn't running; the caller isn't told which of the two happened.
void FakeOnlineService::DropConnections() {
    dropRequested_ = true;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (dropRequested_ && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Returns a copy, since the service thread may add to the log at the same moment. Keep-alives
// don't appear in it: Serve() answers and counts them separately.
std::vector<std::uint8_t> FakeOnlineService::ReceivedTypes() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return receivedTypes_;
}

// Encodes the message once and queues the given number of copies for the router clients. The
// sending is left to SendPending() on the service thread, so the calling thread doesn't touch a
// socket. The encoded frame comes from the allocator pair and has to go back through
// ExtAlloc::Free().
void FakeOnlineService::SendToRouterClients(std::uint8_t type, const clDataList& body, int repeat) {
    clRNMessage* message = clRNMessage::Create(type, 0, 4, 1, &body);
    if (message == nullptr) return;
    std::uint32_t size = 0;
    std::uint8_t* frame = EncodeServiceMessage(*message, size);
    delete message;
    if (frame == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(outboxMutex_);
        for (int i = 0; i < repeat; ++i)
            routerOutbox_.insert(routerOutbox_.end(), frame, frame + size);
    }
    ExtAlloc::Free(frame);
}

namespace {

// A send may take just part of the bytes, so the rest is offered again from where the last one
// stopped. A full socket is given up to five seconds to drain; on a timeout or another failure the
// remaining bytes are given up, and the peer stays listed until Serve() finds its link closed or
// failed.
void SendAll(ps::SocketHandle socket, const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ps::IoResult io = ps::SendBytes(socket, bytes.data() + sent, bytes.size() - sent);
        if (io.status == ps::IoStatus::Done) {
            sent += io.count;
            continue;
        }
        int error = 0;
        if (io.status != ps::IoStatus::WouldBlock ||
            ps::WaitWritable(socket, 5000, error) != ps::WaitStatus::Ready) {
            return;
        }
    }
}

}  // namespace

// Delivers what other threads have queued, first for each lobby server and then for the router. A
// queue goes in full to each client connected to that server at this moment, and waits untouched
// while there is none. A client that connects later doesn't get what has already gone out.
void FakeOnlineService::SendPending() {
    for (auto& [id, server] : lobbyServers_) {
        std::vector<std::uint8_t> bytes;
        bool anyPeer = false;
        for (const Peer& peer : peers_)
            anyPeer = anyPeer || (peer.role == Role::LobbyServer && peer.serverId == id);
        if (!anyPeer) continue;
        {
            std::lock_guard<std::mutex> lock(outboxMutex_);
            // Swapping empties the queue within a short lock. The sending happens after the lock
            // is released, so a slow client doesn't hold up a test that wants to queue the next
            // notice.
            bytes.swap(serverOutbox_[id]);
        }
        for (Peer& peer : peers_) {
            if (peer.role == Role::LobbyServer && peer.serverId == id) SendAll(peer.socket, bytes);
        }
    }
    bool anyRouterPeer = false;
    for (const Peer& peer : peers_) anyRouterPeer = anyRouterPeer || peer.role == Role::Router;
    if (!anyRouterPeer) return;  // kept until a client connects
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard<std::mutex> lock(outboxMutex_);
        bytes.swap(routerOutbox_);
    }
    if (bytes.empty()) return;
    for (Peer& peer : peers_) {
        if (peer.role != Role::Router) continue;
        // Progress is counted per client, since each gets the whole buffer. Giving up on one
        // leaves this inner loop alone, and the remaining clients are still served.
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ps::IoResult io =
                ps::SendBytes(peer.socket, bytes.data() + sent, bytes.size() - sent);
            if (io.status == ps::IoStatus::Done) {
                sent += io.count;
                continue;
            }
            int error = 0;
            if (io.status != ps::IoStatus::WouldBlock ||
                ps::WaitWritable(peer.socket, 5000, error) != ps::WaitStatus::Ready) {
                break;
            }
        }
    }
}

// Creates the server's entry if it is new. This has to come before Start(), which opens a listener
// for each entry; the thread walks the map without a lock. A refuseLogin other than 0 is the error
// number sent back for logins on that server.
void FakeOnlineService::AddLobbyServer(std::uint32_t serverId, std::int32_t refuseLogin) {
    lobbyServers_[serverId].refuseLogin = refuseLogin;
}

// Lobbies are announced in the order in which they were added here. Like the other set-up calls
// this takes no lock and belongs before Start().
void FakeOnlineService::AddLobbyGroup(const FakeLobbyGroup& group) {
    lobbyGroups_.push_back(group);
}

// Makes the router name a different port from the one the server listens on, so that a test can
// send the client to the wrong place. With 0 the real port is announced.
void FakeOnlineService::SetAnnouncedPort(std::uint32_t serverId, std::uint16_t port) {
    lobbyServers_[serverId].announcedPort = port;
}

// A request is logged once its body could be read and before it is handled, so numbers that get no
// answer are listed too.
std::vector<int> FakeOnlineService::RouterLobbySubTypes() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return routerLobbySubTypes_;
}

// Lobby server logins are in this log as well, with the login's message type in the place of the
// request number.
std::vector<FakeLobbyRequest> FakeOnlineService::LobbyRequests() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return lobbyRequests_;
}

// This just tells the router clients that the server is gone. Its listener and its open
// connections stay as they are; DropLobbyServerLinks() is what cuts the connections.
void FakeOnlineService::RemoveLobbyServer(std::uint32_t serverId) {
    clDataList arguments;
    arguments.AddInt(static_cast<std::int32_t>(serverId));
    SendToRouterClients(TypeLobby, Notice(19, arguments));
}

// Leaves the request for the next pass of Run() and returns without waiting, unlike
// DropConnections(). The listener stays open, so clients can connect again.
void FakeOnlineService::DropLobbyServerLinks(std::uint32_t serverId) {
    std::lock_guard<std::mutex> lock(outboxMutex_);
    dropServers_.insert(serverId);
}

// Queues a notice for the clients of one lobby server. SendPending() goes through the servers made
// known by AddLobbyServer() and SetAnnouncedPort(), so a notice for another id stays in its queue.
void FakeOnlineService::NoticeFromLobbyServer(std::uint32_t serverId, int subType,
                                              const clDataList& arguments) {
    clDataList body = Notice(subType, arguments);
    clRNMessage* message = clRNMessage::Create(TypeLobby, 0, 4, 2, &body);
    std::uint32_t size = 0;
    std::uint8_t* frame = EncodeServiceMessage(*message, size);
    delete message;
    if (frame == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(outboxMutex_);
        auto& outbox = serverOutbox_[serverId];
        outbox.insert(outbox.end(), frame, frame + size);
    }
    ExtAlloc::Free(frame);
}

void FakeOnlineService::SendLobby(Peer& peer, const clDataList& body) {
    Send(peer, TypeLobby, body);
}

void FakeOnlineService::AnswerRouterLobby(Peer& peer, const clDataList& body) {
    std::int32_t subType = 0;
    clDataList arguments;
    // A body that isn't a number followed by a list is dropped without a log entry or an answer.
    if (!body.ReadInt32(0, subType) || !body.ReadList(1, arguments)) return;
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        routerLobbySubTypes_.push_back(subType);
    }
    if (subType == 21) {  // LB_LOBBYLOGIN: answered, then the lobbies are announced
        SendLobby(peer, Reply(true, 21, clDataList()));
        for (const FakeLobbyGroup& group : lobbyGroups_) {
            // A group with a parent isn't announced at the top level; LobbyInformation() lists it
            // inside its parent.
            if (group.parentGroupId != 0) continue;
            SendLobby(peer,
                      Notice(54, group.productLobby
                                     ? LobbyRecord(group)
                                     : RoomRecord(group.groupId, group.serverId, group.name)));
        }
    } else if (subType == 3) {  // LB_LOBBYSERVERJOIN
        std::uint32_t serverId = 0;
        arguments.ReadInt32(0, serverId);
        auto server = lobbyServers_.find(serverId);
        clDataList results;
        if (server == lobbyServers_.end()) {
            results.AddInt(FakeErrorNoSuchServer);
            results.AddInt(static_cast<std::int32_t>(serverId));
            SendLobby(peer, Reply(false, 3, results));
            return;
        }
        results.AddInt(static_cast<std::int32_t>(serverId));
        results.AddString("127.0.0.1");
        // With an announced port of 0 and a listener on 50123 the client is told 50123; with an
        // announced port of 7 it is told 7.
        const std::uint16_t port =
            server->second.announcedPort != 0 ? server->second.announcedPort : server->second.port;
        results.AddInt(port);
        SendLobby(peer, Reply(true, 3, results));
    }
}

// Works in stages, and the first one that answers ends the request: the login, then
// AnswerGameRequest(), then the lobbies set up with AddLobbyGroup(), and last the fixed answers
// for plain groups. A new request number belongs in the stage that owns its group, or an earlier
// stage may take it first.
void FakeOnlineService::AnswerLobbyServer(Peer& peer, std::uint8_t type, const clDataList& body) {
    const std::int32_t self = static_cast<std::int32_t>(peer.serverId);
    if (type == TypeLobbyServerLogin) {
        std::string name;
        body.ReadString(0, name);
        peer.loggedInName = name;
        {
            std::lock_guard<std::mutex> lock(logMutex_);
            // Logged before the answer is sent, so a test that has seen the client receive the
            // answer will find the request here.
            lobbyRequests_.push_back({peer.serverId, TypeLobbyServerLogin, RenderList(body)});
        }
        const std::int32_t refuse = lobbyServers_[peer.serverId].refuseLogin;
        clDataList results;
        // An accepted login returns (server id), a refused one (error, server id). The outcome is
        // given by the message type, not by a status in the body as in Reply().
        if (refuse != 0) results.AddInt(refuse);
        results.AddInt(self);
        clDataList answer;
        answer.AddInt(TypeLobbyServerLogin);
        answer.AddList(results);
        Send(peer, refuse != 0 ? TypeFailure : TypeSuccess, answer);
        return;
    }
    if (type != TypeLobby) return;
    std::int32_t subType = 0;
    clDataList arguments;
    if (!body.ReadInt32(0, subType) || !body.ReadList(1, arguments)) return;
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        lobbyRequests_.push_back({peer.serverId, subType, RenderList(arguments)});
    }
    if (AnswerGameRequest(peer, subType, arguments)) return;
    // The first argument is taken as a group id before it is known whether this request has one.
    // Where it can't be read, the id stays 0.
    std::int32_t groupId = 0;
    arguments.ReadInt32(0, groupId);
    clDataList results;
    // The lobby must also belong to the server this client is connected to. Otherwise the request
    // falls through to the fixed answers below, as it does for numbers that the switch doesn't
    // handle.
    if (const FakeLobbyGroup* lobby = FindLobbyGroup(static_cast<std::uint32_t>(groupId));
        lobby != nullptr && lobby->serverId == peer.serverId) {
        // The mask has no common position: it is the second argument of request 9 and the third of
        // request 23.
        std::int32_t mask = 0;
        switch (subType) {
            case 9:
                arguments.ReadInt32(1, mask);
                SendLobby(peer, Notice(53, LobbyInformation(*lobby, mask)));
                return;
            case 23:
                arguments.ReadInt32(2, mask);
                JoinLobbyGroup(peer, static_cast<std::uint32_t>(groupId), mask);
                return;
            case 8:
                LeaveLobbyGroup(peer, static_cast<std::uint32_t>(groupId));
                results.AddInt(groupId);
                SendLobby(peer, Reply(true, subType, results));
                return;
            default:
                break;
        }
    }
    if (subType == 42) {  // the member data of the hero the player chose
        // The type is checked first because the cast below is valid for a binary element alone.
        // The bytes are kept under the player's name and shown to others by MemberEntry() and
        // JoinLobbyGroup(). The request then goes on to the default case, which acknowledges it.
        if (arguments.Count() > 0 && arguments.ElementAt(0)->Type() == DataTypeBin) {
            const auto* block = static_cast<const clDataBin*>(arguments.ElementAt(0));
            const std::uint8_t* bytes = block->Bytes();
            memberData_[peer.loggedInName].assign(bytes, bytes + block->Size());
        }
    }
    switch (subType) {
        case 9: {  // group information: the group, no sub-groups, one member
            std::int32_t mask = 0;
            arguments.ReadInt32(1, mask);
            clDataList info;
            info.AddInt(groupId);
            info.AddInt(mask);
            info.AddList(RoomRecord(static_cast<std::uint32_t>(groupId), peer.serverId, "info"));
            info.AddList(clDataList());
            clDataList member;
            member.AddString("Bryn");
            member.AddInt(1);
            member.AddString("ta");
            member.AddString("tb");
            const std::uint8_t data[2] = {7, 7};
            member.AddBinary(data, 2);
            member.AddList(clDataList());
            clDataList members;
            members.AddList(member);
            info.AddList(members);
            SendLobby(peer, Notice(53, info));
            return;
        }
        case 12: {  // room creation: a new group on this server
            std::string name;
            arguments.ReadString(1, name);
            // Each creation takes the next number, so two rooms with the same name remain
            // different groups. The creator gets the reply with the new id first and the room's
            // record after it.
            const std::uint32_t newGroup = nextGroupId_++;
            results.AddInt(static_cast<std::int32_t>(newGroup));
            results.AddString(name.c_str());
            results.AddInt(self);
            SendLobby(peer, Reply(true, 12, results));
            SendLobby(peer, Notice(54, RoomRecord(newGroup, peer.serverId, name)));
            return;
        }
        case 17: {  // match start: answered, then the match number
            results.AddInt(groupId);
            SendLobby(peer, Reply(true, 17, results));
            clDataList started;
            started.AddInt(groupId);
            // Every start reports this same match number, so a test can compare against it.
            started.AddInt(4242);
            SendLobby(peer, Notice(62, started));
            return;
        }
        case 23:
        case 24:
            results.AddInt(groupId);
            results.AddString("welcome");
            SendLobby(peer, Reply(true, subType, results));
            return;
        // Any other request number is acknowledged with the group id, so a test needs no extra
        // set-up for requests whose result it doesn't look at.
        default:
            results.AddInt(groupId);
            SendLobby(peer, Reply(true, subType, results));
            return;
    }
}

// Finds product lobbies and groups that have a parent. A plain group at the top level isn't found
// even if its id matches, and so gets the fixed answers. The pointer leads into lobbyGroups_ and
// is valid until another group is added.
const FakeLobbyGroup* FakeOnlineService::FindLobbyGroup(std::uint32_t groupId) const {
    for (const FakeLobbyGroup& group : lobbyGroups_) {
        if (group.groupId == groupId && (group.productLobby || group.parentGroupId != 0))
            return &group;
    }
    return nullptr;
}

// A member as group information lists it: name, flag, two addresses, member data and the other
// groups the player is in: lobbies, and the games he joined.
clDataList FakeOnlineService::MemberEntry(const std::string& name, std::uint32_t inGroup) {
    clDataList member;
    member.AddString(name.c_str());
    member.AddInt(0);
    member.AddString("127.0.0.1");
    member.AddString("");
    // For a player who hasn't sent any member data this lookup creates an empty entry, and the
    // field goes out as binary of size 0.
    const std::vector<std::uint8_t>& data = memberData_[name];
    member.AddBinary(data.empty() ? nullptr : data.data(), static_cast<std::uint32_t>(data.size()));
    clDataList further;
    for (const auto& [groupId, names] : groupMembers_) {
        // The group being described is left out, since the member is listed there anyway. For a
        // player in groups 5 and 9 and in game 12, the entry made for group 5 ends with (9, 12).
        if (groupId == inGroup) continue;
        if (std::find(names.begin(), names.end(), name) != names.end())
            further.AddInt(static_cast<std::int32_t>(groupId));
    }
    for (const auto& [groupId, game] : games_) {
        if (std::find(game.members.begin(), game.members.end(), name) != game.members.end())
            further.AddInt(static_cast<std::int32_t>(groupId));
    }
    member.AddList(further);
    return member;
}

// The mask is returned as it came and doesn't select anything: the record, the inner groups and
// the members are filled in each time.
clDataList FakeOnlineService::LobbyInformation(const FakeLobbyGroup& group, std::int32_t mask) {
    const std::vector<std::string>& names = groupMembers_[group.groupId];
    clDataList info;
    info.AddInt(static_cast<std::int32_t>(group.groupId));
    info.AddInt(mask);
    info.AddList(LobbyRecord(group, static_cast<std::int32_t>(names.size())));
    // The lobbies inside this one come first, each with its own player count, and AddGameRecords()
    // then appends to the same list.
    clDataList inside;
    for (const FakeLobbyGroup& lobby : lobbyGroups_) {
        if (lobby.parentGroupId == group.groupId)
            inside.AddList(
                LobbyRecord(lobby, static_cast<std::int32_t>(groupMembers_[lobby.groupId].size())));
    }
    AddGameRecords(group.groupId, inside);
    info.AddList(inside);
    clDataList members;
    for (const std::string& name : names) members.AddList(MemberEntry(name, group.groupId));
    info.AddList(members);
    return info;
}

// Sends a notice to the other clients of the same lobby server, whether or not they are in the
// group concerned. The sender is recognised by address, so the caller has to pass the element of
// peers_ itself; a copy would receive its own notice.
void FakeOnlineService::TellLobbyServerClients(const Peer& except, int subType,
                                               const clDataList& arguments) {
    for (Peer& other : peers_) {
        if (&other == &except || other.role != Role::LobbyServer ||
            other.serverId != except.serverId) {
            continue;
        }
        SendLobby(other, Notice(subType, arguments));
    }
}

void FakeOnlineService::JoinLobbyGroup(Peer& peer, std::uint32_t groupId, std::int32_t mask) {
    std::vector<std::string>& names = groupMembers_[groupId];
    // The name may already be there, from a repeated join or from a link cut by DropConnections()
    // or DropLobbyServerLinks(), which leave memberships alone. Without this check the player
    // would be listed and counted twice.
    if (std::find(names.begin(), names.end(), peer.loggedInName) == names.end())
        names.push_back(peer.loggedInName);
    clDataList results;
    results.AddInt(static_cast<std::int32_t>(groupId));
    results.AddString("welcome");
    SendLobby(peer, Reply(true, 23, results));
    // The name was added above, so the joining player finds himself in this information. A mask of
    // 0 asks for none, and he then gets the reply alone.
    if (const FakeLobbyGroup* lobby = FindLobbyGroup(groupId); lobby && mask != 0)
        SendLobby(peer, Notice(53, LobbyInformation(*lobby, mask)));
    // (name, flag, group, first address, second address, member data)
    clDataList joined;
    joined.AddString(peer.loggedInName.c_str());
    joined.AddInt(0);
    joined.AddInt(static_cast<std::int32_t>(groupId));
    joined.AddString("127.0.0.1");
    joined.AddString("");
    const std::vector<std::uint8_t>& data = memberData_[peer.loggedInName];
    joined.AddBinary(data.empty() ? nullptr : data.data(), static_cast<std::uint32_t>(data.size()));
    TellLobbyServerClients(peer, 50, joined);
}

void FakeOnlineService::LeaveLobbyGroup(const Peer& peer, std::uint32_t groupId) {
    std::vector<std::string>& names = groupMembers_[groupId];
    auto it = std::find(names.begin(), names.end(), peer.loggedInName);
    // A player who isn't in the group leaves without a notice to the others; the caller may still
    // acknowledge the request.
    if (it == names.end()) return;
    names.erase(it);
    clDataList left;
    left.AddString(peer.loggedInName.c_str());
    left.AddInt(static_cast<std::int32_t>(groupId));
    TellLobbyServerClients(peer, 51, left);
}

void FakeOnlineService::LeaveAllLobbyGroups(const Peer& peer) {
    if (peer.role != Role::LobbyServer || peer.loggedInName.empty()) return;
    // LeaveLobbyGroup() looks up a group that exists and removes a name from its list. It adds and
    // removes no groups, so this loop may go on over the same map.
    for (auto& [groupId, names] : groupMembers_) {
        if (std::find(names.begin(), names.end(), peer.loggedInName) != names.end())
            LeaveLobbyGroup(peer, groupId);
    }
}

// An id other than 0 makes Start() open the proxy listeners. With withProxy false they are open
// all the same, but the answer to a locate request lists no proxy, as if none carried the service.
// To be called before Start().
void FakeOnlineService::AddProxy(std::uint16_t proxyId, bool withProxy) {
    proxyId_ = proxyId;
    withProxy_ = withProxy;
}

// The stored records by key, where a key is five request fields with a slash after each, as put
// together in AnswerProxy().
std::map<std::string, std::vector<std::uint8_t>> FakeOnlineService::Records() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return records_;
}

std::vector<int> FakeOnlineService::ProxyRequestNumbers() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return proxyRequestNumbers_;
}

// Counts the locate requests, including those answered with an empty list of proxies.
int FakeOnlineService::LocateCount() {
    std::lock_guard<std::mutex> lock(logMutex_);
    return locateCount_;
}

void FakeOnlineService::AnswerRouterProxy(Peer& peer, const clDataList& body) {
    std::int32_t subType = 0;
    clDataList arguments;
    if (!body.ReadInt32(0, subType) || !body.ReadList(1, arguments)) return;
    clDataList fields;
    if (subType == 1) {  // locate: the proxies carrying the service
        {
            std::lock_guard<std::mutex> lock(logMutex_);
            ++locateCount_;
        }
        std::string name;
        arguments.ReadString(0, name);
        fields.AddString(name.c_str());
        fields.AddInt(0);
        fields.AddInt(0);
        clDataList proxies;
        // The list is sent even when it is empty, so the answer has the same four fields with and
        // without a proxy.
        if (withProxy_) {
            clDataList proxy;
            proxy.AddInt(proxyId_);
            proxy.AddString("127.0.0.1");
            proxy.AddInt(proxyPort_);
            proxies.AddList(proxy);
        }
        fields.AddList(proxies);
    } else if (subType == 2) {  // join
        // The id is returned as the client sent it, or as 0 if it couldn't be read.
        std::int32_t proxyId = 0;
        arguments.ReadInt32(0, proxyId);
        fields.AddInt(proxyId);
    } else {
        return;
    }
    Send(peer, TypeProxyMessage, Reply(true, subType, fields));
}

// Covers both proxy connections. On the first the client logs in and asks for the wait module,
// which gives it a ticket and a second port; on the second it presents the ticket and then sends
// its record requests. A message that doesn't suit the connection gets no answer.
void FakeOnlineService::AnswerProxy(Peer& peer, std::uint8_t type, const clDataList& body) {
    // Passing this empty list to SendStatus() puts a list into the body, where a null pointer
    // would leave it out.
    const clDataList none;
    if (peer.role == Role::Proxy && type == TypeLogin) {
        SendStatus(peer, true, TypeLogin, &none);
    } else if (peer.role == Role::Proxy && type == TypeJoinWaitModule) {
        clDataList results;
        results.AddString("ticket7");
        results.AddString("127.0.0.1");
        results.AddInt(proxyWaitPort_);
        SendStatus(peer, true, TypeJoinWaitModule, &results);
    } else if (peer.role == Role::ProxyWait && type == TypeLoginWaitModule) {
        std::string ticket;
        if (!body.ReadString(0, ticket) || ticket != "ticket7") {
            SendFailure(peer, TypeLoginWaitModule, FakeErrorNotLoggedIn);
            return;
        }
        SendStatus(peer, true, TypeLoginWaitModule, &none);
    } else if (peer.role == Role::ProxyWait && type == TypeProxyMessage) {
        std::int32_t code = 0;
        std::int32_t number = 0;
        clDataList arguments;
        // A record request is (code, number, arguments). The number is logged and comes back
        // unchanged in the reply.
        if (!body.ReadInt32(0, code) || !body.ReadInt32(1, number) ||
            !body.ReadList(2, arguments)) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(logMutex_);
            proxyRequestNumbers_.push_back(number);
        }
        // The key: game id, record number, owner, slot and kind (texts and numbers alike).
        std::string key;
        for (std::uint32_t i = 0; i < 5; ++i) {
            std::string part;
            // This number is local to the key and hides the request number of the same name, which
            // the reply below still needs. The fields g, 3, ann, 0 and k give the key
            // g/3/ann/0/k/, and a field that can't be read leaves just its slash.
            std::int32_t number = 0;
            if (!arguments.ReadString(i, part) && arguments.ReadInt32(i, number)) {
                part = std::to_string(number);
            }
            key += part + "/";
        }
        clDataList answer;
        clDataList results;
        // This code writes a record and replaces what was stored under the key. Any other code is
        // treated as a read.
        if (code == 1026) {
            clDataBin data;
            arguments.ReadBinary(5, data);
            std::lock_guard<std::mutex> lock(logMutex_);
            records_[key].assign(data.Bytes(), data.Bytes() + data.Size());
            answer.AddInt(38);
        } else {
            std::lock_guard<std::mutex> lock(logMutex_);
            auto record = records_.find(key);
            // Checked before the lookup result, so while failReads_ is set even a record that
            // exists is reported as a failure.
            if (failReads_) {
                answer.AddInt(39);
                results.AddInt(FakeErrorNotLoggedIn);
            } else if (record == records_.end()) {
                // A record never written: a success without record fields.
                answer.AddInt(38);
            } else {
                answer.AddInt(38);
                results.AddBinary(record->second.data(),
                                  static_cast<std::uint32_t>(record->second.size()));
                results.AddInt(static_cast<std::int32_t>(record->second.size()));
            }
        }
        answer.AddList(results);
        // The status is nested one level down: a write with number 7 is answered by (1026, 7, (38,
        // ())).
        clDataList reply;
        reply.AddInt(code);
        reply.AddInt(number);
        reply.AddList(answer);
        Send(peer, TypeProxyMessage, reply);
    }
}

// Used by the service thread, or by Stop() after the thread has been joined. The players' groups
// and games aren't touched, and nobody is told that they left.
void FakeOnlineService::ClosePeers() {
    int error = 0;
    for (Peer& peer : peers_) ps::CloseSocket(peer.socket, error);
    peers_.clear();
}

// Each pass carries out requested drops, accepts new clients, sends what is queued and then serves
// each connection. Accepting comes before sending so that a client that has just connected gets a
// notice that was waiting for it.
void FakeOnlineService::Run() {
    while (!stop_) {
        if (dropRequested_) {
            ClosePeers();
            // Cleared after the closing, not before: DropConnections() takes the cleared flag as
            // the sign that the links are gone.
            dropRequested_ = false;
        }
        AcceptFrom(routerListener_, Role::Router);
        AcceptFrom(waitListener_, Role::WaitModule);
        for (auto& [id, server] : lobbyServers_) AcceptFrom(server.listener, Role::LobbyServer, id);
        if (proxyListener_ != ps::InvalidSocket) AcceptFrom(proxyListener_, Role::Proxy);
        if (proxyWaitListener_ != ps::InvalidSocket)
            AcceptFrom(proxyWaitListener_, Role::ProxyWait);
        {
            std::set<std::uint32_t> drop;
            {
                std::lock_guard<std::mutex> lock(outboxMutex_);
                drop.swap(dropServers_);
            }
            // Erasing moves the next connection to the current position, so the index advances
            // only when nothing was removed.
            for (std::size_t i = 0; i < peers_.size();) {
                if (peers_[i].role == Role::LobbyServer && drop.count(peers_[i].serverId) != 0) {
                    int closeError = 0;
                    ps::CloseSocket(peers_[i].socket, closeError);
                    peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    ++i;
                }
            }
        }
        SendPending();
        for (std::size_t i = 0; i < peers_.size();) {
            if (Serve(peers_[i])) {
                ++i;
            } else {
                // This needs the connection while it is still in the list: the notices to the
                // others leave it out by its address, so nothing is written to the link that has
                // just ended.
                LeaveAllLobbyGroups(peers_[i]);
                int error = 0;
                ps::CloseSocket(peers_[i].socket, error);
                // These values are copied because the erase below destroys this entry or fills its
                // place with the next one, and LeaveAllGames() needs them afterwards.
                const bool lobbyServer = peers_[i].role == Role::LobbyServer;
                const std::uint32_t serverId = peers_[i].serverId;
                const std::string name = peers_[i].loggedInName;
                peers_.erase(peers_.begin() + static_cast<std::ptrdiff_t>(i));
                // The others hear that he left his games once he is no longer among them.
                if (lobbyServer) LeaveAllGames(serverId, name);
            }
        }
        // The sockets don't block, so without this pause the loop would keep a processor busy
        // while nothing happens.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Takes in all the clients waiting on one listener and marks them with its role, which later
// decides how their messages are answered. The loop ends when no connection is left to accept.
void FakeOnlineService::AcceptFrom(ps::SocketHandle listener, Role role, std::uint32_t serverId) {
    int error = 0;
    ps::SocketHandle accepted = ps::InvalidSocket;
    while (ps::AcceptSocket(listener, accepted, nullptr, error) == ps::IoStatus::Done) {
        // One thread serves all the connections, so a receive that blocked on a quiet client would
        // stop the service for the others.
        ps::SetNonBlocking(accepted, true, error);
        peers_.push_back(Peer{accepted, role, {}, {}, serverId});
    }
}

// Reads what has arrived and answers each complete frame; false tells Run() to close and remove
// the connection. Clients are accepted and removed outside this call, so the reference stays valid
// while answers go out to this and other connections.
bool FakeOnlineService::Serve(Peer& peer) {
    std::uint8_t buffer[4096];
    for (;;) {
        const ps::IoResult io = ps::ReceiveBytes(peer.socket, buffer, sizeof buffer);
        if (io.status == ps::IoStatus::Closed || io.status == ps::IoStatus::Failed) return false;
        if (io.status != ps::IoStatus::Done || io.count == 0) break;
        peer.received.insert(peer.received.end(), buffer, buffer + io.count);
    }
    // Cut every complete frame off the front of what was received.
    while (peer.received.size() >= RNHEADERSIZE) {
        const std::uint32_t length = GetMessageLength(peer.received.data());
        // The length includes the header, so a smaller value can't be right, and a length of 0
        // would leave this loop at the same spot for good. The upper limit keeps a bad header from
        // making the service collect bytes without end. Either way the connection is dropped.
        if (length < RNHEADERSIZE || length > MAXMESSAGESIZE) return false;
        // An incomplete frame stays in the buffer, and the next pass appends to it. With a length
        // of 100 and 60 bytes received, nothing is removed until the other 40 are there.
        if (peer.received.size() < length) break;
        clRNMessage* message = DecodeServiceMessage(peer.received.data(), length);
        peer.received.erase(peer.received.begin(), peer.received.begin() + length);
        if (message == nullptr) return false;
        if (message->Type() == TypeStillAlive) {
            // The client gives a link up after three minutes without a byte from the service
            // (even one that only ever sends keep-alives): a quiet link is kept by answering
            // them, as a live service does.
            keepAlivesAnswered_.fetch_add(1);
            Send(peer, TypeStillAlive, clDataList());
        } else {
            {
                std::lock_guard<std::mutex> lock(logMutex_);
                // Logged before the answer goes out, so a client that has its answer implies an
                // entry in ReceivedTypes().
                receivedTypes_.push_back(message->Type());
            }
            Answer(peer, message->Type(), message->Body());
        }
        delete message;
    }
    return true;
}

// The connection's role is looked at before the message type, because the same type, such as a
// login, is handled differently on a proxy link than on the router. A message that no branch
// matches is logged by Serve() but gets no answer.
void FakeOnlineService::Answer(Peer& peer, std::uint8_t type, const clDataList& body) {
    if (peer.role == Role::LobbyServer) {
        AnswerLobbyServer(peer, type, body);
        return;
    }
    if (peer.role == Role::Proxy || peer.role == Role::ProxyWait) {
        AnswerProxy(peer, type, body);
        return;
    }
    // The client asks for the proxies over its login connection: the router, or after the login
    // the wait module.
    if ((peer.role == Role::Router || peer.role == Role::WaitModule) && type == TypeProxyMessage) {
        AnswerRouterProxy(peer, body);
        return;
    }
    if (type == TypeLobby) {
        AnswerRouterLobby(peer, body);
        return;
    }
    std::string name;
    if (peer.role == Role::Router && type == TypeLogin) {
        std::string password;
        // The value isn't used; reading it checks that the fourth field holds the binary byte a
        // login has.
        std::uint8_t flag = 0;
        if (!body.ReadString(0, name) || !body.ReadString(1, password) ||
            !body.ReadBinaryInto(3, &flag, 1)) {
            return;  // not a LOGIN: no answer
        }
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(logMutex_);
            auto account = accounts_.find(name);
            known = account != accounts_.end() && account->second.password == password;
        }
        if (!known) {
            SendFailure(peer, TypeLogin, FakeErrorBadPassword);
            return;
        }
        peer.loggedInName = name;
        // The wait module is reached over a separate connection, which knows nothing of this one.
        // This set is how it recognises a name that has logged in at the router.
        loggedIn_.insert(name);
        SendStatus(peer, true, TypeLogin, nullptr);
    } else if (peer.role == Role::Router && type == TypeJoinWaitModule) {
        if (peer.loggedInName.empty()) {
            SendFailure(peer, TypeJoinWaitModule, FakeErrorNotLoggedIn);
            return;
        }
        clDataList results;
        results.AddString("127.0.0.1");
        // The client gets the port of the wait module as four raw bytes here, while the lobby and
        // proxy answers send theirs with AddInt().
        AddLittleEndian32(results, waitPort_);
        SendStatus(peer, true, TypeJoinWaitModule, &results);
    } else if (peer.role == Role::WaitModule && type == TypeLoginWaitModule) {
        if (!body.ReadString(0, name) || loggedIn_.count(name) == 0) {
            SendFailure(peer, TypeLoginWaitModule, FakeErrorNotLoggedIn);
            return;
        }
        peer.loggedInName = name;
        SendStatus(peer, true, TypeLoginWaitModule, nullptr);
    } else if (peer.role == Role::Router && type == TypeNewUser) {
        AnswerNewUser(peer, body);
    } else if (type == TypeModifyUser) {
        AnswerModifyUser(peer, body);
    } else if (peer.role == Role::WaitModule && type == TypePlayerInfo) {
        // Held until the answer is sent, because the iterator leads into accounts_. This works as
        // long as SendStatus(), SendFailure() and Send() don't take logMutex_ themselves, since a
        // std::mutex can't be locked twice by one thread.
        std::lock_guard<std::mutex> lock(logMutex_);
        auto account = body.ReadString(0, name) ? accounts_.find(name) : accounts_.end();
        if (peer.loggedInName.empty() || account == accounts_.end()) {
            SendFailure(peer, TypePlayerInfo, FakeErrorNotLoggedIn);
            return;
        }
        clDataList results;
        for (const std::string& text : account->second.playerInfo) results.AddString(text.c_str());
        SendStatus(peer, true, TypePlayerInfo, &results);
    }
}

// NEWUSER: version, name, password, three further fields and the country code. The account's
// player information then holds, in the order the game reads it back: the name, a value, the
// second further field, the first, the country, the third and the chat user name.
void FakeOnlineService::AnswerNewUser(Peer& peer, const clDataList& body) {
    std::string texts[7];
    for (std::uint32_t i = 0; i < 7; ++i) {
        // All seven fields have to be readable as text; otherwise the request is left unanswered
        // and no account is made.
        if (!body.ReadString(i, texts[i])) return;
    }
    const std::string& name = texts[1];
    std::lock_guard<std::mutex> lock(logMutex_);
    // An empty name gets the same error as one that is taken. The new account isn't logged in by
    // this; the client still has to send a login.
    if (name.empty() || accounts_.count(name) != 0) {
        SendFailure(peer, TypeNewUser, FakeErrorNameTaken);
        return;
    }
    // The fields change places: those at 3, 4, 5 and 6 of the request go to places 3, 2, 5 and 4
    // of the player information. AnswerModifyUser() has to keep the same places.
    accounts_[name] =
        FakeAccount{texts[2], {name, "0", texts[4], texts[3], texts[6], texts[5], name + "_chat"}};
    SendStatus(peer, true, TypeNewUser, nullptr);
}

// MODIFYUSER from a logged-in connection: an empty text, the password, three further fields and
// the country code.
void FakeOnlineService::AnswerModifyUser(Peer& peer, const clDataList& body) {
    std::string texts[6];
    for (std::uint32_t i = 0; i < 6; ++i) {
        if (!body.ReadString(i, texts[i])) return;
    }
    std::lock_guard<std::mutex> lock(logMutex_);
    auto account = accounts_.find(peer.loggedInName);
    // The account is the one this connection logged in as; the request itself names none.
    if (peer.loggedInName.empty() || account == accounts_.end()) {
        SendFailure(peer, TypeModifyUser, FakeErrorNotLoggedIn);
        return;
    }
    account->second.password = texts[1];
    std::vector<std::string>& info = account->second.playerInfo;
    // An account from AddAccount() may hold fewer texts, and the writes below reach place 5. The
    // name, the value behind it and the chat user name, at places 0, 1 and 6, keep what they had.
    info.resize(7);
    // The request has no name field, so its fields sit one place earlier than in AnswerNewUser():
    // 2, 3, 4 and 5 go to places 3, 2, 5 and 4.
    info[3] = texts[2];
    info[2] = texts[3];
    info[5] = texts[4];
    info[4] = texts[5];
    SendStatus(peer, true, TypeModifyUser, nullptr);
}

// Hands out a copy, so the caller can look at it while the service thread goes on changing
// accounts. For an unknown name out is left as it was.
bool FakeOnlineService::FindAccount(const std::string& name, FakeAccount& out) {
    std::lock_guard<std::mutex> lock(logMutex_);
    auto account = accounts_.find(name);
    if (account == accounts_.end()) return false;
    out = account->second;
    return true;
}

// The body starts with the answered message type as a single binary byte, which tells the client
// which request this belongs to. The results follow as one list; with a null pointer that element
// is missing altogether.
void FakeOnlineService::SendStatus(Peer& peer, bool success, std::uint8_t answered,
                                   const clDataList* results) {
    clDataList body;
    body.AddBinary(&answered, 1);
    if (results != nullptr) body.AddList(*results);
    Send(peer, success ? TypeSuccess : TypeFailure, body);
}

// The details are a list with one element, the error number as four bytes, lowest first.
void FakeOnlineService::SendFailure(Peer& peer, std::uint8_t answered, std::int32_t error) {
    clDataList details;
    AddLittleEndian32(details, static_cast<std::uint32_t>(error));
    SendStatus(peer, false, answered, &details);
}

// Writes to the socket directly, not through an outbox, so it belongs on the service thread. A
// client that doesn't read holds up all the others meanwhile, which is why each wait is limited to
// one second. The frame is freed whether or not all of it went out.
void FakeOnlineService::Send(Peer& peer, std::uint8_t type, const clDataList& body) {
    clRNMessage* message = clRNMessage::Create(type, 0, 4, 1, &body);
    if (message == nullptr) return;
    std::uint32_t size = 0;
    std::uint8_t* frame = EncodeServiceMessage(*message, size);
    delete message;
    if (frame == nullptr) return;
    std::uint32_t sent = 0;
    while (sent < size) {
        const ps::IoResult io = ps::SendBytes(peer.socket, frame + sent, size - sent);
        if (io.status == ps::IoStatus::Done) {
            sent += static_cast<std::uint32_t>(io.count);
            continue;
        }
        int error = 0;
        if (io.status != ps::IoStatus::WouldBlock ||
            ps::WaitWritable(peer.socket, 1000, error) != ps::WaitStatus::Ready) {
            break;
        }
    }
    ExtAlloc::Free(frame);
}

}  // namespace lobbytest
