// A small online service of our own for the lobby client's tests: a router and a wait module,
// each listening on 127.0.0.1 at a port the system picks, served by one thread of the service.
//
// The router answers LOGIN (account name and password checked against its accounts) and
// JOINWAITMODULE (the wait module's host and port, to a connection that logged in); the wait
// module answers LOGINWAITMODULE (for a name that logged in at the router) and PLAYERINFO (the
// account's seven texts). Status answers are type 38 or 39 with the answered type as a one-byte
// binary; failures carry a four-byte little-endian error code; frames are those of the library.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/sockets/sockets.h"

class clDataList;

namespace lobbytest {

// Error codes the fake service answers with.
constexpr std::int32_t FakeErrorBadPassword = 5;
constexpr std::int32_t FakeErrorNotLoggedIn = 7;
constexpr std::int32_t FakeErrorNoSuchServer = 31;
// Games of a lobby: a join with the wrong password, into a full game or by a banned player, and a
// kick, ban or start from a member who does not host the game.
constexpr std::int32_t FakeErrorGamePassword = 16;
constexpr std::int32_t FakeErrorGameFull = 1;
constexpr std::int32_t FakeErrorBanned = 17;
constexpr std::int32_t FakeErrorNotGameHost = 18;
constexpr std::int32_t FakeErrorNameTaken = 6;

// A group the router announces after the lobby login (a lobby on one of the lobby servers).
struct FakeLobbyGroup {
    std::uint32_t groupId;
    std::uint32_t serverId;
    std::string name;
    // Announced as a product lobby (a kind 0 record carrying its game id) rather than a room.
    bool productLobby = false;
    std::string gameId = "VTQ2";
    // A lobby inside a product lobby: listed by the product lobby's group information (not
    // announced at the lobby login), joined by players, who then see each other as members.
    std::uint32_t parentGroupId = 0;
    std::int32_t playerLimit = 200;
};

// A request a lobby server received: its server, the sub-type and the argument list as text
// (strings as they are, binaries as b<size>, lists in brackets).
struct FakeLobbyRequest {
    std::uint32_t serverId;
    int subType;
    std::string arguments;
};

struct FakeAccount {
    std::string password;
    std::vector<std::string> playerInfo;  // the seven texts, fields 0 to 6
};

class FakeOnlineService {
public:
    FakeOnlineService();
    ~FakeOnlineService();
    FakeOnlineService(const FakeOnlineService&) = delete;
    FakeOnlineService& operator=(const FakeOnlineService&) = delete;

    // Adds an account; call before Start. Accounts are also created by NEWUSER and changed by
    // MODIFYUSER from a logged-in connection.
    void AddAccount(const std::string& name, const FakeAccount& account);
    // A copy of an account as it is now; false when there is none.
    bool FindAccount(const std::string& name, FakeAccount& out);
    // Opens both listeners and starts the service thread; false when a socket could not be had.
    bool Start();
    void Stop();

    // Lobby side; call before Start. A lobby server listens on a port of its own; one whose
    // login is refused answers LOBBYSERVERLOGIN with that error.
    void AddLobbyServer(std::uint32_t serverId, std::int32_t refuseLogin = 0);
    void AddLobbyGroup(const FakeLobbyGroup& group);
    // The router then answers LB_LOBBYSERVERJOIN for this server with this port (0: the server's
    // own), e.g. one where nobody listens.
    void SetAnnouncedPort(std::uint32_t serverId, std::uint16_t port);

    // Persistent-data side; call before Start. The router names one proxy carrying the service
    // (none when `withProxy` is false); the proxy hands the client on to its wait module, which
    // keeps records in memory.
    void AddProxy(std::uint16_t proxyId, bool withProxy = true);
    // While on, every record read is answered with a failure.
    void FailRecordReads(bool on) { failReads_ = on; }
    // A copy of the records kept, by "game id/record number/owner/slot/kind/".
    std::map<std::string, std::vector<std::uint8_t>> Records();
    // Request numbers the wait module received, in order, and how many locate requests came.
    std::vector<int> ProxyRequestNumbers();
    int LocateCount();

    std::uint16_t RouterPort() const { return routerPort_; }
    std::uint16_t WaitModulePort() const { return waitPort_; }

    // Closes every accepted connection (the listeners stay open); returns once that is done.
    void DropConnections();

    // Types of the messages received so far, in order of arrival (keep-alives left out).
    std::vector<std::uint8_t> ReceivedTypes();
    // Keep-alives received (and answered with one) so far.
    int KeepAlivesAnswered() const { return keepAlivesAnswered_.load(); }

    // Lobby messages received by the router (sub-types) and requests received by lobby servers.
    std::vector<int> RouterLobbySubTypes();
    std::vector<FakeLobbyRequest> LobbyRequests();
    // Sends LB_LOBBYSRVREMOVED for the server to the router's clients.
    void RemoveLobbyServer(std::uint32_t serverId);
    // Closes the connections accepted by one lobby server.
    void DropLobbyServerLinks(std::uint32_t serverId);
    // Sends a LOBBY_MSG notice (sub-type, arguments) from a lobby server to its clients.
    void NoticeFromLobbyServer(std::uint32_t serverId, int subType, const clDataList& arguments);

    // Sends `repeat` copies of a message of `type` with `body` to every connection accepted by
    // the router, from the service's thread, after whatever it sends already; kept until the
    // router has a client.
    void SendToRouterClients(std::uint8_t type, const clDataList& body, int repeat = 1);

private:
    enum class Role { Router, WaitModule, LobbyServer, Proxy, ProxyWait };
    struct Peer {
        platform::sockets::SocketHandle socket;
        Role role;
        std::vector<std::uint8_t> received;
        std::string loggedInName;
        std::uint32_t serverId = 0;
    };
    struct LobbyServer {
        platform::sockets::SocketHandle listener = platform::sockets::InvalidSocket;
        std::uint16_t port = 0;
        std::uint16_t announcedPort = 0;
        std::int32_t refuseLogin = 0;
    };
    void AnswerRouterLobby(Peer& peer, const clDataList& body);
    // Lobbies with members: group information, joins and leaves, told to the server's clients.
    const FakeLobbyGroup* FindLobbyGroup(std::uint32_t groupId) const;
    clDataList LobbyInformation(const FakeLobbyGroup& group, std::int32_t mask);
    clDataList MemberEntry(const std::string& name, std::uint32_t inGroup);
    void TellLobbyServerClients(const Peer& except, int subType, const clDataList& arguments);
    void JoinLobbyGroup(Peer& peer, std::uint32_t groupId, std::int32_t mask);
    void LeaveLobbyGroup(const Peer& peer, std::uint32_t groupId);
    void LeaveAllLobbyGroups(const Peer& peer);
    // Games inside a lobby (fake_service_games.cpp): creation, joining with the password, leaving,
    // the host's kick, ban and start. False for a request that is not about a game.
    struct FakeGame {
        std::uint32_t serverId = 0;
        std::uint32_t parentId = 0;
        std::string name;
        std::string password;
        std::int32_t limit = 4;
        std::vector<std::uint8_t> data;
        std::vector<std::string> members;  // the first is the game's host
        std::set<std::string> banned;
        bool started = false;
        // The members back from a started game (LB_GAMEFINISHED): once everyone still in it is
        // back, the game is open again and the lobby lists it.
        std::set<std::string> back;
    };
    bool AnswerGameRequest(Peer& peer, int subType, const clDataList& arguments);
    // The records of the games inside a lobby, for its group information.
    void AddGameRecords(std::uint32_t lobbyId, clDataList& records);
    void SendToGame(const FakeGame& game, const clDataList& body, const std::string& except = "");
    void SendToServer(std::uint32_t serverId, const clDataList& body);
    // To the clients of the game's server that are not in the game: the lobby hears who joins
    // and leaves its games, and counts their players by it.
    void SendAroundGame(const FakeGame& game, const clDataList& body);
    Peer* FindMemberPeer(std::uint32_t serverId, const std::string& name);
    void RemoveMember(std::uint32_t groupId, const std::string& name);
    void ReopenWhenAllBack(std::uint32_t groupId, FakeGame& game);
    // A player whose connection to a lobby server is gone leaves the games on it.
    void LeaveAllGames(std::uint32_t serverId, const std::string& name);
    std::map<std::uint32_t, FakeGame> games_;
    void AnswerLobbyServer(Peer& peer, std::uint8_t type, const clDataList& body);
    void AnswerRouterProxy(Peer& peer, const clDataList& body);
    void AnswerNewUser(Peer& peer, const clDataList& body);
    void AnswerModifyUser(Peer& peer, const clDataList& body);
    void AnswerProxy(Peer& peer, std::uint8_t type, const clDataList& body);
    void SendLobby(Peer& peer, const clDataList& body);

    void Run();
    void AcceptFrom(platform::sockets::SocketHandle listener, Role role,
                    std::uint32_t serverId = 0);
    // Reads what waits; false when the peer is gone or sent something that is not a frame.
    bool Serve(Peer& peer);
    void Answer(Peer& peer, std::uint8_t type, const clDataList& body);
    void Send(Peer& peer, std::uint8_t type, const clDataList& body);
    void SendStatus(Peer& peer, bool success, std::uint8_t answered, const clDataList* results);
    void SendFailure(Peer& peer, std::uint8_t answered, std::int32_t error);
    void ClosePeers();

    std::map<std::string, FakeAccount> accounts_;
    std::set<std::string> loggedIn_;  // names that logged in at the router
    platform::sockets::SocketHandle routerListener_ = platform::sockets::InvalidSocket;
    platform::sockets::SocketHandle waitListener_ = platform::sockets::InvalidSocket;
    std::uint16_t routerPort_ = 0;
    std::uint16_t waitPort_ = 0;
    std::vector<Peer> peers_;

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> dropRequested_{false};
    void SendPending();

    std::mutex logMutex_;
    std::mutex outboxMutex_;
    std::vector<std::uint8_t> routerOutbox_;  // frames waiting for the router's clients
    std::map<std::uint32_t, std::vector<std::uint8_t>> serverOutbox_;  // per lobby server
    std::set<std::uint32_t> dropServers_;
    std::map<std::uint32_t, LobbyServer> lobbyServers_;
    std::vector<FakeLobbyGroup> lobbyGroups_;
    std::vector<int> routerLobbySubTypes_;
    std::vector<FakeLobbyRequest> lobbyRequests_;
    std::uint32_t nextGroupId_ = 1000;
    std::uint16_t proxyId_ = 0;
    bool withProxy_ = false;
    platform::sockets::SocketHandle proxyListener_ = platform::sockets::InvalidSocket;
    platform::sockets::SocketHandle proxyWaitListener_ = platform::sockets::InvalidSocket;
    std::uint16_t proxyPort_ = 0;
    std::uint16_t proxyWaitPort_ = 0;
    std::map<std::string, std::vector<std::uint8_t>> records_;
    std::atomic<bool> failReads_{false};
    std::vector<int> proxyRequestNumbers_;
    int locateCount_ = 0;
    std::vector<std::uint8_t> receivedTypes_;
    std::atomic<int> keepAlivesAnswered_{0};
    std::map<std::uint32_t, std::vector<std::string>> groupMembers_;  // by group id, join order
    std::map<std::string, std::vector<std::uint8_t>> memberData_;     // by player name
};

}  // namespace lobbytest
