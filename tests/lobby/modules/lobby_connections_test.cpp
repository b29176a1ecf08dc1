// The lobby module over TCP against our fake service: the lobby login through the router, lobby
// servers reached on demand (address from the router, connect, login, held requests released),
// the failures the client makes up itself (16, 19), a lost server, and the idle and give-up times
// on a hand-turned clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lobby/client/flat_interface.h"
#include "lobby/client/lobby_client.h"
#include "lobby/modules/lobby_server_list.h"
#include "lobby/transport/stopwatch.h"
#include "platform/sockets/sockets.h"
#include "tests/lobby/fake_service.h"
#include "tests/lobby/loopback_port.h"

namespace {

using lobbytest::FakeLobbyGroup;
using lobbytest::FakeOnlineService;

// The record of what the client called back, in order of arrival, one text line per call. It is
// shared by the whole test program, so SetUp clears it; the tests read it by prefix through Saw
// and Matching.
std::vector<std::string> events;

// Keeps the fields the tests compare and drops the rest. Group 2 on server 5 with six bytes of
// data becomes "groupnew 1 Main Lobby 2@5 data 6".
std::int32_t OnGroupNew(std::uint16_t kind, const char* name, std::uint32_t groupId,
                        std::uint32_t serverId, std::uint32_t, std::uint32_t, std::uint16_t,
                        const char*, const char*, const char*, const char*, const char*,
                        const std::uint8_t*, std::uint32_t dataLength, std::int32_t, std::int32_t,
                        std::int32_t, std::int32_t, const char*, const char*, std::int32_t) {
    events.push_back("groupnew " + std::to_string(kind) + " " + name + " " +
                     std::to_string(groupId) + "@" + std::to_string(serverId) + " data " +
                     std::to_string(dataLength));
    return 0;
}
// The text sits between two spaces even when it is empty, so a refusal without text reads
// "lobbyjoin 39 19  2@77" with a double space. The expected strings rely on that.
std::int32_t OnLobbyJoin(LobbyStatus status, LobbyErrorCode error, const char* text,
                         std::int32_t value, std::uint32_t serverId) {
    events.push_back("lobbyjoin " + std::to_string(status) + " " + std::to_string(error) + " " +
                     text + " " + std::to_string(value) + "@" + std::to_string(serverId));
    return 0;
}
std::int32_t OnRoomJoin(LobbyStatus status, LobbyErrorCode error, const char* text,
                        std::int32_t value, std::uint32_t serverId) {
    events.push_back("roomjoin " + std::to_string(status) + " " + std::to_string(error) + " " +
                     text + " " + std::to_string(value) + "@" + std::to_string(serverId));
    return 0;
}
// The number at the end tells how the member became known: 0 when group information names him, 1
// when a join notice does.
std::int32_t OnMemberJoin(const char* name, bool flag, std::uint32_t groupId,
                          std::uint32_t serverId, const char*, const char*, std::uint16_t value,
                          const std::uint8_t*, std::uint32_t dataLength, std::int32_t last) {
    events.push_back("member " + std::string(name) + " " + std::to_string(flag) + " " +
                     std::to_string(groupId) + "@" + std::to_string(serverId) + " " +
                     std::to_string(value) + " " + std::to_string(dataLength) + " " +
                     std::to_string(last));
    return 0;
}
std::int32_t OnGroupRemove(std::uint32_t groupId, std::uint32_t serverId) {
    events.push_back("groupremove " + std::to_string(groupId) + "@" + std::to_string(serverId));
    return 0;
}
std::int32_t OnServerLost(std::uint32_t serverId) {
    events.push_back("serverlost " + std::to_string(serverId));
    return 0;
}
// "matchstart" is also a prefix of "matchstarted", so a search for the shorter word finds both
// kinds of line.
std::int32_t OnMatchStart(LobbyStatus status, LobbyErrorCode error, std::uint32_t groupId,
                          std::uint32_t serverId) {
    events.push_back("matchstart " + std::to_string(status) + " " + std::to_string(error) + " " +
                     std::to_string(groupId) + "@" + std::to_string(serverId));
    return 0;
}
std::int32_t OnMatchStarted(std::uint32_t groupId, std::uint32_t serverId, std::uint32_t match) {
    events.push_back("matchstarted " + std::to_string(groupId) + "@" + std::to_string(serverId) +
                     " " + std::to_string(match));
    return 0;
}
// Whatever the parameter is called, the results test gets the match number 4242 here and not group
// 2.
std::int32_t OnMatchResults(LobbyStatus status, LobbyErrorCode error, std::uint32_t groupId) {
    events.push_back("matchresults " + std::to_string(status) + " " + std::to_string(error) + " " +
                     std::to_string(groupId));
    return 0;
}

// Moves only when a test adds to it and is not put back between tests, so tests count on
// differences and never on the absolute value.
std::int64_t fakeSeconds = 5000000;
std::int64_t ReadFakeSeconds() {
    return fakeSeconds;
}

// rfind with start position 0 can match only at the very beginning, which makes it a "starts with"
// check: "member" does not find a line that merely contains the word further on.
bool Saw(const std::string& prefix) {
    for (const std::string& event : events) {
        if (event.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// Returns the lines in arrival order. Comparing the result with a whole vector therefore checks
// the number and the order of the callbacks as well as their text.
std::vector<std::string> Matching(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& event : events) {
        if (event.rfind(prefix, 0) == 0) found.push_back(event);
    }
    return found;
}

// A port on 127.0.0.1 where nobody listens.
std::uint16_t ClosedPort() {
    return lobbytest::FreePort();
}

// Runs the real client against a service in the same process. A test first adds its groups, then
// calls Start, then alternates requests with polling and reads the recorded events and the
// requests the service received.
class LobbyConnections : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        // The account must match the name and password that Start logs in with. Server 5 exists in
        // every test of this fixture, but without groups until a test adds some.
        service_.AddAccount("Aldwyn", {"pw", {"0", "1", "2", "3", "4", "5", "6"}});
        service_.AddLobbyServer(5);
    }
    // Starts the service and the client, and logs in to the lobby.
    void Start() {
        ASSERT_TRUE(service_.Start());
        ASSERT_TRUE(LobbyCreate());
        // The callbacks are set before the lobby login because groups are announced without being
        // asked for; one that arrived earlier would leave no event.
        LobbySetGroupNewCallback(&OnGroupNew);
        LobbySetLobbyJoinCallback(&OnLobbyJoin);
        LobbySetRoomJoinCallback(&OnRoomJoin);
        LobbySetMemberJoinCallback(&OnMemberJoin);
        LobbySetGroupRemoveCallback(&OnGroupRemove);
        LobbySetDisconnectCallback(&OnServerLost);
        LobbySetMatchStartCallback(&OnMatchStart);
        LobbySetMatchStartedCallback(&OnMatchStarted);
        LobbySetMatchResultsCallback(&OnMatchResults);
        // The order matters: the lobby login travels over the router connection that LoginConnect
        // opens, so LobbyConnect comes last.
        ASSERT_TRUE(LoginConnect("127.0.0.1", service_.RouterPort()));
        ASSERT_TRUE(LoginSendLogin("Aldwyn", "pw", "1.00", true));
        ASSERT_TRUE(LobbyConnect("VTQ2,VTQ2_SECURE", true));
    }
    void TearDown() override {
        // The client goes first, while the service is still running. Resetting the clock source
        // keeps a test's hand-turned clock out of the next test, and since gtest runs TearDown
        // after a failed assertion too, this holds for failing tests as well.
        LobbyDestroy();
        SetCalendarSecondsSource(nullptr);
        service_.Stop();
    }
    // Polls as the game does until `done` or a deadline.
    static bool PollUntil(const std::function<bool()>& done) {
        // The deadline uses the steady clock, so the hand-turned calendar clock can neither
        // shorten nor stretch it. The condition is tested before the first engine call; if it
        // already holds, nothing is polled.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            LoginEngine(500, 800);
            LobbyEngine(500, 800);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // For the cases with no event to wait for: letting a timer be noticed after the clock was
    // moved, or giving an unwanted second callback the time to show up.
    static void PollFor(int milliseconds) {
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < until) {
            LoginEngine(500, 800);
            LobbyEngine(500, 800);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The sub-types in the order the lobby servers received them. A fresh connection begins with
    // 210, the login, and the requests follow it.
    std::vector<int> ServerSubTypes() {
        std::vector<int> subTypes;
        for (const auto& request : service_.LobbyRequests()) subTypes.push_back(request.subType);
        return subTypes;
    }

    FakeOnlineService service_;
};

// Follows one server from unknown address to open connection, then shows that later requests reuse
// that connection.
TEST_F(LobbyConnections, HeldRequestsAreReleasedInOrderOnceTheServerIsReached) {
    service_.AddLobbyGroup(FakeLobbyGroup{2, 5, "Main Lobby"});
    Start();
    ASSERT_TRUE(PollUntil([] { return Saw("groupnew"); }));
    EXPECT_EQ(events.front(), "groupnew 1 Main Lobby 2@5 data 6");

    // Two requests while the server is not reached: one address request to the router.
    EXPECT_TRUE(LobbyJoin(2, 5, "", 448));
    // Both calls return true although no connection exists yet: the requests are accepted and held
    // until the server's login is through.
    EXPECT_TRUE(LobbyRequestGroupInfo(2, 5, 128));
    ASSERT_TRUE(PollUntil([] { return Saw("member"); }));
    EXPECT_EQ(Matching("lobbyjoin"), std::vector<std::string>{"lobbyjoin 38 0 welcome 2@5"});
    EXPECT_EQ(Matching("member"), std::vector<std::string>{"member Bryn 1 2@5 65535 2 0"});
    // 21 is the lobby login and 3 the address request. A second 3 would mean that each held
    // request had asked the router on its own.
    EXPECT_EQ(service_.RouterLobbySubTypes(), (std::vector<int>{21, 3}));
    // The login 210 comes before the released requests, which keep the order of the calls: the
    // join (23), then the group information (9).
    EXPECT_EQ(ServerSubTypes(), (std::vector<int>{210, 23, 9}));
    const auto requests = service_.LobbyRequests();
    const LobbyClient* client = GetLobbyClient();
    // Address and netmask depend on the machine, so they are taken from the client instead of
    // being written out.
    EXPECT_EQ(requests[0].arguments, std::string("[Aldwyn,1,") + client->LocalAddressText() + "," +
                                         client->LocalNetmaskText() + "]");
    // The empty password still takes its place in the list, hence the two commas in a row.
    EXPECT_EQ(requests[1].arguments, "[2,,448]");

    // Once reached, a request goes straight out; match start and its number come back.
    EXPECT_TRUE(LobbyStartMatch(2, 5));
    ASSERT_TRUE(PollUntil([] { return Saw("matchstarted"); }));
    // The prefix "match" catches both lines, so this also checks that the reply comes before the
    // notice with the match number.
    EXPECT_EQ(Matching("match"),
              (std::vector<std::string>{"matchstart 38 0 2@5", "matchstarted 2@5 4242"}));

    // Match results go to the match's server as the record's list.
    ASSERT_TRUE(LobbyBeginMatchResults(4242));
    ASSERT_TRUE(LobbySetPlayerResult("Aldwyn", 0, 1));
    ASSERT_TRUE(LobbySendMatchResults(2, 5));
    ASSERT_TRUE(PollUntil([] { return Saw("matchresults"); }));
    EXPECT_EQ(Matching("matchresults"), std::vector<std::string>{"matchresults 38 0 4242"});
    EXPECT_EQ(service_.LobbyRequests().back().arguments, "[4242,0,[Aldwyn,0,1,1,[1]]]");
    // Unchanged since the first request: the match start and the results went over the open
    // connection without another address request.
    EXPECT_EQ(service_.RouterLobbySubTypes(), (std::vector<int>{21, 3}));
}

TEST_F(LobbyConnections, RequestsCarryTheirArgumentsAsTheServerReadsThem) {
    ASSERT_TRUE(LobbyCreate());
    EXPECT_FALSE(LobbyJoin(2, 5, "", 448)) << "before LobbyConnect nothing goes out";
    // Start creates the client itself, so the one made for the refusal above has to go first.
    LobbyDestroy();
    service_.AddLobbyGroup(FakeLobbyGroup{2, 5, "Main Lobby"});
    Start();
    ASSERT_TRUE(PollUntil([] { return Saw("groupnew"); }));
    // The call is not held for later either: the expected list below has a single 42, and it comes
    // from the last call.
    EXPECT_TRUE(LobbySetMemberData("abcdef", 6)) << "no server connected yet: nothing to send";
    EXPECT_TRUE(LobbyJoin(2, 5, "", 448));
    ASSERT_TRUE(PollUntil([] { return Saw("lobbyjoin"); }));

    const std::uint8_t settings[6] = {1, 0, 8, 0, 1, 0};
    // Worked numbers: 65538 - 65536 = 2, 70000 - 65536 = 4464, and 3 stays 3. The six setting
    // bytes show as "b6".
    EXPECT_TRUE(
        LobbyCreateRoom(2, 5, "Room", "VTQ2", 65538, 70000, 3, settings, 6, "pw", "1.00", "1.00"));
    // The 7 does not appear in the request: the list has a 1 between the mask 192 and the version.
    EXPECT_TRUE(LobbyJoinRoom(2, 5, "pw", 7, "1.00", 192));
    // Null data goes out as an empty binary, b0, and a null address is replaced by the client's
    // own. 65536 + 5 is cut to 5. The next call gives two bytes and an address, and both are sent
    // as given.
    EXPECT_TRUE(LobbyGameReady(2, 5, nullptr, 0, 65536 + 5, nullptr));
    EXPECT_TRUE(LobbyGameReady(2, 5, settings, 2, 1, "10.1.2.3"));
    EXPECT_TRUE(LobbySetMemberData("abcdef", 6));
    // Seven counts the login 210 and the first join as well as the five requests made since.
    ASSERT_TRUE(PollUntil([&] { return service_.LobbyRequests().size() >= 7; }));
    std::vector<std::string> seen;
    for (const auto& request : service_.LobbyRequests()) {
        seen.push_back(std::to_string(request.subType) + " " + request.arguments);
    }
    const std::string local = GetLobbyClient()->LocalAddressText();
    const std::vector<std::string> expected = {
        "210 [Aldwyn,1," + local + "," + GetLobbyClient()->LocalNetmaskText() + "]",
        "23 [2,,448]",
        // a, b and c keep their low 16 bits.
        "12 [2,Room,VTQ2,2,4464,3,b6,pw,1.00,1.00]",
        "24 [2,pw,192,1,1.00]",
        "33 [2,b0,5," + local + "]",
        "33 [2,b2,1,10.1.2.3]",
        "42 [b6]",
    };
    // The comparison below takes the first seven entries by iterator, so it must not run on a
    // shorter list.
    ASSERT_GE(seen.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 7), expected);
}

// The lobby's information names, with each member, the games he is in: a player who asks for it
// sees the game's members again (a game is told there as a new group, without its players).
TEST_F(LobbyConnections, TheLobbysInformationNamesTheGamesItsMembersAreIn) {
    // A lobby inside the product lobby, as the online screens join it.
    service_.AddLobbyGroup(FakeLobbyGroup{2, 5, "Product", true});
    FakeLobbyGroup lobby{3, 5, "Main Lobby"};
    lobby.parentGroupId = 2;
    service_.AddLobbyGroup(lobby);
    Start();
    // A fixed wait, because no particular event is awaited before the join.
    PollFor(300);
    EXPECT_TRUE(LobbyJoin(3, 5, "", 448));
    ASSERT_TRUE(PollUntil([] { return Saw("lobbyjoin"); }));
    const std::uint8_t settings[6] = {50, 0, 1, 0, 1, 0};
    EXPECT_TRUE(LobbyCreateRoom(3, 5, "Room", "VTQ2", 2, 4, 0, settings, 6, "pw", "1.00", "1.00"));
    ASSERT_TRUE(PollUntil([] { return Saw("groupnew 1 Room "); }));
    const std::string announced = Matching("groupnew 1 Room ").front();
    const std::string at = announced.substr(16, announced.find(' ', 16) - 16);  // "<id>@5"
    // The prefix "groupnew 1 Room " is 16 characters long, so the id starts at position 16. A line
    // "groupnew 1 Room 40@5 data 6" gives "40@5", and stoul stops at the '@' and returns 40.
    const std::uint32_t room = static_cast<std::uint32_t>(std::stoul(at));
    EXPECT_TRUE(LobbyJoinRoom(room, 5, "pw", 0, "1.00", 192));
    ASSERT_TRUE(PollUntil([] { return Saw("roomjoin"); }));
    // Lets the notices caused by the join arrive before the events are cleared, so they cannot be
    // mistaken for the answer to the information request.
    PollFor(100);

    events.clear();
    // 384 is 256 + 128: the groups inside the lobby and its members.
    EXPECT_TRUE(LobbyRequestGroupInfo(3, 5, 384));
    ASSERT_TRUE(PollUntil([] { return Saw("member Aldwyn 0 3@5"); }));
    // The line for the game may come after the one just seen, and a duplicate would come later
    // still; the size check below needs both to have had their time.
    PollFor(100);
    const std::vector<std::string> told = Matching("member Aldwyn 0 " + at + " ");
    ASSERT_EQ(told.size(), 1u) << "the game among the member's groups";
    EXPECT_EQ(told.front().back(), '0') << "told by the information, not by a join notice";
}

TEST_F(LobbyConnections, AfterALostRouterTheLobbyLogsInOverTheNewConnection) {
    Start();
    // The first lobby login must have reached the router before the drop, otherwise the count of
    // two below would not show a second one.
    ASSERT_TRUE(PollUntil([&] { return service_.RouterLobbySubTypes().size() == 1; }));
    service_.DropConnections();
    ASSERT_TRUE(PollUntil([] { return !GetLobbyClient()->RouterConnected(); }));
    // The same client goes on: only the router connection is opened anew and the lobby login
    // repeated, without LobbyCreate or setting the callbacks again.
    ASSERT_TRUE(LoginConnect("127.0.0.1", service_.RouterPort()));
    EXPECT_TRUE(LobbyConnect("VTQ2,VTQ2_SECURE", true));
    ASSERT_TRUE(PollUntil([&] { return service_.RouterLobbySubTypes().size() == 2; }));
    EXPECT_EQ(service_.RouterLobbySubTypes(), (std::vector<int>{21, 21}));
}

TEST_F(LobbyConnections, RequestsToAnUnknownServerAreRefusedWithNineteenEach) {
    Start();
    // Server 77 was never announced to the client. The call returns false and the refusal is also
    // reported by callback during polling; waiting for the second one, roomjoin, covers both.
    EXPECT_FALSE(LobbyJoin(2, 77, "", 448));
    EXPECT_FALSE(LobbyJoinRoom(3, 77, "", 0, "1.00", 192));
    ASSERT_TRUE(PollUntil([] { return Saw("roomjoin"); }));
    // Both refusals reach the game, each with the group id of its request.
    EXPECT_EQ(Matching("lobbyjoin"), std::vector<std::string>{"lobbyjoin 39 19  2@77"});
    EXPECT_EQ(Matching("roomjoin"), std::vector<std::string>{"roomjoin 39 19  3@77"});
    // Server 5 has seen no login either, so a refused request opens no connection.
    EXPECT_TRUE(ServerSubTypes().empty());
}

TEST_F(LobbyConnections, AServerThatCannotBeReachedAnswersEveryHeldRequestWithSixteen) {
    service_.AddLobbyServer(6);
    // The router hands out this port for server 6, so the address request succeeds and only the
    // connection attempt fails.
    service_.SetAnnouncedPort(6, ClosedPort());
    service_.AddLobbyGroup(FakeLobbyGroup{3, 6, "Far Lobby"});
    Start();
    ASSERT_TRUE(PollUntil([] { return Saw("groupnew"); }));
    // Two requests for one group: both failures arrive.
    EXPECT_TRUE(LobbyJoin(3, 6, "", 448));
    // True here only means that the request is held, since the server is known. The failure comes
    // later by callback, unlike the immediate false for an unknown server.
    EXPECT_TRUE(LobbyJoinRoom(3, 6, "pw", 7, "1.00", 192));
    ASSERT_TRUE(PollUntil([] { return Saw("roomjoin"); }));
    EXPECT_EQ(Matching("lobbyjoin"), std::vector<std::string>{"lobbyjoin 39 16  3@6"});
    EXPECT_EQ(Matching("roomjoin"), std::vector<std::string>{"roomjoin 39 16  3@6"});
    // A server that could not be reached keeps its record, while a lost one is removed from the
    // list.
    const LobbyServerRecord* record = GetLobbyClient()->Lobby()->Servers()->Server(6);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, 0) << "the next request asks the router again";
}

TEST_F(LobbyConnections, ALostServerRemovesItsGroupsThenReportsItself) {
    service_.AddLobbyGroup(FakeLobbyGroup{7, 5, "Seven"});
    service_.AddLobbyGroup(FakeLobbyGroup{9, 5, "Nine"});
    Start();
    // Both groups must be known before the link drops, as both are expected among the removals.
    ASSERT_TRUE(PollUntil([] { return Matching("groupnew").size() == 2; }));
    // The join is what opens the connection to server 5; without it there would be no link to
    // drop.
    EXPECT_TRUE(LobbyJoin(7, 5, "", 448));
    ASSERT_TRUE(PollUntil([] { return Saw("lobbyjoin"); }));

    service_.DropLobbyServerLinks(5);
    ASSERT_TRUE(PollUntil([] { return Saw("serverlost"); }));
    // The last three events are the removals and then the server itself. Two groupnew lines and
    // the join came before them, so stepping back three stays inside the vector.
    const std::vector<std::string> tail(events.end() - 3, events.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"groupremove 7@5", "groupremove 9@5", "serverlost 5"}));
    EXPECT_EQ(GetLobbyClient()->Lobby()->Servers()->Server(5), nullptr);
}

TEST_F(LobbyConnections, ARouterRemovedServerIsDroppedLikeALostOne) {
    service_.AddLobbyGroup(FakeLobbyGroup{7, 5, "Seven"});
    Start();
    ASSERT_TRUE(PollUntil([] { return Saw("groupnew"); }));
    EXPECT_TRUE(LobbyJoin(7, 5, "", 448));
    ASSERT_TRUE(PollUntil([] { return Saw("lobbyjoin"); }));
    // The word comes from the router here and not from a broken link, yet the game gets the same
    // events: its groups removed, then the server lost.
    service_.RemoveLobbyServer(5);
    ASSERT_TRUE(PollUntil([] { return Saw("serverlost"); }));
    EXPECT_TRUE(Saw("groupremove 7@5"));
}

TEST_F(LobbyConnections, AServerWithoutGroupsIsLeftAfterThirtySeconds) {
    // Set before Start, so that every time the client notes down comes from the hand-turned clock.
    SetCalendarSecondsSource(&ReadFakeSeconds);
    service_.AddLobbyGroup(FakeLobbyGroup{7, 5, "Seven"});
    Start();
    ASSERT_TRUE(PollUntil([] { return Saw("groupnew"); }));
    EXPECT_TRUE(LobbyJoin(7, 5, "", 448));
    ASSERT_TRUE(PollUntil([] { return Saw("lobbyjoin"); }));
    // Sub-type 55 is the group removal notice and carries the group id. It takes away the server's
    // only group while the connection itself stays open.
    clDataList removed;
    removed.AddInt(7);
    service_.NoticeFromLobbyServer(5, 55, removed);
    ASSERT_TRUE(PollUntil([] { return Saw("groupremove 7@5"); }));
    CLobbySrvConnectionList* servers = GetLobbyClient()->Lobby()->Servers();
    EXPECT_EQ(servers->Server(5)->state, 2);

    PollFor(20);  // the idle count starts
    fakeSeconds += 30;
    PollFor(20);
    EXPECT_EQ(servers->ConnectionCount(), 1u) << "exactly thirty seconds is not yet more";
    // 31 seconds in all, the first value beyond the limit.
    fakeSeconds += 1;
    PollFor(20);
    EXPECT_EQ(servers->ConnectionCount(), 0u);
    // State 2 above was the open connection; 0 means not connected, with the record kept so that a
    // later request can reach the server again.
    EXPECT_EQ(servers->Server(5)->state, 0);
    EXPECT_TRUE(GetLobbyClient()->LobbyActive()) << "the server is still known";
}

// Giving up takes two steps: first the server list ends its own state, then the client, after a
// further wait, ends the lobby. Each step needs its own advance of the clock and a poll to notice
// it.
TEST_F(LobbyConnections, WithoutAnyServerTheLobbyIsGivenUp) {
    SetCalendarSecondsSource(&ReadFakeSeconds);
    Start();
    PollFor(20);
    EXPECT_TRUE(GetLobbyClient()->Lobby()->ServersConnected());
    fakeSeconds += 6;  // no server and nothing to hand out for more than five seconds
    PollFor(20);
    EXPECT_FALSE(GetLobbyClient()->Lobby()->ServersConnected());
    EXPECT_TRUE(GetLobbyClient()->LobbyActive());
    fakeSeconds += 6;  // and the client's own wait for them
    // Called directly because its return value is what counts here; PollFor throws it away.
    EXPECT_FALSE(LobbyEngine(500, 800));
    EXPECT_FALSE(GetLobbyClient()->LobbyActive());
    EXPECT_FALSE(LobbyJoin(2, 5, "", 448));
}

// ---- the held requests of one server are bounded ----

TEST(LobbyServerList, OneRequestBeyondTheBoundIsRefusedAtOnce) {
    // Without a router no address can be asked for, so every accepted request stays held. AddGroup
    // makes server 8 known; otherwise the requests would be refused as going to an unknown server.
    CLobbySrvConnectionList servers(nullptr, "me", "", "");
    servers.AddGroup(4, 8);
    clDataList arguments;
    arguments.AddInt(4);
    for (std::size_t i = 0; i < LobbyPendingLimitPerServer; ++i) {
        ASSERT_TRUE(servers.SendToLobbyServer(4, 8, 23, 2, arguments));
    }
    // An empty inbox shows that none of the requests up to the bound was refused.
    EXPECT_FALSE(servers.HasInbox());
    // Still true: the refusal is not the return value but a made-up reply in the inbox. The held
    // requests stay as they were.
    EXPECT_TRUE(servers.SendToLobbyServer(4, 8, 24, 2, arguments));
    EXPECT_EQ(servers.PendingCount(), LobbyPendingLimitPerServer);
    QueuedMessage* refused = servers.ReceiveLobbyMessage();
    ASSERT_NE(refused, nullptr);
    std::int32_t status = 0;
    clDataList answer;
    // The made-up reply has the shape of a real one, status, then (sub-type, results), so the
    // ordinary reply handlers can read it. For a refusal the results begin with the error code.
    ASSERT_TRUE(refused->Body().ReadInt32(0, status));
    ASSERT_TRUE(refused->Body().ReadList(1, answer));
    clDataList results;
    std::int32_t subType = 0;
    std::int32_t error = 0;
    ASSERT_TRUE(answer.ReadInt32(0, subType));
    ASSERT_TRUE(answer.ReadList(1, results));
    ASSERT_TRUE(results.ReadInt32(0, error));
    EXPECT_EQ(status, 39);
    EXPECT_EQ(subType, 24);
    EXPECT_EQ(error, LobbyErrorNoConnection);
    EXPECT_EQ(refused->Origin(), 8u);
    // Taking a message out of the inbox hands it over to the caller, who has to delete it.
    delete refused;
}

}  // namespace
