// A hash of where every unit of the battle stands and of what it is told to do: its cell, its
// state, each queued order and the path its order's planner holds. The computer players' benches
// print it after their last tick, so that a change meant only to make thinking faster can show
// that every unit ended exactly where it would have before.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "terrain/paths/path_planner.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_list.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"

namespace worldpaths {

class Fnv {
public:
    void Add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (v >> (8 * i)) & 0xFF;
            hash_ *= 1099511628211ULL;
        }
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 1469598103934665603ULL;
};

inline void AddPlanner(Fnv& h, const PathPlanner& p) {
    h.Add(static_cast<uint64_t>(static_cast<uint16_t>(p.goal.x)) << 16 |
          static_cast<uint16_t>(p.goal.y));
    h.Add(p.length);
    h.Add(p.nextIndex);
    h.Add(p.waypointCount);
    h.Add(p.waypointIndex);
    h.Add(p.state);
    for (const PackedCell c : p.path) {
        h.Add(static_cast<uint64_t>(static_cast<uint16_t>(c.x)) << 16 | static_cast<uint16_t>(c.y));
    }
    for (const SectorWaypoint& w : p.waypoints) h.Add(w.regionIndex | w.blockNumber << 8);
}

// Units by id; a unit's cell, state and orders with their planners.
inline uint64_t HashUnitPaths(int& units) {
    Fnv h;
    units = 0;
    const ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return h.Value();
    for (int id = 0; id < ObjectIdCount; ++id) {
        const RegistryEntry& e = registry->entries[id];
        if (!e.inUse || e.object == nullptr || e.object->GetKind() != ObjectKindUnitValue) {
            continue;
        }
        const Unit* unit = static_cast<const Unit*>(e.object);
        ++units;
        h.Add(static_cast<uint64_t>(id));
        if (unit->sprite != nullptr) {
            h.Add(static_cast<uint64_t>(static_cast<uint16_t>(unit->sprite->cellX)) << 16 |
                  static_cast<uint16_t>(unit->sprite->cellY));
        }
        h.Add(unit->state);
        for (const OrderNode* n = unit->orders.head; n != nullptr; n = n->next) {
            h.Add(static_cast<uint64_t>(static_cast<uint16_t>(n->type)) << 32 |
                  static_cast<uint64_t>(n->x) << 16 | n->y);
            h.Add(n->targetId);
            if (n->planner != nullptr) AddPlanner(h, *n->planner);
        }
    }
    return h.Value();
}

inline void PrintUnitPathsHash(const std::string& what) {
    int units = 0;
    const uint64_t hash = HashUnitPaths(units);
    std::printf("%s: paths and orders of %d units, hash %016llx\n", what.c_str(), units,
                static_cast<unsigned long long>(hash));
}

}  // namespace worldpaths
