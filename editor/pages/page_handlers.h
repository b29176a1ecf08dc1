// The callbacks of the editor's page windows. The terrain page's is editor/terrain/terrain_page.h;
// the file page's belongs to editor/files, the players page's to editor/players, the rules
// page's to editor/rules; the others to their pages' rooms.
#pragma once

#include <cstdint>

struct InterfaceEvent;

int32_t HandleFilePageWindow(InterfaceEvent* event);
int32_t SitePageHandler(InterfaceEvent* event);
int32_t UnitPageHandler(InterfaceEvent* event);
int32_t BuildingPageHandler(InterfaceEvent* event);
int32_t HandleEventsPageWindow(InterfaceEvent* event);
int32_t FeaturePageHandler(InterfaceEvent* event);
int32_t HandleScenarioRulesWindow(InterfaceEvent* event);
int32_t PlayersPageHandler(InterfaceEvent* event);
int32_t HandleStartPositionsWindow(InterfaceEvent* event);
int32_t ItemPageHandler(InterfaceEvent* event);

// What a page shows when it opens, for the pages whose rooms the page switch does not include
// (editor/players, editor/rules, editor/events).
void ShowPlayersPage();
void ShowScenarioRulesPage();
void OpenEventsPage();
// The marker of a positioned event (editor/events), which a loaded scenario's events get back.
void PlaceEventMarker(int event);
