// The sample campaign: six provinces of the world in a grid of two rows, the humans' citadel in
// the west and the orcs' in the east, battles on sample scenarios (copied into the campaign
// scenario folder) and one on a random map; its province map, master records and texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace samplescenario {

// "Data\Quorvel.prv": 800 x 600 bytes, column after column.
std::vector<uint8_t> CampaignProvinceMap();
// "Data\Quorvel.cmp": the master province records.
std::vector<uint8_t> CampaignProvinceRecords();
// "English\Quorvel.cfg".
std::string CampaignTextsCfg();
// The sample scenarios that the campaign's battles name, copied into "CampaignScenario".
std::vector<std::string> CampaignScenarioNames();

}  // namespace samplescenario
