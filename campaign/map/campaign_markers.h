// The campaign map's markers: a banner on every held province, the selected province, the attack
// markers scattered over the provinces the hero's race can attack, and the zoom rectangle that
// runs onto a province when it changes hands.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct CampaignMarker {
    uint16_t kind = 0;   // CampaignMarkerKind
    uint16_t frame = 0;  // for banners the race
    uint16_t x = 0;
    uint16_t y = 0;
};

namespace markerkind {
inline constexpr uint16_t Banner = 0;
inline constexpr uint16_t CitadelBanner = 1;
inline constexpr uint16_t Selection = 2;
inline constexpr uint16_t Attack = 3;
inline constexpr uint16_t Zoom = 4;
}  // namespace markerkind

// What the markers need of a province.
struct MarkerProvince {
    int16_t owner = -1;  // outside 0..11: no owner
    bool citadel = false;
    uint16_t x = 0;
    uint16_t y = 0;
    std::vector<uint16_t> neighbours;
};
// The province under a map pixel, or 65535.
using ProvinceAtFunction = std::function<uint16_t(int32_t x, int32_t y)>;

struct ZoomRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

struct ZoomMarkerState {
    bool active = false;
    int16_t progress = 0;
    int16_t speed = 1;
    uint8_t r = 0, g = 255, b = 0;
    ZoomRect start{20, 20, 760, 560};
    ZoomRect target{};
};

// Builds the list for the race with `selected` (−1 none) from the provinces and the map.
std::vector<CampaignMarker> BuildMarkerList(const std::vector<MarkerProvince>& provinces,
                                            const ProvinceAtFunction& provinceAt, int32_t race,
                                            int32_t selected, bool zoomActive);
// The zoom rectangle at a progress; false while it blinks off (or has ended).
bool ZoomRectAt(const ZoomMarkerState& zoom, ZoomRect& out);

// The program's marker list, built from the campaign's province table.
void BuildCampaignMarkers(int32_t race, int32_t selected);
void AnimateCampaignMarkers(int32_t steps);
// Draws the zoom outline onto the composed map picture (the caller holds the display lock).
void DrawZoomMarker();
void ShowProvinceMarker(int32_t province, uint8_t r, uint8_t g, uint8_t b, int16_t speed);
int16_t GetMarkerCount();
const std::vector<CampaignMarker>& GetMarkerList();
bool IsZoomMarkerActive();
ZoomMarkerState& GetZoomMarker();
// Back to the program's start: no markers, no zoom.
void ResetCampaignMarkers();
