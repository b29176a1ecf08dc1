// The online service driver over a recording stand-in for the lobby library: the poll's schedule
// with a clock of the test's own, the re-entry guard, the chat reconnection, the message texts,
// the callbacks by state, and the connection steps with the router list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/games/match_reports.h"
#include "online/login/account.h"
#include "online/login/connect_steps.h"
#include "online/service/lobby_callbacks.h"
#include "online/service/message_box.h"
#include "online/service/online_service.h"
#include "online/settings/service_settings.h"
#include "tests/online/online_test_folder.h"

namespace {

using online::OnlineLibrary;

// Drives the online service through two tables of fake functions that write each call into one
// list, so a test can compare both which calls were made and their order. The fixture installs the
// tables, starts the service and empties the list; Calls() then returns what was added since it
// was last asked. Time is passed to the poll as a number, so no test waits. The fields here steer
// the fakes' answers, and the remaining tests feed answers straight into the callbacks to walk the
// login.
struct Recorder {
    std::vector<std::string> calls;
    bool chatConnected = true;
    bool reenter = false;
    int reachableRouterPort = -1;  // the one router port that connects; -1: every one
    bool chatConnectWorks = true;
    bool chatRegisterWorks = true;
    void (*inLobbyEngine)() = nullptr;  // a callback the lobby engine runs
};
// The fakes are lambdas without captures stored as plain function pointers, so they can reach the
// running test's recorder only through this global. It is null outside the fixture's tests.
Recorder* rec = nullptr;

void Note(const std::string& call) {
    rec->calls.push_back(call);
}

// Entries are matched by position. The login, lobby and persistent pumps share one signature, so
// swapping two of them would still compile and only show up as wrong names in the recorded calls.
const OnlineLibrary FakeLibrary = {
    [] { return Note("create"), true; },
    [] { return Note("destroy"), true; },
    [](uint32_t, uint32_t) {
        Note("login");
        // The inner poll gets a much later time, at which modules would be due again, so only the
        // re-entry guard can keep it from pumping.
        if (rec->reenter) online::PollOnlineService(1000000);
        return true;
    },
    [](uint32_t, uint32_t) {
        Note("lobby");
        if (rec->inLobbyEngine) {
            rec->inLobbyEngine();
            // Written after the callback has come back, this marks the moment the engine's own
            // loop ends; the stop tests look for it.
            Note("lobby returns");
        }
        return true;
    },
    [](uint32_t, uint32_t) { return Note("persistent"), true; },
    [](const char*) { return Note("chatCreate"), true; },
    [] { Note("chatDestroy"); },
    [] { return Note("chat"), rec->chatConnected; },
    [](const char* host, uint16_t port) {
        Note("chatConnect " + std::string(host) + ":" + std::to_string(port));
        return rec->chatConnectWorks;
    },
    [](const char* user, const char* gameId, const char* player) {
        Note("chatRegister " + std::string(user) + " " + gameId + " " + player);
        return rec->chatRegisterWorks;
    },
    [] { return Note("persistentStart"), true; },
    [] { return Note("persistentStop"), true; },
};

const online::ConnectRequests FakeRequests = {
    [](const char* host, uint16_t port) {
        Note("connect " + std::string(host) + ":" + std::to_string(port));
        // With 4001 set, a connection to port 4000 is recorded but fails, which moves the router
        // list on to its next entry.
        return rec->reachableRouterPort < 0 || rec->reachableRouterPort == port;
    },
    [] { return Note("joinWaitModule"), true; },
    [](const char* name) { return Note("loginWaitModule " + std::string(name)), true; },
    [](const char* ids, bool) { return Note("lobbyConnect " + std::string(ids)), true; },
    [](const char* name) { return Note("playerInfo " + std::string(name)), true; },
    [](const char* name) { Note("nickname " + std::string(name)); },
    [](const char* host, uint16_t port) {
        // The text is the same as in the library table's chat connection, so a recorded
        // "chatConnect" doesn't tell which of the two tables was used.
        Note("chatConnect " + std::string(host) + ":" + std::to_string(port));
        return rec->chatConnectWorks;
    },
    [](uint32_t a, uint32_t b, const char*, uint32_t mask) {
        Note("lobbyJoin " + std::to_string(a) + "," + std::to_string(b) + " " +
             std::to_string(mask));
        return true;
    },
    [](const char* name, const char* password, const char*, bool) {
        return Note("sendLogin " + std::string(name) + " " + password), true;
    },
};

class OnlineDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        rec = &recorder;
        // Both tables have to be in place before the start, which already calls into the library.
        online::SetOnlineLibrary(&FakeLibrary);
        online::SetConnectRequests(&FakeRequests);
        online::GetOnlineStateWords() = {};
        online::GetAccount() = {};
        online::ResetServerSettings();
        ASSERT_TRUE(online::StartOnlineService());
        // Drops what the start itself recorded, so tests see only their own calls.
        recorder.calls.clear();
    }
    void TearDown() override {
        // Stopping still calls the fakes, so it must come before the tables are removed and the
        // recorder pointer is cleared.
        online::StopOnlineService();
        online::SetOnlineLibrary(nullptr);
        online::SetConnectRequests(nullptr);
        online::GetOnlineStateWords() = {};
        rec = nullptr;
    }
    // Joins the calls with "|" and empties the list, so each comparison covers only what happened
    // since the previous one.
    std::string Calls() {
        std::string all;
        for (const std::string& c : recorder.calls) all += (all.empty() ? "" : "|") + c;
        recorder.calls.clear();
        return all;
    }
    Recorder recorder;
};

TEST_F(OnlineDriverTest, PollPumpsEachModuleOnItsOwnSchedule) {
    // The persistent module is pumped only while this is set; the other polls in these tests leave
    // it at 0 and record no "persistent".
    online::GetOnlineStateWords().persistentPump = 1;
    struct Case {
        uint32_t now;
        const char* pumped;
    };
    // First poll: every module (all next times 0). Then each only once its time has passed.
    const Case cases[] = {
        {1000, "login|lobby|chat|persistent"},
        {1050, ""},
        {1051, "lobby"},
        {1061, "login"},
        {1100, ""},
        {1101, "chat"},
        {1102, "lobby"},
        {1111, "persistent"},
    };
    for (const Case& c : cases) {
        online::PollOnlineService(c.now);
        EXPECT_EQ(Calls(), c.pumped) << "at " << c.now;
    }
}

// A start of the service begins with an empty match table: nobody of an earlier game is left in
// it to be reported.
TEST_F(OnlineDriverTest, StartEmptiesTheMatchTable) {
    // The fixture has already started the service, so it is stopped first to make the start below
    // a real one.
    online::StopOnlineService();
    online::SetMatchPlayer(3, "Dov");
    online::SetMatchPlayerActive(3, false);
    ASSERT_TRUE(online::StartOnlineService());
    EXPECT_EQ(online::GetMatchPlayer(3).present, 0);
    // An empty place is not all zero: nobody is present, yet stillIn is back at 1 after having
    // been cleared above.
    EXPECT_EQ(online::GetMatchPlayer(3).stillIn, 1);
    EXPECT_STREQ(online::GetMatchPlayer(3).name, "");
}

TEST_F(OnlineDriverTest, PollAcrossTheClockWrapKeepsPumping) {
    online::PollOnlineService(0xFFFFFFF0u);
    Calls();
    // The clock now reads 54. The login was due after 44 and the lobby after 34, both past the
    // wrap, while the chat waits until 84.
    online::PollOnlineService(0xFFFFFFF0u + 70);  // wrapped past zero
    EXPECT_EQ(Calls(), "login|lobby");
}

TEST_F(OnlineDriverTest, PollInsidePollReturnsWithoutPumping) {
    recorder.reenter = true;
    online::PollOnlineService(1000);
    // The nested poll adds nothing, and the outer one carries on with the lobby and the chat after
    // it.
    EXPECT_EQ(Calls(), "login|lobby|chat");
}

TEST_F(OnlineDriverTest, BrokenChatReconnectsOncePerBreak) {
    online::GetServerSettings().chatHost = "chat.example";
    online::GetServerSettings().chatPort = 0x10000 + 6667;  // only the low 16 bits are used
    online::SetChatRegistered(true);
    online::SetInLobbyChannel(true);
    recorder.chatConnected = false;
    online::PollOnlineService(1000);
    // The failed chat pump triggers the reconnection within the same poll, and the registration
    // and channel flags are cleared because they belonged to the old connection.
    EXPECT_EQ(Calls(), "login|lobby|chat|chatConnect chat.example:6667");
    EXPECT_FALSE(online::IsChatRegistered());
    EXPECT_FALSE(online::IsInLobbyChannel());
    online::PollOnlineService(1200);
    // The chat still reports itself broken, but this break has had its attempt, so no second
    // connection is tried.
    EXPECT_EQ(Calls(), "login|lobby|chat");
}

TEST_F(OnlineDriverTest, StopRequestStopsAtTheEndOfThePoll) {
    online::RequestOnlineStop();
    online::SetOnlineState(online::StateLoggingIn);
    online::PollOnlineService(1000);
    // The request takes effect only after the modules have had their turn; the chat is then
    // destroyed before the client.
    EXPECT_EQ(Calls(), "login|lobby|chat|chatDestroy|destroy");
    EXPECT_EQ(online::GetOnlineState(), online::StateIdle);
    online::PollOnlineService(2000);
    EXPECT_EQ(Calls(), "");
}

// A callback that ends the service runs inside the library's loop: the client and the chat are
// destroyed only after that loop has returned, and no module is pumped after the callback.
TEST_F(OnlineDriverTest, StopFromInsideALibraryCallbackWaitsForTheLibraryToReturn) {
    using Stop = void (*)();
    // Plain function pointers, so that either way of stopping can be placed in the recorder's
    // lobby hook.
    const Stop stops[] = {
        [] { online::StopOnlineService(); },
        // The chat registration of connection step 4 failing (an empty chat user name).
        [] {
            rec->chatRegisterWorks = false;
            online::OnPlayerInfo(online::AnswerSuccess, "", "", "", "", "", "", "", 0);
        },
    };
    for (Stop stop : stops) {
        onlinetest::OnlineTestFolder folder;
        recorder.inLobbyEngine = stop;
        online::SetOnlineState(online::StateLoggingIn);
        online::PollOnlineService(1000);
        const std::string calls = Calls();
        // Searched for as a part, since the second way of stopping records its own chat calls
        // before the engine returns.
        ASSERT_NE(calls.find("lobby returns|chatDestroy|destroy"), std::string::npos) << calls;
        // The separators matter: without them "chatDestroy" and "chatRegister" would match too.
        EXPECT_EQ(calls.find("|chat|"), std::string::npos) << calls;
        EXPECT_EQ(online::GetOnlineState(), online::StateIdle);
        EXPECT_FALSE(online::GetOnlineStateWords().stopRequest);
        // Left in place, the hook would stop the service again at the next lobby pump.
        recorder.inLobbyEngine = nullptr;
        online::PollOnlineService(2000);
        EXPECT_EQ(Calls(), "");
        // The next way of stopping needs a running service again.
        ASSERT_TRUE(online::StartOnlineService());
        Calls();
    }
}

TEST(OnlineMessageText, MessageNumbersAndServiceCodesChooseTheText) {
    struct Case {
        uint16_t message;
        uint32_t code;
        int text;
    };
    // A message number other than 0 chooses the text by itself; with 0 the service code does.
    // Codes 1 to 13 map to 150 to 162, and 500 upwards starts at text 99, so 539 gives 99 + 39 =
    // 138. Codes without a text of their own, such as 14, 499 or 4000000000, fall back to 12.
    const Case cases[] = {
        {2, 0, 12},   {1, 0, 200},   {19, 0, 203}, {25, 0, 223}, {26, 0, 12},  {29, 0, 227},
        {30, 0, 12},  {60, 0, 228},  {61, 0, 229}, {0, 1, 150},  {0, 13, 162}, {0, 14, 12},
        {0, 50, 163}, {0, 539, 138}, {0, 500, 99}, {0, 499, 12}, {0, 0, 12},   {0, 4000000000u, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(online::OnlineMessageTextNumber(c.message, c.code), c.text)
            << c.message << "/" << c.code;
    }
}

TEST_F(OnlineDriverTest, CallbacksActOnlyInTheirState) {
    online::SetPlayerName("Ann");
    // A lobby announcement during the login: another game id is dropped, this product's starts
    // step 3; outside the login the same announcement does nothing.
    online::SetOnlineState(online::StateLoggingIn);
    online::OnGameGroupNew(0, "Other", 5, 6, 0, 0, 0, "ELSE", "", "", nullptr, 0, 0, 0, 2);
    EXPECT_EQ(Calls(), "");
    online::OnGameGroupNew(0, "Main", 7, 8, 0, 0, 0, "VTQ2", "", "", nullptr, 0, 0, 0, 2);
    EXPECT_EQ(Calls(), "playerInfo Ann");
    uint32_t first = 0, second = 0, ranking = 0;
    // The two ids and the ranking number were stored from the accepted announcement; the dropped
    // one with ids 5 and 6 left no trace.
    online::GetProductLobby(first, second, ranking);
    EXPECT_EQ(first, 7u);
    EXPECT_EQ(second, 8u);
    EXPECT_EQ(ranking, 2u);
    online::SetOnlineState(online::StateInLobby);
    online::OnGameGroupNew(0, "Main", 9, 9, 0, 0, 0, "VTQ2", "", "", nullptr, 0, 0, 0, 2);
    online::OnLoginResult(online::AnswerSuccess, 0);
    online::OnLoginWaitModuleResult(online::AnswerSuccess, 0);
    // In the lobby neither the announcement nor the late login answers may start a connection
    // step.
    EXPECT_EQ(Calls(), "");

    // The login connection drops during the login when the router hands over: ignored.
    online::SetOnlineState(online::StateLoggingIn);
    online::OnLoginConnectionLost();
    EXPECT_EQ(online::GetOnlineState(), online::StateLoggingIn);

    // Chat text with no channel is dropped.
    EXPECT_FALSE(online::ChatLineHasChannel());
    online::SetInGameChannel(true);
    // The game channel alone is enough; the lobby flag was never set here.
    EXPECT_TRUE(online::ChatLineHasChannel());
}

TEST_F(OnlineDriverTest, FailedAnswersKeepTheirCodeForTheMessageBox) {
    online::SetOnlineState(online::StateLoggingIn);
    online::SetOnlineBusy(true);
    online::OnLoginResult(online::AnswerFailure, 2);
    EXPECT_EQ(online::GetServiceErrorCode(), 2u);
    EXPECT_FALSE(online::IsOnlineBusy());
    online::OnLobbyJoinResult(online::AnswerFailure, 39, "", 0, 0);
    // Failure codes of a lobby join are stored with 500 added, so 39 becomes 539 and can't be
    // mistaken for a login code. That is the number the text table above maps to 138.
    EXPECT_EQ(online::GetServiceErrorCode(), 539u);
    EXPECT_EQ(Calls(), "");
}

TEST_F(OnlineDriverTest, LoginAnswersWalkTheConnectionSteps) {
    onlinetest::OnlineTestFolder folder;
    online::SetPlayerName("Ann");
    online::GetServerSettings().chatHost = "127.0.0.1";
    online::GetServerSettings().chatPort = 6667;
    online::SetOnlineState(online::StateLoggingIn);
    online::OnLoginResult(online::AnswerSuccess, 0);
    // Each successful answer sends exactly the next request, so the walk stands still until the
    // test delivers the following answer.
    EXPECT_EQ(Calls(), "joinWaitModule");
    online::OnJoinWaitModuleResult(online::AnswerSuccess, "wait.host", 4100, 0);
    // The wait module is reached on the router's host at the answered port.
    EXPECT_NE(Calls().find(":4100|loginWaitModule Ann"), std::string::npos);
    EXPECT_EQ(online::GetWaitModulePort(), 4100);
    online::OnLoginWaitModuleResult(online::AnswerSuccess, 0);
    EXPECT_EQ(Calls(), "lobbyConnect VTQ2,VTQ2_SECURE");
    online::OnGameGroupNew(0, "Main", 7, 8, 0, 0, 0, "VTQ2", "", "", nullptr, 0, 0, 0, 0);
    EXPECT_EQ(Calls(), "playerInfo Ann");
    online::OnPlayerInfo(online::AnswerSuccess, "", "", "", "", "", "", "ann_chat", 0);
    // Step 4 makes all these requests in one go. The chat user name comes from the player
    // information just answered, and the ids 7,8 from the lobby announcement.
    EXPECT_EQ(Calls(),
              "nickname Ann|chatConnect 127.0.0.1:6667|chatRegister ann_chat VTQ2 Ann|"
              "lobbyJoin 7,8 448");
    EXPECT_EQ(online::GetOnlineState(), online::StateLoggedIn);
    // The lobby join has been sent but not answered, so the busy flag stays set although the state
    // is already logged in.
    EXPECT_TRUE(online::IsOnlineBusy());
}

TEST_F(OnlineDriverTest, ChatConnectionFailureEndsStepFourWithoutRegistering) {
    onlinetest::OnlineTestFolder folder;
    recorder.chatConnectWorks = false;
    online::SetOnlineState(online::StateLoggingIn);
    online::RunConnectStep(4);
    // No player name was set, hence the empty nickname. Neither a registration nor a lobby join
    // may follow the failed connection.
    EXPECT_EQ(Calls(), "nickname |chatConnect 127.0.0.1:6667");
    EXPECT_EQ(online::GetOnlineState(), online::StateIdle);
    // Step 4 only asks for the stop: the state is idle at once, but no destroy has been recorded.
    EXPECT_TRUE(online::GetOnlineStateWords().stopRequest);
    online::RunConnectStep(6);
    online::RunConnectStep(-1);
    // Step numbers outside the known range, here 6 and -1, are ignored.
    EXPECT_EQ(Calls(), "");
}

TEST_F(OnlineDriverTest, RouterListTriesRoutersInOrderUntilOneConnects) {
    onlinetest::OnlineTestFolder folder;
    folder.UseGameIni("[Ravelnet]\nOrvIniLocal=orvsvc.ini\n");
    // Number 2 is left out on purpose, so the router with number 3 must never be tried.
    folder.Write("orvsvc.ini",
                 "[Servers]\nRouterIP0=10.1.1.1\nRouterPort0=4000\nRouterIP1=127.0.0.1\n"
                 "RouterPort1=4001\nRouterIP3=127.0.0.3\n");
    recorder.reachableRouterPort = 4001;
    EXPECT_TRUE(online::ConnectToRouterList(0));
    // The index is the router's number in the file, so later steps can tell which one answered.
    EXPECT_EQ(online::GetRouterChoice().index, 1u);
    EXPECT_EQ(Calls(), "connect 10.1.1.1:4000|connect 127.0.0.1:4001");
    // The list ends at the first missing number.
    recorder.reachableRouterPort = 9;
    EXPECT_FALSE(online::ConnectToRouterList(0));
    EXPECT_EQ(Calls(), "connect 10.1.1.1:4000|connect 127.0.0.1:4001");
    folder.Write("orvsvc.ini", "[Servers]\nRouterIP1=127.0.0.1\n");
    EXPECT_FALSE(online::ConnectToRouterList(0));
    // Without number 0 the list is empty, even though number 1 is there, and no connection is
    // attempted.
    EXPECT_EQ(Calls(), "");
}

}  // namespace
