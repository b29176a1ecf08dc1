/*
 * Sets the alliance flag for every ordered pair of side records from the teams they hold at the
 * time of the call.
 */
#include "world/objects/alliance_table.h"

#include <cstddef>
#include <cstdint>

#include "world/objects/world_object.h"
#include "world/sides/sides_state.h"

void BuildAllianceTable() {
    const SideResourcesState& sides = GetSidesState().resources;
    for (int a = 0; a < SideRecordCount; ++a) {
        for (int b = 0; b < SideRecordCount; ++b) {
            const uint16_t ta = sides.records[static_cast<size_t>(a)].team;
            const uint16_t tb = sides.records[static_cast<size_t>(b)].team;
            // Team 0 counts as no team, so two different sides on 0 are not allied.
            SetSidesAllied(a, b, a == b || (ta != 0 && ta == tb));
        }
    }
}
