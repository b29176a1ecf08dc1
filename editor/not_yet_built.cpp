// The editor's pages and map tools that are not built yet, with minimal bodies until they are:
// a page's window answers every event as handled and does nothing, a map tool changes nothing.
#include "editor/pages/page_handlers.h"
#include "editor/screen/map_tools.h"

int32_t SitePageHandler(InterfaceEvent*) {
    return 1;
}
int32_t UnitPageHandler(InterfaceEvent*) {
    return 1;
}
int32_t BuildingPageHandler(InterfaceEvent*) {
    return 1;
}
int32_t HandleEventsPageWindow(InterfaceEvent*) {
    return 1;
}
int32_t FeaturePageHandler(InterfaceEvent*) {
    return 1;
}
int32_t HandleScenarioRulesWindow(InterfaceEvent*) {
    return 1;
}
int32_t PlayersPageHandler(InterfaceEvent*) {
    return 1;
}
int32_t HandleStartPositionsWindow(InterfaceEvent*) {
    return 1;
}
int32_t ItemPageHandler(InterfaceEvent*) {
    return 1;
}

void SiteClick(const InterfaceEvent&) {}
void PlaceUnitClick(const InterfaceEvent&) {}
void PlaceBuildingClick(const InterfaceEvent&) {}
void SetEventOrActionCell(const InterfaceEvent&) {}
void PlaceFeatureClick(const InterfaceEvent&) {}
void SetStartPositionClick(const InterfaceEvent&) {}
void PlaceItemClick(const InterfaceEvent&) {}
void DecodeAndHandleObjectClick(const InterfaceEvent&) {}
