// The resource messages: 509 adds (a quest's reward), 510 spends (purchases and abilities), 451
// adds or takes (scenario events and map sites), 530 carries a side's stocks from the machine that
// runs it to the others, 598 the resource flow of the statistics.
#pragma once

#include <cstddef>
#include <cstdint>

#include "messages/dispatch/net_message.h"

inline constexpr int16_t NetCodeGiveResources = 451;
inline constexpr int16_t NetCodeAddResources = 509;
inline constexpr int16_t NetCodeSpendResources = 510;
inline constexpr int16_t NetCodeSideResources = 530;

// Posts 530 with the side's four stocks.
void SendSideResources(int side);
// Posts 509, 510 or 451 for a side with amounts in storage order.
void SendResourceMessage(int16_t code, int side, const int16_t amounts[4]);

void HandleSideResources(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleAddResources(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleSpendResources(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleGiveResources(const NetMessageHeader& header, const uint8_t* payload, size_t size);

// Installs the handlers and the senders' authority of 451, 509, 510, 530 and 598.
void InstallSideResourceHandlers();
