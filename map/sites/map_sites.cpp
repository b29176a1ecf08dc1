/*
 * Keeps the battle's sites in their byte records and runs their cycle of charge, use and recharge.
 * Setting up or restoring marks each fitting site's cells in the passability grid with its index.
 * When a unit enters, the host checks the record, lets RunSiteKind act, empties the charge and
 * sends the outcome, which other machines store through SetSiteInUse. The record loops stop at the
 * first inactive record, so used records must lie together from index 0. After SetupSites the
 * sites still need ActivateSites, while RestoreSites activates them itself.
 */
#include "map/sites/map_sites.h"

#include <cstdlib>
#include <string>

#include "audio/sound/audio_state.h"
#include "audio/sound/positional_sound.h"
#include "map/requests/battle_scenario.h"
#include "map/sites/site_kinds.h"
#include "map/state/map_state.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/net_message.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "terrain/paths/pass_grid.h"
#include "world/objects/object_map_links.h"
#include "world/objects/world_object.h"
#include "world/sprites/map_sprite.h"

using tess::bytes::LoadU16;
using tess::bytes::StoreU16;

namespace {

// Field offsets of a 14-byte record.
constexpr size_t SiteActive = 0, SiteKind = 2, SiteX = 4, SiteY = 6, SiteReusable = 8,
                 SiteCharge = 10, SiteSpent = 12;
// Kinds 0 to 6 have an action in RunSiteKind, so a new kind needs both this count and a case
// there.
constexpr int SiteKindCount = 7;
constexpr int SiteSoundCount = 9;
// How far from the view centre (cells, both directions) a site sound is still heard.
constexpr int SiteSoundReach = 25;

// Indexed by the sound code of message 480: an explosion sends 0 to 2, allied troops 3, hostile
// troops 4, treasure 6, tribute 7 and a spring 8.
const char* const SiteSoundNames[SiteSoundCount] = {"STEZ47",     "STEZ05",        "STEZ09",
                                                    "GoodSelect", "NeutralSelect", "STEZ01",
                                                    "STEZ34",     "STEZ01",        "STEZ20"};

// Does not check the index, so callers do that first. The table is asked for at each call because
// the scenario may install its own in place of the default.
uint8_t* SiteBytes(int index) {
    return GetBattleScenario().siteTable() + static_cast<size_t>(index) * MapSiteSize;
}

void SendSiteUsed(int index, uint8_t spent) {
    uint8_t payload[4];
    StoreU16(payload, static_cast<uint16_t>(index));
    payload[2] = spent;
    payload[3] = 0;
    SendNetMessage(0, NetCodeSiteUsed, payload, sizeof payload, DispatchNetMessage, false, false,
                   true);
}

// The length is tested before the code is read, so a short payload is refused without reading past
// its end.
bool CheckSiteSound(const uint8_t* p, size_t n) {
    return n >= 6 && LoadU16(p + 4) < SiteSoundCount;
}
bool CheckSiteUsed(const uint8_t* p, size_t n) {
    return n >= 4 && LoadU16(p) < MapSiteCount;
}
// The casts to signed 16 bits restore negative coordinates, which SendSiteSound stored as unsigned
// values.
void OnSiteSound(const NetMessageHeader&, const uint8_t* p, size_t n) {
    if (!CheckSiteSound(p, n)) return;
    PlaySiteSound(LoadU16(p + 4), static_cast<int16_t>(LoadU16(p)),
                  static_cast<int16_t>(LoadU16(p + 2)));
}
void OnSiteUsed(const NetMessageHeader&, const uint8_t* p, size_t n) {
    if (!CheckSiteUsed(p, n)) return;
    SetSiteInUse(LoadU16(p), p[2]);
}

}  // namespace

// An index outside the table gives a default record with active 0, which callers treat as no site.
MapSite GetMapSite(int index) {
    MapSite s;
    if (index < 0 || index >= MapSiteCount) return s;
    const uint8_t* b = SiteBytes(index);
    s.active = b[SiteActive];
    s.kind = LoadU16(b + SiteKind);
    s.x = static_cast<int16_t>(LoadU16(b + SiteX));
    s.y = static_cast<int16_t>(LoadU16(b + SiteY));
    s.reusable = b[SiteReusable];
    s.charge = LoadU16(b + SiteCharge);
    s.spent = b[SiteSpent];
    return s;
}

// Bytes 1, 9 and 13 of the record belong to no field and keep their values.
void SetMapSite(int index, const MapSite& s) {
    if (index < 0 || index >= MapSiteCount) return;
    uint8_t* b = SiteBytes(index);
    b[SiteActive] = s.active;
    StoreU16(b + SiteKind, s.kind);
    StoreU16(b + SiteX, static_cast<uint16_t>(s.x));
    StoreU16(b + SiteY, static_cast<uint16_t>(s.y));
    b[SiteReusable] = s.reusable;
    StoreU16(b + SiteCharge, s.charge);
    b[SiteSpent] = s.spent;
}

namespace {

// Marks the cells of every site up to the first inactive record; `charge` fills each marked
// site's charge, a restored battle keeps the charges and spent bytes it had.
void MarkSites(bool charge) {
    // Cleared before the grid is tested, so the sites also count as inactive when there is no grid
    // to mark.
    GetMapState().sitesActive = false;
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr) return;
    for (int i = 0; i < MapSiteCount; ++i) {
        MapSite s = GetMapSite(i);
        // An inactive record ends the table, while a site that does not fit on the map is only
        // passed over.
        if (s.active != 1) break;
        // An area that leaves the map is not set up: its cells would lie outside the grid.
        if (s.x < 0 || s.y < 0 || s.x + SiteSpan > grid->width || s.y + SiteSpan > grid->height) {
            continue;
        }
        // A site at column 5 covers columns 5 to 11 with its centre at 8, and needs a grid at
        // least 12 columns wide.
        for (int y = s.y; y < s.y + SiteSpan; ++y) {
            for (int x = s.x; x < s.x + SiteSpan; ++x) {
                SetCellSite(grid, x, y, static_cast<uint16_t>(i), 0);
            }
        }
        if (!charge) continue;
        s.charge = SiteFullCharge;
        SetMapSite(i, s);
    }
}

}  // namespace

void SetupSites() {
    MarkSites(true);
}

void RestoreSites() {
    MarkSites(false);
    // A charge beyond full would never work again: RechargeSites stops below it.
    for (int i = 0; i < MapSiteCount; ++i) {
        MapSite s = GetMapSite(i);
        if (s.active != 1) break;
        if (s.charge > SiteFullCharge) {
            s.charge = SiteFullCharge;
            SetMapSite(i, s);
        }
    }
    ActivateSites();
}

void ActivateSites() {
    GetMapState().sitesActive = true;
}

bool AreSitesActive() {
    return GetMapState().sitesActive;
}

void RechargeSites() {
    for (int i = 0; i < MapSiteCount; ++i) {
        MapSite s = GetMapSite(i);
        if (s.active != 1) break;
        // A charge of 239 becomes 240 and then stays there. A spent site no longer gains charge.
        if (s.charge < SiteFullCharge && s.spent == 0) {
            ++s.charge;
            SetMapSite(i, s);
        }
    }
}

// The owner is the side that gains or suffers. Critters never set off a site, but a null sprite
// passes and is left to the kind to deal with.
void SiteEnter(int owner, int index, MapSprite* sprite) {
    if (!IsNetHost()) return;
    if (sprite != nullptr && sprite->owner != nullptr && IsCritterType(sprite->owner)) return;
    if (index < 0 || index >= MapSiteCount) return;
    MapSite s = GetMapSite(index);
    // The charge must equal the full value exactly, which is why RestoreSites cuts larger ones
    // down.
    if (s.active != 1 || s.spent != 0 || s.charge != SiteFullCharge) return;
    // A record with an unknown kind is spent at once on the host, without an action or a message.
    if (s.kind >= SiteKindCount) {
        s.charge = 0;
        s.spent = 1;
        SetMapSite(index, s);
        return;
    }
    // A kind that answers false has done nothing, so the site keeps its full charge and can act on
    // a later entry.
    if (!RunSiteKind(s.kind, owner, s.x + SiteHalfSize, s.y + SiteHalfSize, sprite)) return;
    // The kind's messages ran here already; read the record again before using it up.
    s = GetMapSite(index);
    s.charge = 0;
    // A reusable site only loses its charge and fills again through RechargeSites. Any other is
    // spent as well.
    if (s.reusable == 0) s.spent = 1;
    SetMapSite(index, s);
    SendSiteUsed(index, s.spent);
}

void PlaySiteSound(int code, int x, int y) {
    if (code < 0 || code >= SiteSoundCount) return;
    const MapView* view = GetMapView();
    if (view == nullptr) return;
    // The limit itself is out of reach: a cell 24 columns from the view centre is heard, one 25
    // away is not.
    if (std::abs(x - GetViewCenterX(view)) >= SiteSoundReach ||
        std::abs(y - GetViewCenterY(view)) >= SiteSoundReach) {
        return;
    }
    AudioState& audio = GetAudioState();
    SoundSystem* sound = audio.sound.get();
    if (sound == nullptr) return;
    const std::string file = std::string(SiteSoundNames[code]) + ".wav";
    const int32_t channel = sound->PlaySoundFile(file, 0, 0, 64.0f, 127, SoundSourceEffects);
    // A negative channel means there is nothing to adjust. Codes 6 and 7, treasure and tribute,
    // keep the volume and pan they started with instead of being placed by distance.
    if (channel < 0 || code == 6 || code == 7) return;
    sound->SetSoundVolume(channel, audio.positional.distanceVolume[GetSoundDistance(x, y)]);
    sound->SetSoundPan(channel, audio.positional.pan[GetSoundPanIndex(x)]);
}

void SetSiteInUse(int index, uint8_t spent) {
    if (index < 0 || index >= MapSiteCount) return;
    MapSite s = GetMapSite(index);
    s.spent = spent;
    s.charge = 0;
    SetMapSite(index, s);
}

void SendSiteSound(int code, int x, int y) {
    uint8_t payload[6];
    StoreU16(payload, static_cast<uint16_t>(x));
    StoreU16(payload + 2, static_cast<uint16_t>(y));
    StoreU16(payload + 4, static_cast<uint16_t>(code));
    SendNetMessage(0, NetCodeSiteSound, payload, sizeof payload, DispatchNetMessage, false, false,
                   true);
}

// Each code gets its payload check and host-only authority along with its handler, so another
// machine cannot use up a site.
void InstallSiteHandlers() {
    SetNetCodeHandler(NetCodeSiteSound, OnSiteSound, CheckSiteSound);
    SetNetCodeHandler(NetCodeSiteUsed, OnSiteUsed, CheckSiteUsed);
    SetNetCodeAuthority(NetCodeSiteSound, NetAuthority::HostOnly, 0);
    SetNetCodeAuthority(NetCodeSiteUsed, NetAuthority::HostOnly, 0);
}
