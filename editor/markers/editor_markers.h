// The editor's map markers: start positions (page 8, window 121), sites (page 1, window 307) and
// the marker sprites they stand for. Markers live only in the editor's world; the save turns the
// site markers into the scenario's site records and the load turns the records back.
#pragma once

#include <cstdint>

struct InterfaceEvent;
class MapSprite;
class MarkerSprite;

namespace start_page {
inline constexpr int32_t Window = 121;
inline constexpr int32_t List = 9008;
inline constexpr int32_t CellLabel = 12002;
inline constexpr int32_t Texts = 83;  // 0 random start, 2 "Player", 3 no start position
}  // namespace start_page

namespace site_page {
inline constexpr int32_t Window = 307;
inline constexpr int32_t ToolGroup = 14;
inline constexpr int32_t ToolButtons = 286;
inline constexpr int32_t RechargeBox = 287;
inline constexpr int32_t KindList = 9015;
inline constexpr int32_t KindLabel = 12004;
inline constexpr int32_t KindTexts = 239;  // 0-6 the kinds, 7 the check box's caption
}  // namespace site_page

// A marker of a slot of the marker animation table placed at the centre pixel of a cell; null
// for a slot without an animation or when the marker pool is full.
MarkerSprite* TakeEditorMarker(int slot, int cellX, int cellY);
// Unlinks a marker from the map and gives it back to the pool; the pointer becomes null.
void DropEditorMarker(MapSprite*& marker);
// The minimap's layers of the site and start markers drawn anew.
void RedrawMarkerMinimap();

// Start positions. With `fromCell` false and side -1, (x, y) is a screen point on the map and the
// side is the row chosen on the start-positions page; otherwise (x, y) is a cell: `fromCell` true
// rebuilds the marker of a side that has a start position, false sets the side's position (the
// load). An inactive side, a point off the map or a missing row changes nothing.
void SetStartPosition(int x, int y, bool fromCell, int side);
void SetStartPositionClick(const InterfaceEvent& event);
// Page 8's set-up: the six player rows and player 1's start position.
void ShowStartPositionsPage();
int32_t HandleStartPositionsWindow(InterfaceEvent* event);

// Sites. A press on the map runs the sites page's tool at the cell under it with the kind
// chosen in the page's list (-1: none): place a site of the kind when its 7 x 7 area lies on
// the map clear of other sites (at most 20 sites), select or move one, remove one.
void SiteClick(const InterfaceEvent& event);
void SiteToolAt(int cellX, int cellY, int32_t chosenKind);
// The site marker standing on a cell, or null.
MarkerSprite* SiteMarkerAt(int cellX, int cellY);
int32_t SitePageHandler(InterfaceEvent* event);
// The selected site loses its highlight and the sites page's check box and label are cleared.
void DeselectSiteMarker();
// The scenario's 20 site records from the site markers on the map, in map order (a save).
void CollectSiteRecords();
// Site markers for the active site records, start markers for the sides with a start position
// (a load).
void PlaceLoadedMarkers();
