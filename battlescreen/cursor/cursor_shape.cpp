// Choosing the pointer shape over the battlefield.

#include "battlescreen/cursor/cursor_shape.h"

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/cursor/cursor_modes.h"
#include "battlescreen/cursor/pointer_objects.h"
#include "battlescreen/panel/control_panel.h"
#include "battlescreen/results/campaign_item_link.h"
#include "battlescreen/results/online_report_links.h"
#include "dialogs/help/object_help.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "map/fog/fog_of_war.h"
#include "map/map_links.h"
#include "map/map_operations.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "records/game_rules.h"
#include "records/tooltip_level.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/buildings/building.h"
#include "world/buildings/work_orders.h"
#include "world/heroes/hero_block.h"
#include "world/selection/selection.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"
#include "world/units/unit_values.h"

namespace {

// Search filters: the owners' living units and buildings, seen or not, without the units under a
// timed mark.
constexpr int32_t FilterFogged = 0x19502;
// Equals the fogged filter plus its lowest bit; the cell's visibility under the pointer picks
// between them.
constexpr int32_t FilterVisible = 0x19503;
// Joined to whichever of the two base filters applies: 0x19502 becomes 0x19D02.
constexpr int32_t FilterSideSeen = 0x800;
constexpr int32_t FilterQuestBuildings = 0x9C02;
constexpr int32_t FilterFoggedTargets = 0x19C02;
constexpr int32_t FilterVisibleTargets = 0x11403;
constexpr int32_t FilterOwnObjects = 0x1103;

// The point and its exploration state travel together, so that each search made through this type
// respects the shroud.
struct Pointer {
    int32_t x = 0, y = 0;
    bool unexplored = false;

    // The hovered object and its help lines follow what the search found (or are cleared).
    static void Hover(WorldObject* object) {
        // Null is passed on as well, which is how the panel loses an object the pointer has left.
        // The two outputs have separate conditions.
        if (GetBattleScreenState().widePanelLayout == 1) SetPanelHoverObject(object);
        if (GetTooltipLevel() >= 2) ShowObjectHelp(object);
    }
    MapSprite* Search(int32_t filter) const {
        // An unexplored cell answers as if it were empty, so the pointer does not give away what
        // stands there.
        return unexplored ? nullptr : FindSpriteUnderPoint(x, y, filter);
    }
    // Search alone has no side effects; this one also updates the hover, with null when nothing
    // was found.
    MapSprite* PointAt(int32_t filter) const {
        MapSprite* found = Search(filter);
        Hover(found != nullptr ? found->owner : nullptr);
        return found;
    }
};

bool IsArmedBuilding(const WorldObject* object) {
    const Building* building = AsBuilding(object);
    if (building == nullptr) return false;
    const BuildingTypeRecord* type = FindBuildingType(building->Code());
    // A building whose type record is missing counts as unarmed.
    return type != nullptr && type->I16(BuildingField::AttackStrength) > 0;
}

int32_t AlliedOrEnemy(const WorldObject* object) {
    return AreSidesAllied(LocalSide(), object->owner) ? CursorActOn : CursorAttack;
}

// A visible unit or building under the pointer with a unit or an armed building at the head.
int32_t VisibleTargetShape(MapSprite* found, WorldObject* head, bool headUnit, bool headArmed) {
    WorldObject* object = found->owner;
    Pointer::Hover(object);
    // With no unit or armed building at the head there is nothing to attack with, so the object
    // can only be acted on.
    if (!headUnit && !headArmed) return CursorActOn;
    const bool several = headUnit && CountSelection() > 1;
    // The class test applies to one selected unit pointing at another unit; groups and buildings
    // go straight to the alliance test.
    if (!several && IsUnitSprite(found) && headUnit) {
        const ArmyTypeRecord* type = FindArmyType(static_cast<Unit*>(head)->Code());
        const uint16_t targetClass = type != nullptr ? type->U16(ArmyField::TargetClass) : 0;
        const bool noBoard = HasTypeFlag(object, 21);
        // Class 0 gives the act-on shape either way. Class 1 gives it for a target with flag 21,
        // class 2 for one without, and class 3 passes both tests on to the alliance check.
        if (targetClass < 2 && noBoard) return CursorActOn;
        if ((targetClass & 1) == 0 && !noBoard) return CursorActOn;
    }
    return AlliedOrEnemy(object);
}

// An own object under the pointer with a unit at the head: may the unit go in or act on it?
int32_t OwnObjectShape(MapSprite* found, Unit* head) {
    WorldObject* object = found->owner;
    if (IsBuildingSprite(found)) {
        const Building* building = AsBuilding(object);
        // Any of the three kinds of room is enough: work, fighting or conversion, each paired with
        // the matching ability of the head.
        if (OffersFreeWorkPlace(building) && GetAbility50(head) > 0) return CursorEnter;
        if (HasFightingRoom(building) && GetGarrisonKind(head) != 0) return CursorEnter;
        if (HasConversionRoom(building) && CanBeConverted(head)) return CursorEnter;
        return CursorActOn;
    }
    if (IsUnitSprite(found)) {
        // Flag 24 on the target opens it to heads that lack flag 21; the next test lets a head
        // with flag 7 enter critters.
        if (HasTypeFlag(object, 24) && !HasTypeFlag(head, 21)) return CursorEnter;
        if (HasTypeFlag(head, 7) && IsCritterType(object)) return CursorEnter;
    }
    return CursorActOn;
}

}  // namespace

// The checks run from the strongest claim to the weakest: panel strip, cursor mode, drag, quest
// building, foreign selection, targets, own objects, bare ground. The first that applies returns,
// and the hover is updated along the way, so reordering changes the panel as well as the shape.
int32_t GetBattleCursorShape(int32_t x, int32_t y, uint32_t flags) {
    (void)flags;
    const BattleScreenState& s = GetBattleScreenState();
    const MapView* view = GetMapView();
    // A missing view also ends here, which lets the rest use it without further tests.
    if (y >= s.panelStripTop || view == nullptr) return CursorPanelStrip;
    int cx = 0, cy = 0;
    ScreenToCell(view, x, y, cx, cy);
    Pointer p;
    p.x = x;
    p.y = y;
    // With the shroud switched off, no cell counts as unexplored, whatever the map has recorded.
    p.unexplored = IsShroudOn() && !IsCellExplored(cx, cy);
    const bool fogged = IsFogOfWarOn() && !IsCellVisible(cx, cy);
    const int32_t base = (fogged ? FilterFogged : FilterVisible) | FilterSideSeen;

    switch (s.cursorMode) {
        case CursorModeNone:
            break;
        case CursorModeMove:
            p.PointAt(base);
            // A move is aimed at the ground, so the hover is cleared whatever the search found.
            Pointer::Hover(nullptr);
            return CursorMove;
        case CursorModeAttack:
            p.PointAt(base);
            return CursorAttack;
        case CursorModeRallyPoint:
            p.PointAt(base);
            return CursorActOn;
        case CursorModeWaypoints:
            p.PointAt(base);
            return CursorWaypoint;
        case CursorModeScriptTarget:
        case CursorModeWaitingTarget:
            p.PointAt(base);
            return CursorPickTarget;
        default:
            // The placement modes land here: the hover still follows the pointer, but the shape
            // stays plain.
            p.PointAt(base);
            return CursorPlain;
    }

    // The free pointer.
    if (s.dragArmed && (s.dragStartX != s.dragEndX || s.dragStartY != s.dragEndY)) {
        // An armed drag counts only once its end differs from its start; a press without movement
        // still shows the normal shape.
        return CursorPlain;
    }
    WorldObject* head = GetSelectionHead();
    // Applies only while the local hero heads the selection; a building whose quest flag is 0
    // falls through to the ordinary tests.
    if (head != nullptr && IsQuestSettingOn() && head == GetSideHeroObject(LocalSide())) {
        MapSprite* found = p.Search(FilterQuestBuildings);
        const Building* building = found != nullptr ? AsBuilding(found->owner) : nullptr;
        if (building != nullptr && building->questFlag != 0) {
            Pointer::Hover(found->owner);
            return CursorQuestVisit;
        }
    }
    // A foreign object can be selected but not ordered, so nothing beyond the plain shape is
    // offered.
    if (head != nullptr && !IsOwnObject(head)) {
        p.PointAt(base);
        return CursorPlain;
    }
    Unit* headUnit = AsUnitObject(head);
    const bool headArmed = IsArmedBuilding(head);
    if (!p.unexplored) {
        if (fogged) {
            MapSprite* found = p.Search(FilterFoggedTargets);
            // If the head can neither fight nor is armed, a fogged hit is ignored and the search
            // for own objects follows.
            if (found != nullptr && (headUnit != nullptr || headArmed)) {
                Pointer::Hover(found->owner);
                return AlliedOrEnemy(found->owner);
            }
        } else if (MapSprite* found = p.Search(FilterVisibleTargets)) {
            // A visible hit is final, even with nothing selected.
            return VisibleTargetShape(found, head, headUnit != nullptr, headArmed);
        }
    }
    // Calls the search directly, so own objects are found even where the unexplored flag would
    // block the others.
    MapSprite* own = FindSpriteUnderPoint(x, y, FilterOwnObjects);
    if (own == nullptr) {
        Pointer::Hover(nullptr);
        // Bare ground is a move for a unit; otherwise the wider base search below may still find
        // something to hover, without changing the plain shape.
        if (headUnit != nullptr) return CursorMove;
        p.PointAt(base);
        return CursorPlain;
    }
    Pointer::Hover(own->owner);
    return headUnit != nullptr ? OwnObjectShape(own, headUnit) : CursorActOn;
}
