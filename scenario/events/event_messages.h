// The game messages of the scenario events: an event fired on the host (463), a tie's countdown
// (464), a computer side's level (601), experience or mana for a hero (455), and the side
// counters the map shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "messages/dispatch/net_message.h"

void InstallEventMessageHandlers();
void HandleEventFired(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleTieCountdown(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleSetAILevel(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleGiveMana(const NetMessageHeader& header, const uint8_t* payload, size_t size);
