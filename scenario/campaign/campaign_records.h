// The campaign's records as they are stored: a province with the battles it offers, the
// campaign's event state, and the summary of the bonuses that a race's provinces give.
//
// Every record is read from and written to its fixed little-endian layout; the same bytes stand
// in the master province file, in a hero's campaign profile and in a saved game's campaign
// block. Texts are zero-terminated in their fixed fields; a text longer than its field is cut.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t CampaignBattleSize = 948;
inline constexpr size_t ProvinceRecordSize = 4172;
inline constexpr size_t CampaignStateSize = 1704;
inline constexpr size_t CampaignItemSize = 164;
inline constexpr int ProvinceNeighbourSlots = 8;
inline constexpr int ProvinceBattleSlots = 4;
inline constexpr int CampaignRaceCount = 12;
inline constexpr int CampaignSlotCount = 6;
inline constexpr int CampaignHeroEntryCount = 7;
// Army type indices that a province bonus of kind 11 may name.
inline constexpr int CampaignArmyTypeCount = 144;
inline constexpr uint16_t ProvinceBonusArmyType = 11;

// A random map's slot: two values handed to the set-up's slot and the slot's race (outside 0..11:
// a random race).
struct CampaignSlot {
    uint16_t value = 0;
    int16_t race = -1;
    int16_t value2 = 0;
};

// The hero of a slot: whether one is present, its race in the campaign's race order, a kind
// value (mapped through the set-up's 20-entry table) and its level. The rest of the 72 bytes is
// carried along.
struct CampaignHeroEntry {
    uint8_t present = 0;
    uint8_t pad1 = 0;
    int16_t race = 0;
    int16_t kind = 0;
    int16_t level = 0;
    std::array<uint8_t, 64> rest{};
};

// One battle that a province offers (948 bytes).
struct CampaignBattle {
    uint8_t isRandomMap = 0;  // 0: a scenario file, else a random map
    uint8_t pad1 = 0;
    uint16_t gameType = 0;    // replaces the rules' game type
    uint16_t heroSlot = 0;    // the player slot of the hero
    uint16_t chance = 0;      // percent that this battle is the one offered
    uint16_t armyPoints = 0;  // replace the rules' army points
    std::array<uint8_t, 14> spare10{};
    uint8_t setupFlagA = 0;           // at 24, copied to the set-up's first option byte
    uint8_t setupFlagB = 0;           // at 25, the second
    int16_t playerCount = 0;          // random map
    uint16_t sizeClass = 0;           // 0..3, 4 random
    uint16_t terrain = 0;             // 0..9, 10 random
    uint16_t density = 0;             // 0..4, 5 random
    uint16_t optionC = 0;             // 0..2, 3 random
    uint16_t optionA = 0;             // 0..4, 5 random
    std::array<uint8_t, 44> rules{};  // the random map's rules block
    std::array<CampaignSlot, CampaignSlotCount> slots{};
    std::array<uint8_t, 6> spare118{};
    std::string scenarioName;  // at most 63 characters
    std::array<CampaignHeroEntry, CampaignHeroEntryCount> heroes{};
    std::string rulesText;    // at most 127 characters
    std::string victoryText;  // at most 127 characters
};

// A province of the campaign map (4,172 bytes).
struct ProvinceRecord {
    std::string name;         // at most 63 characters
    std::string description;  // at most 255 characters
    uint16_t mapX = 0;
    uint16_t mapY = 0;
    uint16_t owner = 65535;  // the race holding it, 0..11; anything else: no owner
    uint8_t isCitadel = 0;
    uint8_t pad327 = 0;
    uint16_t citadelRace = 0;
    uint16_t field330 = 0;
    std::array<uint8_t, CampaignRaceCount> racePresence{};
    std::array<uint16_t, ProvinceNeighbourSlots> neighbours{};
    int16_t neighbourCount = 0;
    uint16_t field362 = 0;
    uint16_t danger = 0;
    int16_t battleCount = 0;
    std::array<CampaignBattle, ProvinceBattleSlots> battles{};
    int16_t income = 0;
    uint16_t bonusKind = 0;
    uint16_t bonusValue = 0;
    uint16_t bonusValueHigh = 0;  // high half of the kind-11 army type index
    int16_t victoryValue = 0;
    uint16_t field4170 = 0;

    bool HasOwner() const { return owner < CampaignRaceCount; }
    // The kind-11 army type index: the four bytes from bonusValue on.
    uint32_t BonusArmyType() const {
        return static_cast<uint32_t>(bonusValue) | (static_cast<uint32_t>(bonusValueHigh) << 16);
    }
};

// The campaign's event state (1,704 bytes), the body of a saved game's campaign block.
struct CampaignState {
    uint8_t eventActive = 0;
    uint8_t pad1 = 0;
    uint16_t eventKind = 0;     // 0 raid, 1 border attack, 2 claim, 3 item quest
    uint16_t eventOutcome = 0;  // 1: the province passes to the attacker
    uint16_t field6 = 0;
    uint16_t eventProvince = 0;
    uint16_t eventGameType = 0;
    uint16_t eventOpponent = 0;
    CampaignBattle eventBattle;
    std::string eventTitle;  // at most 63 characters
    std::string eventText;   // at most 513 characters
    std::array<uint8_t, CampaignItemSize> eventItem{};
};

// What a race's provinces give (SumProvinceBonuses): the army types they make available, whether
// any bonus of the flagged kinds is held, the kind-23 flag and 21 sums.
struct ProvinceBonusSummary {
    std::array<uint8_t, CampaignArmyTypeCount> madeAvailable{};
    uint8_t anyBonus = 0;
    uint8_t kind23 = 0;
    std::array<uint16_t, 21> sums{};
};

// The sums of the summary that the battle reads.
namespace bonus_sum {
inline constexpr int Combat = 8;           // kind 1: the hero's combat value
inline constexpr int Speed = 9;            // kind 2: the hero's speed
inline constexpr int HeroHitPoints = 10;   // kind 12
inline constexpr int HeroMana = 11;        // kind 13
inline constexpr int ExtraTroops = 12;     // kind 14
inline constexpr int UnitExperience = 13;  // kind 15
inline constexpr int Resistance0 = 14;     // kinds 16..20: damage types 0, 2, 1, 3, 4
}  // namespace bonus_sum

// Reading and writing the fixed layouts. The readers take exactly the record's size of bytes;
// nothing is checked here (the data's loader checks what indexes a table).
CampaignBattle ReadCampaignBattle(const uint8_t* bytes);
void WriteCampaignBattle(const CampaignBattle& battle, uint8_t* bytes);
ProvinceRecord ReadProvinceRecord(const uint8_t* bytes);
void WriteProvinceRecord(const ProvinceRecord& record, uint8_t* bytes);
CampaignState ReadCampaignState(const uint8_t* bytes);
void WriteCampaignState(const CampaignState& state, uint8_t* bytes);

// A record's fixed text field: the bytes up to the first zero, at most the field's size.
std::string ReadFixedText(const uint8_t* bytes, size_t fieldSize);
// Writes a text zero-terminated into its field (cut to fieldSize - 1), the rest zeros.
void WriteFixedText(const std::string& text, uint8_t* bytes, size_t fieldSize);
