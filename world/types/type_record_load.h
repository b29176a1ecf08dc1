// The records of single types read from "GameData.rsq" ("%s.ARM", "%s.BUI", "%s.FEA" with the
// type's code) into the type tables, each member checked against its checksum first. The type
// table loaders call them; the game-data load of a battle runs the loaders.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "world/types/type_records.h"

// Read the record of a type from "GameData.rsq" ("%s.ARM", "%s.BUI", "%s.FEA" with the code),
// checksum verified, into the type table at `index`. False, reported in the start-up log, on a
// missing, damaged or short member or an index outside the table.
bool LoadArmyTypeRecord(int index, std::string_view codeText);
bool LoadBuildingTypeRecord(int index, std::string_view codeText);
bool LoadFeatureTypeRecord(int index, std::string_view codeText);

// The 200-byte building type record of an older 1700-byte ".BUI" member.
BuildingTypeRecord ConvertLegacyBuildingRecord(
    const std::array<uint8_t, LegacyBuildingRecordSize>& legacy);
