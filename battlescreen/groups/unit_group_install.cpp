/*
 * Plugs the group search into the world's unit group source, answering -1 for the no-object id
 * without searching.
 */
#include "battlescreen/groups/unit_group_install.h"

#include "battlescreen/groups/unit_groups.h"
#include "world/objects/world_object.h"
#include "world/sprites/unit_group_source.h"

namespace {

int GroupOf(uint32_t id) {
    return id == NoObjectId ? -1 : FindGroupOfUnit(static_cast<int32_t>(id));
}

}  // namespace

void InstallUnitGroupSource() {
    GetUnitGroupSource().groupOf = &GroupOf;
}
