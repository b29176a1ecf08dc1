// Building and upgrade types: the table "Building.cfg" (a member of "System.rsq") says which
// building types exist and for which races, and carries the technology tree: what each building
// produces per race, what each race may construct, what upgrades and objects require, and the
// per-race costs and values of objects. Each building type's game values are its 200-byte
// record from "GameData.rsq".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/texts/keyed_text.h"
#include "world/types/cfg_reading.h"
#include "world/types/type_records.h"

// The per-type statistics tables hold this many building types.
inline constexpr size_t MaxBuildingTypes = 200;
inline constexpr uint16_t BuildingListBreak = 0xFFFF;
inline constexpr uint16_t BuildingListHeading = 0xFFFE;
inline constexpr int ProductionSlotCount = 9;
// Slot requirements that are special conditions rather than tech levels.
inline constexpr uint16_t RequirementH = 0xFFFF;
inline constexpr uint16_t RequirementT = 0xFFFE;
inline constexpr uint16_t RequirementW = 0xFFFD;
inline constexpr uint16_t RequirementL = 0xFFFC;

struct BuildingCfgRecord {
    std::string name;  // at most 23 characters
    std::string codeText;
    uint32_t code = 0;
    int16_t digit9 = 0;
    uint16_t digit10 = 0;
    uint16_t kind = 0;  // G 1, M 2, S 3, C 4
    std::array<uint8_t, RaceCount> raceFlagsA{};
    uint8_t requirementFlag = 0;
    uint16_t requirementKind = 0;
    std::string secondCodeText;
    uint32_t secondCode = 0;
    std::array<uint8_t, RaceCount> raceFlagsB{};
    std::array<uint8_t, RaceCount> raceFlagsC{};
    std::array<uint8_t, RaceCount> raceFlagsD{};
    int16_t digit73 = 0;
    uint8_t questFlag = 0;
    int16_t productionCapacity = 0;
};

struct ProductionRecord {
    uint32_t buildingCode = 0;
    std::array<uint32_t, ProductionSlotCount> products{};
    std::array<uint16_t, ProductionSlotCount> requirements{};
    uint16_t race = 0;
    std::array<uint32_t, 4> requiredCodes{};
    uint8_t number = 0;
};

struct ConstructionRecord {
    uint16_t race = 0;
    int16_t kind = 0;
    std::array<uint32_t, ProductionSlotCount> codes{};
    std::array<uint16_t, ProductionSlotCount> requirements{};
};

struct DependencyRecord {
    uint16_t race = 0;
    uint32_t objectCode = 0;
    std::array<uint32_t, 4> requiredCodes{};
    uint8_t number = 0;
};

// Values and digits of a [RULES] line; -1 where the line holds "-".
struct BuildingRuleRecord {
    uint32_t code = 0;
    uint16_t race = 0;
    std::array<int16_t, 11> values{};  // value 1 .. value 11
    std::array<int16_t, 5> digits{};   // digit 1 .. digit 5
};

struct BuildingTables {
    std::vector<BuildingCfgRecord> records;
    std::vector<std::string> headingTexts;
    std::vector<uint16_t> list;
    std::vector<ProductionRecord> productions;
    std::vector<ConstructionRecord> constructions;
    std::vector<DependencyRecord> dependencies;  // [DEPENDENCIES], then one per production
    std::vector<BuildingRuleRecord> rules;
    std::vector<BuildingTypeRecord> types;  // one record per Building.cfg record
    int16_t typeCount = 0;
};

// Reads the seven sections of Building.cfg into the tables (no type records loaded). False,
// reported in the start-up log, on a missing section, one that ends at the end of the file, or
// more building types than the tables hold.
bool ParseBuildingCfg(KeyedTextFile& file, BuildingTables& tables);

// Frees the old tables, reads "Building.cfg" from "System.rsq", loads every type's record from
// "GameData.rsq" and reserves and loads the types' animation sets (category 1). The number of
// dependency records, or 0 on failure.
int LoadBuildingCfg();
void FreeBuildingCfg();

BuildingTypeRecord* FindBuildingType(uint32_t code);
// The Building.cfg index of that code, 0 when there is none.
uint16_t FindBuildingCfgIndex(uint32_t code);
int16_t GetBuildingCount();
uint32_t GetBuildingCode(int index);
uint8_t GetBuildingRaceFlagA(int index, int race);
// Race flags B, C and D for a race (a side's race comes from its side record).
uint8_t GetBuildingRaceFlagB(int index, int race);
uint8_t GetBuildingRaceFlagC(int index, int race);
uint8_t GetBuildingRaceFlagD(int index, int race);
int16_t GetBuildingDigit9(int index);
uint16_t GetBuildingDigit10(int index);
uint16_t GetBuildingKind(int index);
int16_t GetBuildingDigit73(int index);
uint8_t GetBuildingCfgQuestFlag(int index);
int16_t GetBuildingCfgCapacity(int index);
// The second code of that code's record when its requirement kind equals the query's second
// 16-bit word, else 0.
uint32_t GetBuildingRequirementCode(uint32_t code, uint32_t query);
uint16_t GetBuildingListCount();
// A list entry, BuildingListBreak outside the list.
uint16_t GetBuildingListEntry(int index);
const char* GetBuildingHeading(int heading);
const char* GetBuildingNameAlias(int index);

uint16_t GetProductionRequirement(int race, uint32_t buildingCode, int slot);
uint32_t GetProductionCode(int race, uint32_t buildingCode, int slot);
uint32_t FindProducingBuilding(int race, uint32_t code);
// Every code the race's buildings produce and its builders construct, each once, in the order
// of the production lines and then the construction lists.
std::vector<uint32_t> GetRaceProductCodes(int race);
uint16_t GetConstructionWord(int race, int kind, int index);
uint32_t GetConstructionValue(int race, int kind, int index);
uint16_t GetDependencyCount();
uint32_t GetDependencyObjectCode(int index);
uint16_t GetDependencyRace(int index);
uint8_t GetDependencyNumber(int index);
uint32_t GetDependencyRequirement(int index, int k);

// The first [RULES] record of that code and race: values 1..4 to costs[0..3] and value 5 to
// *time, each only where it is not negative. False when there is no such record. Outputs may
// be null.
bool GetBuildingRuleCosts(uint32_t code, int race, int16_t* costs, int16_t* time);
// The same record: values 6, 7, 8, 9 to four[0], four[3], four[1], four[2]; digits 1..5 to
// five[0..4]; values 10 and 11 to pair[0] and pair[1]; only values that are not negative.
bool FindBuildingRule(uint32_t code, int race, int16_t* four, int16_t* five, int16_t* pair);
