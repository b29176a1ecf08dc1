// What the message layer reads and writes of the sides' records in the world: whether a side
// takes part, is played by the computer or is out, its computer level and colour, its stocks and
// the resources a gift moves, and the host's per-side statistic counters.
//
// The world's message handlers install the entries at start-up (InstallRoomInterfaces). An
// entry left empty answers the neutral value (no side, nobody, 0) or does nothing.
#pragma once

#include <cstdint>

struct NetSideRecords {
    bool (*isValidSide)(int side) = nullptr;
    bool (*isSidePresent)(int side) = nullptr;
    bool (*isSideComputerControlled)(int side) = nullptr;
    void (*setSideComputerControlled)(int side, bool computer) = nullptr;
    // The computer player's level in the side's record.
    void (*setSideAILevel)(int side, uint16_t level) = nullptr;
    bool (*isSideOut)(int side) = nullptr;
    int16_t (*sideColour)(int side) = nullptr;
    void (*addResources)(int side, const int16_t amounts[4]) = nullptr;
    void (*spendResources)(int side, const int16_t amounts[4]) = nullptr;
    // A side's stock of one resource, in the record's order (gold, metal, crystal, stone).
    int16_t (*resourceStock)(int side, int resource) = nullptr;
    uint16_t (*statCounter)(int side, int counter) = nullptr;
    void (*setStatCounter)(int side, int counter, uint16_t value) = nullptr;
};
NetSideRecords& GetNetSideRecords();

// The entries' answers, neutral when empty.
bool NetIsValidSide(int side);
bool NetIsSidePresent(int side);
bool NetIsSideComputerControlled(int side);
bool NetIsSideOut(int side);
int16_t NetSideColour(int side);
uint16_t NetStatCounter(int side, int counter);
