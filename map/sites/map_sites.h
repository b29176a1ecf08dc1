// Sites: 7 x 7-cell places of the battle map that act on the side of the first unit walking in
// (an explosion, allied or hostile troops, healing, treasure, tribute, a mana spring). A used
// site recharges over 240 calls of RechargeSites or is spent for good. The host decides; the
// other machines learn the outcome through messages 480 (a site sound) and 481 (a site used).
//
// The 20 records of 14 bytes are the body of the scenario's "ECSH" chunk and stay in that byte
// form in the battle state; the operations here read and write them field by field.
#pragma once

#include <cstddef>
#include <cstdint>

class MapSprite;

inline constexpr int MapSiteCount = 20;
inline constexpr size_t MapSiteSize = 14;
inline constexpr int SiteHalfSize = 3;  // from a site's left column or top row to its centre
inline constexpr int SiteSpan = 2 * SiteHalfSize + 1;
inline constexpr uint16_t SiteFullCharge = 240;
inline constexpr int16_t NetCodeSiteSound = 480;
inline constexpr int16_t NetCodeSiteUsed = 481;

struct MapSite {
    uint8_t active = 0;
    uint16_t kind = 0;
    int16_t x = 0, y = 0;  // left column and top row of the 7 x 7 area
    uint8_t reusable = 0;
    uint16_t charge = 0;  // 0..240; the site works only when full
    uint8_t spent = 0;
};

// The record at an index (an empty one outside 0..19) and its storing (ignored outside).
MapSite GetMapSite(int index);
void SetMapSite(int index, const MapSite& site);

// Marks the cells of every site (up to the first inactive record) in the passability grid and
// charges it. A site whose area does not lie wholly on the map is left out.
void SetupSites();
// The same marks for a battle loaded from a saved game, whose table kept its charges and spent
// bytes; the sites are active afterwards.
void RestoreSites();
void ActivateSites();
bool AreSitesActive();
// Charges each unspent site by one towards 240.
void RechargeSites();
// A unit's sprite walked into a site's area (host only).
void SiteEnter(int owner, int siteIndex, MapSprite* sprite);
// Plays a site's sound (codes 0..8) when its cell lies within 25 cells of the view centre.
void PlaySiteSound(int code, int x, int y);
// Stores the spent byte of a site and empties its charge.
void SetSiteInUse(int siteIndex, uint8_t spent);
// Installs the handlers of 480 and 481: both only from the host, with their values checked.
void InstallSiteHandlers();
