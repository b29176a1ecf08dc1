// The type statistics window (110): the values of a whole army or building type changed for the
// scenario being edited. A stored type is marked customised (its byte at offset 4 becomes 0), so
// the scenario writer saves it with the scenario and the reader puts it back over the table.
#pragma once

#include <cstdint>
#include <string>

#include "world/types/type_records.h"

struct InterfaceEvent;

inline constexpr int TypeDialogEntries = 17;

// The dialog's texts stored into a type record: every entry read as a decimal number that
// saturates in its 16-bit field (the maximum hit points stay at 1 or more), the picture index
// (0 to 4), the class in the high byte of the class word, the name cut to its field; then the
// customised mark.
void StoreArmyTypeDialog(ArmyTypeRecord& type, const std::string (&entries)[TypeDialogEntries],
                         const std::string& name, uint32_t picture, uint32_t classValue);
void StoreBuildingTypeDialog(BuildingTypeRecord& type,
                             const std::string (&entries)[TypeDialogEntries],
                             const std::string& name, uint32_t picture, uint32_t classValue);
// Whether a type record was changed for the scenario.
inline bool IsCustomisedType(const uint8_t* record) {
    return record[ArmyField::StockType] == 0;
}

// The dialog of one type of the army table (index) or of the building table.
void OpenUnitTypeDialog(int index);
void OpenBuildingTypeDialog(int index);
int32_t TypeDialogHandler(InterfaceEvent* event);
