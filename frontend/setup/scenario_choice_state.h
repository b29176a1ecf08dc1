// What the set-up keeps of the scenario choice between machines: the last proposal, who has the
// file, who asked for it, the chunks of a file being received and the list filters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frontend/setup/setup_records.h"

inline constexpr size_t ScenarioProposalSize = 124;
inline constexpr size_t ScenarioProposalTitleField = 100;
inline constexpr size_t ScenarioChunkMessageSize = 480;
inline constexpr size_t ScenarioChunkDataSize = 472;
// The chunk count and index travel as 16-bit words.
inline constexpr uint32_t MaxScenarioChunks = 65535;
inline constexpr int16_t MaxTechnologyLimit = 5;
// Session slots of the transfer's tables.
inline constexpr int TransferSessionSlots = 8;
inline constexpr size_t ScenarioHeaderCopySize = 352;

// The payload of 3022, 3015 and 3016: a scenario (or "Random") and what goes with it.
struct ScenarioProposal {
    std::string title;  // at most 99 characters
    int16_t technologyLimit = 0;
    int16_t listRow = 0;
    int32_t identifier = -1;  // the scenario header's identifying word; -1 a random map
    int16_t gameSpeed = 0;
    RandomMapSettings randomMap;
    bool operator==(const ScenarioProposal&) const = default;
};

// The payload of 3021: one piece of a scenario file for one machine.
struct ScenarioChunkMessage {
    uint16_t count = 0;
    uint16_t index = 0;
    std::vector<uint8_t> data;  // the valid bytes, at most 472
    int16_t target = -1;        // session slot
    bool operator==(const ScenarioChunkMessage&) const = default;
};

struct ScenarioTransferState {
    // Indexed by session slot.
    std::array<uint8_t, TransferSessionSlots> requested{};
    std::array<uint8_t, TransferSessionSlots> answered{};
    std::array<uint8_t, TransferSessionSlots> has{1, 1, 1, 1, 1, 1, 1, 1};
    // Joined players that received the host's snapshot and so take part in the agreement.
    std::array<uint8_t, TransferSessionSlots> served{};
    // Who answered the current proposal (3023): a machine's answer counts once.
    std::array<uint8_t, TransferSessionSlots> replied{};
    int32_t answerCount = 0;
    // The host has acted on the answers to the current proposal (sent the choice or offered to
    // go on without some): a later departure does not act on them again.
    uint8_t answersDecided = 0;
    uint8_t sending = 0;
    // Machines that asked for the file alone (3024) while it was being sent: served after it.
    std::array<uint8_t, TransferSessionSlots> directQueued{};
    uint8_t proceedArmed = 0;
    uint8_t downloadPending = 0;
    uint8_t loaded = 0;
    // The file being received: chunk index to its valid bytes, and the count its chunks give.
    std::map<uint16_t, std::vector<uint8_t>> chunks;
    uint32_t expectedChunks = 0;
    // The host's current proposal, and the one this machine last had to ask about.
    ScenarioProposal current;
    ScenarioProposal saved;
    int16_t technologyLimit = MaxTechnologyLimit;
    // List filters: map size 0-3 (4 any), players 0-4 (5 any); rows listed.
    int32_t sizeFilter = 4;
    int32_t playerFilter = 5;
    int32_t listed = 0;
    std::array<uint8_t, ScenarioHeaderCopySize> header{};
};
