/*
 * Keeps one shared state, a marker list and a zoom rectangle, and builds, animates and draws from
 * it. BuildCampaignMarkers replaces the list from a fresh copy of the provinces,
 * AnimateCampaignMarkers advances the frames and the zoom, and DrawZoomMarker outlines the
 * rectangle that ZoomRectAt computes. The zoom advances only while the list holds a Zoom entry,
 * which is added at build time when the zoom is already active. A list built before
 * ShowProvinceMarker, with no zoom running, therefore does not move it.
 */
#include "campaign/map/campaign_markers.h"

#include <algorithm>

#include "campaign/map/province_access.h"
#include "graphics/display/display.h"

namespace {

constexpr int32_t MarkerComposedMapPicture = 518;
constexpr int32_t MarkerRaceCount = 12;

struct MarkerGlobals {
    std::vector<CampaignMarker> list;
    ZoomMarkerState zoom;
};

MarkerGlobals& Globals() {
    static MarkerGlobals g;
    return g;
}

bool MarkerIsRace(int32_t owner) {
    return owner >= 0 && owner < MarkerRaceCount;
}

void ApplyOffset(CampaignMarker& m) {
    int32_t dx = 0, dy = 0;
    switch (m.kind) {
        case markerkind::Banner:
            dx = -10, dy = -20;
            break;
        case markerkind::CitadelBanner:
            dx = -18, dy = -53;
            break;
        case markerkind::Selection:
            dx = -12, dy = -56;
            break;
        case markerkind::Attack:
            dx = -10, dy = -10;
            break;
        default:
            break;
    }
    m.x = static_cast<uint16_t>(m.x + dx);
    m.y = static_cast<uint16_t>(m.y + dy);
}

// Multiplies before dividing so that small distances are not rounded away: 20 to 380 at p = 10
// gives 20 + 3600 / 20 = 200.
int32_t Lerp(int32_t from, int32_t to, int32_t p) {
    return from + (to - from) * p / 20;
}

}  // namespace

std::vector<CampaignMarker> BuildMarkerList(const std::vector<MarkerProvince>& provinces,
                                            const ProvinceAtFunction& provinceAt, int32_t race,
                                            int32_t selected, bool zoomActive) {
    std::vector<CampaignMarker> list;
    std::array<uint8_t, 256> attackable{};
    const size_t count = std::min<size_t>(provinces.size(), attackable.size());
    for (size_t i = 0; i < count; ++i) {
        const MarkerProvince& p = provinces[i];
        if (p.owner >= 0) {
            list.push_back({p.citadel ? markerkind::CitadelBanner : markerkind::Banner,
                            static_cast<uint16_t>(p.owner), p.x, p.y});
        }
        // Placed 4 pixels lower than the province's banner, so the sort by y puts the selection
        // after it.
        if (static_cast<int32_t>(i) == selected)
            list.push_back({markerkind::Selection, 0, p.x, static_cast<uint16_t>(p.y + 4)});
        if (p.owner == race) continue;
        for (const uint16_t n : p.neighbours) {
            if (n < provinces.size() && provinces[n].owner == race) {
                attackable[i] = 1;
                break;
            }
        }
    }
    // The attack markers are scattered with a counter that runs across all rows, so that they
    // spread over the provinces rather than lining up along their edges.
    int32_t counter = 16;
    uint16_t frame = 0;
    for (int32_t y = 85; y < 540; y += 3) {
        for (int32_t x = 40; x < 760; ++x) {
            // Without a map function each pixel reads 65535, which fails the size check below, so
            // no attack markers appear.
            const uint16_t p = provinceAt ? provinceAt(x, y) : 65535;
            if (p >= attackable.size() || !attackable[p]) continue;
            // Counts attackable pixels only. In a row y = 85 that is attackable from x = 40, the
            // counter goes from 16 to 70 at x = 93 and a marker is placed. It restarts at 93 & 20
            // = 20, and x skips (93 + 85) & 83 = 18 pixels.
            if (++counter < 70) continue;
            list.push_back(
                {markerkind::Attack, frame, static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
            frame = static_cast<uint16_t>((frame + 3) % 8);
            counter = x & 20;
            x += ((x & 255) + (y & 255)) & 83;
        }
    }
    // Sorts by the unshifted map points. After ApplyOffset a citadel banner sits 53 pixels higher
    // and a plain one 20, so sorting then would misplace them against each other.
    std::stable_sort(list.begin(), list.end(),
                     [](const CampaignMarker& a, const CampaignMarker& b) { return a.y < b.y; });
    for (CampaignMarker& m : list) ApplyOffset(m);
    if (zoomActive) list.push_back({markerkind::Zoom, 0, 20, 20});
    return list;
}

bool ZoomRectAt(const ZoomMarkerState& zoom, ZoomRect& out) {
    const int32_t p = zoom.progress;
    if (p < 0) return false;
    if (p < 20) {
        const ZoomRect& s = zoom.start;
        const ZoomRect& t = zoom.target;
        // Interpolates the four edges, not the size. For a target of 380, 262, 40, 60 at progress
        // 10 the edges are 200, 141, 600 and 451, which gives a rectangle 400 wide and 310 high.
        const int32_t left = Lerp(s.x, t.x, p);
        const int32_t top = Lerp(s.y, t.y, p);
        const int32_t right = Lerp(s.x + s.width, t.x + t.width, p);
        const int32_t bottom = Lerp(s.y + s.height, t.y + t.height, p);
        out = {left, top, right - left, bottom - top};
        return true;
    }
    // Blinks on the target in groups of four steps: off at 24 to 27 and 32 to 35, and off for good
    // from 40.
    const bool shown = (p >= 20 && p <= 23) || (p >= 28 && p <= 31) || (p >= 36 && p <= 39);
    if (shown) out = zoom.target;
    return shown;
}

void BuildCampaignMarkers(int32_t race, int32_t selected) {
    const std::vector<MarkerProvince> provinces = ReadMarkerProvinces();
    Globals().list = BuildMarkerList(
        provinces, [](int32_t x, int32_t y) { return CampaignProvinceAt(x, y); }, race, selected,
        Globals().zoom.active);
}

void AnimateCampaignMarkers(int32_t steps) {
    MarkerGlobals& g = Globals();
    for (int32_t s = 0; s < steps; ++s) {
        for (CampaignMarker& m : g.list) {
            if (m.kind == markerkind::Selection || m.kind == markerkind::Attack) {
                m.frame = static_cast<uint16_t>((m.frame + 1) % 8);
            } else if (m.kind == markerkind::Zoom && g.zoom.active) {
                g.zoom.progress = static_cast<int16_t>(g.zoom.progress + g.zoom.speed);
                // At speed 1 the zoom ends after 40 steps, at speed 3 after 14, when progress
                // reaches 42.
                if (g.zoom.progress >= 40) g.zoom.active = false;
            }
        }
    }
}

void DrawZoomMarker() {
    const ZoomMarkerState& z = Globals().zoom;
    ZoomRect r;
    if (!z.active || !ZoomRectAt(z, r)) return;
    if (Display* d = GetDisplay())
        d->DrawRectOutlineRGB(MarkerComposedMapPicture, r.x, r.y, r.width, r.height, z.r, z.g, z.b);
}

void ShowProvinceMarker(int32_t province, uint8_t r, uint8_t g, uint8_t b, int16_t speed) {
    MarkerProvince p;
    // An unreadable province leaves a running zoom as it was; a readable one restarts it from the
    // full rectangle.
    if (!ReadMarkerProvince(province, p)) return;
    ZoomMarkerState& z = Globals().zoom;
    z.r = r, z.g = g, z.b = b;
    z.speed = speed;
    z.progress = 0;
    z.start = {20, 20, 760, 560};
    z.target = {p.x - 20, p.y - 38, 40, 60};
    z.active = true;
}

int16_t GetMarkerCount() {
    // Capped so that the cast cannot turn a long list into a negative count.
    return static_cast<int16_t>(std::min<size_t>(Globals().list.size(), 32767));
}

const std::vector<CampaignMarker>& GetMarkerList() {
    return Globals().list;
}

bool IsZoomMarkerActive() {
    return Globals().zoom.active;
}

ZoomMarkerState& GetZoomMarker() {
    return Globals().zoom;
}

void ResetCampaignMarkers() {
    Globals() = MarkerGlobals{};
}
