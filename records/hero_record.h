// The hero's persistent record and the records inside it, each read and written field by field.
//
// A HeroRecord is 5,292 bytes on disk: the hero archive's members, the online store's slots and
// the current hero of the program all hold this layout. The reader checks what later code uses as
// a table index (race, class, profession, level, portrait, specialities, bound spells, the parts,
// bonuses and kinds of the items) and that every text ends inside its field, so a damaged or
// crafted record is refused with an error that names the field and its offset.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes/bytes.h"
#include "records/item_record.h"

inline constexpr size_t HeroRecordSize = 5292;
inline constexpr size_t HeroNameOffset = 8;
// The record's bytes, as the current hero keeps them for the readers that take single fields.
using HeroRecordBytes = std::array<uint8_t, HeroRecordSize>;

inline constexpr uint32_t HeroRecordVersion = 2;
inline constexpr size_t RetinueEntrySize = 132;
inline constexpr size_t FallenRetinueEntrySize = 172;
inline constexpr size_t HeroUnitRecordSize = 116;
inline constexpr int HeroItemSlotCount = 11;
inline constexpr int RetinueEntryCount = 8;
inline constexpr int FallenRetinueEntryCount = 11;
inline constexpr int HeroMaxLevel = 50;
inline constexpr int HeroPortraitCount = 256;
inline constexpr int SpecialityTableSize = 116;
inline constexpr int HighestSpellNumber = 104;  // spells 0..102 and the abilities 103, 104

// Offsets of the record that code outside the readers names.
namespace hero_offset {
inline constexpr size_t Name = 8;
inline constexpr size_t NameSize = 20;
inline constexpr size_t BattlesPlayed = 28;
inline constexpr size_t Race = 36;
inline constexpr size_t Level = 46;
inline constexpr size_t Items = 200;
inline constexpr size_t Retinue = 2028;
inline constexpr size_t Fallen = 3084;
inline constexpr size_t Portrait = 4976;
inline constexpr size_t Password = 5004;
inline constexpr size_t KnownSpells = 5020;
inline constexpr size_t SpellKeys = 5170;
inline constexpr size_t HeroMode = 5188;
inline constexpr size_t RewardPending = 5250;
inline constexpr size_t RewardType = 5251;
inline constexpr size_t CampaignPoints = 5260;
inline constexpr size_t Identity = 5266;
}  // namespace hero_offset

// Three 16-bit numbers: the current value, a copy made with the hero, the value before the
// improvement points were spent.
struct HeroValue {
    int16_t current = 0;
    int16_t copy = 0;
    int16_t base = 0;
};

struct RetinueEntry {
    uint8_t inUse = 0;
    uint8_t fell = 0;
    uint16_t battlesSurvived = 0;
    int32_t killerType = -1;
    int16_t killerPlayer = -1;
    std::array<uint8_t, 2> spare{};
    uint32_t unitCode = 0;
    std::array<uint8_t, HeroUnitRecordSize> unit{};
};

struct FallenRetinueEntry {
    uint8_t used = 0;
    uint8_t spare1 = 0;
    uint16_t battles = 0;
    int32_t killerType = -1;
    std::string battlefield;  // at most 39 characters
    uint32_t unitCode = 0;
    std::array<uint8_t, HeroUnitRecordSize> unit{};
    uint16_t age = 0;
    std::array<uint8_t, 2> spare2{};
};

struct HeroRecord {
    uint32_t version = HeroRecordVersion;
    std::array<uint8_t, 4> spare4{};
    std::string name;  // at most 19 characters
    uint32_t battlesPlayed = 0;
    uint32_t battlesWon = 0;
    int16_t race = -1;
    int16_t raceGroup = -1;
    int16_t field40 = -1;
    int16_t profession = -1;
    int16_t heroClass = -1;
    int16_t level = 0;
    int16_t experience = 0;
    std::array<HeroValue, 4> attributes{};
    std::array<HeroValue, 10> skills{};
    std::array<HeroValue, 10> schools{};
    std::array<int16_t, 3> field194{-1, -1, -1};
    std::array<ItemRecord, HeroItemSlotCount> items{};
    std::array<uint8_t, 2> spare2004{};
    std::string retinueName;  // at most 21 characters
    std::array<RetinueEntry, RetinueEntryCount> retinue{};
    std::array<FallenRetinueEntry, FallenRetinueEntryCount> fallen{};
    int16_t portrait = 21;
    std::array<uint8_t, 8> specialityTaken{};
    std::array<int16_t, 8> specialities{-1, -1, -1, -1, -1, -1, -1, -1};
    int16_t improvementPoints = 0;
    std::string password;  // at most 15 characters; empty means none
    std::array<uint8_t, 100> knownSpells{};
    std::string worldName;  // at most 49 characters
    std::array<int16_t, 8> spellKeys{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<uint8_t, 2> spare5186{};
    uint32_t heroMode = 0;
    uint32_t setupValue = 1;
    uint16_t campaignStrength = 1;
    uint16_t optionsWord = 0;
    uint8_t campaignFlag = 1;
    uint8_t spare5201 = 0;
    std::array<uint16_t, 12> victoriesByRace{};
    std::array<uint16_t, 12> battlesByRace{};
    uint8_t rewardPending = 0;
    uint8_t rewardType = 0;
    uint8_t rewardCount = 0;
    std::array<uint8_t, 7> spare5253{};
    uint32_t campaignPoints = 0;
    uint8_t campaignStarted = 0;
    uint8_t campaignValue = 4;
    std::array<uint8_t, 4> identity{};
    uint32_t campaignNumber = 0;
    std::array<uint8_t, 18> spare5274{};
};

// Reads a record at the reader's position. With `check` every field that indexes a table and
// every text is checked; the first failure marks the reader failed (field and offset in its
// error) and the record must not be used. Without it only the sizes are checked.
HeroRecord ReadHeroRecord(tess::bytes::ByteReader& in, bool check = true);
void WriteHeroRecord(tess::bytes::ByteWriter& out, const HeroRecord& record);
// The record's 5,292 bytes.
std::vector<uint8_t> HeroRecordToBytes(const HeroRecord& record);
// Reads 5,292 bytes; false (with the reader's error in `error`) when they fail the checks.
bool HeroRecordFromBytes(const uint8_t* data, size_t size, HeroRecord& out, std::string* error,
                         std::string_view source = {}, bool check = true);

RetinueEntry ReadRetinueEntry(tess::bytes::ByteReader& in, bool check);
void WriteRetinueEntry(tess::bytes::ByteWriter& out, const RetinueEntry& entry);
FallenRetinueEntry ReadFallenRetinueEntry(tess::bytes::ByteReader& in, bool check);
void WriteFallenRetinueEntry(tess::bytes::ByteWriter& out, const FallenRetinueEntry& entry);

// The index member "data.dat": a count and 256 member names of 256 bytes each.
inline constexpr size_t HeroIndexSize = 65540;
inline constexpr size_t HeroIndexEntryCount = 256;
inline constexpr size_t HeroIndexNameSize = 256;

struct HeroIndex {
    uint32_t count = 0;
    std::array<std::string, HeroIndexEntryCount> entries{};
};

// Reads the index; a count above 256 fails the reader (the index is damaged). Names are cut at
// their first zero byte or at the field's end; the caller checks a name before it uses it.
HeroIndex ReadHeroIndex(tess::bytes::ByteReader& in);
void WriteHeroIndex(tess::bytes::ByteWriter& out, const HeroIndex& index);
