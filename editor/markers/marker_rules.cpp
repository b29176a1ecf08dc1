/*
 * Range checks and arithmetic that turn a colour, number or kind into an animation slot and test a
 * site's square. Nothing here touches the map itself: SiteAreaFree sees markers through the
 * callback it is given.
 */
#include "editor/markers/marker_rules.h"

#include <string>

int StartMarkerSlot(int colour) {
    return colour >= 0 && colour < marker_slot::StartColours ? colour : -1;
}

int EventMarkerSlot(int markerNumber) {
    // Number 1 takes slot 6 and number 10 slot 15.
    return markerNumber >= 1 && markerNumber <= marker_slot::EventNumbers
               ? marker_slot::FirstEvent + markerNumber
               : -1;
}

int SiteMarkerSlot(int kind) {
    return kind >= 0 && kind < marker_slot::SiteKinds ? marker_slot::FirstSite + kind : -1;
}

bool SiteAreaFree(int cellX, int cellY, int mapWidth, int mapHeight,
                  const std::function<bool(int x, int y)>& siteMarkerAt) {
    // Testing the edges first means the callback is asked only about cells on the map.
    if (cellX - SiteMarkerReach < 0 || cellY - SiteMarkerReach < 0 ||
        cellX + SiteMarkerReach >= mapWidth || cellY + SiteMarkerReach >= mapHeight) {
        return false;
    }
    for (int y = cellY - SiteMarkerReach; y <= cellY + SiteMarkerReach; ++y) {
        for (int x = cellX - SiteMarkerReach; x <= cellX + SiteMarkerReach; ++x) {
            if (siteMarkerAt(x, y)) return false;
        }
    }
    return true;
}

std::string CellText(int cellX, int cellY) {
    return std::to_string(cellX) + ", " + std::to_string(cellY);
}
