// Army and hero types: the table "Army.cfg" (a member of "System.rsq") says which unit and hero
// types exist, in which order, for which races and with which class letters and extra values,
// and lists them under headings for the editor's palette; each type's game values are its
// 332-byte record from "GameData.rsq". Types are found by four-letter code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/texts/keyed_text.h"
#include "world/types/cfg_reading.h"
#include "world/types/type_records.h"

// Armies and heroes together: the per-type statistics and bonus tables hold this many.
inline constexpr size_t MaxArmyTypes = 144;
// The lookups find the heroes through this many records behind the armies.
inline constexpr int HeroAllowance = 12;
// Heading numbers are the three digits of the "[ARMY_HEAD%03d]" names.
inline constexpr size_t MaxArmyHeadings = 1000;
// Army list entries that are not army indices.
inline constexpr uint16_t ArmyListBreak = 0xFFFF;
inline uint16_t ArmyListHeadingMarker(int heading) {
    return static_cast<uint16_t>(0xFFFE - heading);
}

struct ArmyCfgRecord {
    std::string name;      // at most 23 characters
    std::string codeText;  // the four letters
    uint32_t code = 0;
    uint32_t classFlags = 0;
    std::array<uint8_t, RaceCount> raceFlags{};
    uint8_t requirementFlag = 0;
    uint16_t requirementKind = 0;  // 0..4
    std::string secondCodeText;
    uint32_t secondCode = 0;  // 0 for "----"
    uint16_t valueA = 0;
    int32_t valueB = 0;
    uint8_t flagE = 0;
    uint16_t valueC = 0;
    uint16_t valueD = 0;
};

struct ArmyTables {
    std::vector<ArmyCfgRecord> records;     // the armies (0 .. A - 1), then the heroes
    std::vector<std::string> headingTexts;  // the [HEADINGS] lines
    std::vector<uint16_t> list;             // army indices, breaks and heading markers
    std::vector<ArmyTypeRecord> types;      // one record per Army.cfg record
    std::vector<ArmyTypeRecord> baseTypes;  // each record as read from its member
    uint16_t armyCount = 0;                 // A
    uint16_t heroCount = 0;                 // H
    int16_t typeCount = 0;                  // the army type count: A once the records are in
};

// Reads the four sections of Army.cfg into the tables (records zeroed, no type records loaded).
// False, reported in the start-up log, when a section is missing or ends at the end of the file
// or the types do not fit the tables.
bool ParseArmyCfg(KeyedTextFile& file, ArmyTables& tables);

// Frees the old tables, reads "Army.cfg" from "System.rsq", loads every type's record from
// "GameData.rsq" and reserves and loads the types' animation sets (category 0). A + H, or 0.
int LoadArmyCfg();
void FreeArmyCfg();

// The record of that code among the armies and the heroes behind them, or null.
ArmyTypeRecord* FindArmyType(uint32_t code);
// The Army.cfg index of that code among armies and heroes; 0 when there is none.
uint16_t FindArmyCfgIndex(uint32_t code);
uint16_t GetArmyCount();
uint32_t GetArmyCode(int index);
uint8_t GetArmyRaceFlag(int index, int race);
// The class flags of the record with that code, 0 when there is none.
uint32_t GetArmyClassFlags(uint32_t code);
uint32_t GetArmyFlags(uint32_t code);
// The second code of the record with that code when its requirement kind equals the query's
// second 16-bit word, else 0.
uint32_t GetArmyRequirementCode(uint32_t code, uint32_t query);
uint16_t GetArmyValueA(int index);
int32_t GetArmyValueB(int index);
uint8_t GetArmyFlagE(int index);
uint16_t GetArmyValueC(int index);
uint16_t GetArmyValueD(int index);
uint16_t GetArmyListCount();
// A list entry: an army index, ArmyListBreak or a heading marker; ArmyListBreak outside the list.
uint16_t GetArmyListEntry(int index);
// The heading's display name from "Names.cfg", or null.
const char* GetArmyHeading(int heading);
// The display name of an army (index below A) or hero (index A and above), or null.
const char* GetArmyTypeName(int index);
