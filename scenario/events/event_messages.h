// The game messages of the scenario events: a side's outcome (450), the events' flag word
// (452), a speech (453), a dialog's answer (460), an event fired on the host (463), a tie's
// countdown (464), a computer side's level (601), experience or mana for a hero (455), and the
// side counters the map shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "messages/dispatch/net_message.h"

void InstallEventMessageHandlers();
void HandleEventFired(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleSetEventValue(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleTieCountdown(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleSetAILevel(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleSideResult(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandlePlaySpeech(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleEventDialogFlag(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleShowEventDialog(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleGiveMana(const NetMessageHeader& header, const uint8_t* payload, size_t size);

// The online service's record of a side's result, won or lost, for the match it reports; the
// program installs it. Unset, nothing is recorded.
struct EventOnlineLinks {
    void (*recordResult)(int side, bool won) = nullptr;
};
EventOnlineLinks& GetEventOnlineLinks();

// A side's scenario counter: false when it is not shown, else its value.
bool GetSideScenarioCounter(int side, int16_t& value);
