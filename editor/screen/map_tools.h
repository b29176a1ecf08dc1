// The map tools of the editor's object pages, which a press on the map starts (the terrain
// page's brush is editor/terrain/terrain_brush.h).
#pragma once

#include <cstdint>

struct InterfaceEvent;

void SiteClick(const InterfaceEvent& event);
void PlaceUnitClick(const InterfaceEvent& event);
void PlaceBuildingClick(const InterfaceEvent& event);
// The events page: the action window's cell while its position mode is on, else the event's.
void SetEventOrActionCell(const InterfaceEvent& event);
void PlaceFeatureClick(const InterfaceEvent& event);
void SetStartPositionClick(const InterfaceEvent& event);
void PlaceItemClick(const InterfaceEvent& event);
// The object under the pointer and the action on it (its property dialog).
void DecodeAndHandleObjectClick(const InterfaceEvent& event);
