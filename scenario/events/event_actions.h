// The actions of a fired scenario event: each used slot of the event runs one of 35 kinds, most
// of them through a game message so that every machine shows the same result.
#pragma once

#include <cstdint>

// Runs action slot 0..3 of the event for the player it fired for.
void RunActionSlot(int player, int eventIndex, int slot);
// Action 2, also run when an event's message dialog that asked for it closes (message 460).
void RunActionSetFlag(int eventIndex, int slot);
// Action 7: the speech plays on the player's machine; the host tells the others (453).
void RunActionPlaySpeech(int player, int eventIndex, int slot);
