// The windows that the property dialogs open: the values window (115) of a placed unit or
// building, and the name windows of units (113) and buildings (122).
#pragma once

#include <cstdint>
#include <string>

#include "world/buildings/building.h"
#include "world/units/unit.h"

struct InterfaceEvent;
class WorldObject;

int32_t UnitDialogHandler(InterfaceEvent* event);
int32_t BuildingDialogHandler(InterfaceEvent* event);
// The naming button of a dialog: disabled while nine objects are named and this one is not.
void UpdateNameButton(int32_t dialog, const WorldObject* object);
// The page window of an object page (0 for other pages).
int32_t EditorPageWindowOf(int16_t page);

void OpenObjectValuesWindow(int16_t page);
void OpenObjectNameWindow(int16_t page);
int32_t ObjectValuesHandler(InterfaceEvent* event);
int32_t UnitNameHandler(InterfaceEvent* event);
int32_t BuildingNameHandler(InterfaceEvent* event);

// The texts of the values window's entries, in entry order (12 for a building, 13 entries of
// which a unit uses 12), and the hit points, stored into a record. Numbers saturate in their
// field's range: hit points, and the maximum hit points among the values, stay at 1 or more.
inline constexpr int UnitValueEntries = 12;
inline constexpr int BuildingValueEntries = 12;
void StoreUnitValues(UnitRecord& record, const std::string (&entries)[12],
                     const std::string& hitPoints, uint32_t picture, uint32_t classValue);
void StoreBuildingValues(BuildingRecord& record, const std::string (&entries)[12],
                         const std::string& hitPoints, uint32_t picture, uint32_t classValue);
// A unit's name window stored: the name (at most 19 characters), rank and experience; an empty
// name leaves the unit unnamed. A building's: a non-empty name names it, an empty one unnames it.
void StoreUnitName(UnitRecord& record, const std::string& name, const std::string& rank,
                   const std::string& experience);
void StoreBuildingName(BuildingRecord& record, const std::string& name);
