// The chat client against a real IRC server (ngircd) that the test starts on a free port of
// 127.0.0.1 with its own configuration and stops by its process id: two clients register, meet in
// a lobby group's channel, exchange a group message, part, and quit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lobby/chat/chat_interface.h"
#include "platform/sockets/sockets.h"
#include "tests/lobby/ngircd_server.h"

namespace {

namespace ps = platform::sockets;
using lobbytest::NgircdServer;

// Runs two clients in one thread against a live IRC server: the first through the flat chat
// functions, the second as its own clVKIRCLib object. Hooks are set on the first client alone, and
// each appends a text with its own leading word to this list. The test makes a client act, pumps
// both until Saw finds the expected prefix, and often checks the full event after that, so a step
// starts only once the one before has reached the first client.
std::vector<std::string> seen;  // hooks and lines of the first client

// The test installs this through ChatSetDisconnectCallback and waits for its event after both
// clients have sent their registration.
std::int32_t OnRegistered() {
    seen.push_back("registered");
    return 0;
}
std::int32_t OnJoin(const char* nick, std::int32_t b, std::int32_t a) {
    seen.push_back("join " + std::string(nick) + " " + std::to_string(b) + " " + std::to_string(a));
    return 0;
}
std::int32_t OnPart(const char* nick, std::int32_t b, std::int32_t a, const char* text) {
    seen.push_back("part " + std::string(nick) + " " + std::to_string(b) + " " + std::to_string(a) +
                   " " + text);
    return 0;
}
std::int32_t OnGroupMessage(const char* nick, const char* display, std::int32_t b, std::int32_t a,
                            const char* text, std::int32_t, std::int32_t, std::int32_t,
                            std::int32_t, const char* font) {
    seen.push_back("message " + std::string(nick) + " " + display + " " + std::to_string(b) + " " +
                   std::to_string(a) + " " + text + " " + font);
    return 0;
}
std::int32_t OnText(const char* text) {
    seen.push_back("error " + std::string(text));
    return 0;
}
void OnLine(const char* line) {
    // The leading word keeps raw lines apart from decoded events, so a search for "message" or
    // "part" cannot match one.
    seen.push_back(std::string("line ") + line);
}

bool Saw(const std::string& prefix) {
    for (const std::string& event : seen) {
        if (event.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// Pumps both clients until `done` or ten seconds.
bool PumpUntil(clVKIRCLib& other, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Both clients are pumped on each pass, as the second has no other thread to send its
        // requests or read the server's answers.
        ChatEngine();
        other.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(ChatOverIrc, TwoClientsMeetInALobbyGroupChannel) {
    NgircdServer server;
    ASSERT_TRUE(server.Start()) << "ngircd did not start";
    seen.clear();
    ASSERT_TRUE(ChatCreate("Alpha Display"));
    ChatSetDisconnectCallback(&OnRegistered);
    ChatSetJoinCallback(&OnJoin);
    ChatSetPartCallback(&OnPart);
    ChatSetGroupMessageCallback(&OnGroupMessage);
    ChatSetTextCallback(&OnText);
    GetChatClient()->SetLineHook(&OnLine);
    clVKIRCLib other("Beta");

    ASSERT_TRUE(ChatConnect("127.0.0.1", server.Port()));
    ASSERT_TRUE(other.ConnectTo("127.0.0.1", server.Port()));
    ASSERT_TRUE(ChatRegister("alpha", "alphau", "Alpha A"));
    ASSERT_TRUE(other.Register("beta", "betau", "Beta B"));
    ASSERT_TRUE(PumpUntil(other, [] { return Saw("registered"); }));
    // The welcome made the client ask for mode +i, which the server confirms.
    ASSERT_TRUE(PumpUntil(other, [] {
        for (const std::string& event : seen) {
            if (event.rfind("line ", 0) == 0 && event.find(" MODE alpha") != std::string::npos &&
                event.find("+i") != std::string::npos) {
                return true;
            }
        }
        return false;
    }));

    ASSERT_TRUE(ChatJoinGroup(5, 2));
    ASSERT_TRUE(PumpUntil(other, [] { return Saw("join alpha"); }));
    // Group (5, 2) is reported as 2 5, since the hooks take the pair in reverse order. The wait
    // above asks only for the nick, so wrong numbers fail here at once instead of running into the
    // deadline.
    EXPECT_TRUE(Saw("join alpha 2 5"));
    ASSERT_TRUE(other.JoinGroup(5, 2));
    ASSERT_TRUE(PumpUntil(other, [] { return Saw("join beta"); }));
    EXPECT_TRUE(Saw("join beta 2 5"));

    ASSERT_TRUE(other.SendGroupMessage(5, 2, "50% off, 100%% sure"));
    ASSERT_TRUE(PumpUntil(other, [] { return Saw("message"); }));
    // The text must come through unchanged: a percent sign in it does not end the field, and the
    // doubled one is not folded into one as in a format string.
    EXPECT_TRUE(Saw("message beta Beta 2 5 50% off, 100%% sure Arial"));

    ASSERT_TRUE(other.LeaveGroup(5, 2, "see you"));
    ASSERT_TRUE(PumpUntil(other, [] { return Saw("part"); }));
    EXPECT_TRUE(Saw("part beta 2 5 see you"));

    const char* quit[] = {"done"};
    ASSERT_TRUE(GetChatClient()->SendCommand(IrcQuit, quit, 1));
    // The server answers QUIT with an ERROR line, which arrives through the text hook.
    ASSERT_TRUE(PumpUntil(other, [] { return Saw("error"); }));
    ChatDestroy();
}

}  // namespace
