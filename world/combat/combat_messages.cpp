/*
 * Applies the host's damage and death messages to the objects on this machine. InstallCombat ties
 * the two handlers to their codes and has to run before such messages arrive. Each handler reads
 * its whole payload before it touches the world, then finds the objects by id. For damage, the
 * host goes straight to the damage routines, while other machines copy the hit points from the
 * message first and then run the same routines.
 */
#include <cstdint>

#include "messages/authority/authority.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "world/combat/combat_install.h"
#include "world/combat/unit_combat.h"
#include "world/objects/object_registry.h"
#include "world/units/unit.h"

namespace {

// An id of -1, or any other out of range, gives null, which for an attacker or killer means that
// there is no source.
WorldObject* Registered(int64_t id) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr || id < 0 || id >= ObjectIdCount) return nullptr;
    return registry->GetObjectById(id, -1);
}

void Kill(WorldObject* object, WorldObject* killer) {
    const int killerSide = killer != nullptr ? killer->owner : -1;
    if (object->kind == ObjectKindUnitValue) {
        UnitDie(static_cast<Unit*>(object), killer, killerSide);
    } else if (object->kind == ObjectKindBuildingValue) {
        BuildingDestroyed(static_cast<Building*>(object), killer, 0, killerSide);
    }
}

// The host's word on a hit: it has already set the hit points here; other machines take them
// from the message when it is not older than the last they applied.
void HandleCombatDamage(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    tess::bytes::ByteReader r(payload, size, "game message 312");
    const int16_t targetId = static_cast<int16_t>(r.U16("target id"));
    // The order of the reads is the layout of the message; the two sides are read only to step
    // past them.
    r.U8("target side");
    r.U8("attacker side");
    const int16_t attackerId = static_cast<int16_t>(r.U16("attacker id"));
    const int16_t hitPoints = static_cast<int16_t>(r.U16("hit points"));
    const int16_t damage = static_cast<int16_t>(r.U16("damage"));
    const uint32_t stamp = r.U32("stamp");
    const uint8_t noDamage = r.U8("no-damage flag");
    if (!r.Ok()) return;
    WorldObject* target = Registered(targetId);
    if (target == nullptr || target->IsDead()) return;
    // An attacker that is gone by now (a missile still flying when it fell) leaves the hit a
    // hit without a source; dropping it would leave a unit at 0 hit points that never dies.
    WorldObject* attacker = Registered(attackerId);
    if (IsNetHost()) {
        if (target->kind == ObjectKindUnitValue) {
            Unit* unit = static_cast<Unit*>(target);
            unit->SetUnitSyncStamp(stamp);
            ReceiveDamage(unit, attacker, damage);
        } else if (target->kind == ObjectKindBuildingValue) {
            ApplyBuildingDamage(static_cast<Building*>(target), attacker, noDamage ? 0 : damage);
        }
        return;
    }
    if (target->kind == ObjectKindUnitValue) {
        // Stamps are compared by signed difference, which stays right when they wrap: 5 after
        // 0xFFFFFFF0 is 21 later, not earlier. A syncStamp of 0 switches the test off.
        Unit* unit = static_cast<Unit*>(target);
        // Hits of the same moment carry the same stamp and each counts.
        if (unit->syncStamp != 0 && static_cast<int32_t>(stamp - unit->syncStamp) < 0) return;
        unit->record.SetI16(unit_record::HitPoints, hitPoints);
        unit->SetUnitSyncStamp(stamp);
        ReceiveDamage(unit, attacker, damage);
    } else if (target->kind == ObjectKindBuildingValue) {
        Building* building = static_cast<Building*>(target);
        // Read before the message's hit points overwrite the old ones: a building already at 0 is
        // passed damage 0, so a late hit adds nothing.
        const bool hadHitPoints = building->GetHitPoints() > 0;
        building->SetHitPoints(hitPoints);
        ApplyBuildingDamage(building, attacker, hadHitPoints ? damage : 0);
    }
}

void HandleObjectDeath(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    tess::bytes::ByteReader r(payload, size, "game message 322");
    const int32_t id = static_cast<int32_t>(r.U32("id"));
    const int32_t time = static_cast<int32_t>(r.U32("time of death"));
    const int16_t killerId = static_cast<int16_t>(r.U16("killer id"));
    ObjectRegistry* registry = GetObjectRegistry();
    if (!r.Ok() || registry == nullptr || id < 0 || id >= ObjectIdCount) return;
    WorldObject* killer = Registered(killerId);
    if (WorldObject* object = registry->GetObjectById(id, -1)) {
        if (object->kind != ObjectKindUnitValue && object->kind != ObjectKindBuildingValue) return;
        Kill(object, killer);
        registry->MarkObjectDead(id, time);
        return;
    }
    // An id already recorded as dead ends here, so a repeated message does not kill twice. What
    // remains is an object that the id lookup misses but a side's list still holds.
    if (registry->GetDeadObjectValue(id) != -1) return;
    for (int side = 0; side < SideCount; ++side) {
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
            if (o->id != static_cast<uint32_t>(id)) continue;
            if (o->kind != ObjectKindUnitValue && o->kind != ObjectKindBuildingValue) return;
            // The death may change the side's list, so the walk returns afterwards rather than
            // follow sideNext.
            Kill(o, killer);
            registry->MarkObjectDead(id, time);
            return;
        }
    }
}

}  // namespace

void InstallCombat() {
    SetNetCodeHandler(NetCodeCombatDamage, HandleCombatDamage);
    SetNetCodeHandler(NetCodeObjectDeath, HandleObjectDeath);
    SetNetCodeAuthority(NetCodeCombatDamage, NetAuthority::HostOnly);
    SetNetCodeAuthority(NetCodeObjectDeath, NetAuthority::HostOnly);
}
