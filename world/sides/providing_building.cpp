/*
 * Finds the building that provides a code to the race of a slot's side, answering one fixed pair
 * for race 2 before the general lookup.
 */
#include "world/sides/providing_building.h"

#include "platform/bytes/bytes.h"
#include "world/sides/side_records.h"
#include "world/types/building_types.h"

int64_t FindProvidingBuildingForSlot(uint32_t code, int slot) {
    const int race = GetSideRace(slot);
    if (race < 0 || race >= RaceCount) return -1;
    if (race == 2 && code == tess::bytes::FourCC("AUIX")) return tess::bytes::FourCC("BAGY");
    const uint32_t building = FindProducingBuilding(race, code);
    // The lookup's 0 for no building becomes -1, which the 64-bit result keeps apart from any
    // 32-bit code.
    return building != 0 ? static_cast<int64_t>(building) : -1;
}
