// The callbacks of the editor's page windows. The terrain page's is editor/terrain/terrain_page.h;
// the file page's belongs to editor/files; the others to the pages still to be built.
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
