// What the computer player page and the hero popup keep in a machine's set-up state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/computer_heroes.h"

// One row of the personality list after the default row.
struct PersonalityListEntry {
    std::string fileName;  // with its extension, as found in the folder
    std::string displayName;
};

struct ComputerPageState {
    // The copy the page edits; only OK publishes it.
    ComputerHeroSlots editing{};
    int16_t editedSlot = -1;
    // The page answers events (not while the personality list is open).
    uint8_t callbackEnabled = 0;
    // The classes the edited race allows, and the professions the edited class allows.
    std::vector<int16_t> classes;
    std::vector<int16_t> professions;
    // The personality list while window 337 is open, and the row it opened on.
    std::vector<PersonalityListEntry> personalities;
    int32_t personalityRow = 0;
    // A hero popup was asked for and the right button is still held.
    uint8_t heroInfoOpen = 0;
    // The person's slot whose holder was last asked for its hero (-1 none): only that machine
    // answers.
    int32_t heroInfoSlot = -1;
    // The last answer shown in the hero popup and how long it took, in milliseconds.
    std::array<uint8_t, 112> shownReply{};
    uint8_t replyShown = 0;
    int32_t answerMs = 0;
};
