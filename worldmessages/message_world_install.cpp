// What the message layer reads and asks of the world, served by the world's operations: the
// registry's ids and owners, the feature types, the sides' records and statistic counters, what
// presence makes the world do when players leave or the host changes, and the world's part of a
// network game's tear-down. Called once at start-up (InstallRoomInterfaces).
#include <cstdint>

#include "messages/authority/world_queries.h"
#include "messages/dispatch/start_sync_services.h"
#include "messages/presence/presence_services.h"
#include "messages/side_records_access.h"
#include "world/combat/unit_combat.h"
#include "world/conversion/conversion.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/objects/world_release.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit_resume.h"

// FindObjectId bounds ids by ObjectIdCount and SideHasObjects reads the registry's own arrays, so
// the build stops if the message layer's id count or ids per side differ from the registry's.
static_assert(NetObjectIdCount == ObjectIdCount && NetIdsPerSide == IdsPerSide,
              "the message layer checks ids against the registry's sizes");

namespace {

// False means that there is no registry or that the id is out of range, and entry is then left
// untouched. An id in range gives true even when it is free, so callers must read inUse and
// hasObject as well.
bool FindObjectId(int64_t id, NetObjectIdEntry& entry) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || id < 0 || id >= ObjectIdCount) return false;
    const RegistryEntry& registered = registry->entries[id];
    entry.inUse = registered.inUse != 0;
    entry.hasObject = registered.object != nullptr;
    // An id can be in use before its object exists; it then reports owner -1, which is no side.
    entry.owner = registered.object != nullptr ? registered.object->owner : -1;
    return true;
}

void SetSideAILevel(int side, uint16_t level) {
    if (SideRecord* record = GetSideRecord(side)) record->aiLevel = level;
}

// The range test must come before the list head is read, since side is used as an index. An
// unknown side counts as having no objects.
bool SideHasObjects(int side) {
    ObjectRegistry* registry = GetObjectRegistry();
    return registry != nullptr && side >= 0 && side < SideCount &&
           registry->sideHeads[side] != nullptr;
}

// The registry is looked up at each call, so this does nothing while none exists.
void RecountNextIds() {
    if (ObjectRegistry* registry = GetObjectRegistry()) registry->RecountNextIds();
}

}  // namespace

void InstallMessageWorldAccess() {
    NetWorldQueries& world = GetNetWorldQueries();
    world.findObjectId = FindObjectId;
    // The object is read without a null test, so the caller must pass an existing one.
    world.ownerOfObject = [](const WorldObject* object) { return static_cast<int>(object->owner); };
    world.sendObjectDeath = SendObjectDeath;
    // The size is read at each call, so types loaded after start-up are counted too.
    world.featureTypeCount = [] { return GetTypeTablesState().features.types.size(); };
    world.areSidesAllied = AreSidesAllied;

    NetSideRecords& sides = GetNetSideRecords();
    sides.isValidSide = IsValidSide;
    sides.isSidePresent = IsSidePresent;
    sides.isSideComputerControlled = IsSideComputerControlled;
    sides.setSideComputerControlled = SetSideComputerControlled;
    sides.setSideAILevel = SetSideAILevel;
    sides.isSideOut = IsSideOut;
    sides.sideColour = GetSideColour;
    sides.addResources = AddPlayerResources;
    sides.spendResources = SpendPlayerResources;
    sides.resourceStock = GetSideResourceStock;
    sides.statCounter = GetPlayerStatCounter;
    sides.setStatCounter = SetPlayerStatCounter;

    NetPresenceWorld& presence = GetNetPresenceWorld();
    presence.releaseSideObjects = SendPlayerUnitsCommand;
    presence.sideHasObjects = SideHasObjects;
    presence.resetSyncStamps = ResetSyncStamps;
    presence.recountNextIds = RecountNextIds;

    NetGameTearDown& tearDown = GetNetGameTearDown();
    // These two are only stored here; nothing is discarded until the message layer calls them.
    tearDown.discardObjectRegistry = DiscardObjectRegistry;
    tearDown.discardSpriteManager = DiscardSpriteManager;
}
