// The lobby client logging in to a service of our own over real TCP on 127.0.0.1, driven only by
// polling the login pump, with the login steps taken from the callbacks as the game takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lobby/client/flat_interface.h"
#include "lobby/client/lobby_client.h"
#include "lobby/transport/stopwatch.h"
#include "tests/lobby/fake_service.h"

namespace {

using lobbytest::FakeAccount;
using lobbytest::FakeOnlineService;

constexpr const char* PlayerName = "Aldwyn";
constexpr const char* Password = "s3cret-Pa55";
constexpr const char* VersionText = "1.00";

// What the callbacks saw, in order.
std::vector<std::string> events;

std::string Status(LobbyStatus status) {
    return std::to_string(status);
}

// The game's side of the login: each answer starts the next step.
std::int32_t OnLogin(LobbyStatus status, LobbyErrorCode error) {
    events.push_back("login " + Status(status) + (status == 39 ? " " + std::to_string(error) : ""));
    if (status == 38) LoginJoinWaitModule();
    return 0;
}

std::int32_t OnJoinWaitModule(LobbyStatus status, const char* host, std::uint32_t port,
                              LobbyErrorCode) {
    events.push_back("join " + Status(status) + " " + host);
    if (status == 38) {
        LoginConnect(host, static_cast<std::uint16_t>(port));
        LoginLoginWaitModule(PlayerName);
    }
    return 0;
}

std::int32_t OnLoginWaitModule(LobbyStatus status, LobbyErrorCode) {
    events.push_back("waitlogin " + Status(status));
    if (status == 38) LoginRequestPlayerInfo(PlayerName);
    return 0;
}

std::int32_t OnPlayerInfo(LobbyStatus status, const char* text1, const char* text2,
                          const char* text3, const char* text4, const char* text5,
                          const char* text0, const char* text6, LobbyErrorCode) {
    events.push_back("info " + Status(status) + " " + text1 + "," + text2 + "," + text3 + "," +
                     text4 + "," + text5 + "," + text0 + "," + text6);
    return 0;
}

std::int32_t OnSystemPage(std::uint32_t value, const char* text) {
    events.push_back("page " + std::to_string(value) + " " + text);
    return 0;
}

std::int32_t OnDisconnect() {
    events.push_back("disconnect");
    return 0;
}

class LobbyClientLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        service_.AddAccount(PlayerName,
                            FakeAccount{Password, {"t0", "t1", "t2", "t3", "t4", "t5", "t6"}});
        ASSERT_TRUE(service_.Start());
        ASSERT_TRUE(LobbyCreate());
        LoginSetLoginCallback(&OnLogin);
        LoginSetJoinWaitModuleCallback(&OnJoinWaitModule);
        LoginSetLoginWaitModuleCallback(&OnLoginWaitModule);
        LoginSetPlayerInfoCallback(&OnPlayerInfo);
        LoginSetDisconnectCallback(&OnDisconnect);
        LoginSetSystemPageCallback(&OnSystemPage);
    }
    void TearDown() override {
        LobbyDestroy();
        SetCalendarSecondsSource(nullptr);
        service_.Stop();
    }

    // Polls the login pump as the game does until `done` or a deadline.
    static bool PollUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            LoginEngine(500, 800);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    static bool Saw(const std::string& event) {
        for (const std::string& seen : events) {
            if (seen.rfind(event, 0) == 0) return true;
        }
        return false;
    }

    FakeOnlineService service_;
};

TEST_F(LobbyClientLoginTest, LogsInThroughRouterAndWaitModule) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(LoginConnect("127.0.0.1", service_.RouterPort()));
    ASSERT_TRUE(LoginSendLogin(PlayerName, Password, VersionText, true));
    const bool done = PollUntil([] { return Saw("info"); });
    const std::string printed =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    ASSERT_TRUE(done);

    const std::vector<std::string> expected = {"login 38", "join 38 127.0.0.1", "waitlogin 38",
                                               // The texts come as 1 to 5, then 0, then 6.
                                               "info 38 t1,t2,t3,t4,t5,t0,t6"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(service_.ReceivedTypes(), (std::vector<std::uint8_t>{102, 93, 77, 19}));
    EXPECT_STREQ(GetLobbyClient()->PlayerName(), PlayerName);
    EXPECT_EQ(printed.find(Password), std::string::npos) << "the password was printed";
}

TEST_F(LobbyClientLoginTest, BadPasswordReportsFailureWithItsErrorCode) {
    ASSERT_TRUE(LoginConnect("127.0.0.1", service_.RouterPort()));
    ASSERT_TRUE(LoginSendLogin(PlayerName, "wrong", VersionText, true));
    ASSERT_TRUE(PollUntil([] { return Saw("login"); }));
    // A few more polls: nothing else may follow a refused login.
    for (int i = 0; i < 10; ++i) LoginEngine(500, 800);

    EXPECT_EQ(events, (std::vector<std::string>{"login 39 " +
                                                std::to_string(lobbytest::FakeErrorBadPassword)}));
    EXPECT_EQ(service_.ReceivedTypes(), (std::vector<std::uint8_t>{102}));
}

TEST_F(LobbyClientLoginTest, DroppedConnectionIsReportedOnceAndLoginCanStartAgain) {
    ASSERT_TRUE(LoginConnect("127.0.0.1", service_.RouterPort()));
    ASSERT_TRUE(LoginSendLogin(PlayerName, Password, VersionText, true));
    ASSERT_TRUE(PollUntil([] { return Saw("info"); }));

    service_.DropConnections();
    ASSERT_TRUE(PollUntil([] { return Saw("disconnect"); }));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(LoginEngine(500, 800));
    EXPECT_EQ(std::count(events.begin(), events.end(), "disconnect"), 1);
    EXPECT_EQ(GetLobbyClient()->RouterConnection(), nullptr);
    EXPECT_FALSE(GetLobbyClient()->RouterConnected());
    EXPECT_FALSE(LoginJoinWaitModule()) << "a request after the loss must not be accepted";

    // The game may start over with a fresh connection.
    events.clear();
    ASSERT_TRUE(LoginConnect("127.0.0.1", service_.RouterPort()));
    ASSERT_TRUE(LoginSendLogin(PlayerName, Password, VersionText, true));
    ASSERT_TRUE(PollUntil([] { return Saw("info"); }));
    EXPECT_EQ(events.front(), "login 38");
}

TEST_F(LobbyClientLoginTest, UnknownAnswerIsDroppedAndTheNextPollDispatchesTheRest) {
    ASSERT_TRUE(LoginConnect("127.0.0.1", service_.RouterPort()));
    LobbyClient* client = GetLobbyClient();
    clDataList unknown;
    unknown.AddString("x");
    // Queued by hand: a notice of a type the login module has no handler for, then an answer.
    client->LoginQueue().Append(QueuedMessage::Create(55, &unknown, 0));
    clDataList login;
    const std::uint8_t answered = 102;
    login.AddBinary(&answered, 1);
    client->LoginQueue().Append(QueuedMessage::Create(38, &login, 0));

    EXPECT_TRUE(LoginEngine(500, 800));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(client->LoginQueue().Count(), 1u);
    // A dispatch budget of 0 dispatches nothing.
    EXPECT_TRUE(LoginEngine(500, 0));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(LoginEngine(500, 800));
    EXPECT_EQ(events, (std::vector<std::string>{"login 38"}));
}

TEST_F(LobbyClientLoginTest, FriendNoticesAreDroppedOnArrival) {
    ASSERT_TRUE(LoginConnect("127.0.0.1", service_.RouterPort()));

    service_.SendToRouterClients(74, clDataList(), 10000);
    // A system page behind them shows when all of them were read.
    clDataList page;
    const std::uint8_t value[4] = {9, 0, 0, 0};
    page.AddBinary(value, 4);
    page.AddString("after the notices");
    service_.SendToRouterClients(181, page);
    ASSERT_TRUE(PollUntil([] { return Saw("page"); }));
    EXPECT_EQ(events.back(), "page 9 after the notices");
    EXPECT_EQ(GetLobbyClient()->FriendsQueue().Count(), 0u);
}

TEST_F(LobbyClientLoginTest, LobbyConnectAndPersistentStartSendTheirFirstRequests) {
    ASSERT_TRUE(LoginConnect("127.0.0.1", service_.RouterPort()));
    ASSERT_TRUE(LoginSendLogin(PlayerName, Password, VersionText, true));
    ASSERT_TRUE(PollUntil([] { return Saw("info"); }));

    EXPECT_TRUE(LobbyConnect("VTQ2,VTQ2_SECURE", true));
    EXPECT_TRUE(PersistentStart());
    for (int i = 0; i < 20; ++i) {
        LoginEngine(500, 800);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The lobby login and the locate request for the persistent-data service.
    EXPECT_EQ(service_.ReceivedTypes(), (std::vector<std::uint8_t>{102, 93, 77, 19, 209, 204}));
    EXPECT_EQ(service_.RouterLobbySubTypes(), std::vector<int>{21});
}

// ---- the lobby pump's wait for lost lobby servers ----

std::int64_t fakeSeconds = 1000000;
std::int64_t ReadFakeSeconds() {
    return fakeSeconds;
}

TEST_F(LobbyClientLoginTest, LobbyIsGivenUpOnlyAfterServersStayAwayMoreThanFiveSeconds) {
    SetCalendarSecondsSource(&ReadFakeSeconds);
    ASSERT_TRUE(LoginConnect("127.0.0.1", service_.RouterPort()));
    ASSERT_TRUE(LobbyConnect("ids", true));
    LobbyModule* lobby = GetLobbyClient()->Lobby();

    // The servers go away for four seconds and come back: the lobby stays.
    lobby->SetServersConnected(false);
    EXPECT_TRUE(LobbyEngine(500, 800));
    fakeSeconds += 4;
    EXPECT_TRUE(LobbyEngine(500, 800));
    lobby->SetServersConnected(true);
    EXPECT_TRUE(LobbyEngine(500, 800));

    // Much later they go away again: the wait starts afresh.
    fakeSeconds += 60;
    lobby->SetServersConnected(false);
    EXPECT_TRUE(LobbyEngine(500, 800));
    fakeSeconds += 5;
    EXPECT_TRUE(LobbyEngine(500, 800)) << "exactly five seconds is not yet more than five";
    fakeSeconds += 1;
    EXPECT_FALSE(LobbyEngine(500, 800));
    EXPECT_FALSE(GetLobbyClient()->LobbyActive());
    EXPECT_FALSE(LobbyEngine(500, 800));
}

// A logged-in client that asks nothing more sends only keep-alives; the service's answers to them
// keep the link past the client's three-minute receive time-out (here twice that).
TEST_F(LobbyClientLoginTest, AQuietLinkOutlivesTheReceiveTimeOutOnAnsweredKeepAlives) {
    SetCalendarSecondsSource(&ReadFakeSeconds);
    ASSERT_TRUE(LoginConnect("127.0.0.1", service_.RouterPort()));
    ASSERT_TRUE(LoginSendLogin(PlayerName, Password, VersionText, true));
    ASSERT_TRUE(PollUntil([] { return Saw("info"); }));
    for (int step = 1; step <= 12 && !Saw("disconnect"); ++step) {
        fakeSeconds += 31;
        ASSERT_TRUE(
            PollUntil([&] { return service_.KeepAlivesAnswered() >= step || Saw("disconnect"); }));
    }
    for (int i = 0; i < 5; ++i) LoginEngine(500, 800);
    EXPECT_FALSE(Saw("disconnect"));
    EXPECT_TRUE(GetLobbyClient()->RouterConnected());
}

}  // namespace
