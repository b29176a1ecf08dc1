// The lobby client object without a network: its life cycle and allocation, the routing of
// received messages, the proxy replies, and the login module's reading of answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "lobby/client/flat_interface.h"
#include "lobby/client/lobby_client.h"
#include "lobby/client/login_module.h"
#include "platform/sockets/sockets.h"
#include "tests/lobby/client/client_test_support.h"
#include "tests/lobby/loopback_port.h"

namespace {

namespace ps = platform::sockets;

// ---- element helpers ----

void AddByte(clDataList& list, std::uint8_t value) {
    list.AddBinary(&value, 1);
}

// Appends the low size bytes of value, least significant first: 258 becomes 02 01 00 00, and with
// size 3 just 02 01 00. The cases use sizes 2 and 3 to build fields of the wrong length. The size
// must not exceed 4, the length of the local array.
void AddLittleEndian(clDataList& list, std::uint32_t value, std::uint32_t size = 4) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    list.AddBinary(bytes, size);
}

// The order of texts gives the element positions, which is what the answer readers go by. An empty
// vector gives an empty list.
clDataList ListOf(const std::vector<std::string>& texts) {
    clDataList list;
    for (const std::string& text : texts) list.AddString(text.c_str());
    return list;
}

// A list as text: strings as they are, binaries as b<size>, sub-lists in brackets.
using lobbytest::Render;

// ---- a counting allocator pair that can be told to fail ----

long liveBlocks = 0;
// Counts requests, refused ones included, so it also serves as the zero-based index of the next
// request.
long allocationCount = 0;
// Index of the one request to refuse. The count starts at 0 and rises, so -1 matches no request
// and switches failing off.
long failAllocation = -1;

// Compares before incrementing, so failAllocation = 0 refuses the first request after a reset. The
// count moves past the refused index, so later requests succeed again: one failure per run, not a
// lasting shortage.
void* CountingAlloc(std::size_t size) {
    if (allocationCount++ == failAllocation) return nullptr;
    ++liveBlocks;
    return std::malloc(size);
}

// A null block was never counted as live, so it must return before the decrement or the balance
// would drop below the real number of blocks.
void CountingFree(void* block) {
    if (block == nullptr) return;
    --liveBlocks;
    std::free(block);
}

// Installs the counting pair for the length of one test. Declare it before anything that
// allocates, and release everything before it goes out of scope, so that each block is taken and
// given back through the same pair and liveBlocks can return to 0.
class CountingAllocator {
public:
    CountingAllocator() {
        liveBlocks = allocationCount = 0;
        failAllocation = -1;
        ExtAlloc::SetAllocatorPair(&CountingAlloc, &CountingFree);
    }
    ~CountingAllocator() { ExtAlloc::SetAllocatorPair(nullptr, nullptr); }
};

// A loopback port on which nothing listens.
std::uint16_t ClosedLoopbackPort() {
    return lobbytest::FreePort();
}

// ---- life cycle ----

TEST(LobbyClientObject, EveryBlockComesFromTheGamesPairAndGoesBack) {
    CountingAllocator allocator;
    ASSERT_TRUE(LobbyCreate());
    EXPECT_GT(liveBlocks, 0);
    // The failed attempt comes before the snapshot of live blocks. The fresh client made below
    // must own the same number, so a block left over from the attempt would break that equality.
    EXPECT_FALSE(LoginConnect("127.0.0.1", ClosedLoopbackPort()));
    // A second create replaces the first client instead of losing it.
    const long oneClient = liveBlocks;
    ASSERT_TRUE(LobbyCreate());
    EXPECT_EQ(liveBlocks, oneClient);
    EXPECT_TRUE(LobbyDestroy());
    EXPECT_EQ(liveBlocks, 0);
}

// One undisturbed create and destroy measures how many requests are made; the loop then repeats
// the create once per index with that request refused. This reaches each point of failure without
// the test knowing what the parts are.
TEST(LobbyClientObject, CreateFailsWholeWhenAnyPartCannotBeAllocated) {
    CountingAllocator allocator;
    ASSERT_TRUE(LobbyCreate());
    LobbyDestroy();
    const long needed = allocationCount;
    for (long fail = 0; fail < needed; ++fail) {
        // The index to refuse is relative to the start of a create, so the count has to restart
        // for each round.
        allocationCount = 0;
        failAllocation = fail;
        EXPECT_FALSE(LobbyCreate()) << "allocation " << fail << " failed";
        // A failed create must leave neither a half-built client to be found nor a block behind,
        // whichever parts had already been made.
        EXPECT_EQ(GetLobbyClient(), nullptr);
        EXPECT_EQ(liveBlocks, 0) << "allocation " << fail << " failed";
    }
    failAllocation = -1;
    // With failing switched off, the same call succeeds, so the earlier failures left no state
    // that blocks a later create.
    EXPECT_TRUE(LobbyCreate());
    LobbyDestroy();
}

TEST(LobbyClientObject, CallsBeforeTheirStateAnswerFalse) {
    // Without a client.
    EXPECT_TRUE(LobbyDestroy());
    // The first call may remove a client left by another test. This one certainly finds none and
    // still answers true, so destroying is repeatable.
    EXPECT_TRUE(LobbyDestroy());
    EXPECT_FALSE(LoginEngine(500, 800));
    EXPECT_FALSE(LoginSendLogin("a", "b", "c", true));
    EXPECT_FALSE(LoginSetLoginCallback(nullptr));
    // This call returns a number instead of a truth value, so having no client shows as 0.
    EXPECT_EQ(PersistentReadPrivate("VTQ2", 1, 0), 0u);

    ASSERT_TRUE(LobbyCreate());
    // Setting a callback needs just the client, not a connection, so the call refused above now
    // succeeds.
    EXPECT_TRUE(LoginSetLoginCallback(nullptr));
    // Before a router connection nothing is sent and no pump runs.
    EXPECT_FALSE(LoginEngine(500, 800));
    EXPECT_FALSE(LobbyEngine(500, 800));
    EXPECT_FALSE(PersistentEngine(500, 800));
    EXPECT_FALSE(LoginJoinWaitModule());
    EXPECT_FALSE(LoginRequestPlayerInfo("x"));
    EXPECT_FALSE(LobbyConnect("ids", true));
    EXPECT_FALSE(PersistentStart());
    // The texts are kept (cut to their fields) even when nothing can be sent.
    EXPECT_FALSE(LoginSendLogin("ABCDEFGHIJKLMNOPQRS", "pw", "1.00", true));
    // 19 characters went in and the first 15 remain. The name is stored although the call itself
    // answered false.
    EXPECT_STREQ(GetLobbyClient()->PlayerName(), "ABCDEFGHIJKLMNO");
    // An unreachable router leaves no connection behind.
    EXPECT_FALSE(LoginConnect("127.0.0.1", ClosedLoopbackPort()));
    EXPECT_EQ(GetLobbyClient()->RouterConnection(), nullptr);
    EXPECT_FALSE(GetLobbyClient()->RouterConnected());

    // The match-results record: one at a time, and nothing to do without one.
    EXPECT_FALSE(LobbySetPlayerResult("A", 0, 1));
    EXPECT_FALSE(LobbySendMatchResults(1, 2));
    EXPECT_FALSE(LobbyClearMatchResults());
    // The record needs a client but no router connection, so it can be opened and filled here.
    EXPECT_TRUE(LobbyBeginMatchResults(7));
    EXPECT_FALSE(LobbyBeginMatchResults(8));
    EXPECT_TRUE(LobbySetPlayerResult("A", 0, 1));
    EXPECT_TRUE(LobbyClearMatchResults());
    EXPECT_FALSE(LobbyClearMatchResults());
    LobbyDestroy();
}

// ---- routing of what arrives on the router connection ----

struct RouteCase {
    // One message and the queue expected to grow. For answers, types 38 and 39, the type alone
    // does not settle the route: the first body element names the request, so 38 with byte 19 goes
    // to login while 38 with byte 78 is dropped.
    const char* name;
    std::uint8_t type;
    std::function<void(clDataList&)> body;
    const char* queue;  // "login", "friends", "session", "lobby", "persistent" or "" (dropped)
};

TEST(LobbyClientRouting, RouterMessagesGoToTheQueueOfTheirModule) {
    const std::vector<RouteCase> cases = {
        {"LOGIN failure answer", 39, [](clDataList& b) { AddByte(b, 102); }, "login"},
        {"PLAYERINFO answer", 38, [](clDataList& b) { AddByte(b, 19); }, "login"},
        {"system page", 181, [](clDataList& b) { AddLittleEndian(b, 1); }, "login"},
        // Nothing reads friend traffic: it is dropped on arrival instead of piling up.
        {"friend notice", 74, [](clDataList&) {}, ""},
        {"answer to a friends request", 38, [](clDataList& b) { AddByte(b, 78); }, ""},
        {"arena news while no session runs", 141, [](clDataList&) {}, ""},
        {"lobby message while the lobby is off", 209, [](clDataList& b) { b.AddString("23"); }, ""},
        {"proxy message while persistent data is off", 204, [](clDataList& b) { b.AddString("1"); },
         ""},
        {"type nobody handles", 50, [](clDataList&) {}, ""},
        {"status answer naming nothing", 38, [](clDataList&) {}, ""},
    };
    ASSERT_TRUE(LobbyCreate());
    LobbyClient* client = GetLobbyClient();
    for (const RouteCase& c : cases) {
        // Nothing drains the queues between cases, so messages of earlier cases are still there.
        // Only the change in each count tells where this message went.
        const std::uint32_t before[5] = {
            client->LoginQueue().Count(), client->FriendsQueue().Count(),
            client->SessionQueue().Count(), client->LobbyQueue().Count(),
            client->PersistentQueue().Count()};
        clDataList body;
        c.body(body);
        // The message is handed over with the call: the test keeps no pointer to delete, not even
        // for the cases that end up dropped.
        client->RouteRouterMessage(QueuedMessage::Create(c.type, &body, 0));
        const std::uint32_t after[5] = {
            client->LoginQueue().Count(), client->FriendsQueue().Count(),
            client->SessionQueue().Count(), client->LobbyQueue().Count(),
            client->PersistentQueue().Count()};
        // Must stay in the order of the two count arrays, since the index ties a count to its
        // name.
        const char* names[5] = {"login", "friends", "session", "lobby", "persistent"};
        std::string grew;
        for (int i = 0; i < 5; ++i) {
            // Names are joined, so a message that landed in two queues would read "loginlobby" and
            // match no expected value; a dropped one leaves the text empty.
            if (after[i] != before[i]) grew += names[i];
        }
        EXPECT_EQ(grew, c.queue) << c.name;
    }
    LobbyDestroy();
}

// ---- proxy replies become persistent-queue messages ----

TEST(LobbyClientRouting, ProxyRepliesArePostedInTheRouterAnswerShape) {
    // The handler is given no client when it is built, yet its posts appear in this client's
    // queue, so the client has to exist before the handler is used.
    ASSERT_TRUE(LobbyCreate());
    LobbyClient* client = GetLobbyClient();
    CProxyHandler handler;
    CMsgQueue& queue = client->PersistentQueue();

    // The results list is wrapped under the request number and the first argument is appended to
    // it: status 38, ["a"] and 7 become [38,[102,[a,7]]].
    handler.LoginAnswered(7, 38, ListOf({"a"}));
    handler.JoinWaitModuleAnswered(7, 40, ListOf({"a"}));  // not a status: ignored
    clDataList failure;
    failure.AddString("39");
    failure.AddList(ListOf({"55"}));
    // Here the status is the first element of the body instead of an argument. [39,[55]] for
    // request 1025 with 12 becomes [39,[1025,[55,12]]].
    handler.ProxyMessage(7, 1025, 12, failure);
    clDataList odd;
    odd.AddString("40");
    odd.AddList(ListOf({}));
    handler.ProxyMessage(7, 1026, 13, odd);  // not a status: ignored

    ASSERT_EQ(queue.Count(), 2u);
    // The queue reports the request number held in the body, 102, and not the message's own type,
    // which is 204 for this message.
    EXPECT_EQ(queue.PeekType(), 102);
    QueuedMessage* login = queue.TakeFirstOfType(102);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->Type(), 204);
    EXPECT_EQ(Render(login->Body()), "[38,[102,[a,7]]]");
    QueuedMessage* read = queue.TakeFirstOfType(1025);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Render(read->Body()), "[39,[1025,[55,12]]]");
    // A message taken from the queue belongs to the caller, so the test deletes both.
    delete login;
    delete read;
    LobbyDestroy();
}

// ---- the login module reading answers ----

std::string seen;

// The callback slots take plain functions, which cannot capture, so each recorder leaves its
// arguments as text in the shared string. The first word differs per recorder, so an answer that
// fires the wrong slot shows up as a mismatch.
std::int32_t RecordLogin(LobbyStatus status, LobbyErrorCode error) {
    seen = "login " + std::to_string(status) + " " + std::to_string(error);
    return 0;
}
std::int32_t RecordWaitLogin(LobbyStatus status, LobbyErrorCode error) {
    seen = "waitlogin " + std::to_string(status) + " " + std::to_string(error);
    return 0;
}
std::int32_t RecordNewUser(LobbyStatus status, LobbyErrorCode error) {
    seen = "newuser " + std::to_string(status) + " " + std::to_string(error);
    return 0;
}
std::int32_t RecordModifyUser(LobbyStatus status, LobbyErrorCode error) {
    seen = "modify " + std::to_string(status) + " " + std::to_string(error);
    return 0;
}
// Records the length of the host instead of its text, which keeps the 131-character case readable.
std::int32_t RecordJoin(LobbyStatus status, const char* host, std::uint32_t port,
                        LobbyErrorCode error) {
    seen = "join " + std::to_string(status) + " " + std::to_string(std::string(host).size()) + " " +
           std::to_string(port) + " " + std::to_string(error);
    return 0;
}
std::int32_t RecordPage(std::uint32_t value, const char* text) {
    seen = "page " + std::to_string(value) + " " + text;
    return 0;
}
// The parameter names give the position of each text in the answer. Text 0 arrives sixth, between
// t5 and t6, so a, b, c, d, e come before it.
std::int32_t RecordInfo(LobbyStatus status, const char* t1, const char* t2, const char* t3,
                        const char* t4, const char* t5, const char* t0, const char* t6,
                        LobbyErrorCode error) {
    seen = "info " + std::to_string(status) + " " + t1 + "," + t2 + "," + t3 + "," + t4 + "," + t5 +
           "," + t0 + "," + t6 + " " + std::to_string(error);
    return 0;
}

// One answer and the text its recorder should leave. Type 38 reports success and 39 a refusal; the
// first body element says which request is answered.
struct AnswerCase {
    const char* name;
    std::uint8_t type;
    std::function<void(clDataList&)> body;
    std::string expected;  // "" when no callback may fire
};

TEST(LobbyClientLoginModule, AnswersFireTheirSlotOnlyWhenWellFormed) {
    const std::string host131(131, 'h');
    const std::string host132(132, 'h');
    const std::vector<AnswerCase> cases = {
        {"LOGIN refused with error 05 00 00 00", 39,
         [](clDataList& b) {
             AddByte(b, 102);
             clDataList error;
             AddLittleEndian(error, 5);
             b.AddList(error);
         },
         "login 39 5"},
        {"LOGIN refused without an error list", 39, [](clDataList& b) { AddByte(b, 102); }, ""},
        {"LOGIN refused with a 2-byte error", 39,
         [](clDataList& b) {
             AddByte(b, 102);
             clDataList error;
             AddLittleEndian(error, 5, 2);
             b.AddList(error);
         },
         ""},
        {"LOGIN answer naming its request as text", 38, [](clDataList& b) { b.AddString("102"); },
         ""},
        {"LOGINWAITMODULE accepted", 38, [](clDataList& b) { AddByte(b, 77); }, "waitlogin 38 0"},
        {"NEWUSERREQUEST accepted", 38, [](clDataList& b) { AddByte(b, 1); }, "newuser 38 0"},
        {"MODIFYUSER refused", 39,
         [](clDataList& b) {
             AddByte(b, 98);
             clDataList error;
             // The four bytes FE FF FF FF are read as a signed number, giving -2.
             AddLittleEndian(error, 0xFFFFFFFEu);
             b.AddList(error);
         },
         "modify 39 -2"},
        {"JOINWAITMODULE with host and port", 38,
         [](clDataList& b) {
             AddByte(b, 93);
             clDataList results = ListOf({"10.0.0.1"});
             // Stored as 34 12 00 00 and read back as 4660.
             AddLittleEndian(results, 0x1234);
             b.AddList(results);
         },
         "join 38 8 4660 0"},
        {"JOINWAITMODULE with a 2-byte port", 38,
         [](clDataList& b) {
             AddByte(b, 93);
             clDataList results = ListOf({"10.0.0.1"});
             // The port would fit into two bytes, but the field must have four, so no callback
             // fires.
             AddLittleEndian(results, 0x1234, 2);
             b.AddList(results);
         },
         ""},
        {"JOINWAITMODULE with the longest host kept", 38,
         [&](clDataList& b) {
             AddByte(b, 93);
             clDataList results = ListOf({host131});
             AddLittleEndian(results, 1);
             b.AddList(results);
         },
         "join 38 131 1 0"},
        {"JOINWAITMODULE with a host too long to keep", 38,
         [&](clDataList& b) {
             AddByte(b, 93);
             // One character beyond the longest host. The whole answer is dropped instead of the
             // host being cut, unlike the texts of a player-info answer.
             clDataList results = ListOf({host132});
             AddLittleEndian(results, 1);
             b.AddList(results);
         },
         ""},
        {"SYSTEMPAGE", 181,
         [](clDataList& b) {
             AddLittleEndian(b, 258);
             b.AddString("hello");
         },
         "page 258 hello"},
        {"SYSTEMPAGE with a 3-byte value", 181,
         [](clDataList& b) {
             AddLittleEndian(b, 258, 3);
             b.AddString("hello");
         },
         ""},
        {"PLAYERINFO with its texts, the first cut to its field", 38,
         [](clDataList& b) {
             AddByte(b, 19);
             // The first text has 16 characters and is cut to 11, "0123456789A". It is then
             // delivered as the sixth text, after "e".
             b.AddList(ListOf({"0123456789ABCDEF", "a", "b", "c", "d", "e", "f"}));
         },
         "info 38 a,b,c,d,e,0123456789A,f 0"},
        {"PLAYERINFO missing a text", 38,
         [](clDataList& b) {
             AddByte(b, 19);
             // Six texts where seven are needed: the answer is consumed but reported to nobody.
             b.AddList(ListOf({"z", "a", "b", "c", "d", "e"}));
         },
         ""},
        {"PLAYERINFO refused", 39,
         [](clDataList& b) {
             // A refusal needs just the error list. The seven texts are then passed as empty
             // strings, which the recorder shows as six commas.
             AddByte(b, 19);
             clDataList error;
             AddLittleEndian(error, 3);
             b.AddList(error);
         },
         "info 39 ,,,,,, 3"},
    };

    CMsgQueue queue;
    CConnection connection;  // never connected: the handlers only read the queue
    // Declared after the queue and the connection it is attached to, so it is destroyed before
    // them.
    LoginModule module;
    ASSERT_TRUE(module.Attach(&connection, &queue));
    clLoginCB* callbacks = module.Callbacks();
    callbacks->SetLogin(&RecordLogin);
    callbacks->SetLoginWaitModule(&RecordWaitLogin);
    callbacks->SetNewUser(&RecordNewUser);
    callbacks->SetModifyUser(&RecordModifyUser);
    callbacks->SetJoinWaitModule(&RecordJoin);
    callbacks->SetSystemPage(&RecordPage);
    callbacks->SetPlayerInfo(&RecordInfo);

    for (const AnswerCase& c : cases) {
        // Without this, a case that fires nothing would still show the text of the case before it.
        seen.clear();
        clDataList body;
        c.body(body);
        queue.Append(QueuedMessage::Create(c.type, &body, 0));
        const std::uint16_t type = queue.PeekType();
        // True means the message was dealt with, not that a callback fired: malformed answers
        // return true as well and are told apart by the empty text.
        EXPECT_TRUE(module.HandleAnswer(type)) << c.name;
        EXPECT_EQ(seen, c.expected) << c.name;
        EXPECT_EQ(queue.Count(), 0u) << c.name << ": the answer must be consumed";
    }

    // Losing the connection drops the message being read and fires slot 5.
    module.ConnectionLost();
    // The queue is empty by now and 55 is a number none of the cases uses, so the module declines
    // it.
    EXPECT_FALSE(module.HandleAnswer(55));
}

}  // namespace
