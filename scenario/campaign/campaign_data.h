// The campaign's data: the province map of the campaign picture, the province records with the
// owners of the current hero's campaign profile, the campaign texts, and the queries that the
// campaign flow, the campaign map and the battle set-up ask of them.
//
// The master records "Data\Quorvel.cmp" and the map "Data\Quorvel.prv" are install data; the
// profile "Quorvel.<hero>" in the saved-games folder is a copy of the master records followed by
// the four seed bytes, and only its owners are read back. Every count and index that a file
// gives is checked before it is used: a damaged campaign is refused as a whole with a message
// that names the file, and the table stays empty.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scenario/campaign/campaign_records.h"

inline constexpr int ProvinceMapWidth = 800;
inline constexpr int ProvinceMapHeight = 600;
inline constexpr size_t ProvinceMapSize = 480000;
inline constexpr uint8_t ProvinceMapNone = 255;
inline constexpr uint16_t NoProvince = 65535;
// The map's bytes name provinces 0..254, so no more records than that are accepted.
inline constexpr int MaxProvinceCount = 255;

inline constexpr const char* ProvinceMapFile = "Data\\Quorvel.prv";
inline constexpr const char* ProvinceMasterFile = "Data\\Quorvel.cmp";
inline constexpr const char* CampaignTextFile = "Quorvel.cfg";

// The province table and the map, program-wide (no battle owns them).
struct ProvinceTable {
    std::vector<uint8_t> map;  // ProvinceMapSize bytes, column after column, or empty
    std::vector<ProvinceRecord> provinces;
    std::array<uint8_t, 4> profileSeed{};
    // Why the last LoadCampaign failed (empty after a success).
    std::string lastError;
};
ProvinceTable& GetProvinceTable();

// The profile's file name for a hero's name: CampaignProfileFileName, with the heroes (their
// deletion removes the profile), in heroes/campaign_link/campaign_queries.h.
#include "heroes/campaign_link/campaign_queries.h"
// The current hero's profile path in the saved-games folder; empty when the name is refused.
std::string CampaignProfilePath();

// Reads the map, the master records with the profile's owners (making the profile for a new
// hero) and the texts of the language folder. False, with the table empty and the reason in
// lastError, when a file is missing or damaged; with `report` a damaged file is also shown in a
// message box that names it.
bool LoadCampaign();
bool LoadCampaignFrom(const std::string& installFolder, const std::string& profilePath,
                      const std::string& languageFolder, bool report);
void FreeCampaignProvinces();

// Checks master records as read: count and size, neighbour counts and indices, battle counts,
// the kind-11 army type index, and (with a map) that every map byte names a province. False with
// the reason in `error`.
bool CheckProvinceRecords(const std::vector<uint8_t>& bytes, std::string& error);
bool CheckProvinceMap(const std::vector<uint8_t>& map, size_t provinceCount, std::string& error);
// Takes the owners (and the seed that follows the records) from a profile's bytes; false when
// the profile is too short to hold the seed.
bool ApplyCampaignProfile(const std::vector<uint8_t>& profile,
                          std::vector<ProvinceRecord>& provinces, std::array<uint8_t, 4>& seed);
// Applies the campaign texts (keyed lines "[CAMP_PROVNAME_nnn] text" ...) to the provinces; lines
// that name no province or battle are skipped.
void ApplyCampaignTexts(const std::string& text, std::vector<ProvinceRecord>& provinces);

bool GetProvince(int16_t index, ProvinceRecord& out);
bool SetProvince(int16_t index, const ProvinceRecord& record);
// Writes the whole table and the seed to the profile, atomically; false when it cannot.
bool WriteCampaignProfile();
// The profile anew: the master records and a fresh seed.
bool ResetCampaignProfile();
uint32_t GetProfileSeed();
int16_t GetProvinceCount();
// The province under a point of the campaign map, or 65535 (no province, or outside the map).
uint16_t GetProvinceAt(int x, int y);
int32_t GetProvinceValue(int index);
int32_t SumProvinceValueByOwner(int owner);
bool RaceHoldsAnyProvince(int owner);
int CountProvincesOfOwner(int owner);
bool OwnerHoldsAllProvinces(int owner);
void ListProvincesOfOwner(int owner, std::vector<int16_t>* list, int* count);
void ListAttackableProvinces(int owner, std::vector<int16_t>* list, int* count);
// The first citadel of a race; 0 when it has none.
int FindCitadelOfRace(int race);
bool SetAllProvincesOwner(int owner);
bool IsArmyTypeProvinceHeld(int race, uint32_t armyType);
void SumProvinceBonuses(int owner, ProvinceBonusSummary& out);
