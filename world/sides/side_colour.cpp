/*
 * Looks up a side's colour, giving 0 for an invalid side.
 */
#include "world/sides/side_records.h"

int16_t GetSideColour(int side) {
    const SideRecord* record = GetSideRecord(side);
    return record != nullptr ? static_cast<int16_t>(record->colour) : 0;
}
