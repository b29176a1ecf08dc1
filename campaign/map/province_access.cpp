/*
 * Copies records of the province table into the smaller MarkerProvince form and passes single
 * values to and from the campaign's state. The copies are snapshots: later changes to the table do
 * not reach them.
 */
#include "campaign/map/province_access.h"

#include <algorithm>

#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_flow.h"

namespace {

MarkerProvince ToMarker(const ProvinceRecord& r) {
    MarkerProvince m;
    m.owner = r.HasOwner() ? static_cast<int16_t>(r.owner) : -1;
    m.citadel = r.isCitadel != 0;
    m.x = r.mapX;
    m.y = r.mapY;
    // The stored count is clamped to the slot array, so the range copied below cannot run past its
    // end.
    const int count = std::clamp<int>(r.neighbourCount, 0, ProvinceNeighbourSlots);
    m.neighbours.assign(r.neighbours.begin(), r.neighbours.begin() + count);
    return m;
}

}  // namespace

std::vector<MarkerProvince> ReadMarkerProvinces() {
    std::vector<MarkerProvince> out;
    // Keeps the table's order, so a position in the result is the province's index.
    for (const ProvinceRecord& r : GetProvinceTable().provinces) out.push_back(ToMarker(r));
    return out;
}

bool ReadMarkerProvince(int32_t index, MarkerProvince& out) {
    const auto& provinces = GetProvinceTable().provinces;
    // On failure out is left untouched.
    if (index < 0 || index >= static_cast<int32_t>(provinces.size())) return false;
    out = ToMarker(provinces[static_cast<size_t>(index)]);
    return true;
}

uint16_t CampaignProvinceAt(int32_t x, int32_t y) {
    return GetProvinceAt(x, y);
}

int32_t CampaignProvinceCount() {
    return GetProvinceCount();
}

int32_t CampaignProvinceOwner(int32_t index) {
    MarkerProvince p;
    // An index out of range and a province without an owner both give -1, so callers cannot tell
    // them apart.
    return ReadMarkerProvince(index, p) ? p.owner : -1;
}

int32_t GetSelectedCampaignProvince() {
    return GetCampaignFlow().selectedProvince;
}

void SetSelectedCampaignProvince(int32_t province) {
    GetCampaignFlow().selectedProvince = province;
}
