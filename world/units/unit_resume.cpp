/*
 * Walks the registry's object lists side by side to restart orders, clear network stamps, step
 * critters, run the AI and list heroes; it also takes single units off the map. Walks that call
 * into an object fetch sideNext beforehand, since the call may unlink it. ResumeOrdersAfterLoad
 * looks targets up by id, so it must run once the objects they name have been loaded. With no
 * registry the walks do nothing.
 */
#include "world/units/unit_resume.h"

#include "messages/authority/authority.h"
#include "platform/bytes/bytes.h"
#include "world/buildings/building.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/objects/world_object.h"
#include "world/orders/order_execution.h"
#include "world/orders/order_list.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/units/unit.h"
#include "world/units/unit_ai_control.h"

namespace {

template <typename Visit>
void ForEachActiveSideObject(Visit visit) {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    for (int side = 0; side < SideCount; ++side) {
        if (!IsSidePresent(side) || IsSideOut(side)) continue;
        for (WorldObject* o = registry->sideHeads[side]; o != nullptr;) {
            // The visit may take the object off its list.
            WorldObject* next = o->sideNext;
            visit(o);
            o = next;
        }
    }
}

}  // namespace

void ResumeOrdersAfterLoad() {
    ForEachActiveSideObject([](WorldObject* o) {
        if (o->kind != ObjectKindUnitValue) return;
        Unit* unit = static_cast<Unit*>(o);
        // Targets are resolved for dead units and units run elsewhere too, and before
        // RunOrderQueue, so that the restarted order already has its object.
        OrderList_ResolveTargets(unit->orders);
        // Paths are not saved: the current order starts again from where the unit stands.
        if (unit->orders.head != nullptr && !unit->IsDead() && IsUnitRunLocally(unit)) {
            RunOrderQueue(unit);
        }
    });
}

void ResetSyncStamps() {
    ForEachActiveSideObject([](WorldObject* o) {
        if (o->kind == ObjectKindUnitValue) {
            Unit* unit = static_cast<Unit*>(o);
            // A zero syncStamp2 makes ApplyUnitNetState accept the next record whatever its stamp,
            // which matters when a new host's clock is behind the old one's.
            unit->syncStamp = 0;
            unit->syncStamp2 = 0;
            unit->syncStamp3 = 0;
        } else if (o->kind == ObjectKindBuildingValue) {
            ResetBuildingSyncStamps(static_cast<Building*>(o));
        }
    });
}

void RunCritterSteps() {
    ObjectRegistry* registry = GetObjectRegistry();
    if (registry == nullptr) return;
    static const char* const Critters[] = {"ACSH", "ACCO", "ACCA", "ACPE", "ACGO"};
    for (WorldObject* o = registry->sideHeads[NeutralSide]; o != nullptr;) {
        WorldObject* next = o->sideNext;
        if (o->kind == ObjectKindUnitValue && o->sprite != nullptr) {
            for (const char* code : Critters) {
                // The sprite's code decides what is a critter, so a neutral unit without a sprite
                // is passed over, while CritterIdle goes by the unit's own code.
                if (o->sprite->code == tess::bytes::FourCC(code)) {
                    static_cast<Unit*>(o)->CritterIdle();
                    break;
                }
            }
        }
        o = next;
    }
}

void RunPlayerObjectAI(int side) {
    ObjectRegistry* registry = GetObjectRegistry();
    // The side indexes sideHeads, so a number outside the table is turned away here.
    if (registry == nullptr || side < 0 || side >= SideCount) return;
    for (WorldObject* o = registry->sideHeads[side]; o != nullptr;) {
        WorldObject* next = o->sideNext;
        if (!o->inactive) {
            if (o->kind == ObjectKindUnitValue) {
                RunUnitAI(static_cast<Unit*>(o));
            } else if (o->kind == ObjectKindBuildingValue) {
                RunBuildingAI(static_cast<Building*>(o));
            }
        }
        o = next;
    }
}

int CollectPlayerHeroes(PlayerHeroEntry* out, int max) {
    ObjectRegistry* registry = GetObjectRegistry();
    const int side = LocalSide();
    if (registry == nullptr || out == nullptr || side < 0 || side >= SideCount) return 0;
    int count = 0;
    // The walk stops as soon as max entries are filled, so a max of 0 or less writes nothing and
    // returns 0.
    for (WorldObject* o = registry->sideHeads[side]; o != nullptr && count < max; o = o->sideNext) {
        if (o->kind != ObjectKindUnitValue) continue;
        const Unit* unit = static_cast<const Unit*>(o);
        // Hit points are tested as well as death, so a hero that has run out of them but is not
        // yet marked dead is left out.
        if (!unit->IsHero() || unit->IsDead() || unit->GetHitPoints() <= 0) continue;
        out[count].side = static_cast<uint8_t>(side);
        out[count].id = unit->id;
        out[count].zero = 0;
        ++count;
    }
    return count;
}

// Deselecting, the panel notice and the retinue report come first, while the unit is still on the
// map and not yet marked dead. The unit object is not freed here, so the caller's pointer stays
// usable.
void TakeUnitOffMap(Unit* unit, bool recordLoss) {
    if (unit == nullptr) return;
    if (unit->selected) {
        unit->DeselectObject();
        NotifyPanelUnitChanged(unit, 1);
    }
    // No killer is passed, so the loss is reported with -1 for both the killer's type and its
    // owner.
    if (recordLoss) unit->RecordRetinueLoss(nullptr);
    // The class is checked before the cast because only a unit figure has a move target; clearing
    // it leaves the figure no goal to walk to.
    if (unit->sprite != nullptr && unit->sprite->spriteClass == SpriteClassUnit) {
        UnitSprite* figure = static_cast<UnitSprite*>(unit->sprite);
        figure->moveTargetX = figure->moveTargetY = 0;
    }
    unit->TakeOffMap();
    unit->state = ObjectStateDead;
    ClearTerrainMarks(unit, 0);
    // The sprite goes on the active list so that the manager goes on stepping it although its unit
    // is already dead.
    if (SpriteManager* manager = GetSpriteManager();
        manager != nullptr && unit->sprite != nullptr) {
        manager->AddToActiveList(unit->sprite);
    }
}
