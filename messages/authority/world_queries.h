// What the authority and the payload checks read of the battle world: the registry's entry of an
// object id, an object's owner and the number of feature types; and what they make the world do:
// repeat an id's death to every machine.
//
// The world's message handlers install the entries at start-up (InstallRoomInterfaces). An entry
// left empty answers as if no battle world existed: no registry, no owner, no feature types.
#pragma once

#include <cstddef>
#include <cstdint>

class WorldObject;

// The registry's ids: 0 .. NetObjectIdCount - 1, side p owning the block that starts at
// p * NetIdsPerSide. Ids are checked against these on receipt (the world's registry has the same
// sizes; its installer checks that they agree).
inline constexpr int NetObjectIdCount = 14000;
inline constexpr int NetIdsPerSide = 2000;

// One id's entry as the registry holds it.
struct NetObjectIdEntry {
    // The id was registered here...
    bool inUse = false;
    // ...and its object is alive (not dead, not yet released).
    bool hasObject = false;
    // The object's owner while it has one, else -1.
    int owner = -1;
};

struct NetWorldQueries {
    // Fills the entry of an id in 0 .. NetObjectIdCount - 1; false when there is no registry.
    bool (*findObjectId)(int64_t id, NetObjectIdEntry& entry) = nullptr;
    int (*ownerOfObject)(const WorldObject* object) = nullptr;
    // Posts the host's word that an id is dead (322) to every machine.
    void (*sendObjectDeath)(int32_t id, int32_t killerId) = nullptr;
    size_t (*featureTypeCount)() = nullptr;
    // Whether two sides are allies (a side is its own ally).
    bool (*areSidesAllied)(int sideA, int sideB) = nullptr;
};
NetWorldQueries& GetNetWorldQueries();
