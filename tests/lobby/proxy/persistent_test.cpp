// Persistent data through a proxy: the locate and join over the router, the proxy handshake, the
// numbered requests, records written and read back, and the answers the module refuses; the proxy
// manager's notices; a proxy that refuses the login.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lobby/client/flat_interface.h"
#include "lobby/client/lobby_client.h"
#include "lobby/proxy/proxy_manager.h"
#include "tests/lobby/fake_service.h"
#include "tests/lobby/transport/transport_test_support.h"

namespace {

using lobbytest::FakeOnlineService;

// The callbacks turn each call into one line of text in this shared list, and the tests compare
// the lines, so content and order are checked together. The first fixture drives the whole client
// against a fake service by running its engines in a loop. The second skips the network and puts
// answers straight into the module's queue. The last two tests use the proxy manager and a single
// proxy connection on their own. Whoever reuses the list has to clear it first, as both fixtures
// do during setup.
std::vector<std::string> events;

std::int32_t OnLogin(LobbyStatus status, LobbyErrorCode error) {
    events.push_back("login " + std::to_string(status) + " " + std::to_string(error));
    return 0;
}
std::int32_t OnLogout() {
    events.push_back("logout");
    return 0;
}
// A record of five bytes arriving as request 2 becomes "read 38 0 2 hero! 5": status, error,
// request number, text, size. A null pointer is logged as "(none)", which keeps it apart from an
// empty text.
std::int32_t OnRead(LobbyStatus status, LobbyErrorCode error, std::uint32_t number,
                    const std::uint8_t* data, std::uint32_t size) {
    std::string text = data != nullptr ? std::string(reinterpret_cast<const char*>(data), size)
                                       : std::string("(none)");
    // Reads one byte past the record on purpose: the module has to hand over a buffer with a zero
    // after the data, and a missing zero changes the logged text so that the comparison fails.
    if (data != nullptr && data[size] != 0) text += "(unterminated)";
    events.push_back("read " + std::to_string(status) + " " + std::to_string(error) + " " +
                     std::to_string(number) + " " + text + " " + std::to_string(size));
    return 0;
}
std::int32_t OnWrite(LobbyStatus status, LobbyErrorCode error, std::uint32_t number) {
    events.push_back("write " + std::to_string(status) + " " + std::to_string(error) + " " +
                     std::to_string(number));
    return 0;
}

// With a start position of 0, rfind can match at the beginning of the event and nowhere else. It
// is a plain prefix test, so "read 38 0 5" would also match request 50.
bool Saw(const std::string& prefix) {
    for (const std::string& event : events) {
        if (event.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// Each pass runs both engines, since the login and the persistent data advance by being polled.
// The condition is checked before the deadline, so one that already holds returns true without
// running an engine; otherwise the wait gives up after about five seconds.
bool PollUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        LoginEngine(500, 800);
        PersistentEngine(500, 800);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class PersistentData : public ::testing::Test {
protected:
    // Brings the client up to the point where the persistent module has been started; the proxy
    // login is still to come and needs PollUntil. The callbacks are registered before
    // PersistentStart so that its result cannot be missed. With withProxy false the same steps
    // succeed, and the failure shows up later as a login event.
    void Start(bool withProxy) {
        events.clear();
        service_.AddAccount("Aldwyn", {"pw", {"0", "1", "2", "3", "4", "5", "6"}});
        service_.AddProxy(3, withProxy);
        ASSERT_TRUE(service_.Start());
        ASSERT_TRUE(LobbyCreate());
        PersistentSetLoginCallback(&OnLogin);
        PersistentSetLogoutCallback(&OnLogout);
        PersistentSetReadCallback(&OnRead);
        PersistentSetWriteCallback(&OnWrite);
        ASSERT_TRUE(LoginConnect("127.0.0.1", service_.RouterPort()));
        ASSERT_TRUE(LoginSendLogin("Aldwyn", "pw", "1.00", true));
        ASSERT_TRUE(PersistentStart());
        ASSERT_TRUE(PersistentStart()) << "a second start sends nothing more";
    }
    // The client is destroyed while the service it is connected to still runs.
    void TearDown() override {
        LobbyDestroy();
        service_.Stop();
    }
    FakeOnlineService service_;
};

TEST_F(PersistentData, RecordsAreWrittenAndReadBackThroughTheProxy) {
    Start(true);
    clProxyManager* manager = GetLobbyClient()->Persistent()->Manager();
    // An active proxy for the entry is enough to accept requests, and this comes before the login
    // callback. Waiting for the login event instead would miss the stage in which requests are
    // held.
    ASSERT_TRUE(
        PollUntil([&] { return manager->FindActiveProxyOfEntry("persistantdata", 0, 0) != 0; }));
    // Made before the handshake ends: held, then sent in order, numbered from 1.
    EXPECT_EQ(PersistentWritePrivate("VTQ2", 7, 0, "hero!", 5), 1u);
    EXPECT_EQ(PersistentReadPrivate("VTQ2", 7, 0), 2u);
    EXPECT_EQ(PersistentReadPrivate("VTQ2", 7, 3), 3u);
    // Four events are due: the login, one write and two reads.
    ASSERT_TRUE(PollUntil([] { return events.size() >= 4; }));
    // A record never written is a success without a record.
    EXPECT_EQ(events, (std::vector<std::string>{"login 38 0", "write 38 0 1", "read 38 0 2 hero! 5",
                                                "read 38 0 3 (none) 0"}));
    // The service saw the numbers that the calls returned, in the same order, so holding the
    // requests neither renumbered nor reordered them.
    EXPECT_EQ(service_.ProxyRequestNumbers(), (std::vector<int>{1, 2, 3}));
    // Start called PersistentStart twice, yet one locate arrived.
    EXPECT_EQ(service_.LocateCount(), 1);

    // A public record of this player, read by its owner's name.
    EXPECT_EQ(PersistentWritePublic("VTQ2", 7, 0, "pub", 3), 4u);
    EXPECT_EQ(PersistentReadPublic("VTQ2", "Aldwyn", 7, 0), 5u);
    // Waiting for the read's own number skips the event of write 4, which also arrives in between.
    ASSERT_TRUE(PollUntil([] { return Saw("read 38 0 5"); }));
    EXPECT_EQ(events.back(), "read 38 0 5 pub 3");

    // A read the service fails carries its error and no record.
    service_.FailRecordReads(true);
    EXPECT_EQ(PersistentReadPrivate("VTQ2", 7, 0), 6u);
    // Status 39 marks the failure, 7 is the error and 6 the request number.
    ASSERT_TRUE(PollUntil([] { return Saw("read 39 7 6"); }));
    EXPECT_EQ(events.back(), "read 39 7 6 (none) 0");
}

TEST_F(PersistentData, NoProxyForTheServiceIsReportedAsFiftyFive) {
    Start(false);
    ASSERT_TRUE(PollUntil([] { return Saw("login"); }));
    EXPECT_EQ(events, std::vector<std::string>{"login 39 55"});
    // Accepted requests are numbered from 1, which leaves 0 free to mean that nothing was sent or
    // held.
    EXPECT_EQ(PersistentReadPrivate("VTQ2", 7, 0), 0u) << "no proxy to send it to";
}

// ---- answers the module reads, injected into its queue ----

class PersistentAnswers : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        // Never connected: the locate cannot go out, but the module is set up.
        module_.Start(&router_, &queue_, &handler_, "me", "1.00");
        module_.Callbacks()->SetRead(&OnRead);
        module_.Callbacks()->SetWrite(&OnWrite);
        module_.Callbacks()->SetLogout(&OnLogout);
    }
    // [status, [code, fields]]
    void Answer(int status, int code, const std::function<void(clDataList&)>& fields) {
        clDataList list;
        fields(list);
        clDataList inner;
        inner.AddInt(code);
        inner.AddList(list);
        clDataList body;
        body.AddInt(status);
        body.AddList(inner);
        queue_.Append(QueuedMessage::Create(204, &body, 0));
    }
    // The module is given the addresses of these three objects. Members are destroyed in reverse
    // order, so declaring module_ last makes it go before what it points to.
    CConnection router_;
    CMsgQueue queue_;
    CProxyHandler handler_;
    PersistentModule module_;
};

TEST_F(PersistentAnswers, ReadAnswersGiveTheRecordOnlyWhenItsSizeIsRight) {
    const std::uint8_t data[4] = {'a', 'b', 'c', 'd'};
    // A successful read carries the binary, its size and the request number; a failed one carries
    // the error code and the request number. An answer that breaks this shape must not reach the
    // callback.
    struct Case {
        const char* what;
        int status;
        std::function<void(clDataList&)> fields;
        const char* expected;  // "" when nothing may be called
    };
    const Case cases[] = {
        {"a record", 38,
         [&](clDataList& f) {
             f.AddBinary(data, 4);
             f.AddInt(4);
             f.AddInt(9);
         },
         "read 38 0 9 abcd 4"},
        {"size 0", 38,
         [&](clDataList& f) {
             f.AddBinary(data, 0);
             f.AddInt(0);
             f.AddInt(9);
         },
         "read 38 0 9 (none) 0"},
        {"only the request number", 38, [](clDataList& f) { f.AddInt(9); }, "read 38 0 9 (none) 0"},
        {"binary one byte short", 38,
         [&](clDataList& f) {
             // Three bytes are sent but four are claimed; passing this on would let the callback
             // read beyond the data.
             f.AddBinary(data, 3);
             f.AddInt(4);
             f.AddInt(9);
         },
         ""},
        {"size that wraps", 38,
         [&](clDataList& f) {
             f.AddBinary(data, 4);
             // This is the largest 32-bit value: adding one byte for the closing zero wraps to 0,
             // so a check done after the addition could be fooled.
             f.AddString("4294967295");
             f.AddInt(9);
         },
         ""},
        {"failure: no buffer", 39,
         [](clDataList& f) {
             f.AddInt(7);
             f.AddInt(9);
         },
         "read 39 7 9 (none) 0"},
        {"failure without an error code", 39, [](clDataList&) {}, ""},
    };
    for (const Case& c : cases) {
        events.clear();
        Answer(c.status, 1025, c.fields);
        module_.OnReadAnswer();
        // An empty expectation becomes an empty list, not a list holding an empty text, so such a
        // case passes only if no callback ran.
        EXPECT_EQ(events, c.expected[0] == '\0' ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.expected})
            << c.what;
    }
    events.clear();
    Answer(39, 1026, [](clDataList& f) {
        f.AddInt(7);
        f.AddInt(4);
    });
    module_.OnWriteAnswer();
    EXPECT_EQ(events, std::vector<std::string>{"write 39 7 4"});
}

TEST_F(PersistentAnswers, ProxyLostNoticesAreCheckedBeforeTheLogout) {
    clDataList malformed;
    // The code is the one a real notice carries, so the refusal has to come from the incomplete
    // service list.
    malformed.AddInt(201);
    clDataList service;
    const std::uint8_t byte = 1;
    service.AddBinary(&byte, 1);  // the service's three texts are missing
    malformed.AddList(service);
    queue_.Append(QueuedMessage::Create(204, &malformed, 0));
    EXPECT_FALSE(module_.OnProxyLost());
    EXPECT_TRUE(events.empty());
    // The manager builds the well-formed notice itself, so this also checks that the module
    // accepts the layout the manager produces.
    module_.Manager()->QueueNotice(0, 201, "persistantdata", 0, 0);
    queue_.Append(module_.TakeNotice());
    EXPECT_TRUE(module_.OnProxyLost());
    EXPECT_EQ(events, std::vector<std::string>{"logout"});
}

// ---- the proxy manager ----

class NullHandler : public clProxyHandler {
public:
    // The other handler calls have bodies in the base class, so a handler that ignores everything
    // needs just this override.
    void ProxyMessage(std::uint16_t, std::uint16_t, std::uint32_t, const clDataList&) override {}
};

TEST(ProxyManager, ALostProxyGivesOneNoticePerJoinedEntryInKeyOrder) {
    NullHandler handler;
    clProxyManager manager(nullptr, &handler, "me", "key");
    ASSERT_TRUE(manager.AddProxy(4, "127.0.0.1", 1));
    ASSERT_FALSE(manager.AddProxy(4, "10.0.0.1", 2)) << "a known id changes nothing";
    ASSERT_TRUE(manager.AddProxy(2, "127.0.0.1", 1));
    ASSERT_TRUE(manager.AddEntry(4, "persistantdata", 0, 0));
    ASSERT_TRUE(manager.AddEntry(4, "otherservice", 1, 2));
    ASSERT_FALSE(manager.AddEntry(4, "otherservice", 1, 2));
    ASSERT_TRUE(manager.AddEntry(2, "persistantdata", 0, 0));
    // Proxy 4 was added first and received the entry first, so the order of adding does not
    // decide.
    EXPECT_EQ(manager.FindProxyOfEntry("persistantdata", 0, 0), 2u) << "the lower id";
    EXPECT_EQ(manager.PollProxy("persistantdata", 0, 0, 10), 0) << "no active proxy yet";

    // Proxy 4 logged in with both entries joined; its link is gone (never connected).
    manager.MarkEntryJoined(4, 1);
    manager.MarkEntryJoined(4, 2);
    // Set by hand, because no handshake takes place in this test.
    manager.Proxy(4)->state = 1;
    manager.SetProxyLoggedIn(4);
    manager.QueueNotice(4, 200, "stale", 0, 0);  // dropped with the proxy
    // Polling through one service finds the dead link and removes the whole proxy, which is why a
    // notice for the other entry, persistantdata, is expected as well.
    EXPECT_EQ(manager.PollProxy("otherservice", 1, 2, 10), 0);
    EXPECT_EQ(manager.Proxy(4), nullptr);
    std::vector<std::string> notices;
    // TakeNotice passes ownership to the caller, hence the delete, and returns null once the queue
    // is empty.
    while (QueuedMessage* notice = manager.TakeNotice()) {
        std::int32_t code = 0;
        clDataList service;
        std::string name;
        notice->Body().ReadInt32(0, code);
        notice->Body().ReadList(1, service);
        service.ReadString(0, name);
        notices.push_back(std::to_string(code) + " " + name);
        delete notice;
    }
    // The order is not alphabetical, which would put otherservice first. Code 200 is absent
    // because the stale notice went with its proxy, and proxy 2 adds nothing as it was not lost.
    EXPECT_EQ(notices, (std::vector<std::string>{"201 persistantdata", "201 otherservice"}));
}

// ---- a proxy that refuses the login ----

class RecordingHandler : public clProxyHandler {
public:
    void LoginAnswered(std::uint16_t, std::uint8_t status, const clDataList&) override {
        logins.push_back(status);
    }
    void ProxyMessage(std::uint16_t, std::uint16_t, std::uint32_t, const clDataList&) override {}
    std::vector<int> logins;
};

TEST(ProxyConnection, ARefusedLoginStopsThePoll) {
    lobbytest::LoopbackServer server;
    RecordingHandler handler;
    clProxyConnection* connection =
        clProxyConnection::Create("127.0.0.1", server.Port(), &handler, 3);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(connection->Login("me", "key"));
    ASSERT_TRUE(server.Accept());
    // Requests are accepted and numbered before the login is answered, but they wait in the
    // connection.
    EXPECT_EQ(connection->Request(1025, clDataList()), 1u);
    EXPECT_EQ(connection->Request(1025, clDataList()), 2u);
    ASSERT_TRUE(connection->Poll(10));
    ASSERT_TRUE(server.ReceiveMessages(1));
    EXPECT_EQ(server.Messages()[0]->Type(), 102) << "only the login: requests wait";

    clDataList refusal;
    // The refusal names the message type it answers, 102 for the login, followed by a list with
    // the result 12.
    const std::uint8_t answered = 102;
    refusal.AddBinary(&answered, 1);
    clDataList results;
    results.AddInt(12);
    refusal.AddList(results);
    // The status 39 travels as the type of the reply, and the handler receives it from there.
    clRNMessage* message = clRNMessage::Create(39, 0, 8, 11, &refusal);
    ASSERT_TRUE(server.SendRaw(lobbytest::FrameOf(*message)));
    delete message;
    ASSERT_TRUE(lobbytest::PumpUntil([&] { connection->Poll(100); },
                                     [&] { return !handler.logins.empty(); }));
    EXPECT_EQ(handler.logins, std::vector<int>{39});
    EXPECT_EQ(connection->State(), 0);
    // After the refusal the connection reports failure on further polls, so a caller can stop
    // polling it.
    EXPECT_FALSE(connection->Poll(100));
    EXPECT_EQ(connection->PendingCount(), 2u) << "requests survive for a later login";
    delete connection;
}

}  // namespace
