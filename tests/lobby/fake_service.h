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

    // Adds an account; call before Start.
    void AddAccount(const std::string& name, const FakeAccount& account);
    // Opens both listeners and starts the service thread; false when a socket could not be had.
    bool Start();
    void Stop();

    std::uint16_t RouterPort() const { return routerPort_; }
    std::uint16_t WaitModulePort() const { return waitPort_; }

    // Closes every accepted connection (the listeners stay open); returns once that is done.
    void DropConnections();

    // Types of the messages received so far, in order of arrival (keep-alives left out).
    std::vector<std::uint8_t> ReceivedTypes();

    // Sends `repeat` copies of a message of `type` with `body` to every connection accepted by
    // the router, from the service's thread, after whatever it sends already; kept until the
    // router has a client.
    void SendToRouterClients(std::uint8_t type, const clDataList& body, int repeat = 1);

private:
    enum class Role { Router, WaitModule };
    struct Peer {
        platform::sockets::SocketHandle socket;
        Role role;
        std::vector<std::uint8_t> received;
        std::string loggedInName;
    };

    void Run();
    void AcceptFrom(platform::sockets::SocketHandle listener, Role role);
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
    std::vector<std::uint8_t> receivedTypes_;
};

}  // namespace lobbytest
