// The retinue choices of a battle: which retinue entries join it (RetinueSelection), the troops
// bought with army points (ArmyPurchase), what each side's machine sent of both, the candidates
// collected after a battle, and their place in saved games (chunk "SREC").
#pragma once

#include <array>
#include <cstdint>

class SavedGameStream;

inline constexpr int ArmyPurchaseRows = 8;
inline constexpr int ArmyPurchaseExtras = 4;
inline constexpr int ArmyPurchaseEntries = 11;
inline constexpr uint32_t RetinueChunkSize = 80;  // header included
inline constexpr uint32_t RetinueChunkBody = 72;

struct ArmyPurchase {
    std::array<int32_t, ArmyPurchaseRows> offeredType{};  // -1 no offer
    std::array<int32_t, ArmyPurchaseRows> bought{};
    int16_t extraCount = 0;  // at most 4
    std::array<int16_t, ArmyPurchaseExtras> extraType{-1, -1, -1, -1};
    std::array<int16_t, ArmyPurchaseExtras> extraBought{};
    int16_t extraShown = 0;
    int32_t pointsAvailable = 0;
    int32_t pointsSpent = 0;
};

struct RetinueState {
    std::array<uint8_t, 8> selection{};
    ArmyPurchase purchase;
    std::array<std::array<uint8_t, 8>, 7> remoteSelection{};
    std::array<std::array<uint32_t, ArmyPurchaseEntries>, 7> remotePurchase{};
    uint8_t loadingSavedGame = 0;
};

RetinueState& GetRetinueState();
// Clears the purchase, the selection and the candidates before a new game (not a saved one).
void ResetRetinueState();

uint8_t GetRetinueSelectionFlag(int i);
// Entry i: the bought count in the low half, the army type index in the high half; entries 0..6
// are rows 0..6, 7..10 the extra offers (count 0, type -1 beyond their number).
uint32_t GetArmyPurchaseEntry(int i);
void StoreRemoteRetinueSelection(const uint8_t selection[8], int side);
void StoreRemoteArmyPurchase(const uint32_t entries[ArmyPurchaseEntries], int side);

// Chunk "SREC": the header, the bought counts and offered types of rows 0..7 and the selection.
// The extra offers are not saved. False as soon as a write fails.
bool SaveRetinue(SavedGameStream& stream);
// Reads the 72 bytes after the header; false when they are not all there.
bool LoadRetinue(SavedGameStream& stream);

// 1 while a saved game is loaded.
uint8_t IsLoadingSavedGame();
void SetLoadingSavedGame(uint8_t loading);
