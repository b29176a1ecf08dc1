// The sample game data: the type tables ("System.rsq" with "Army.cfg", "Building.cfg" and
// "Item.cfg"), the type records ("GameData.rsq"), the language folder's tables ("Names.cfg",
// "Feature.cfg", "TileNames.cfg") and "Terrain.cfg", for the twelve races (the Humans and Orcs
// here, the other ten in "sample_races.h"), the twelve heroes, the animals and the other codes
// that the game's rules name.
//
// The definitions below are the one source of every table and record, so that the builder and
// the tests that read its output back agree on what was written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/types/type_records.h"

namespace samplegamedata {

struct UnitStats {
    int16_t hitPoints = 10;
    int16_t combat = 5;
    int16_t speed = 10;
    int16_t resistance = 5;
    int16_t sight = 6;
    int16_t damage = 3;
    uint16_t missileKind = 0;
    int16_t range = 0;
    int16_t time = 20;
    std::array<uint16_t, 4> prices{};
    int16_t work = 0;  // value of ability 50
    uint8_t layer = 0;
    uint8_t footprint = 1;
    uint16_t targetClass = 1;
    uint16_t attackLayers = 1;
    uint16_t armyValue = 1;
    uint8_t heroRace = 0;
};

struct ArmySample {
    std::string code;
    std::string classLetters;  // Army.cfg columns 9-16
    std::string races;         // columns 18-29, "-" for no
    char requirement = '-';
    std::string secondCode = "----";
    int valueA = -1;  // -1: the column holds "-"
    int valueB = 0;
    bool flagE = false;
    int valueC = -1;
    int valueD = 0;
    std::string name;  // Army.cfg and display name
    std::string abbreviation;
    UnitStats stats;
};

struct BuildingStats {
    int16_t hitPoints = 200;
    int16_t attack = 0;
    int16_t fireRate = 0;
    int16_t towerAttack = 0;
    int16_t range = 0;
    int16_t time = 60;
    std::array<uint16_t, 4> prices{};
    uint8_t width = 3;
    uint8_t height = 3;
    int16_t housing = 0;
    uint8_t garrison = 0;
};

struct BuildingSample {
    std::string code;
    char digit9 = '0';
    char digit10 = '0';
    char kind = '-';
    std::string racesA;
    std::string racesB;
    std::string racesC;
    std::string racesD;
    char questFlag = '-';
    char capacity = '-';
    std::string name;
    BuildingStats stats;
};

struct FeatureSample {
    std::string code;
    char classDigit = '0';
    int value1 = 0;
    int value2 = 0;
    std::string name;
    int list = 0;  // 0 plants, 1 rocks, 2 structures, 3 misc
    uint8_t width = 1;
    uint8_t height = 1;
    bool ambience = false;
};

const std::vector<ArmySample>& Armies();
const std::vector<ArmySample>& Heroes();  // in race order
const std::vector<BuildingSample>& Buildings();
const std::vector<FeatureSample>& Features();

ArmyTypeRecord MakeArmyRecord(const ArmySample& sample);
BuildingTypeRecord MakeBuildingRecord(const BuildingSample& sample);
FeatureTypeRecord MakeFeatureRecord(const FeatureSample& sample);

std::string ArmyCfgText();
std::string BuildingCfgText();
std::string ItemCfgText();
std::string FeatureCfgText();
std::string TerrainCfgText();
std::string TileNamesCfgText();
std::string NamesCfgText();

struct ArchiveMember {
    std::string name;
    std::vector<uint8_t> data;
};
// An ".rsq" archive: header, directory and data, every member verified by its checksum.
std::vector<uint8_t> BuildArchive(const std::vector<ArchiveMember>& members);

// "System.rsq" and "GameData.rsq".
std::vector<ArchiveMember> SystemArchiveMembers();
std::vector<ArchiveMember> GameDataArchiveMembers();

// "Quest.rsq": the quest files of the quest buildings, and their texts ("English/Quest.cfg").
std::vector<uint8_t> QuestFileBytes();
std::vector<ArchiveMember> QuestArchiveMembers();
std::string QuestCfgText();

// Writes every file into the install folder ("System.rsq", "GameData.rsq", "Terrain.cfg",
// "Quest.rsq", "English/Names.cfg", "English/Feature.cfg", "English/TileNames.cfg",
// "English/Quest.cfg"). False with a message when a file cannot be written.
bool WriteSampleGameData(const std::string& folder, std::string& error);

}  // namespace samplegamedata
