// Display names: every name of a game type shown to the player comes from "Names.cfg" of the
// language folder, read whole into fixed tables; the accessors return pointers into them, valid
// until the next load or free.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/texts/keyed_text.h"

inline constexpr size_t NameTextChars = 63;  // indexed texts, keys and keyed texts
inline constexpr size_t NameDescriptionChars = 255;
inline constexpr int ItemSetNameEntries = 9;  // entries per "[ITEM_SET" line

// An event text, personality text or unit AI script name with its description.
struct KeyedNameRecord {
    uint32_t code = 0;  // events only
    std::string key;
    std::string text;
    std::string description;  // unit AI scripts only
};

struct NameTables {
    std::vector<std::string> armyNames;
    std::vector<std::string> armyAbbreviations;  // as many as army names
    std::vector<std::string> armyHeadings;
    std::vector<std::string> heroNames;
    std::vector<std::string> buildingNames;
    std::vector<std::string> buildingHeadings;
    std::vector<std::string> featureNames;
    std::vector<std::string> itemSets;  // set * 9 + entry
    uint16_t itemSetCount = 0;
    std::vector<KeyedNameRecord> events;
    std::vector<KeyedNameRecord> personalities;
    std::vector<KeyedNameRecord> unitAIScripts;
};

// Reads every key of a Names.cfg into the tables; keys that address nothing are reported and
// ignored.
void ParseNamesCfg(KeyedTextFile& file, NameTables& tables);
// Frees the old tables and reads the language folder's "Names.cfg". 1, or 0 when it is missing.
int LoadNamesCfg();
void FreeNamesCfg();

// A text, or null when the index is negative or not below the number of keys of that kind.
const char* GetArmyName(int index);
const char* GetArmyAbbreviation(int index);
const char* GetArmyHeadingName(int index);
const char* GetHeroName(int index);
const char* GetBuildingName(int index);
const char* GetBuildingHeadingName(int index);
const char* GetFeatureName(int index);
// The item-set text, or null when the set or the entry lies outside the table.
const char* GetItemSetText(int set, int entry);
// The text of the first event with that code; the last event's text when none has it; null when
// there are no event texts.
const char* FindEventText(uint32_t code);
const char* FindEventTextByChars(char a, char b, char c, char d);
// Compared without regard to case; null when no record has the key.
const char* FindCustomAiText(std::string_view key);
const char* FindCustomUnitAIName(std::string_view key);
const char* FindCustomUnitAIDescription(std::string_view key);
