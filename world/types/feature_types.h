// Feature types: "Feature.cfg" of the language folder lists the static objects of the battle
// map (plants, rocks, structures and others) and sorts them into four palette lists; each type's
// game values are its 68-byte record from "GameData.rsq".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/texts/keyed_text.h"
#include "world/types/type_records.h"

// The animation manager holds 640 sets: 144 army, 200 building, 145 effect and 24 marker sets
// leave room for this many feature types.
inline constexpr size_t MaxFeatureTypes = 127;
inline constexpr int FeatureListCount = 4;  // [PLANTS], [ROCKS], [STRUCTURES], [MISC]
inline constexpr uint16_t NoFeatureIndex = 0xFFFF;

struct FeatureCfgRecord {
    std::string name;  // at most 23 characters
    std::string codeText;
    int16_t classDigit = 0;
    uint32_t code = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
};

struct FeatureTables {
    std::vector<FeatureCfgRecord> records;
    std::array<std::vector<uint16_t>, FeatureListCount> lists;
    std::vector<FeatureTypeRecord> types;
    int16_t typeCount = 0;
};

// Reads [FEATURES] and the four lists. False, reported, on a missing section, one that ends at
// the end of the file, or more types than the tables hold.
bool ParseFeatureCfg(KeyedTextFile& file, FeatureTables& tables);

// Frees the old tables, reads the language folder's "Feature.cfg", loads every type's record
// from "GameData.rsq" and reserves and loads the animation sets (category 2). Non-zero on success.
int LoadFeatureCfg();
void FreeFeatureCfg();

uint16_t GetFeatureListCount(int list);
// An entry of a palette list, NoFeatureIndex outside the list.
uint16_t GetFeatureListEntry(int list, int index);
const char* GetFeatureTypeName(int index);
uint32_t GetFeatureCode(int index);
int32_t GetFeatureValue1(int index);
int32_t GetFeatureValue2(int index);
// The Feature.cfg index of that code, NoFeatureIndex when there is none.
uint16_t FindFeatureCfgIndex(uint32_t code);
// The class digit of that code's record, 0 when there is none.
int16_t GetFeatureClassDigit(uint32_t code);
