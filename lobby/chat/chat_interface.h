// The flat chat interface: the functions the game calls for chat, over one chat client made
// through the game's allocator pair. Each needs the client and answers false (or does nothing)
// when there is none. Hooks run inside ChatEngine.
#pragma once

#include <cstdint>

#include "lobby/chat/irc_engine.h"

bool ChatCreate(const char* displayName);
void ChatDestroy();
bool ChatEngine();
bool ChatConnect(const char* host, std::uint16_t port);
bool ChatRegister(const char* nickname, const char* userName, const char* realName);
bool ChatJoinGroup(std::int32_t a, std::int32_t b);
bool ChatLeaveGroup(std::int32_t a, std::int32_t b, const char* text);
bool ChatSendGroupMessage(std::int32_t a, std::int32_t b, const char* text);
void ChatSetTextCallback(ChatTextFunction function);
void ChatSetDisconnectCallback(ChatRegisteredFunction function);
void ChatSetJoinCallback(ChatJoinFunction function);
void ChatSetPartCallback(ChatPartFunction function);
void ChatSetGroupMessageCallback(ChatGroupMessageFunction function);
void ChatSetNickname(const char* name);

// The chat client behind the functions (null when none); for diagnostics and tests.
clVKIRCLib* GetChatClient();
