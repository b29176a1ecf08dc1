/*
 * Keeps one chat client in a file-level pointer and passes each flat call on to it, so the calls
 * share that client's connection, names and hooks. ChatCreate must come first, then the hooks,
 * because they are stored in the client and a setter called without one is lost. After that
 * ChatEngine has to be called again and again, as received lines are handled only there.
 */
#include "lobby/chat/chat_interface.h"

namespace {

clVKIRCLib* chatClient = nullptr;

}  // namespace

clVKIRCLib* GetChatClient() {
    return chatClient;
}

// A second call keeps the existing client and ignores the new displayName.
bool ChatCreate(const char* displayName) {
    if (chatClient != nullptr) return true;
    chatClient = new clVKIRCLib(displayName);
    return chatClient != nullptr;
}

// Must not be called from a hook: hooks run inside Pump, which still uses the client afterwards.
void ChatDestroy() {
    delete chatClient;
    chatClient = nullptr;
}

bool ChatEngine() {
    return chatClient != nullptr && chatClient->Pump();
}

bool ChatConnect(const char* host, std::uint16_t port) {
    return chatClient != nullptr && chatClient->ConnectTo(host, port);
}

bool ChatRegister(const char* nickname, const char* userName, const char* realName) {
    return chatClient != nullptr && chatClient->Register(nickname, userName, realName);
}

bool ChatJoinGroup(std::int32_t a, std::int32_t b) {
    return chatClient != nullptr && chatClient->JoinGroup(a, b);
}

bool ChatLeaveGroup(std::int32_t a, std::int32_t b, const char* text) {
    return chatClient != nullptr && chatClient->LeaveGroup(a, b, text);
}

bool ChatSendGroupMessage(std::int32_t a, std::int32_t b, const char* text) {
    return chatClient != nullptr && chatClient->SendGroupMessage(a, b, text);
}

void ChatSetTextCallback(ChatTextFunction function) {
    if (chatClient != nullptr) chatClient->SetTextHook(function);
}

void ChatSetDisconnectCallback(ChatRegisteredFunction function) {
    if (chatClient != nullptr) chatClient->SetRegisteredHook(function);
}

void ChatSetJoinCallback(ChatJoinFunction function) {
    if (chatClient != nullptr) chatClient->SetJoinHook(function);
}

void ChatSetPartCallback(ChatPartFunction function) {
    if (chatClient != nullptr) chatClient->SetPartHook(function);
}

void ChatSetGroupMessageCallback(ChatGroupMessageFunction function) {
    if (chatClient != nullptr) chatClient->SetGroupMessageHook(function);
}

// Changes the display name put into later group messages, not the IRC nickname given to
// ChatRegister.
void ChatSetNickname(const char* name) {
    if (chatClient != nullptr) chatClient->SetDisplayName(name);
}
