/*
 * Carries out a filled command record through one switch on its kind; related kinds sit next to
 * each other and differ mainly in the queue value passed on to the order routines. Small helpers
 * share the recurring steps: walking the selection, the leader's acknowledgement, clearing the
 * placement ghost and flashing a target. Besides the record, several cases read what earlier input
 * left in BattleScreenState, such as the placement code, the wall chain and the queued waypoints,
 * so that state must be filled before the command that uses it. Missing objects or targets end a
 * command silently.
 */
#include "battlescreen/commands/battle_command.h"

#include <array>

#include "ai/scripts/unit_ai_scripts.h"
#include "battlescreen/battle_screen_state.h"
#include "battlescreen/buttons/building_actions.h"
#include "battlescreen/buttons/unit_actions.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "battlescreen/screen/battle_screen.h"
#include "dialogs/battle/popup_dialog.h"
#include "frame/clock/game_clock.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/spells/spell_casting.h"
#include "map/cursor/placement_ghost.h"
#include "map/map_operations.h"
#include "map/view/map_view.h"
#include "records/game_rules.h"
#include "records/loading_progress.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/events/event_state.h"
#include "soundevents/events/object_sounds.h"
#include "world/buildings/building.h"
#include "world/buildings/work_orders.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"
#include "world/objects/world_object.h"
#include "world/orders/orders.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"
#include "world/units/experience.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

// Unit flag 21: the unit never follows a target until it is gone.
inline constexpr uint32_t UnitFlagNoPursuit = 1u << 21;
// The one popup kind that kind 48 may close and replace; with another popup open it opens nothing.
inline constexpr uint8_t BuildingDialogKind = 1;
// Passed to the command-button handler once the building dialog is installed.
inline constexpr int32_t BuildingDialogIcon = 7;
// The mark a script target's figure shows, and for how long.
inline constexpr int16_t TargetFlashKind = 2;
// Added to the game clock to give an absolute end time: a flash begun at 10000 ends at 10250.
inline constexpr uint32_t TargetFlashMilliseconds = 250;

BattleScreenState& CommandScreen() {
    return GetBattleScreenState();
}

// Null and buildings both give null here, so the cast runs only on objects that report the unit
// kind, and callers need a single test.
Unit* CommandAsUnit(WorldObject* object) {
    return object != nullptr && object->GetKind() == ObjectKindUnitValue
               ? static_cast<Unit*>(object)
               : nullptr;
}

// The sound belongs to the figure, so a missing object or one without a sprite stays silent;
// callers may pass an empty selection's leader.
void Acknowledge(WorldObject* object) {
    if (object != nullptr && object->sprite != nullptr) PlayUnitAcknowledge(object->sprite, 1, 5);
}

// The object a script target was given shows it: its figure flashes for a quarter second (the
// sprite's step ends the flash).
void FlashTarget(WorldObject* object) {
    MapSprite* sprite = object != nullptr ? object->sprite : nullptr;
    if (sprite == nullptr) return;
    sprite->orderFlashKind = TargetFlashKind;
    sprite->orderFlashEnd = GetGameClock() + TargetFlashMilliseconds;
    sprite->InvalidateSprite();
}

// One answer for the whole selection, however many units received the order.
void LeaderAcknowledgement() {
    Acknowledge(GetSelectionLeader());
}

// Sets a flag in the shared screen state and leaves the cursor mode itself alone. In the garrison
// group kinds 37 and 38 set it, while 36 does not.
void KeepMode() {
    CommandScreen().keepCursorModeOnce = 1;
}

// A zero in the second argument switches the ghost off, and the full redraw wipes its last image
// from the view.
void GhostOff() {
    if (MapView* view = GetMapView()) {
        SetPlacementGhost(view, 0, 0, 0, 0, 0);
        view->fullRedraw = 1;
    }
}

// Used where a further placement may follow: the view is redrawn but the ghost stays.
void FullRedraw() {
    if (MapView* view = GetMapView()) view->fullRedraw = 1;
}

// Kinds 23, 24 and 35 call this before giving their order with queue value 1. Units whose action
// percent is 0 have nothing running and are passed over.
void CancelTimedActions() {
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = GetSelectedFrom(1, o)) {
        if (Unit* unit = CommandAsUnit(o); unit != nullptr && GetActionPercent(unit) != 0)
            CancelTimedAction(unit);
    }
}

// The next object is looked up from the current one after f has run, so f must leave the unit
// valid and in the selection. Buildings are skipped.
template <typename F>
void ForEachSelectedUnit(F f) {
    for (WorldObject* o = GetSelectionHead(); o != nullptr; o = GetSelectedFrom(1, o)) {
        if (Unit* unit = CommandAsUnit(o)) f(unit);
    }
}

// Move(x, y, pace, queue, flag) with the leader's acknowledgement, a flash and keep mode.
void Move(const BattleCommand& c, bool pace, int queue, bool plain, bool flash, bool keep) {
    OrderSelectionMove(c.x, c.y, pace, nullptr, queue, plain);
    LeaderAcknowledgement();
    if (flash) FlashWaypointMarkers();
    // Kinds 55, 56, 58 and 59 pass keep as true; the other moves leave the mark untouched.
    if (keep) KeepMode();
}

// Kind 13: the queued waypoints, then the released cell (unless x is negative), then the anchor.
void PatrolRelease(const BattleCommand& c) {
    BattleScreenState& s = CommandScreen();
    // Two slots beyond the table's capacity leave room for the released cell and the anchor even
    // when the table is full.
    std::array<uint32_t, WaypointCapacity + 2> list{};
    int count = 0;
    // Clamped at both ends, so a count out of range can neither read past the table nor overrun
    // the list.
    const int queued = s.waypointCount < 0                  ? 0
                       : s.waypointCount > WaypointCapacity ? WaypointCapacity
                                                            : s.waypointCount;
    for (int i = 0; i < queued; ++i) list[count++] = s.waypointTable[i];
    // The cast to 16 bits before widening keeps a negative x from filling the y half with ones.
    // Cell (5, 3) becomes 3 * 65536 + 5 = 196613.
    const uint32_t anchor = static_cast<uint16_t>(s.waypointAnchorX) |
                            (static_cast<uint32_t>(static_cast<uint16_t>(s.waypointAnchorY)) << 16);
    if (c.x >= 0) {
        list[count++] =
            static_cast<uint16_t>(c.x) | (static_cast<uint32_t>(static_cast<uint16_t>(c.y)) << 16);
    }
    // The anchor closes the route: waypoints A and B with release C give A, B, C, anchor, a count
    // of 4.
    list[count++] = anchor;
    // Releasing on the anchor with nothing queued gives two equal entries, a route without length,
    // so no patrol is ordered.
    if (count == 2 && list[0] == list[1]) return;
    if (c.object != nullptr) {
        // Several selected objects go through the selection's routine; a single one is ordered
        // directly, and only if it is a unit.
        if (CountSelection() > 1) {
            OrderSelectionPatrol(list.data(), count);
        } else if (Unit* unit = CommandAsUnit(c.object)) {
            OrderPatrol(unit, list.data(), count);
        }
    }
    LeaderAcknowledgement();
    // Cleared even when no object was given, so the next patrol starts with an empty queue.
    s.waypointCount = 0;
}

}  // namespace

// Several cases compute an argument from the kind number, so renumbering a group also changes the
// value its orders receive. The record is only read; the effects land in the selection, the units
// and the shared screen state.
void ExecuteBattleCommand(BattleCommand& c) {
    BattleScreenState& s = CommandScreen();
    switch (c.kind) {
        case 1:
            if (c.object) c.object->SelectObject(1);
            break;
        case 2:
        case 49:
        case 50:
            // Kind 2 passes 0, 49 passes 1 and 50 passes 2.
            SelectInRectangle(c.x, c.y, c.x2, c.y2, c.kind == 2 ? 0 : c.kind - 48);
            break;
        case 3:
        case 22:
        case 23:
            if (c.object == nullptr || GetSelectionLeader() == nullptr) break;
            LeaderAcknowledgement();
            // Has to come before the order below, while the actions still running are the old
            // ones.
            if (c.kind == 23) CancelTimedActions();
            // Kind 3 replaces the present orders, 22 passes queue value 2 and 23 passes 1.
            OrderSelectionTarget(c.object, nullptr, true, 0, 0,
                                 c.kind == 3 ? QueueReplace : (c.kind == 22 ? 2 : 1));
            break;
        case 4:
            // Kinds 4, 21 and 24 move with pace set, 33 to 35 repeat them without it; 26 and 55 to
            // 59 are the same pairs with the last order flag false.
            Move(c, true, 0, true, true, false);
            break;
        case 21:
            Move(c, true, 2, true, false, false);
            break;
        case 24:
            CancelTimedActions();
            Move(c, true, 1, true, false, false);
            break;
        case 33:
            Move(c, false, 0, true, true, false);
            break;
        case 34:
            Move(c, false, 2, true, false, false);
            break;
        case 35:
            CancelTimedActions();
            Move(c, false, 1, true, false, false);
            break;
        case 26:
            Move(c, true, 0, false, true, false);
            break;
        case 55:
        case 56:
            // 55 maps to queue value 2 and 56 to 1, as 21 and 24 do.
            Move(c, true, c.kind == 55 ? 2 : 1, false, true, true);
            break;
        case 57:
            Move(c, false, 0, false, true, false);
            break;
        case 58:
        case 59:
            Move(c, false, c.kind == 58 ? 2 : 1, false, true, true);
            break;
        case 5:
            ClearSelection();
            break;
        case 12:
            // The kind is tested before the cast, so a unit in the record is ignored instead of
            // being treated as a building.
            if (c.object && c.object->GetKind() == ObjectKindBuildingValue) {
                static_cast<Building*>(c.object)->SetRallyPoint(c.x, c.y);
                FlashWaypointMarkers();
            }
            break;
        case 13:
            PatrolRelease(c);
            break;
        case 14:
            // The callers bound the count; the table never takes more than it holds.
            if (s.waypointCount >= 0 && s.waypointCount < WaypointCapacity) {
                // PatrolRelease copies these entries unchanged into its route, so both places must
                // use the same packing.
                s.waypointTable[s.waypointCount++] =
                    static_cast<uint16_t>(c.x) |
                    (static_cast<uint32_t>(static_cast<uint16_t>(c.y)) << 16);
            }
            break;
        case 15:
            // The type code is not in the record; it must already be in the screen state when this
            // runs.
            SelectLocalUnitsOfType(c.x, c.y, c.x2, c.y2, s.doubleClickTypeCode);
            break;
        case 16:
        case 27:
        case 28:
            // Kind 16 finishes the placement and removes the ghost; 27 and 28 queue a building and
            // keep the ghost for the next one.
            if (c.kind == 16) {
                GhostOff();
            } else {
                FullRedraw();
            }
            if (Unit* unit = CommandAsUnit(c.object)) {
                // What to build comes from the screen state, where to build from the record. 16
                // replaces the orders, 28 appends and 27 goes in front.
                OrderBuild(
                    unit, s.placementCode, c.x, c.y,
                    c.kind == 16 ? PlaceReplace : (c.kind == 28 ? PlaceAppend : PlaceInFront));
                Acknowledge(unit);
            }
            if (c.kind != 16) {
                s.placementResetPending = 1;
                KeepMode();
            }
            break;
        case 19:
            if (c.object) c.object->ToggleSelection(1);
            break;
        case 20:
        case 51:
        case 52:
            AddToSelectionInRectangle(c.x, c.y, c.x2, c.y2, c.kind == 20 ? 0 : c.kind - 50);
            break;
        case 29:
        case 30:
        case 31:
            if (Unit* unit = CommandAsUnit(c.object); unit != nullptr && c.target != nullptr) {
                // The target is passed by id, and the last argument runs from 0 for kind 29 to 2
                // for kind 31.
                OrderEnterToWork(unit, c.target->id, c.x, c.y, c.kind - 29);
                Acknowledge(unit);
            }
            if (c.kind != 29) KeepMode();
            break;
        case 36:
        case 37:
        case 38:
            if (c.target == nullptr) break;
            ForEachSelectedUnit([&](Unit* unit) {
                // Heroes and units without this ability keep their present orders while the rest
                // of the selection goes in.
                if (GetAbility50(unit) != 0 && !unit->IsHero())
                    OrderGarrison(unit, c.target->id, c.x, c.y, c.kind - 36);
            });
            LeaderAcknowledgement();
            if (c.kind != 36) KeepMode();
            break;
        case 42:
        case 43:
            if (c.target == nullptr) break;
            ForEachSelectedUnit([&](Unit* unit) {
                // Units that cannot be converted are left out; the last argument is 0 for kind 42
                // and 1 for 43.
                if (CanBeConverted(unit))
                    MoveNextToTarget(unit, c.target->id, c.x, c.y, c.kind - 42);
            });
            LeaderAcknowledgement();
            if (c.kind == 43) KeepMode();
            break;
        case 45:
            GhostOff();
            if (Unit* unit = CommandAsUnit(c.object)) {
                // Capped at the chain's capacity; a count of zero or less simply gives no orders.
                const int pieces = s.wallChainBuildCount > WallChainCapacity
                                       ? WallChainCapacity
                                       : s.wallChainBuildCount;
                for (int i = 0; i < pieces; ++i) {
                    const WallPiece& p = s.wallChain[i];
                    // The first piece replaces the unit's orders and the rest line up behind it:
                    // three pieces give replace, append, append. Replacing each time would leave
                    // only the last.
                    OrderBuild(unit, p.code, p.x, p.y, i == 0 ? PlaceReplace : PlaceAppend);
                }
                Acknowledge(unit);
            }
            break;
        case 17:
            GhostOff();
            if (Unit* unit = CommandAsUnit(c.object); unit != nullptr && unit->IsHero()) {
                // Only the cell is filled in here; the rest of the pending cast must have been set
                // up before the click.
                PendingSpellCast& cast = GetPendingSpellCast();
                cast.x = static_cast<uint16_t>(c.x);
                cast.y = static_cast<uint16_t>(c.y);
                SendPendingSpellCast();
            }
            break;
        case 18:
        case 53:
        case 54: {
            WorldObject* leader = GetSelectionLeader();
            // The leader must be the local side's own hero; c.object is the target of the visit,
            // not the hero.
            if (!IsQuestSettingOn() || c.object == nullptr || leader == nullptr ||
                leader != GetSideHeroUnit(LocalSide()))
                break;
            LeaderAcknowledgement();
            // Kind 18 passes 0, 53 passes 1 and 54 passes 2.
            HeroOrderOnTarget(static_cast<Unit*>(leader), c.object, c.kind == 18 ? 0 : c.kind - 52);
            break;
        }
        case 32:
            if (c.object == nullptr) break;
            ForEachSelectedUnit([&](Unit* unit) { unit->SetAIScriptTarget(c.object->id); });
            LeaderAcknowledgement();
            FlashTarget(c.object);
            break;
        case 39:
        case 40: {
            Unit* head = CommandAsUnit(GetSelectionHead());
            if (head == nullptr || c.target == nullptr) break;
            int cellX = -1, cellY = -1;
            // The free cell is searched once, for the head of the selection, and then handed to
            // every unit ordered below.
            FindFreeCellNextTo(c.target, head->owner, head->id, cellX, cellY);
            ForEachSelectedUnit([&](Unit* unit) {
                // Units with the no-pursuit flag stay out of the order, though the leader still
                // acknowledges it.
                if ((unit->flags & UnitFlagNoPursuit) == 0)
                    OrderTargetUntilGone(unit, c.target->owner, c.target->id, cellX, cellY,
                                         c.kind - 39);
            });
            LeaderAcknowledgement();
            break;
        }
        case 48: {
            if (c.object == nullptr) break;
            c.object->SelectObject(1);
            MapView* view = GetMapView();
            PopupDialog* popup = view ? GetMapCursorObject(view) : nullptr;
            // A popup of another kind stays open and ends the command; the object has been
            // selected by then.
            if (popup != nullptr && popup->kind != BuildingDialogKind) break;
            if (popup != nullptr) ClearMapCursorObject(view);
            OpenBuildingProducts();
            // The button is pressed only if the dialog really was installed, since opening it may
            // have had no result.
            if (FindInstalledDialog(BuildingDialogKind) != nullptr)
                EventsOnCommandButton(static_cast<uint32_t>(BuildingDialogIcon));
            break;
        }
        case 60:
        case 61:
            // Kind 60 first makes the clicked object the selection; 61 opens the menu for the
            // selection as it stands.
            if (c.kind == 60 && c.object) c.object->SelectObject(1);
            OpenUnitScriptMenu();
            break;
        case 62: {
            WorldObject* head = GetSelectionHead();
            if (c.object == nullptr || head == nullptr) break;
            // The head decides who gets the target: units take it through the waiting-units call,
            // a building stores the id for its rally point.
            if (head->GetKind() == ObjectKindUnitValue) {
                SetWaitingUnitsTarget(c.object->id);
                LeaderAcknowledgement();
            } else if (Building* building = AsBuilding(head)) {
                building->rallyScriptTarget = static_cast<int32_t>(c.object->id);
            }
            FlashTarget(c.object);
            break;
        }
        default:
            // 6-11, 25, 41, 44, 46, 47 have no action; values outside 1..62 do nothing.
            break;
    }
}
