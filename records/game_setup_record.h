// The part of a machine's pre-game set-up that the rooms below the front end read: whether the
// set-up screen is open, who plays each of its six slots, the tables of which session player
// plays which side, and the computer players' hero settings.
//
// The front end's GameSetupState holds this record (it derives from it) and is its only writer,
// apart from the session's departures and host changes that move the player tables
// (records/player_sides.h) and a saved game's load, which puts back the local player. A test
// running several machines in one process gives each machine its own set-up state; the front end
// makes the current machine's record current here too.
#pragma once

#include <array>
#include <cstdint>

#include "records/computer_heroes.h"

inline constexpr int SetupSlotCount = 6;

enum SlotKindValue : int32_t { SlotOpen = 0, SlotHuman = 1, SlotComputer = 2, SlotClosed = 3 };

struct GameSetupRecord {
    // The set-up screen is open.
    uint8_t setupOpen = 0;
    // What plays each slot (SlotKindValue).
    std::array<int32_t, SetupSlotCount> slotKind{};
    // The game's tables: side of each session player and session player of each side (-1
    // none), and the local session player. They outlive the set-up screen.
    std::array<int16_t, 7> sideOfPlayer{0, 1, 2, 3, 4, 5, 6};
    std::array<int16_t, 7> playerOfSide{0, 1, 2, 3, 4, 5, 6};
    int16_t localPlayerIndex = 0;
    // The computer players' heroes and personalities.
    ComputerHeroSlots computerHeroes{};
};

// The current machine's record: the one made current last, or a record of defaults while none
// was.
GameSetupRecord& GetGameSetupRecord();
// Makes `record` current (null: the record of defaults).
void SetCurrentGameSetupRecord(GameSetupRecord* record);

bool IsGameSetupOpen();
// Whether a set-up slot (0-5) is played by the computer.
bool IsComputerSlot(int slot);
