/*
 * Runs the lobby's chat over IRC lines. Pump receives bytes and cuts them at CR LF, ParseLine
 * splits a line into prefix, command and parameters, and Dispatch picks a handler by reply number
 * or command code. The handlers decode group channels and payloads and call the game's hooks, so
 * hooks run inside Pump and get texts that live only until they return. Everything sent goes
 * through SendCommand, which forms one line. Register has to run before the server's AUTH arrives,
 * since the login token is made from the names it stores.
 */
#include "lobby/chat/irc_engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lobby/transport/stopwatch.h"

namespace {

// An entry serves both directions: CommandName finds it by code whatever `read` says, while
// ReadCommandCode skips entries whose `read` is false. A received LIST therefore gets code 0,
// although LIST can be sent.
struct CommandEntry {
    int code;
    const char* name;
    bool read;  // recognised when received
};

// The codes of entries with `read` set index commands_, so they must stay below IrcCommandCount
// (80); the highest here is 76. CONNECT stands twice, under 41 and 42, which only a search by code
// can tell apart.
constexpr CommandEntry Commands[] = {
    {1, "AWAY", true},        {2, "ERROR", true},     {3, "NICK", true},
    {4, "OPER", false},       {5, "PASS", false},     {6, "QUIT", true},
    {7, "SQUIT", false},      {8, "USER", false},     {11, "INVITE", true},
    {12, "JOIN", true},       {13, "KICK", true},     {14, "LIST", false},
    {15, "MODE", true},       {16, "NAMES", false},   {17, "PART", true},
    {18, "TOPIC", true},      {21, "ADMIN", false},   {22, "DNS", false},
    {23, "HASH", false},      {24, "HELP", false},    {25, "INFO", false},
    {26, "MOTD", false},      {27, "LINKS", false},   {28, "LUSERS", false},
    {29, "MAP", false},       {30, "STATS", false},   {31, "TIME", false},
    {32, "TRACE", false},     {33, "VERSION", false}, {41, "CONNECT", false},
    {42, "CONNECT", false},   {43, "DIE", false},     {44, "GLINE", false},
    {45, "KILL", true},       {46, "REHASH", false},  {47, "RESTART", false},
    {48, "SETTIME", false},   {51, "CNOTICE", false}, {52, "CPRIVMSG", false},
    {53, "NOTICE", true},     {54, "PRIVMSG", true},  {55, "SILENCE", true},
    {56, "WALLCHOPS", false}, {57, "WALLOPS", true},  {61, "ISON", false},
    {62, "USERHOST", false},  {63, "USERIP", false},  {64, "WHO", false},
    {65, "WHOIS", false},     {66, "WHOWAS", false},  {71, "PING", true},
    {72, "PONG", true},       {73, "RPING", false},   {74, "UPING", false},
    {75, "AUTH", true},       {76, "IAM", true},
};

// Ours: both ends of a chat service must agree on them.
constexpr char DefaultKey1[] = "q7m2x9k4v1c8z3n6b5l0w2e7r4t9y1u6i3o8";
constexpr char DefaultKey2[] = "h2j7f4d9s1a6g3k8l5p0o2i7u4y9t1r6e3w8q5z0x2c7v4b9n1m6a3s8d";
constexpr char DefaultAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// sizeof counts the terminating zero, hence the - 1. A default key of another length stops the
// build.
static_assert(sizeof DefaultKey1 - 1 == 36 && sizeof DefaultKey2 - 1 == 57);

// Holds pointers only, so texts given to SetChatLoginKeys must stay alive as long as they are in
// use here.
ChatLoginKeys loginKeys{DefaultKey1, DefaultKey2, DefaultAlphabet};

// The buffer needs length + 1 bytes, because the terminator is written after up to `length`
// characters. A null text gives an empty string.
void IrcCopyCut(char* buffer, std::size_t length, const char* text) {
    const std::size_t kept = text != nullptr ? strnlen(text, length) : 0;
    if (kept > 0) std::memcpy(buffer, text, kept);
    buffer[kept] = '\0';
}

// Reads "%d" as sscanf would (spaces, a sign, at least one digit), clamped to 32 bits; `end`
// is left after the digits.
bool ReadDecimal(const char* text, std::int32_t& value, const char*& end) {
    const char* at = text;
    while (*at == ' ' || *at == '\t') ++at;
    bool negative = false;
    if (*at == '+' || *at == '-') negative = *at++ == '-';
    // Returning here leaves `value` and `end` as they were; ReadGroupChannel relies on that to
    // keep its -1.
    if (*at < '0' || *at > '9') return false;
    long long number = 0;
    while (*at >= '0' && *at <= '9') {
        // Digits stop being added once the number reaches 2^32, so a long run of digits cannot
        // overflow, yet `at` still moves past all of them. "4294967295" gives 4294967295 here and
        // 2147483647 after the clamp.
        if (number < 4294967296LL) number = number * 10 + (*at - '0');
        ++at;
    }
    if (negative) number = -number;
    if (number > INT32_MAX) number = INT32_MAX;
    if (number < INT32_MIN) number = INT32_MIN;
    value = static_cast<std::int32_t>(number);
    end = at;
    return true;
}

// The two numbers of a lobby-group channel "#LobbyGrp<b>.<a>"; -1 where one does not read.
bool ReadGroupChannel(const char* channel, std::int32_t& b, std::int32_t& a) {
    static constexpr char Prefix[] = "#LobbyGrp";
    // Only a wrong prefix gives false. "#LobbyGrp5.12" gives b = 5 and a = 12, "#LobbyGrp5" gives
    // 5 and -1, and "#LobbyGrpX" gives -1 and -1, the last two still with true.
    if (channel == nullptr || std::strncmp(channel, Prefix, sizeof Prefix - 1) != 0) return false;
    const char* at = channel + sizeof Prefix - 1;
    const char* end = at;
    b = -1;
    a = -1;
    if (ReadDecimal(at, b, end) && *end == '.') ReadDecimal(end + 1, a, end);
    return true;
}

}  // namespace

// ---- payloads and the login token ----

bool ParseChatPayload(const char* payload, ChatPayload& out) {
    if (payload == nullptr) return false;
    const char* at = payload;
    // A name field: one or more characters up to "%", at most `width` of them.
    auto readName = [&at](char* buffer, std::size_t width) {
        const char* end = std::strchr(at, '%');
        // A name that is too long is refused, not cut; `width` leaves out the terminator, for
        // which the buffers have one byte more.
        if (end == nullptr || end == at || static_cast<std::size_t>(end - at) > width) return false;
        std::memcpy(buffer, at, static_cast<std::size_t>(end - at));
        buffer[end - at] = '\0';
        at = end + 1;
        return true;
    };
    auto readNumber = [&at](std::int32_t& value) {
        const char* end = nullptr;
        if (!ReadDecimal(at, value, end) || *end != '%') return false;
        at = end + 1;
        return true;
    };
    // The fields are read strictly in this order, each reader moving `at` past its "%".
    // "Ann%255%9%0%0%Arial%50% off" ends with `at` on "50% off", so the text keeps its own "%". On
    // false, `out` may already be partly filled.
    if (!readName(out.displayName, ChatDisplayNameLength) || !readNumber(out.colour) ||
        !readNumber(out.size) || !readNumber(out.value1) || !readNumber(out.value2) ||
        !readName(out.fontName, ChatFontNameLength)) {
        return false;
    }
    out.text = at;
    return true;
}

void SetChatLoginKeys(const ChatLoginKeys& keys) {
    loginKeys = keys;
}

const ChatLoginKeys& GetChatLoginKeys() {
    return loginKeys;
}

// Joins both names and the number as eight hex digits (255 becomes 000000ff), then turns each
// character into one letter of the alphabet. The token is as long as the joined text, at most 255
// characters, which is why `out` needs 256 bytes.
void MakeChatLoginToken(const char* nickname, const char* userName, std::uint32_t number,
                        char* out) {
    char text[256];
    std::snprintf(text, sizeof text, "%s%s%08x", nickname != nullptr ? nickname : "",
                  userName != nullptr ? userName : "", static_cast<unsigned>(number));
    const std::size_t k1 = std::strlen(loginKeys.key1);
    const std::size_t k2 = std::strlen(loginKeys.key2);
    const std::size_t letters = std::strlen(loginKeys.alphabet);
    std::size_t i = 0;
    // Each character is XORed with one character of each key, the keys repeating at their own
    // lengths: with the default lengths, i = 40 uses key1[4] and key2[40]. The remainder then
    // picks the letter, so with 62 letters a value of 100 gives index 38. The checks for zero
    // lengths prevent a division by zero.
    for (; text[i] != '\0'; ++i) {
        unsigned value = static_cast<unsigned char>(text[i]);
        if (k1 > 0) value ^= static_cast<unsigned char>(loginKeys.key1[i % k1]);
        if (k2 > 0) value ^= static_cast<unsigned char>(loginKeys.key2[i % k2]);
        out[i] = letters > 0 ? loginKeys.alphabet[value % letters] : 'x';
    }
    out[i] = '\0';
}

// ---- the engine ----

clIRCEngine::clIRCEngine() = default;

void clIRCEngine::SetNames(const char* nickname, const char* userName) {
    IrcCopyCut(nickname_, IrcNameLength, nickname);
    IrcCopyCut(userName_, IrcNameLength, userName);
}

int clIRCEngine::ReadCommandCode(const char* name) {
    for (const CommandEntry& entry : Commands) {
        if (entry.read && std::strcmp(entry.name, name) == 0) return entry.code;
    }
    return IrcNone;
}

const char* clIRCEngine::CommandName(int code) {
    for (const CommandEntry& entry : Commands) {
        if (entry.code == code) return entry.name;
    }
    return nullptr;
}

// The wait applies only to the server of the last successful connect. After a connect at second
// 1000 that is then lost, calls for the same host and port return false up to 1019 and try again
// from 1020. Another host or port closes a live connection and is tried at once.
bool clIRCEngine::ConnectTo(const char* host, std::uint16_t port) {
    const char* wanted = host != nullptr ? host : "";
    const bool same = std::strncmp(wanted, host_, IrcHostLength) == 0 && port == port_;
    const std::int64_t now = LobbyCalendarSeconds();
    if (same) {
        if (IsConnected()) return true;
        if (lastConnect_ != 0 && now - lastConnect_ < IrcReconnectSeconds) return false;
    } else if (IsConnected()) {
        Close();
    }
    if (!Connect(wanted, port)) return false;
    SetReceiveTimeout(0);
    // Host, port and time are stored only after success, so a failed attempt does not start a new
    // wait.
    lastConnect_ = now;
    IrcCopyCut(host_, IrcHostLength, wanted);
    port_ = port;
    return true;
}

// Writes the name, the parameters separated by spaces, a colon before the last one and CR LF. Code
// 17 with "#LobbyGrp5.12" and "bye now" becomes "PART #LobbyGrp5.12 :bye now". The colon lets the
// last parameter hold spaces or be empty.
bool clIRCEngine::SendCommand(int code, const char* const* parameters, std::size_t count) {
    const char* name = CommandName(code);
    if (name == nullptr || !IsConnected() || count > IrcMaxParameters) return false;
    char line[IrcMaxLineLength + 3];
    std::size_t length = std::strlen(name);
    std::memcpy(line, name, length);
    for (std::size_t i = 0; i < count; ++i) {
        const char* parameter = parameters[i] != nullptr ? parameters[i] : "";
        // A parameter ends at a line break: a text must never start a line of its own.
        const std::size_t size = std::strcspn(parameter, "\r\n");
        const bool last = i + 1 == count;
        if (length + 1 + (last ? 1 : 0) > IrcMaxLineLength) return false;
        line[length++] = ' ';
        // Only the last parameter may be shortened to fit the 510 characters; it is normally the
        // free text.
        if (last) {
            line[length++] = ':';
            const std::size_t kept =
                size < IrcMaxLineLength - length ? size : IrcMaxLineLength - length;
            std::memcpy(line + length, parameter, kept);
            length += kept;
        } else {
            // An earlier parameter that does not fit fails the whole line, because a shortened
            // channel would name a different one.
            if (length + size >= IrcMaxLineLength) return false;
            std::memcpy(line + length, parameter, size);
            length += size;
        }
    }
    line[length++] = '\r';
    line[length++] = '\n';
    return Send(line, static_cast<std::uint32_t>(length));
}

// Receives first, then handles the lines, then flushes, so answers made by handlers, such as PONG,
// can leave in the same call.
bool clIRCEngine::Pump() {
    if (!IsConnected()) return false;
    if (!Receive()) {
        Close();
        return false;
    }
    clFifo& fifo = ReceiveFifo();
    std::uint8_t window[IrcLineWindow];
    while (fifo.Count() > 0) {
        // Peek copies without removing, so an unfinished line stays in the fifo for the next Pump.
        const std::uint32_t looked =
            fifo.Count() < IrcLineWindow ? fifo.Count() : static_cast<std::uint32_t>(IrcLineWindow);
        if (!fifo.Peek(looked, window)) break;
        std::size_t end = 0;
        while (end + 1 < looked && !(window[end] == '\r' && window[end + 1] == '\n')) ++end;
        if (end + 1 < looked) {
            // The line and its CR LF leave the fifo before the handlers run. Parsing goes on from
            // the copy in `window`, which does not depend on what a hook does to the connection.
            fifo.Read(static_cast<std::uint32_t>(end + 2), nullptr);
            ParseLine(reinterpret_cast<const char*>(window), end);
            if (!IsConnected()) return false;  // a hook may have closed the connection
            continue;
        }
        if (looked < IrcLineWindow) break;  // the rest of the line has not arrived
        fifo.Read(looked, nullptr);         // a whole window without a line end is dropped
    }
    if (!FlushSend()) {
        Close();
        return false;
    }
    return true;
}

// Splits its own copy in place by writing zeros over the spaces. The prefix and parameters point
// into that copy, so handlers and hooks must copy whatever they want to keep.
void clIRCEngine::ParseLine(const char* text, std::size_t length) {
    char line[IrcLineWindow + 1];
    if (length > IrcLineWindow) length = IrcLineWindow;
    std::memcpy(line, text, length);
    line[length] = '\0';
    // The hook has to run before the split, while the line is still whole.
    if (lineHook_ != nullptr) lineHook_(line);
    char* at = line;
    while (*at == ' ') ++at;
    const char* prefix = "";
    if (*at == ':') {
        char* space = std::strchr(at, ' ');
        // A line with a prefix and nothing after it holds no command and is dropped.
        if (space == nullptr) return;
        *space = '\0';
        prefix = at + 1;
        at = space + 1;
    }
    while (*at == ' ') ++at;
    if (*at == '\0') {
        std::printf("Empty message from %s\n", prefix);
        return;
    }
    IrcLine parsed{};
    parsed.command = at;
    char* space = std::strchr(at, ' ');
    at = space != nullptr ? space : at + std::strlen(at);
    while (*at == ' ') *at++ = '\0';
    // With ":bob!b@h PRIVMSG #LobbyGrp5.12 :hi there" the parameters become "#LobbyGrp5.12" and
    // "hi there": a leading colon takes the rest of the line, spaces included. Whatever follows
    // the fifteenth parameter is ignored.
    while (*at != '\0' && parsed.count < IrcMaxParameters) {
        if (*at == ':') {
            parsed.parameters[parsed.count++] = at + 1;
            break;
        }
        parsed.parameters[parsed.count++] = at;
        space = std::strchr(at, ' ');
        if (space == nullptr) break;
        at = space;
        while (*at == ' ') *at++ = '\0';
    }
    Dispatch(prefix, parsed);
}

void clIRCEngine::Dispatch(const char* prefix, const IrcLine& parsed) {
    char sender[IrcLineWindow + 1] = {};
    if (prefix[0] != '\0') {
        // Only a prefix with "!" names a user: "bob!b@h" gives "bob", while a plain server name
        // leaves the sender empty.
        const char* bang = std::strchr(prefix, '!');
        if (bang != nullptr) {
            const std::size_t size = static_cast<std::size_t>(bang - prefix);
            std::memcpy(sender, prefix, size);
            sender[size] = '\0';
        }
    }
    IrcLine line = parsed;
    line.sender = sender;
    char* end = nullptr;
    const long reply = std::strtol(line.command, &end, 10);
    // A command counts as a reply only if all of it reads as a non-zero number, so "001" is reply
    // 1. "000" goes on as an unknown command with code 0.
    if (end != line.command && *end == '\0' && reply != 0) {
        if (reply < 0 || reply >= static_cast<long>(IrcReplyCount)) return;
        Handler handler = replies_[reply];
        // A reply below 400 without its own handler falls back to slot 0, then to slot 400.
        // Replies from 400 to 599 without a handler are dropped.
        if (handler == nullptr && reply < 400)
            handler = replies_[0] != nullptr ? replies_[0] : replies_[400];
        if (handler != nullptr) (this->*handler)(line);
        return;
    }
    const int code = ReadCommandCode(line.command);
    if (code == IrcNick) {
        // Follows a change of our own nickname, since the login token and later comparisons use
        // the stored one. NICK is finished here and never reaches the handler table.
        if (std::strcmp(sender, nickname_) == 0 && line.count > 0) {
            IrcCopyCut(nickname_, IrcNameLength, line.parameters[0]);
        }
        return;
    }
    // Answered here with the server's own text: "PING :abc" brings "PONG :abc". No handler is
    // asked.
    if (code == IrcPing) {
        const char* parameters[] = {line.count > 0 ? line.parameters[0] : ""};
        SendCommand(IrcPong, parameters, 1);
        return;
    }
    // Slot 0 is the fallback for unknown commands, which have code 0, and for known ones without a
    // handler.
    Handler handler = commands_[code] != nullptr ? commands_[code] : commands_[0];
    if (handler != nullptr) (this->*handler)(line);
}

// ---- the lobby's chat client ----

clVKIRCLib::clVKIRCLib(const char* displayName) {
    IrcCopyCut(displayName_, ChatDisplayNameLength, displayName);
    SetReceiveTimeout(ChatReceiveTimeoutSeconds);
    // Each cast turns a member of the derived class into the base's Handler type. Calling it
    // through the base is valid because these tables belong to a clVKIRCLib object.
    SetReplyHandler(1, static_cast<Handler>(&clVKIRCLib::OnWelcome));
    SetCommandHandler(IrcError, static_cast<Handler>(&clVKIRCLib::OnError));
    SetCommandHandler(IrcJoin, static_cast<Handler>(&clVKIRCLib::OnJoin));
    SetCommandHandler(IrcPart, static_cast<Handler>(&clVKIRCLib::OnPart));
    SetCommandHandler(IrcPrivmsg, static_cast<Handler>(&clVKIRCLib::OnPrivmsg));
    SetCommandHandler(IrcAuth, static_cast<Handler>(&clVKIRCLib::OnAuth));
}

void clVKIRCLib::SetDisplayName(const char* name) {
    IrcCopyCut(displayName_, ChatDisplayNameLength, name);
}

// Needs an open connection. Empty names are refused before anything is stored.
bool clVKIRCLib::Register(const char* nickname, const char* userName, const char* realName) {
    if (nickname == nullptr || nickname[0] == '\0' || userName == nullptr || userName[0] == '\0') {
        return false;
    }
    SetNames(nickname, userName);
    // Sends the stored names, already cut to nine characters, so that the server and this client
    // work with the same nickname. USER is sent only if NICK went out.
    const char* nick[] = {Nickname()};
    const char* user[] = {UserName(), "+i", "0", realName != nullptr ? realName : ""};
    return SendCommand(IrcNick, nick, 1) && SendCommand(IrcUser, user, 4);
}

namespace {

// Arguments come as a, b but are written b first: a = 12, b = 5 gives "#LobbyGrp5.12". The longest
// result is 32 characters, within the callers' 48 bytes.
void GroupChannel(std::int32_t a, std::int32_t b, char* channel, std::size_t size) {
    std::snprintf(channel, size, "#LobbyGrp%d.%d", static_cast<int>(b), static_cast<int>(a));
}

}  // namespace

bool clVKIRCLib::JoinGroup(std::int32_t a, std::int32_t b) {
    char channel[48];
    GroupChannel(a, b, channel, sizeof channel);
    const char* parameters[] = {channel};
    return SendCommand(IrcJoin, parameters, 1);
}

bool clVKIRCLib::LeaveGroup(std::int32_t a, std::int32_t b, const char* text) {
    char channel[48];
    GroupChannel(a, b, channel, sizeof channel);
    const char* parameters[] = {channel, text != nullptr ? text : ""};
    return SendCommand(IrcPart, parameters, 2);
}

bool clVKIRCLib::SendGroupMessage(std::int32_t a, std::int32_t b, const char* text) {
    char channel[48];
    GroupChannel(a, b, channel, sizeof channel);
    // Formed in full first; the line limit then cuts the text at its end.
    char payload[IrcMaxLineLength + 1];
    // Writes the fields in the order ParseChatPayload reads them. The text stands last, so when
    // the line is too long the text loses its end while the fields before it stay whole.
    std::snprintf(payload, sizeof payload, "%s%%%d%%%d%%%d%%%d%%%s%%%s", displayName_,
                  static_cast<int>(colour_), static_cast<int>(size_), static_cast<int>(value1_),
                  static_cast<int>(value2_), fontName_, text != nullptr ? text : "");
    const char* parameters[] = {channel, payload};
    return SendCommand(IrcPrivmsg, parameters, 2);
}

// Reply 1 means the server accepted the registration. The mode is requested before the hook runs,
// so commands the hook sends come after it.
void clVKIRCLib::OnWelcome(const IrcLine&) {
    const char* parameters[] = {Nickname(), "+i"};
    SendCommand(IrcMode, parameters, 2);
    if (registeredHook_ != nullptr) registeredHook_();
}

void clVKIRCLib::OnError(const IrcLine& line) {
    if (textHook_ != nullptr) textHook_(line.count > 0 ? line.parameters[0] : "");
}

// The hook gets b before a, the reverse of JoinGroup's arguments. Our own nickname is not filtered
// out, and other channels are ignored.
void clVKIRCLib::OnJoin(const IrcLine& line) {
    std::int32_t b = -1;
    std::int32_t a = -1;
    if (line.count > 0 && ReadGroupChannel(line.parameters[0], b, a) && joinHook_ != nullptr) {
        joinHook_(line.sender, b, a);
    }
}

void clVKIRCLib::OnPart(const IrcLine& line) {
    std::int32_t b = -1;
    std::int32_t a = -1;
    if (line.count > 0 && ReadGroupChannel(line.parameters[0], b, a) && partHook_ != nullptr) {
        // A PART without a text gives the hook an empty string, not null.
        partHook_(line.sender, b, a, line.count > 1 ? line.parameters[1] : "");
    }
}

void clVKIRCLib::OnPrivmsg(const IrcLine& line) {
    if (line.count < 2) return;
    const char* text = line.parameters[1];
    char action[IrcLineWindow + 1];
    bool isAction = false;
    if (text[0] == '\1') {
        static constexpr char Word[] = "ACTION ";
        if (std::strncmp(text + 1, Word, sizeof Word - 1) != 0) return;
        // sizeof Word is 8, the seven characters of "ACTION " and the terminator, which here makes
        // up for the leading \1. The text then runs to the closing \1 or to the end.
        const char* rest = text + sizeof Word;
        const std::size_t size = std::strcspn(rest, "\1");
        std::memcpy(action, rest, size);
        action[size] = '\0';
        text = action;
        isAction = true;
    }
    ChatPayload payload{};
    if (!ParseChatPayload(text, payload)) return;
    std::int32_t b = -1;
    std::int32_t a = -1;
    // Actions and private messages have no hook the game sets.
    if (isAction || !ReadGroupChannel(line.parameters[0], b, a)) return;
    if (groupMessageHook_ != nullptr) {
        // payload.text points into the received line, so it is valid only during this call.
        groupMessageHook_(line.sender, payload.displayName, b, a, payload.text, payload.colour,
                          payload.size, payload.value1, payload.value2, payload.fontName);
    }
}

// Answers the server's decimal number with IAM and the token made from it and the stored names.
void clVKIRCLib::OnAuth(const IrcLine& line) {
    if (line.count == 0) return;
    char* end = nullptr;
    const unsigned long number = std::strtoul(line.parameters[0], &end, 10);
    // An empty parameter or one with anything after the number gets no answer.
    if (end == line.parameters[0] || *end != '\0') return;
    char token[256];
    MakeChatLoginToken(Nickname(), UserName(), static_cast<std::uint32_t>(number), token);
    const char* parameters[] = {token};
    SendCommand(IrcIam, parameters, 1);
}
