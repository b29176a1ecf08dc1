// The set-up's chat, the departure check, the host leaving, and the busy notices.
#pragma once

#include <cstddef>
#include <cstdint>

struct NetMessageHeader;

inline constexpr int32_t BusyNoticeWindow = 287;
inline constexpr int32_t ChatLabel = 12013;

void OnChatLine(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnHostLeft(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnSlotQuery(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnSlotClaim(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnBusyBegin(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnBusyEnd(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnBusyClear(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void OnComputerHeroSettings(const NetMessageHeader& header, const uint8_t* payload, size_t size);
// A player left while the set-up is open: the set-up's own reaction.
void GameSetupPlayerLeft(int index, const char* name);
void ShowChatLines();
void InstallChatMessageHandlers();
