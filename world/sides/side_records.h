// Sides and their resources. A battle has seven sides, 0 to 5 playable and 6 neutral; each is
// described by a 44-byte SideRecord that saved games and scenario files carry, and owns four
// resource stocks (gold, metal, crystal, stone, in that storage order) capped per side. Beside
// the records each side has a name, an out-of-the-game flag and a computer-player flag; the
// alliance table says which sides fight each other.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/bytes/bytes.h"

inline constexpr int SideRecordCount = 7;
inline constexpr size_t SideRecordSize = 44;
inline constexpr int ResourceCount = 4;
inline constexpr int16_t DefaultResourceCap = 1000;
inline constexpr size_t SideNameSize = 20;

// Resource indices in storage order.
inline constexpr int ResourceGold = 0;
inline constexpr int ResourceMetal = 1;
inline constexpr int ResourceCrystal = 2;
inline constexpr int ResourceStone = 3;

struct SideRecord {
    uint8_t present = 0;
    uint8_t spare0 = 0;
    uint16_t race = 0;
    uint8_t editorA = 0;
    uint8_t spare1 = 0;
    uint16_t colour = 0;
    uint16_t team = 0;
    uint8_t editorB = 0;
    uint8_t spare2 = 0;
    int16_t startingLevel = 0;
    uint8_t editorC = 0;
    uint8_t spare3 = 0;
    uint16_t aiLevel = 0;
    uint8_t editorD = 0;
    uint8_t spare4 = 0;
    int32_t startX = 0;
    int32_t startY = 0;
    uint8_t randomStart = 0;
    std::array<uint8_t, 3> spare5{};
    std::array<int16_t, ResourceCount> stocks{};
    uint8_t editorE = 0;
    uint8_t editorF = 0;
    std::array<uint8_t, 2> spare6{};

    void Write(tess::bytes::ByteWriter& w) const;
    // False (record unchanged) when fewer than 44 bytes are left.
    bool Read(tess::bytes::ByteReader& r);
};

// One pending portion of the local side's income.
struct ResourceTransferSlot {
    uint8_t delivered = 1;
    uint32_t dueTime = 0;
    std::array<int16_t, ResourceCount> amounts{};
};
inline constexpr int TransferSlotCount = 16;

// Resources gained or spent by a side, accumulated and reported to every machine (12 bytes on
// the wire).
inline constexpr size_t ResourceFlowRecordSize = 12;
struct ResourceFlowRecord {
    std::array<int16_t, ResourceCount> amounts{};
    int16_t side = 0;
    uint8_t direction = 0;  // 1 gained, 0 spent
    uint8_t spare = 0;
};

struct SideResourcesState {
    std::array<SideRecord, SideRecordCount> records{};
    std::array<std::string, SideRecordCount> names{};
    // SideOutFlags: defeated, given up or gone.
    std::array<uint8_t, SideRecordCount> outFlags{};
    // Played by the computer (set by the game set-up and when a player leaves).
    std::array<uint8_t, SideRecordCount> computer{};
    std::array<std::array<int16_t, ResourceCount>, SideRecordCount> caps{};
    std::array<ResourceTransferSlot, TransferSlotCount> transfers{};
    uint8_t transfersPending = 0;
    uint32_t periodTimer = 0;
    std::array<ResourceFlowRecord, SideRecordCount> gained{};
    std::array<ResourceFlowRecord, SideRecordCount> spent{};
    std::array<uint8_t, SideRecordCount> gainedChanged{};
    std::array<uint8_t, SideRecordCount> spentChanged{};
    uint32_t flowSendTimer = 0;
    SideResourcesState();
};

bool IsValidSide(int side);
SideRecord* GetSideRecord(int side);

// Caps back to 1000, the transfer queue and the period timer emptied.
void ResetResourceCaps();
const int16_t* GetResourceCaps(int side);
void SetStartingResources(SideRecord& record, int side);
// Adds (capped, never below 0 for a negative amount) and spends (floored at 0); both report the
// applied change when the side is run by this machine.
void AddPlayerResources(int side, const int16_t amounts[4]);
void SpendPlayerResources(int side, const int16_t amounts[4]);
// The same, with what was actually taken of each resource (a stock gives no more than it holds).
void SpendPlayerResourcesTaken(int side, const int16_t amounts[4], int16_t taken[4]);
void SpendGold(int side, int16_t amount);
void SpendCrystal(int side, int16_t amount);
int16_t GetSideResourceStock(int side, int resource);

bool IsSidePresent(int side);
void SetSidePresent(int side, bool present);
bool IsSideOut(int side);
void SetSideOut(int side, bool out);
bool IsSideComputerControlled(int side);
void SetSideComputerControlled(int side, bool computer);
int16_t GetSideRace(int side);
// The side's colour number (0-7, also the frame of its shield) from its record; 0 outside the
// sides.
int16_t GetSideColour(int side);
// Whether this machine runs the side: its player's side, or a computer or neutral side on the
// host; every side when no game is played.
bool IsPlayerRunLocally(int side);

// The AI level (0..7) of a side.
int GetSideAILevel(int side);
