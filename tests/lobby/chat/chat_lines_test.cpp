// The chat client against scripted lines from a server of our own on 127.0.0.1: what it sends,
// how it reads, cuts and answers lines, the group message payload, and the reconnect rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lobby/chat/chat_interface.h"
#include "tests/lobby/transport/transport_test_support.h"

namespace {

using lobbytest::LoopbackServer;
using lobbytest::PumpUntil;

// Drives the chat client through its flat functions against a scripted loopback server, and tests
// the payload parser and the reconnect rule on their own. The callbacks are plain functions
// without a context argument, so what they receive goes into these two file-level lists, which
// SetUp empties: one holds the decoded events, the other the raw lines. The reading test scripts
// server text, pumps ChatEngine until the events arrive, then compares the lists and the bytes the
// client sent.
std::vector<std::string> hooks;
std::vector<std::string> lines;

std::int32_t OnGroupMessage(const char* nick, const char* display, std::int32_t b, std::int32_t a,
                            const char* text, std::int32_t colour, std::int32_t size,
                            std::int32_t v1, std::int32_t v2, const char* font) {
    hooks.push_back(std::string("message ") + nick + "," + display + "," + std::to_string(b) + "," +
                    std::to_string(a) + "," + text + "," + std::to_string(colour) + "," +
                    std::to_string(size) + "," + std::to_string(v1) + "," + std::to_string(v2) +
                    "," + font);
    return 0;
}
std::int32_t OnText(const char* text) {
    hooks.push_back(std::string("text ") + text);
    return 0;
}
void OnLine(const char* line) {
    lines.push_back(line);
}

class ChatLines : public ::testing::Test {
protected:
    void SetUp() override {
        hooks.clear();
        lines.clear();
        ASSERT_TRUE(server_.Ok());
        ASSERT_TRUE(ChatCreate("Bob"));
        ChatSetGroupMessageCallback(&OnGroupMessage);
        ChatSetTextCallback(&OnText);
        // The hook is set on the client object, which ChatCreate must have made, and before the
        // connect, so that no line can arrive unseen.
        GetChatClient()->SetLineHook(&OnLine);
        ASSERT_TRUE(ChatConnect("127.0.0.1", server_.Port()));
        ASSERT_TRUE(server_.Accept());
    }
    void TearDown() override {
        ChatDestroy();
        SetCalendarSecondsSource(nullptr);
    }
    // What the client sent so far, as text.
    std::string Sent() {
        ChatEngine();
        server_.ReadAvailable(50);
        // The stream holds everything since the connection, so callers cut off an earlier result
        // by its length to see only what is new.
        const std::vector<uint8_t> bytes = server_.Stream();
        return std::string(bytes.begin(), bytes.end());
    }
    void Script(const std::string& text) { ASSERT_TRUE(server_.SendRaw(text.data(), text.size())); }
    LoopbackServer server_;
};

TEST_F(ChatLines, SendsGroupLinesAndCutsTextAtTheLineLimit) {
    ASSERT_TRUE(ChatRegister("bob", "bobuser", "Bob B"));
    // The second argument comes first in the channel name: 5 and 2 give #LobbyGrp2.5.
    ASSERT_TRUE(ChatJoinGroup(5, 2));
    ASSERT_TRUE(ChatSendGroupMessage(5, 2, "hello"));
    ASSERT_TRUE(ChatLeaveGroup(5, 2, "bye"));
    EXPECT_EQ(Sent(),
              "NICK :bob\r\nUSER bobuser +i 0 :Bob B\r\nJOIN :#LobbyGrp2.5\r\n"
              "PRIVMSG #LobbyGrp2.5 :Bob%16777215%9%0%0%Arial%hello\r\nPART #LobbyGrp2.5 :bye\r\n");

    // A long text is cut so that the line ends at 510 characters; a line break ends it.
    const std::string before = Sent();
    // The command, channel and payload fields take 47 characters, so 463 of the 700 x's are kept;
    // CR LF then brings the line to 512.
    ASSERT_TRUE(ChatSendGroupMessage(5, 2, std::string(700, 'x').c_str()));
    ASSERT_TRUE(ChatSendGroupMessage(5, 2, "hi\r\nQUIT :gone"));
    const std::string sent = Sent().substr(before.size());
    const std::size_t first = sent.find("\r\n");
    EXPECT_EQ(first, 510u);
    EXPECT_EQ(sent.substr(first + 2), "PRIVMSG #LobbyGrp2.5 :Bob%16777215%9%0%0%Arial%hi\r\n");
    EXPECT_FALSE(ChatRegister("", "user", "x"));
}

TEST_F(ChatLines, ReadsLinesAnswersPingAndAuthAndDropsOverlongPieces) {
    ASSERT_TRUE(ChatRegister("bob", "bobuser", "Bob B"));
    const std::string registration = Sent();
    // The AUTH number is 0x12345678. The second group message lacks one of the numbers and raises
    // no hook, so the ERROR text, sent last, is the second event and shows that everything before
    // it was read.
    Script("PING :abc\r\n:srv AUTH 305419896\r\n" + std::string(600, 'x') + "\r\n" +
           ":al!al@host PRIVMSG #LobbyGrp2.5 :Al%255%9%0%0%Arial%hi%there\r\n"
           ":al!al@host PRIVMSG #LobbyGrp2.5 :Al%255%9%0%Arial%short\r\n"
           "ERROR :Closing link\r\n");
    ASSERT_TRUE(PumpUntil([] { ChatEngine(); }, [] { return hooks.size() >= 2; }));
    EXPECT_EQ(hooks, (std::vector<std::string>{"message al,Al,2,5,hi%there,255,9,0,0,Arial",
                                               "text Closing link"}));
    // The 600-byte line lost its first 512 bytes.
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(88, 'x')), lines.end());

    const std::string sent = Sent().substr(registration.size());
    char token[256];
    MakeChatLoginToken("bob", "bobuser", 305419896u, token);
    EXPECT_EQ(sent, "PONG :abc\r\nIAM :" + std::string(token) + "\r\n");
    // Three characters of nick, seven of user and eight more make 18. Only the length is fixed
    // here, as the expected token comes from the same function.
    EXPECT_EQ(std::string(token).size(), std::string("bobbobuser12345678").size());
}

TEST(ChatPayload, FieldsAreReadWithTheirWidths) {
    struct Case {
        const char* payload;
        bool ok;
        const char* text;
    };
    // A payload has seven parts split by six percent signs, and the last part takes the rest, so
    // "hi%there" keeps its sign. Numbers may carry a sign or a leading space, and the text may be
    // empty, while an empty display name or font fails.
    const Case cases[] = {
        {"Al%255%9%0%0%Arial%hi%there", true, "hi%there"},
        {"Al%-1%+9% 3%0%Arial%", true, ""},
        {"ABCDEFGHIJKLMNO%1%2%3%4%F%t", true, "t"},   // 15 characters fit
        {"ABCDEFGHIJKLMNOP%1%2%3%4%F%t", false, ""},  // 16 do not
        {"%1%2%3%4%F%t", false, ""},                  // no display name
        {"Al%1%2%3%4%%t", false, ""},                 // no font name
        {"Al%x%2%3%4%F%t", false, ""},
        {"Al%1%2%3%4%F", false, ""},  // the sixth separator is missing
    };
    for (const Case& c : cases) {
        ChatPayload payload{};
        EXPECT_EQ(ParseChatPayload(c.payload, payload), c.ok) << c.payload;
        if (c.ok) EXPECT_STREQ(payload.text, c.text) << c.payload;
    }
    const std::string longFont = "Al%1%2%3%4%" + std::string(40, 'f') + "%t";
    ChatPayload payload{};
    EXPECT_FALSE(ParseChatPayload(longFont.c_str(), payload));
}

std::int64_t fakeSeconds = 7000000;
std::int64_t ReadFakeSeconds() {
    return fakeSeconds;
}

TEST(ChatReconnect, TheSameServerIsRetriedOnlyAfterTwentySeconds) {
    SetCalendarSecondsSource(&ReadFakeSeconds);
    LoopbackServer server;
    ASSERT_TRUE(ChatCreate("Bob"));
    ASSERT_TRUE(ChatConnect("127.0.0.1", server.Port()));
    ASSERT_TRUE(server.Accept());
    EXPECT_TRUE(ChatConnect("127.0.0.1", server.Port())) << "still connected";
    server.CloseClient();
    ASSERT_TRUE(PumpUntil([] {}, [] { return !ChatEngine(); }));
    // Ten seconds after the first connect a retry is refused; eleven more make 21, and it is let
    // through. The refused try does not restart the wait, as only 11 seconds have passed since it.
    fakeSeconds += 10;
    EXPECT_FALSE(ChatConnect("127.0.0.1", server.Port()));
    EXPECT_FALSE(server.Accept()) << "no connection was tried";
    fakeSeconds += 11;
    EXPECT_TRUE(ChatConnect("127.0.0.1", server.Port()));
    EXPECT_TRUE(server.Accept());
    ChatDestroy();
    SetCalendarSecondsSource(nullptr);
}

}  // namespace
