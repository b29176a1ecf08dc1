// The chat client: a small IRC client (RFC 1459) over the library's buffered TCP transport.
// clIRCEngine reads lines, parses them and dispatches them through its tables of handlers;
// clVKIRCLib adds the lobby's group channels ("#LobbyGrp<b>.<a>"), the group message payload, the
// answer to the server's login challenge and the hooks the game sets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lobby/elements/allocator.h"
#include "lobby/transport/tcp_protocol.h"

// Command codes: the same table names the commands that are written and read.
enum IrcCommand : int {
    IrcNone = 0,
    IrcAway = 1,
    IrcError = 2,
    IrcNick = 3,
    IrcPass = 5,
    IrcQuit = 6,
    IrcUser = 8,
    IrcInvite = 11,
    IrcJoin = 12,
    IrcKick = 13,
    IrcMode = 15,
    IrcNames = 16,
    IrcPart = 17,
    IrcTopic = 18,
    IrcKill = 45,
    IrcNotice = 53,
    IrcPrivmsg = 54,
    IrcSilence = 55,
    IrcWallops = 57,
    IrcPing = 71,
    IrcPong = 72,
    IrcAuth = 75,
    IrcIam = 76,
};

constexpr std::size_t IrcCommandCount = 80;
constexpr std::size_t IrcReplyCount = 600;
constexpr std::size_t IrcMaxParameters = 15;
constexpr std::size_t IrcLineWindow = 512;     // received bytes looked at for one line
constexpr std::size_t IrcMaxLineLength = 510;  // characters of a sent line before CR LF
constexpr std::size_t IrcNameLength = 9;       // nickname and user name
constexpr std::size_t IrcHostLength = 129;
constexpr std::int64_t IrcReconnectSeconds = 20;
constexpr std::uint32_t ChatReceiveTimeoutSeconds = 120;

// One parsed line: the sender (nickname, or empty for a server) and the parameters.
struct IrcLine {
    const char* sender;
    const char* command;
    const char* parameters[IrcMaxParameters];
    std::size_t count;
};

class clIRCEngine : public clTCPClient {
public:
    using Handler = void (clIRCEngine::*)(const IrcLine& line);
    using LineHook = void (*)(const char* line);

    clIRCEngine();
    ~clIRCEngine() override = default;

    // Connects to host and port following the reconnect rule: the same server again only once
    // IrcReconnectSeconds passed since the last successful connect, unless still connected.
    bool ConnectTo(const char* host, std::uint16_t port);
    // Reads and dispatches every complete line, then sends what waits. False (and the connection
    // closed) when reading or sending failed or there is no connection.
    bool Pump();
    // Sends one command line; false when not connected or the line cannot be formed.
    bool SendCommand(int code, const char* const* parameters, std::size_t count);
    // Parses and dispatches one received line (without CR LF).
    void ParseLine(const char* line, std::size_t length);

    const char* Nickname() const { return nickname_; }
    const char* UserName() const { return userName_; }
    void SetNames(const char* nickname, const char* userName);
    // Called with every received line before it is dispatched (diagnostics and tests).
    void SetLineHook(LineHook hook) { lineHook_ = hook; }

    // The code of a received command name (0 for any other), and the name of a code.
    static int ReadCommandCode(const char* name);
    static const char* CommandName(int code);

protected:
    void SetReplyHandler(int reply, Handler handler) { replies_[reply] = handler; }
    void SetCommandHandler(int code, Handler handler) { commands_[code] = handler; }

private:
    void Dispatch(const char* prefix, const IrcLine& line);

    char nickname_[IrcNameLength + 1] = {};
    char userName_[IrcNameLength + 1] = {};
    char host_[IrcHostLength + 1] = {};
    std::uint16_t port_ = 0;
    std::int64_t lastConnect_ = 0;
    Handler replies_[IrcReplyCount] = {};
    Handler commands_[IrcCommandCount] = {};
    LineHook lineHook_ = nullptr;
};

// The hooks the game sets through the flat chat interface.
using ChatTextFunction = std::int32_t (*)(const char* text);
using ChatRegisteredFunction = std::int32_t (*)();
using ChatJoinFunction = std::int32_t (*)(const char* nickname, std::int32_t b, std::int32_t a);
using ChatPartFunction = std::int32_t (*)(const char* nickname, std::int32_t b, std::int32_t a,
                                          const char* text);
using ChatGroupMessageFunction = std::int32_t (*)(const char* nickname, const char* displayName,
                                                  std::int32_t b, std::int32_t a, const char* text,
                                                  std::int32_t colour, std::int32_t size,
                                                  std::int32_t value1, std::int32_t value2,
                                                  const char* fontName);

constexpr std::size_t ChatDisplayNameLength = 15;
constexpr std::size_t ChatFontNameLength = 31;

// A group message payload: display name, colour, size, two values, font name, text.
struct ChatPayload {
    char displayName[ChatDisplayNameLength + 1];
    std::int32_t colour;
    std::int32_t size;
    std::int32_t value1;
    std::int32_t value2;
    char fontName[ChatFontNameLength + 1];
    const char* text;  // points into the parsed text
};
// Reads a payload: six fields each ended by "%", then the text (which may hold "%" itself).
// False when a field is missing, empty where a name is expected, not a number, or longer than its
// width.
bool ParseChatPayload(const char* payload, ChatPayload& out);

// The service's key texts and token alphabet for the answer to AUTH. Both ends must agree; these
// are settings, ours by default.
struct ChatLoginKeys {
    const char* key1;      // 36 characters
    const char* key2;      // 57 characters
    const char* alphabet;  // letters and digits
};
void SetChatLoginKeys(const ChatLoginKeys& keys);
const ChatLoginKeys& GetChatLoginKeys();
// The token sent with IAM for a nickname, a user name and the server's number; `out` holds at
// least 256 bytes.
void MakeChatLoginToken(const char* nickname, const char* userName, std::uint32_t number,
                        char* out);

class clVKIRCLib : public clIRCEngine {
public:
    explicit clVKIRCLib(const char* displayName);
    ~clVKIRCLib() override = default;

    bool Register(const char* nickname, const char* userName, const char* realName);
    bool JoinGroup(std::int32_t a, std::int32_t b);
    bool LeaveGroup(std::int32_t a, std::int32_t b, const char* text);
    bool SendGroupMessage(std::int32_t a, std::int32_t b, const char* text);
    void SetDisplayName(const char* name);

    void SetTextHook(ChatTextFunction hook) { textHook_ = hook; }
    void SetRegisteredHook(ChatRegisteredFunction hook) { registeredHook_ = hook; }
    void SetJoinHook(ChatJoinFunction hook) { joinHook_ = hook; }
    void SetPartHook(ChatPartFunction hook) { partHook_ = hook; }
    void SetGroupMessageHook(ChatGroupMessageFunction hook) { groupMessageHook_ = hook; }

private:
    void OnWelcome(const IrcLine& line);
    void OnError(const IrcLine& line);
    void OnJoin(const IrcLine& line);
    void OnPart(const IrcLine& line);
    void OnPrivmsg(const IrcLine& line);
    void OnAuth(const IrcLine& line);

    char displayName_[ChatDisplayNameLength + 1] = {};
    std::int32_t colour_ = 16777215;
    std::int32_t size_ = 9;
    std::int32_t value1_ = 0;
    std::int32_t value2_ = 0;
    char fontName_[ChatFontNameLength + 1] = "Arial";
    ChatTextFunction textHook_ = nullptr;
    ChatRegisteredFunction registeredHook_ = nullptr;
    ChatJoinFunction joinHook_ = nullptr;
    ChatPartFunction partHook_ = nullptr;
    ChatGroupMessageFunction groupMessageHook_ = nullptr;
};
