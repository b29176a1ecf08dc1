// The rules of the editor's map markers apart from windows and sprites: which animation of the
// marker table a marker takes, and where a site may stand.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Slots of the marker animation table: six start colours, the event numbers, the event-action
// box and the seven site kinds.
namespace marker_slot {
inline constexpr int StartColours = 6;
inline constexpr int FirstEvent = 5;  // event marker n (1..10) takes slot 5 + n
inline constexpr int EventNumbers = 10;
inline constexpr int EventAction = 16;
inline constexpr int FirstSite = 17;
inline constexpr int SiteKinds = 7;
}  // namespace marker_slot

// The table slot of a start marker by the side's colour, of an event marker by its number and of
// a site marker by its kind; -1 for a value that has no marker (colour 6 and beyond, event
// numbers outside 1..10, site kinds outside 0..6). Colours, numbers and kinds come from scenario
// files and event files, so they are checked here before they index the table.
int StartMarkerSlot(int colour);
int EventMarkerSlot(int markerNumber);
int SiteMarkerSlot(int kind);

// A site covers the 7 x 7 cells centred on its marker's cell.
inline constexpr int SiteMarkerReach = 3;

// Whether a site may stand with its marker on (cellX, cellY) of a map of the given size: the
// whole 7 x 7 area lies on the map, and `siteMarkerAt` finds no site marker on any of its cells
//.
bool SiteAreaFree(int cellX, int cellY, int mapWidth, int mapHeight,
                  const std::function<bool(int x, int y)>& siteMarkerAt);

// The text that shows a cell on the editor's labels: "x, y".
std::string CellText(int cellX, int cellY);
