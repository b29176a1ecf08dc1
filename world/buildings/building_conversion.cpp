/*
 * Holds the one conversion table, created empty on first use.
 */
#include "world/buildings/building_conversion.h"

BuildingConversion& GetBuildingConversion() {
    static BuildingConversion conversion;
    return conversion;
}
