// What the lobby module makes of each lobby message it dispatches: a well-formed and a malformed
// message per sub-type, each with the callback it must (or must not) give, and the group
// information message's steps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lobby/client/service_modules.h"
#include "lobby/modules/lobby_server_list.h"

namespace {

// Filled by the recorders below and cleared before each dispatched message, so it holds the
// callbacks of one message at a time.
std::vector<std::string> calls;

// Widening to 64 bits first prints bytes, flags and status values all as plain decimal numbers.
std::string N(std::int64_t value) {
    return std::to_string(value);
}

// Recorders for the slots the game can fill.
std::int32_t RoomRecordCall(const char* slot, std::uint16_t kind, const char* name, std::uint32_t g,
                            std::uint32_t s, std::uint32_t dataLength, const char* textD,
                            std::int32_t valueD) {
    // One format for all four group slots, with the slot's name in front, so that a record handed
    // to the wrong slot shows in the comparison. Example: "roomnew 2 Hall 7@5 data 6 tD 11".
    calls.push_back(std::string(slot) + " " + N(kind) + " " + name + " " + N(g) + "@" + N(s) +
                    " data " + N(dataLength) + " " + textD + " " + N(valueD));
    return 0;
}
// The last parameter, valueD, receives 11 in these tests, the number that directly follows the
// binary in the record.
std::int32_t GroupNew(std::uint16_t kind, const char* name, std::uint32_t g, std::uint32_t s,
                      std::uint32_t, std::uint32_t, std::uint16_t, const char*, const char*,
                      const char*, const char* textD, const char*, const std::uint8_t*,
                      std::uint32_t length, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      const char*, const char*, std::int32_t valueD) {
    return RoomRecordCall("roomnew", kind, name, g, s, length, textD, valueD);
}
std::int32_t GroupInfo(std::uint16_t kind, const char* name, std::uint32_t g, std::uint32_t s,
                       std::uint32_t, std::uint32_t, std::uint16_t, const char*, const char*,
                       const char*, const char* textD, const char*, const std::uint8_t*,
                       std::uint32_t length, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                       const char*, const char*, std::int32_t valueD) {
    return RoomRecordCall("roominfo", kind, name, g, s, length, textD, valueD);
}
// The game slots have no such text parameter, so an empty one is passed on and the line reads
// "data 6  11" with two spaces.
std::int32_t GameNew(std::uint16_t kind, const char* name, std::uint32_t g, std::uint32_t s,
                     std::uint32_t, std::uint32_t, std::uint16_t, const char*, const char*,
                     const char*, const std::uint8_t*, std::uint32_t length, std::int32_t,
                     std::int32_t, std::int32_t valueD) {
    return RoomRecordCall("gamenew", kind, name, g, s, length, "", valueD);
}
std::int32_t GameInfo(std::uint16_t kind, const char* name, std::uint32_t g, std::uint32_t s,
                      std::uint32_t, std::uint32_t, std::uint16_t, const char*, const char*,
                      const char*, const std::uint8_t*, std::uint32_t length, std::int32_t,
                      std::int32_t, std::int32_t valueD) {
    return RoomRecordCall("gameinfo", kind, name, g, s, length, "", valueD);
}
std::int32_t ServerLost(std::uint32_t s) {
    calls.push_back("lost " + N(s));
    return 0;
}
std::int32_t RoomCreate(LobbyStatus st, LobbyErrorCode e, const char* name, std::uint32_t g,
                        std::uint32_t s) {
    calls.push_back("create " + N(st) + " " + N(e) + " " + name + " " + N(g) + "@" + N(s));
    return 0;
}
// The brackets make an empty text visible: a join reply without its text gives "join 38 0 [] 3@5".
std::int32_t LobbyJoinCall(LobbyStatus st, LobbyErrorCode e, const char* text, std::int32_t v,
                           std::uint32_t s) {
    calls.push_back("join " + N(st) + " " + N(e) + " [" + text + "] " + N(v) + "@" + N(s));
    return 0;
}
std::int32_t RoomJoinCall(LobbyStatus st, LobbyErrorCode e, const char* text, std::int32_t v,
                          std::uint32_t s) {
    calls.push_back("roomjoin " + N(st) + " " + N(e) + " [" + text + "] " + N(v) + "@" + N(s));
    return 0;
}
std::int32_t GroupRemove(std::uint32_t g, std::uint32_t s) {
    calls.push_back("remove " + N(g) + "@" + N(s));
    return 0;
}
std::int32_t MemberJoin(const char* name, bool flag, std::uint32_t g, std::uint32_t s,
                        const char* a, const char* b, std::uint16_t value, const std::uint8_t*,
                        std::uint32_t length, std::int32_t last) {
    calls.push_back("member " + std::string(name) + " " + N(flag) + " " + N(g) + "@" + N(s) + " " +
                    a + " " + b + " " + N(value) + " " + N(length) + " " + N(last));
    return 0;
}
std::int32_t MemberLeave(const char* name, std::uint32_t g, std::uint32_t s) {
    calls.push_back("leave " + std::string(name) + " " + N(g) + "@" + N(s));
    return 0;
}
// Shared by the two replies that carry only a group; the slot name keeps them apart in the record.
std::int32_t GroupReply(const char* slot, LobbyStatus st, LobbyErrorCode e, std::uint32_t g,
                        std::uint32_t s) {
    calls.push_back(std::string(slot) + " " + N(st) + " " + N(e) + " " + N(g) + "@" + N(s));
    return 0;
}
std::int32_t MatchStart(LobbyStatus st, LobbyErrorCode e, std::uint32_t g, std::uint32_t s) {
    return GroupReply("matchstart", st, e, g, s);
}
std::int32_t GameStart(LobbyStatus st, LobbyErrorCode e, std::uint32_t g, std::uint32_t s) {
    return GroupReply("gamestart", st, e, g, s);
}
std::int32_t MasterChange(std::uint32_t g, std::uint32_t s, const char* name, const char* t1,
                          const char* t2) {
    calls.push_back("master " + N(g) + "@" + N(s) + " " + name + " " + t1 + " " + t2);
    return 0;
}
std::int32_t Code61(std::int32_t v, std::uint32_t s, const char* text) {
    calls.push_back("61 " + N(v) + "@" + N(s) + " " + text);
    return 0;
}
std::int32_t Code63(std::int32_t v, std::uint32_t s, const char* text) {
    calls.push_back("63 " + N(v) + "@" + N(s) + " " + text);
    return 0;
}
std::int32_t GroupConfig(std::uint32_t g, std::uint32_t s, std::int32_t v) {
    calls.push_back("config " + N(g) + "@" + N(s) + " " + N(v));
    return 0;
}
std::int32_t MatchStarted(std::uint32_t g, std::uint32_t s, std::uint32_t match) {
    calls.push_back("started " + N(g) + "@" + N(s) + " " + N(match));
    return 0;
}
std::int32_t MatchResults(LobbyStatus st, LobbyErrorCode e, std::uint32_t g) {
    calls.push_back("results " + N(st) + " " + N(e) + " " + N(g));
    return 0;
}
std::int32_t PingUpdate(std::uint32_t g, std::uint32_t s, const char* name, std::int32_t ping) {
    calls.push_back("ping " + N(g) + "@" + N(s) + " " + name + " " + N(ping));
    return 0;
}
std::int32_t GameStarted(std::uint32_t g, std::uint32_t s, const std::uint8_t* data,
                         std::uint32_t length, const char* t1, const char* t2, std::uint16_t v) {
    // Reads the byte just behind the data, which must be a terminating 0. The test data consists
    // of ones, so a 0 can only be the terminator; 99 would show that no data pointer was given.
    calls.push_back("gamestarted " + N(g) + "@" + N(s) + " " + N(length) + " " +
                    N(data != nullptr ? data[length] : 99) + " " + t1 + " " + t2 + " " + N(v));
    return 0;
}

// ---- building messages ----

using Build = std::function<void(clDataList&)>;

// Runs the builders in order on an empty list, so the order of the arguments is the order of the
// elements in the message.
clDataList List(std::initializer_list<Build> parts) {
    clDataList list;
    for (const Build& part : parts) part(list);
    return list;
}
// Each builder returns a function that adds one element later, which lets messages be written as
// nested expressions.
Build I(std::int64_t value) {
    return [value](clDataList& l) { l.AddInt(static_cast<std::int32_t>(value)); };
}
Build T(std::string text) {
    return [text](clDataList& l) { l.AddString(text.c_str()); };
}
// Filled with ones and not zeros, so that a terminator behind the copied bytes can be told from
// the data itself. A size of 0 adds an empty binary, which is not the same as leaving the element
// out.
Build B(std::size_t size) {
    return [size](clDataList& l) {
        const std::vector<std::uint8_t> bytes(size, 1);
        l.AddBinary(bytes.data(), static_cast<std::uint32_t>(size));
    };
}
// The inner list is built at once and captured by value. The initializer list lives only for the
// duration of the call, so capturing that instead would leave the builder with dangling elements.
Build L(std::initializer_list<Build> parts) {
    clDataList inner = List(parts);
    return [inner](clDataList& l) { l.AddList(inner); };
}
// A room record has 20 elements. The numbers 11 to 15 and the texts tD to tG differ from each
// other, so a field read from the wrong position shows up in the expected line.
Build Room(std::int64_t kind, std::int64_t g, std::int64_t s) {
    return L({I(kind),   T("Hall"), I(g),    I(s),    I(1),    I(8),   I(2),
              T("VTQ2"), T("b"),    T("c"),  B(6),    I(11),   I(12),  I(13),
              I(14),     I(15),     T("tD"), T("tE"), T("tF"), T("tG")});
}
// A game record has kind 0 and ends after the number 13, 14 elements in all; it has none of the
// closing texts of a room.
Build Game(std::int64_t g, std::int64_t s) {
    return L({I(0), T("Match"), I(g), I(s), I(1), I(8), I(2), T("VTQ2"), T("b"), T("c"), B(6),
              I(11), I(12), I(13)});
}
// A notice (sub-type, arguments) and a reply (status, (sub-type, results)).
clDataList NoticeOf(int subType, std::initializer_list<Build> arguments) {
    // NoticeOf(55, {I(7)}) gives (55, (7)): there is no status, since nobody asked for a notice.
    return List({I(subType), L(arguments)});
}
clDataList ReplyOf(int status, int subType, std::initializer_list<Build> results) {
    // ReplyOf(38, 12, {I(70), T("My room"), I(5)}) gives (38, (12, (70, "My room", 5))). The
    // sub-type sits one level deeper than in a notice.
    return List({I(status), L({I(subType), L(results)})});
}

// An empty expected list means that the message must be dropped without any callback.
struct DispatchCase {
    const char* what;
    clDataList body;
    std::vector<std::string> expected;
};

// Drives the module without a network: a message is put into the queue by hand, dispatched, and
// the recorded calls are compared.
class LobbyReplies : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        ASSERT_TRUE(module_.Connect(&router_, &queue_, "me", "", ""));
        // Every recorder is registered, so a message that reaches the wrong slot leaves a line
        // instead of passing unnoticed.
        clLobbyCB* cb = module_.Callbacks();
        cb->SetServerLost(&ServerLost);
        cb->SetRoomCreate(&RoomCreate);
        cb->SetLobbyJoin(&LobbyJoinCall);
        cb->SetRoomJoin(&RoomJoinCall);
        cb->SetGroupNew(&GroupNew);
        cb->SetGameGroupNew(&GameNew);
        cb->SetGroupInfo(&GroupInfo);
        cb->SetGameGroupInfo(&GameInfo);
        cb->SetGroupRemove(&GroupRemove);
        cb->SetMemberJoin(&MemberJoin);
        cb->SetMemberLeave(&MemberLeave);
        cb->SetMatchStart(&MatchStart);
        cb->SetMasterChange(&MasterChange);
        cb->SetCode61(&Code61);
        cb->SetGroupConfig(&GroupConfig);
        cb->SetMatchStarted(&MatchStarted);
        cb->SetMatchResults(&MatchResults);
        cb->SetPingUpdate(&PingUpdate);
        cb->SetGameStart(&GameStart);
        cb->SetGameStarted(&GameStarted);
        cb->SetCode63(&Code63);
    }
    // Queues the message from server 5 and dispatches it as the lobby pump does.
    std::vector<std::string> Dispatch(const clDataList& body, std::uint8_t type = 209) {
        calls.clear();
        // The 5 is the server the message comes from. Most messages do not name a server
        // themselves, and the "@5" in the expected lines is taken from here.
        queue_.Append(QueuedMessage::Create(type, &body, 5));
        const std::uint16_t code = queue_.PeekType();
        // When Dispatch returns false the message is still in the queue and belongs to the caller,
        // who takes it out and deletes it. When it returns true the module must have consumed it,
        // even if it dropped a malformed body; the count below checks that.
        if (code != 0 && !module_.Dispatch(code)) delete queue_.TakeFirstOfType(code);
        EXPECT_EQ(queue_.Count(), 0u) << "a dispatched message is always consumed";
        return calls;
    }

    // Declared before the module, which is given pointers to both: members are destroyed in
    // reverse order, so connection and queue outlive it.
    CConnection router_;  // never connected: nothing here is sent
    CMsgQueue queue_;
    LobbyModule module_;
};

TEST_F(LobbyReplies, EachSubTypeGivesItsCallbackOnlyWhenWellFormed) {
    // Both are longer than the limits under test, so a cut text shows its exact length in the
    // expected line.
    const std::string long40(40, 'x');
    const std::string long300(300, 'y');
    std::vector<DispatchCase> cases;
    auto add = [&](const char* what, clDataList body, std::vector<std::string> expected) {
        cases.push_back({what, std::move(body), std::move(expected)});
    };
    // Status 38 is success, with the results (group, name, server). With 39 the results start with
    // the error code instead, so the next case has no ids and reports 0@0.
    add("room create", ReplyOf(38, 12, {I(70), T("My room"), I(5)}), {"create 38 0 My room 70@5"});
    add("room create refused: only the name", ReplyOf(39, 12, {I(4), T("My room")}),
        {"create 39 4 My room 0@0"});
    add("room create without its server", ReplyOf(38, 12, {I(70), T("My room")}), {});
    add("lobby join", ReplyOf(38, 23, {I(3), T("hello")}), {"join 38 0 [hello] 3@5"});
    // The text of a lobby join may be missing and then counts as empty, while a room create
    // without its server is dropped. What is optional differs from one sub-type to the next.
    add("lobby join without its text", ReplyOf(38, 23, {I(3)}), {"join 38 0 [] 3@5"});
    add("lobby join text cut at 128", ReplyOf(38, 23, {I(3), T(long300)}),
        {"join 38 0 [" + std::string(128, 'y') + "] 3@5"});
    // A refusal needs at least its error code; with nothing to report the callback is left out.
    add("lobby join refused without an error code", ReplyOf(39, 23, {}), {});
    // In a refusal the error comes first and the group second: (9, 3) gives error 9 for group 3.
    add("room join refused", ReplyOf(39, 24, {I(9), I(3)}), {"roomjoin 39 9 [] 3@5"});
    add("status neither 38 nor 39", ReplyOf(40, 23, {I(3)}), {});
    // A text stands where the list (sub-type, results) belongs, so not even the sub-type can be
    // read.
    add("reply element 1 not a list", List({I(38), T("23")}), {});
    add("match start", ReplyOf(38, 17, {I(2)}), {"matchstart 38 0 2@5"});
    add("match start refused, group id missing", ReplyOf(39, 17, {I(8)}), {});
    add("game start refused", ReplyOf(39, 15, {I(8), I(2)}), {"gamestart 39 8 2@5"});
    add("match results", ReplyOf(38, 30, {I(4242)}), {"results 38 0 4242"});
    add("group new, room", NoticeOf(54, {}), {});
    // The group record takes the place of the argument list here, so the body is put together by
    // hand over the placeholder just added.
    cases.back().body = List({I(54), Room(2, 7, 5)});
    cases.back().expected = {"roomnew 2 Hall 7@5 data 6 tD 11"};
    add("group new, game", List({I(54), Game(8, 5)}), {"gamenew 0 Match 8@5 data 6  11"});
    add("group new, game record too short", List({I(54), L({I(0), T("Match"), I(8)})}), {});
    add("group remove", NoticeOf(55, {I(7)}), {"remove 7@5"});
    add("group remove without a group", NoticeOf(55, {}), {});
    add("server lost", NoticeOf(18, {I(5)}), {"lost 5"});
    // The flag is taken from the low byte: 257 is 256 + 1 and gives 1, while 256 in the next case
    // gives 0. The notice holds neither the 65535 nor the closing 1; both come from the module.
    add("member join", NoticeOf(50, {T("Bryn"), I(256 + 1), I(7), T("a"), T("b"), B(3)}),
        {"member Bryn 1 7@5 a b 65535 3 1"});
    add("member join, flag's low byte 0",
        NoticeOf(50, {T("Bryn"), I(256), I(7), T("a"), T("b"), B(0)}),
        {"member Bryn 0 7@5 a b 65535 0 1"});
    add("member join without data", NoticeOf(50, {T("Bryn"), I(1), I(7), T("a"), T("b")}), {});
    // One notice can name several groups and gives one call for each, in order. The name of 40
    // characters is cut to 32.
    add("member leave", NoticeOf(51, {T(long40), I(7), I(9)}),
        {"leave " + std::string(32, 'x') + " 7@5", "leave " + std::string(32, 'x') + " 9@5"});
    add("member leave without a group", NoticeOf(51, {T("Bryn")}), {});
    // The entry for C has no ping and gives no call, but those before it have already been
    // reported.
    add("ping update", NoticeOf(32, {I(7), L({T("A"), I(40)}), L({T("B"), I(90)}), L({T("C")})}),
        {"ping 7@5 A 40", "ping 7@5 B 90"});
    // 65536 + 3 keeps its low 16 bits and arrives as 3. The 0 after the length 4 is the terminator
    // behind the data.
    add("game started", NoticeOf(56, {I(7), B(4), I(65536 + 3), T("x"), T("y")}),
        {"gamestarted 7@5 4 0 x y 3"});
    add("game started without its texts", NoticeOf(56, {I(7), B(4), I(3)}), {});
    add("group config", NoticeOf(57, {I(7), I(-3)}), {"config 7@5 -3"});
    // This name is cut at 15 characters, not at 32 as for a leaving member.
    add("master change", NoticeOf(59, {I(7), T(long40), T("t1"), T("t2")}),
        {"master 7@5 " + std::string(15, 'x') + " t1 t2"});
    add("code 61", NoticeOf(61, {I(1), T("note")}), {"61 1@5 note"});
    add("code 63 without text", NoticeOf(63, {I(1)}), {});
    add("match started", NoticeOf(62, {I(7), I(4242)}), {"started 7@5 4242"});
    add("match started without a number", NoticeOf(62, {I(7)}), {});
    add("sub-type 5 has no handler", NoticeOf(5, {I(1)}), {});
    // The body is the well-formed lobby join from above; only the message type differs, so this
    // shows that the type is checked before the body.
    add("not a lobby message", ReplyOf(38, 23, {I(3)}), {});
    for (DispatchCase& c : cases) {
        // The label doubles as a switch, here and in the condition below: renaming a case can
        // change its message type or its preparation.
        const std::uint8_t type = std::string(c.what) == "not a lobby message" ? 38 : 209;
        if (std::string(c.what).rfind("group new", 0) == 0 ||
            std::string(c.what).rfind("group remove", 0) == 0) {
            // Makes group 7 and server 5 known to the server list before the group cases. The list
            // is shared by the whole loop, so the entry can still be there for later cases.
            module_.Servers()->AddGroup(7, 5);
        }
        EXPECT_EQ(Dispatch(c.body, type), c.expected) << c.what;
    }
}

// The arguments of sub-type 53 have fixed places: group, mask, the group's record, the groups
// inside, the members. The mask says which of them count; a part that is not used but has others
// behind it must still be there as an empty list. The messages come from server 5, while some
// records name server 6, which shows whose server is reported: with mask 128 alone it is 5, and
// once 64 brings in the record it is 6.
TEST_F(LobbyReplies, GroupInfoFollowsItsMask) {
    // A member entry is (name, flag, two texts, data, further groups). Each further group gives
    // one more call with the same member data.
    auto member = [](const char* name, std::initializer_list<Build> further) {
        return L({T(name), I(1), T("a"), T("b"), B(2), L(further)});
    };
    // Mask 128: two members, the second in two more groups: four calls, all marked 0.
    EXPECT_EQ(
        Dispatch(NoticeOf(53, {I(7), I(128), Room(2, 7, 6), L({}),
                               L({member("A", {}), member("B", {I(8), I(9)})})})),
        (std::vector<std::string>{"member A 1 7@5 a b 65535 2 0", "member B 1 7@5 a b 65535 2 0",
                                  "member B 1 8@5 a b 65535 2 0", "member B 1 9@5 a b 65535 2 0"}));
    // Mask 64: a game record gives the game slot, a room the room slot; members then take the
    // record's server.
    EXPECT_EQ(Dispatch(NoticeOf(53, {I(7), I(64 + 128), Game(7, 6), L({}), L({member("A", {})})})),
              (std::vector<std::string>{"gameinfo 0 Match 7@6 data 6  11",
                                        "member A 1 7@6 a b 65535 2 0"}));
    // With mask 64 alone the message may end after the record; the two lists behind it are not
    // needed.
    EXPECT_EQ(Dispatch(NoticeOf(53, {I(7), I(64), Room(2, 7, 6)})),
              std::vector<std::string>{"roominfo 2 Hall 7@6 data 6 tD 11"});
    // Mask 256: the groups inside, until one is not a list.
    EXPECT_EQ(Dispatch(NoticeOf(53, {I(7), I(256), L({}),
                                     L({Game(20, 5), Room(3, 21, 5), I(1), Room(3, 22, 5)})})),
              (std::vector<std::string>{"gamenew 0 Match 20@5 data 6  11",
                                        "roomnew 3 Hall 21@5 data 6 tD 11"}));
    // Mask 106 (64 + 32 + 8 + 2): only the group itself counts; a malformed member ends it.
    EXPECT_EQ(Dispatch(NoticeOf(
                  53, {I(7), I(106), Room(2, 7, 5), L({Room(2, 9, 5)}), L({member("A", {})})})),
              std::vector<std::string>{"roominfo 2 Hall 7@5 data 6 tD 11"});
    // The entry for B has two of its six elements. A has already been reported by then, and C is
    // not, although its own entry is well formed.
    EXPECT_EQ(Dispatch(NoticeOf(53, {I(7), I(128), L({}), L({}),
                                     L({member("A", {}), L({T("B"), I(1)}), member("C", {})})})),
              std::vector<std::string>{"member A 1 7@5 a b 65535 2 0"});
}

}  // namespace
