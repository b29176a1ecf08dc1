// The records of the pre-game set-up that travel between machines: the rules block, the slot
// record and the payloads of the slot, start and seed messages. Each is read and written field
// by field; unset bytes are written as zero so that every machine's copy compares equal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The slot count (SetupSlotCount) and the slot kinds (SlotKindValue) are the set-up record's.
#include "records/game_setup_record.h"

inline constexpr size_t GameRulesBlockSize = 44;
inline constexpr size_t SetupSlotSize = 56;
inline constexpr size_t SetupSlotNameField = 27;
inline constexpr size_t SlotChangeMessageSize = 68;
inline constexpr size_t SlotChangeNameField = 50;
inline constexpr size_t SlotRequestMessageSize = 60;
inline constexpr size_t PlayerExpelledMessageSize = 8;
inline constexpr size_t GameSeedMessageSize = 16;
inline constexpr size_t RandomMapStartMessageSize = 16;
// Names taken from slot messages keep at most this many characters (the slot record's field
// less its terminator).
inline constexpr size_t SetupPlayerNameMax = 26;

// The 44-byte rules block, kept as its bytes: the set-up reads and writes single fields at fixed
// offsets, and the block is copied whole into scenario headers and the battle.
struct GameRulesBlock {
    std::array<uint8_t, GameRulesBlockSize> bytes{};

    uint8_t Byte(size_t offset) const { return bytes[offset]; }
    void SetByte(size_t offset, uint8_t v) { bytes[offset] = v; }
    int16_t Word(size_t offset) const;
    void SetWord(size_t offset, int16_t v);
    bool operator==(const GameRulesBlock&) const = default;
};

// Offsets of the rules block that the set-up uses.
namespace rules {
inline constexpr size_t GameType = 14;
inline constexpr size_t TechnologyLimit = 18;
inline constexpr size_t Offset26 = 26;
inline constexpr size_t RuleFlag6 = 41;
}  // namespace rules

inline constexpr int32_t RandomRace = 12;

struct SetupSlot {
    uint8_t ready = 0;
    std::string name;  // at most 26 characters
    int32_t colour = 0;
    int32_t team = 0;
    int32_t race = 0;
    int32_t option = 0;
    int32_t owner = -1;
    uint8_t teamLocked = 0;
    uint8_t optionLocked = 0;
    uint8_t raceLocked = 0;
    uint8_t levelLocked = 0;
    uint8_t humanSide = 0;
    uint8_t computerOnly = 0;
    bool operator==(const SetupSlot&) const = default;
};

std::vector<uint8_t> WriteSetupSlot(const SetupSlot& slot);
// False (and `out` unchanged) when fewer than 56 bytes are given.
bool ReadSetupSlot(const uint8_t* data, size_t size, SetupSlot& out);

// Fields of message 3000.
enum SlotField : int16_t {
    FieldKind = 0,
    FieldColour = 1,
    FieldTeam = 2,
    FieldRace = 3,
    FieldOption = 4,
    FieldReady = 5,
};
inline constexpr int16_t SlotFieldLast = FieldReady;

struct SlotChangeMessage {
    int16_t slot = 0;
    int16_t field = 0;
    int16_t value = 0;
    std::string name;
    int32_t owner = -1;
    int32_t heroLevel = 0;
    int16_t computerLevel = -1;
    uint8_t expelled = 0;
    bool operator==(const SlotChangeMessage&) const = default;
};
std::vector<uint8_t> WriteSlotChange(const SlotChangeMessage& m);
bool ReadSlotChange(const uint8_t* data, size_t size, SlotChangeMessage& out);

struct SlotRequestMessage {
    int32_t sessionSlot = -1;
    int16_t slot = 0;
    std::string name;
    int32_t heroLevel = 0;
    bool operator==(const SlotRequestMessage&) const = default;
};
std::vector<uint8_t> WriteSlotRequest(const SlotRequestMessage& m);
bool ReadSlotRequest(const uint8_t* data, size_t size, SlotRequestMessage& out);

struct GameSeedMessage {
    uint32_t seed = 0;
    std::array<int16_t, SetupSlotCount> races{};
    bool operator==(const GameSeedMessage&) const = default;
};
std::vector<uint8_t> WriteGameSeed(const GameSeedMessage& m);
bool ReadGameSeed(const uint8_t* data, size_t size, GameSeedMessage& out);

// The five random-map settings, in the order the start message carries them.
struct RandomMapSettings {
    int16_t placements = 5;
    int16_t structures = 5;
    int16_t size = 4;
    int16_t resources = 3;
    int16_t climate = 10;
    bool operator==(const RandomMapSettings&) const = default;
};
struct RandomMapStartMessage {
    uint32_t seed = 0;
    RandomMapSettings settings;
    bool operator==(const RandomMapStartMessage&) const = default;
};
std::vector<uint8_t> WriteRandomMapStart(const RandomMapStartMessage& m);
bool ReadRandomMapStart(const uint8_t* data, size_t size, RandomMapStartMessage& out);

// Message 3012: 16-bit flags, then the line (100 characters with its terminator).
inline constexpr size_t SetupChatLineSize = 102;
inline constexpr size_t SetupChatTextField = 100;
struct SetupChatLine {
    uint16_t flags = 0;
    std::string text;
    bool operator==(const SetupChatLine&) const = default;
};
std::vector<uint8_t> WriteSetupChatLine(const SetupChatLine& m);
bool ReadSetupChatLine(const uint8_t* data, size_t size, SetupChatLine& out);
