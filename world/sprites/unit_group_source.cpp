/*
 * Keeps one shared callback slot and sends every group lookup through it.
 */
#include "world/sprites/unit_group_source.h"

UnitGroupSource& GetUnitGroupSource() {
    static UnitGroupSource source;
    return source;
}

int GetUnitGroup(uint32_t id) {
    auto* f = GetUnitGroupSource().groupOf;
    return f != nullptr ? f(id) : -1;
}
