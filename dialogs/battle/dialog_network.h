// What the dialogs send to the other machines, through one handler that tests can replace.
#pragma once

#include <cstddef>
#include <cstdint>

#include "messages/session/reliable_queue.h"

// Sends a game message to every machine, executed here as well; `flush` sends it at once and
// waits for it to leave.
void SendDialogMessage(int16_t code, const uint8_t* payload, size_t size, bool flush);
// Sends a game message to one machine (a player id; 1 the host), executed here only when
// `executeHere` is set.
void SendDialogMessageTo(uint32_t to, int16_t code, const uint8_t* payload, size_t size,
                         bool executeHere);
// The handler that local execution goes through (null: the game's dispatcher).
void SetDialogMessageHandler(NetMessageHandler handler);
// Closes the network connection: the quick close, then the full one.
void CloseDialogNetSession();
