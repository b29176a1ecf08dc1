// What the game's messages ask of the pre-game set-up above them: whether it is open, the tables
// of which session player plays which side (kept with the set-up's record of the sides), and the
// set-up's own reactions to a departure and to a host change. The front end installs them at
// start-up; they follow the current machine's set-up.
#pragma once

#include <cstddef>
#include <cstdint>

struct NetMessageHeader;

struct MessagesSetupLinks {
    // Null: the set-up is closed.
    bool (*isSetupOpen)() = nullptr;
    // The side of a session player index and back, -1 when none; null: -1.
    int16_t (*sideOfPlayerIndex)(int index) = nullptr;
    int16_t (*playerIndexOfSide)(int side) = nullptr;
    // The local session player's index; null: 0.
    int16_t (*localPlayerIndex)() = nullptr;
    // A player left a session closed to new players / the new host's entry moved to `index`.
    void (*compactPlayerIndexTables)(int index) = nullptr;
    void (*movePlayerIndexSide)(int index, int sourceIndex) = nullptr;
    // The set-up's reactions while it is open: a player left, the host changed.
    void (*playerLeftSetup)(int index, const char* name) = nullptr;
    void (*hostChangedInSetup)(const NetMessageHeader& header, const uint8_t* payload,
                               size_t size) = nullptr;
};
MessagesSetupLinks& GetMessagesSetupLinks();
