// The campaign map's view of the campaign's province table and globals: what the markers, the
// cursor and the windows read and set, in the form they use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "campaign/map/campaign_markers.h"

std::vector<MarkerProvince> ReadMarkerProvinces();
bool ReadMarkerProvince(int32_t index, MarkerProvince& out);
// The province under a map pixel, or 65535.
uint16_t CampaignProvinceAt(int32_t x, int32_t y);
int32_t CampaignProvinceCount();
// The owner of a province, −1 when it has none or cannot be read.
int32_t CampaignProvinceOwner(int32_t index);

// The province the player selected to attack (−1 none), kept with the campaign's state.
int32_t GetSelectedCampaignProvince();
void SetSelectedCampaignProvince(int32_t province);
