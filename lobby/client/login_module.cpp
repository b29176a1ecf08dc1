/*
 * Turns the game's account calls into messages for the service and turns the queued answers into
 * callbacks. A request packs its arguments into a list and hands it to the borrowed connection
 * through Send. An answer is dispatched by HandleAnswer to a handler that takes the message out of
 * the queue into current_, checks it, copies its fields into local buffers and fires one slot of
 * the dispatcher. Attach has to come first, since it supplies both the connection for requests and
 * the queue for answers. The handlers share current_, so one answer is held at a time.
 */
#include "lobby/client/login_module.h"

#include <cstring>

// Capacities in the order the texts stand in the answer. No entry may exceed 132, the row width of
// the local buffers in OnPlayerInfo, because each entry is passed as the capacity of one row.
const std::size_t PlayerInfoTextSizes[PlayerInfoTextCount] = {12, 16, 48, 24, 68, 132, 132};

namespace {

constexpr std::uint8_t StatusSuccess = 38;
constexpr std::uint8_t StatusFailure = 39;

// Null goes out as an empty text, so a request keeps the same number and order of elements
// whatever the game passes.
const char* LoginOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// A four-byte binary element as the service writes it, least significant byte first.
bool ReadLittleEndian32(const clDataList& list, std::uint32_t index, std::uint32_t& value) {
    std::uint8_t bytes[4];
    if (!list.ReadBinaryInto(index, bytes, sizeof bytes)) return false;
    // Bytes 39 30 00 00 (hex) give 0x3039, which is 12345. Each byte is widened to unsigned 32
    // bits before its shift; left as a promoted int, a high byte shifted by 24 could run into the
    // sign bit.
    value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

// The sub-list at `index`, or null.
const clDataList* SubList(const clDataList& list, std::uint32_t index) {
    const clData* element = list.ElementAt(index);
    // The type check is what makes the downcast below valid.
    if (element == nullptr || element->Type() != DataTypeList) return nullptr;
    return static_cast<const clDataList*>(element);
}

// A text element copied into `buffer`; a longer text is cut to the buffer. False only when the
// element is missing or not a text.
bool ReadTextCut(const clDataList& list, std::uint32_t index, char* buffer, std::size_t capacity) {
    // The element itself is not used; the lookup only proves that a text is there. That is why the
    // result of the copy can be ignored, while OnJoinWaitModule calls ReadStringInto directly and
    // does act on it.
    clDataStr* element = nullptr;
    if (!list.StringElementAt(index, element)) return false;
    list.ReadStringInto(index, buffer, capacity);  // cuts when it does not fit
    return true;
}

}  // namespace

// Covers types 102, 1 and 98. A new request carrying a password or account texts has to be added
// here, because an unlisted type yields false.
bool MessageCarriesSecret(std::uint8_t type) {
    return type == LoginTypeLogin || type == LoginTypeNewUser || type == LoginTypeModifyUser;
}

LoginModule::LoginModule() : callbacks_(new clLoginCB()) {}

LoginModule::~LoginModule() {
    // The module owns just the current message and the dispatcher. The connection and the queue
    // are borrowed through Attach and are not freed here.
    delete current_;
    delete callbacks_;
}

bool LoginModule::Attach(CConnection* connection, CMsgQueue* queue) {
    // Moving to another connection takes a Detach first.
    if (connection_ != nullptr) return false;
    connection_ = connection;
    queue_ = queue;
    return true;
}

bool LoginModule::Detach() {
    // A message already in current_ outlives the detach and is freed by the next Fetch, by
    // ConnectionLost or by the destructor. With queue_ null, Fetch finds nothing and the handlers
    // return false without a callback.
    connection_ = nullptr;
    queue_ = nullptr;
    return true;
}

bool LoginModule::ConnectTo(const char* host, std::uint16_t port) {
    if (connection_ == nullptr) return false;
    return connection_->Connect(LoginOrEmpty(host), port, LoginModuleValue, RouterKeepAliveSeconds,
                                0, 0);
}

// ---- requests ----

bool LoginModule::Send(std::uint8_t type, const clDataList& body) {
    if (connection_ == nullptr) return false;
    // True means the message was handed to the connection, not that the service accepted it; the
    // outcome comes later as a status answer.
    connection_->Send(type, LoginModuleValue, body);
    return true;
}

bool LoginModule::SendLogin(const char* name, const char* password, const char* versionText,
                            bool flag) {
    if (connection_ == nullptr) return false;
    clDataList body;
    // Sent as exactly one byte, 0 or 1, so the message does not depend on how the compiler stores
    // a bool.
    const std::uint8_t flagByte = flag ? 1 : 0;
    body.AddString(LoginOrEmpty(name));
    body.AddString(LoginOrEmpty(password));
    body.AddString(LoginOrEmpty(versionText));
    body.AddBinary(&flagByte, 1);
    return Send(LoginTypeLogin, body);
}

bool LoginModule::SendLoginWaitModule(const char* name) {
    if (connection_ == nullptr) return false;
    clDataList body;
    body.AddString(LoginOrEmpty(name));
    return Send(LoginTypeLoginWaitModule, body);
}

bool LoginModule::SendJoinWaitModule() {
    if (connection_ == nullptr) return false;
    clDataList body;
    return Send(LoginTypeJoinWaitModule, body);
}

bool LoginModule::SendPlayerInfo(const char* name) {
    if (connection_ == nullptr) return false;
    clDataList body;
    body.AddString(LoginOrEmpty(name));
    return Send(LoginTypePlayerInfo, body);
}

bool LoginModule::SendNewUser(const char* text1, const char* text2, const char* text3,
                              const char* text4, const char* text5, const char* text6,
                              const char* text7) {
    if (connection_ == nullptr) return false;
    clDataList body;
    for (const char* text : {text1, text2, text3, text4, text5, text6, text7}) {
        body.AddString(LoginOrEmpty(text));
    }
    return Send(LoginTypeNewUser, body);
}

bool LoginModule::SendModifyUser(const char* text1, const char* text2, const char* text3,
                                 const char* text4, const char* text5) {
    if (connection_ == nullptr) return false;
    clDataList body;
    // An empty text takes element 0, which puts the five arguments at elements 1 to 5.
    body.AddString("");
    for (const char* text : {text1, text2, text3, text4, text5}) body.AddString(LoginOrEmpty(text));
    return Send(LoginTypeModifyUser, body);
}

// ---- answers ----

void LoginModule::Fetch(std::uint16_t type) {
    // The old message goes even when the queue holds no match, so current_ becomes null and
    // CheckStatus refuses it instead of reading a stale answer.
    delete current_;
    current_ = queue_ != nullptr ? queue_->TakeFirstOfType(type) : nullptr;
}

// A refused login, for example, has type 39, the byte 102 in element 0 and a list in element 1
// whose element 0 is 05 00 00 00: status becomes 39 and error 5. On success error is not written,
// so callers set it to 0 beforehand. status may be written even when the result is false.
bool LoginModule::CheckStatus(std::uint8_t requestType, LobbyStatus& status,
                              LobbyErrorCode& error) const {
    if (current_ == nullptr) return false;
    status = current_->Type();
    if (status != StatusSuccess && status != StatusFailure) return false;
    const clDataList& body = current_->Body();
    std::uint8_t answered = 0;
    if (!body.ReadBinaryInto(0, &answered, 1) || answered != requestType) return false;
    if (status == StatusSuccess) return true;
    const clDataList* details = SubList(body, 1);
    std::uint32_t code = 0;
    if (details == nullptr || !ReadLittleEndian32(*details, 0, code)) return false;
    error = static_cast<LobbyErrorCode>(code);
    return true;
}

bool LoginModule::HandleStatusOnly(std::uint8_t requestType, LobbyStatus& status,
                                   LobbyErrorCode& error) {
    // Answers are looked up in the queue by the request they answer, although the message's own
    // type is 38 or 39.
    Fetch(requestType);
    return CheckStatus(requestType, status, error);
}

// The handlers' own results are dropped: true says that the type has a handler, not that a
// callback fired.
bool LoginModule::HandleAnswer(std::uint16_t type) {
    switch (type) {
        case LoginTypeNewUser:
            OnNewUser();
            return true;
        case LoginTypePlayerInfo:
            OnPlayerInfo();
            return true;
        case LoginTypeLoginWaitModule:
            OnLoginWaitModule();
            return true;
        case LoginTypeJoinWaitModule:
            OnJoinWaitModule();
            return true;
        case LoginTypeModifyUser:
            OnModifyUser();
            return true;
        case LoginTypeLogin:
            OnLogin();
            return true;
        case LoginTypeSystemPage:
            OnSystemPage();
            return true;
        default:
            return false;
    }
}

bool LoginModule::OnLogin() {
    LobbyStatus status = 0;
    LobbyErrorCode error = 0;
    // A refusal by the service still reaches the callback; only a missing or malformed answer ends
    // here silently.
    if (!HandleStatusOnly(LoginTypeLogin, status, error)) return false;
    if (callbacks_ != nullptr) callbacks_->Login(status, error);
    return true;
}

bool LoginModule::OnLoginWaitModule() {
    LobbyStatus status = 0;
    LobbyErrorCode error = 0;
    if (!HandleStatusOnly(LoginTypeLoginWaitModule, status, error)) return false;
    if (callbacks_ != nullptr) callbacks_->LoginWaitModule(status, error);
    return true;
}

bool LoginModule::OnNewUser() {
    LobbyStatus status = 0;
    LobbyErrorCode error = 0;
    if (!HandleStatusOnly(LoginTypeNewUser, status, error)) return false;
    if (callbacks_ != nullptr) callbacks_->NewUser(status, error);
    return true;
}

bool LoginModule::OnModifyUser() {
    LobbyStatus status = 0;
    LobbyErrorCode error = 0;
    if (!HandleStatusOnly(LoginTypeModifyUser, status, error)) return false;
    if (callbacks_ != nullptr) callbacks_->ModifyUser(status, error);
    return true;
}

bool LoginModule::OnPlayerInfo() {
    LobbyStatus status = 0;
    LobbyErrorCode error = 0;
    if (!HandleStatusOnly(LoginTypePlayerInfo, status, error)) return false;
    // The widest field decides the buffer; each text is cut to its own width.
    char texts[PlayerInfoTextCount][132] = {};
    // On failure the texts stay empty as initialised and the callback still fires, with the error
    // code.
    if (status == StatusSuccess) {
        const clDataList* fields = SubList(current_->Body(), 1);
        if (fields == nullptr) return false;
        for (std::size_t i = 0; i < PlayerInfoTextCount; ++i) {
            // One missing or non-text element discards the whole answer, so the game does not get
            // a partly filled record.
            if (!ReadTextCut(*fields, static_cast<std::uint32_t>(i), texts[i],
                             PlayerInfoTextSizes[i])) {
                return false;
            }
        }
    }
    if (callbacks_ != nullptr) {
        // The callback's order differs from the message's: element 0 is passed between elements 5
        // and 6.
        callbacks_->PlayerInfo(status, texts[1], texts[2], texts[3], texts[4], texts[5], texts[0],
                               texts[6], error);
    }
    return true;
}

bool LoginModule::OnJoinWaitModule() {
    LobbyStatus status = 0;
    LobbyErrorCode error = 0;
    if (!HandleStatusOnly(LoginTypeJoinWaitModule, status, error)) return false;
    char host[WaitModuleHostSize] = {};
    std::uint32_t port = 0;
    // Element 0 is the host, at most 131 characters, and element 1 the port in four bytes. A
    // failure reports an empty host and port 0.
    if (status == StatusSuccess) {
        const clDataList* fields = SubList(current_->Body(), 1);
        // A host cut to fit would name another machine: a longer one makes the answer malformed.
        if (fields == nullptr || !fields->ReadStringInto(0, host, sizeof host) ||
            !ReadLittleEndian32(*fields, 1, port)) {
            return false;
        }
    }
    if (callbacks_ != nullptr) callbacks_->JoinWaitModule(status, host, port, error);
    return true;
}

bool LoginModule::OnSystemPage() {
    Fetch(LoginTypeSystemPage);
    // A page is no status answer: it keeps its own type 181, and its value and text stand directly
    // in the body, not in a sub-list.
    if (current_ == nullptr || current_->Type() != LoginTypeSystemPage) return false;
    std::uint32_t value = 0;
    char text[SystemPageTextSize] = {};
    const clDataList& body = current_->Body();
    if (!ReadLittleEndian32(body, 0, value) || !ReadTextCut(body, 1, text, sizeof text))
        return false;
    if (callbacks_ != nullptr) callbacks_->SystemPage(value, text);
    return true;
}

void LoginModule::ConnectionLost() {
    delete current_;
    // Cleared so that the next Fetch or the destructor does not free the message again.
    current_ = nullptr;
    if (callbacks_ != nullptr) callbacks_->Disconnect();
}
