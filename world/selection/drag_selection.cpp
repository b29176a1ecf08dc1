// Selection by dragging a rectangle over the map, adding to the selection by rectangle and
// selecting the local player's units of one type. Rectangles are in map pixels; the sprite
// manager's searches take view pixels.

#include <algorithm>
#include <cstdlib>

#include "interface/campaign_map_links.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/objects/world_object.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/sprites/sprite_sounds.h"
#include "world/units/unit.h"

namespace {

// Grid places an object takes in the selection. A unit whose record says 0 still takes one, so
// that it counts towards the limit.
int Places(const WorldObject* o) {
    if (o->kind != ObjectKindUnitValue) return 1;
    return std::max<int>(static_cast<const Unit*>(o)->record.U8(unit_record::Size), 1);
}

// Movement kind 1 is the flying one. Objects that are not units count as ground.
bool Flying(const WorldObject* o) {
    return o->kind == ObjectKindUnitValue && GetUnitMovementKind(o) == 1;
}

// Filter 1 keeps what walks on the ground, filter 2 what flies, any other value everything.
bool PassesFilter(const WorldObject* o, int filter) {
    if (filter == 1) return !Flying(o);
    if (filter == 2) return Flying(o);
    return true;
}

// Subtracting this origin turns map pixels into the view pixels the sprite searches expect.
// Without terrain it is 0, 0.
void ViewOrigin(int& x, int& y) {
    x = y = 0;
    if (const TerrainView* v = GetTerrainView()) {
        x = GetViewOriginX(v, 2);
        y = GetViewOriginY(v, 2);
    }
}

void SetSelectionPages(int value) {
    SetControlPanelValue(3, value);
    SetControlPanelValue(0, value);
}

// Only the leader's sprite gets the sound event, so a group answers once and not with one voice
// per member.
void AcknowledgeLeader() {
    WorldObject* leader = GetSelectionLeader();
    if (leader != nullptr && leader->sprite != nullptr) MarkSpriteSoundEvent(leader->sprite, 1, 4);
}

// Pages for a selection of n objects: 3 for one, 4 for several.
void ShowSelectionPages(int n) {
    // A count of 0 changes nothing here; the callers set page 0 themselves.
    if (n == 1) {
        SetSelectionPages(3);
    } else if (n > 1) {
        SetSelectionPages(4);
    }
}

// Head of the local side's list, followed through sideNext. The side is checked before it indexes
// the array, and a null result makes the callers' loops end at once.
WorldObject* LocalObjects() {
    const ObjectRegistry* r = GetObjectRegistry();
    const int side = LocalSide();
    if (r == nullptr || side < 0 || side >= SideCount) return nullptr;
    return r->sideHeads[side];
}

}  // namespace

// Replaces the selection. Living objects of the local side are gathered first, as far as the
// places allow; if none is caught, a search through the sprites picks a single object instead.
void SelectInRectangle(int x1, int y1, int x2, int y2, int filter) {
    ClearSelection();
    int places = 0;
    for (WorldObject* o = LocalObjects(); o != nullptr && places < SelectionPlaces;
         o = o->sideNext) {
        if (o->inactive || o->GetHitPoints() <= 0) continue;
        const int size = Places(o);
        // Skips this object but goes on, since a smaller one later in the list may still fit: with
        // 2 places left, a unit of 3 is passed over and one of 1 is taken.
        if (places + size > SelectionPlaces) continue;
        if (!PassesFilter(o, filter)) continue;
        if (o->SelectInRect(x1, y1, x2, y2)) places += size;
    }
    // The pages depend on how many objects are selected, not on places: one large unit takes
    // several places but still shows the page for one.
    const int n = CountSelection();
    if (n > 0) {
        AcknowledgeLeader();
        ShowSelectionPages(n);
        return;
    }
    // Nothing inside: the one object under the rectangle, if any, is selected alone.
    SpriteManager* manager = GetSpriteManager();
    MapSprite* picked = nullptr;
    if (manager != nullptr) {
        int ox = 0, oy = 0;
        ViewOrigin(ox, oy);
        // The drag may run in any direction, so the smaller corner is taken. From x 300 to 200
        // with the origin at 150, left is 50 and width 100.
        const int left = std::min(x1, x2) - ox, top = std::min(y1, y2) - oy;
        const int width = std::abs(x2 - x1), height = std::abs(y2 - y1);
        const int32_t first = FilterAlive | FilterDiscovered | FilterLocalSide | FilterBuildings;
        const int32_t second = FilterAlive | FilterDiscovered | FilterAlliedSides |
                               FilterOtherSides | FilterBuildings | FilterUnits;
        // The second, wider search runs only when the local side's buildings gave nothing, so an
        // own building is preferred to anything else under the rectangle.
        if (manager->FindObjectsInRect(left, top, width, height, first, &picked, 1) == 0 &&
            manager->FindObjectsInRect(left, top, width, height, second, &picked, 1) == 0) {
            picked = nullptr;
        }
    }
    // SelectObject can report failure, in which case the pages are cleared as for an empty
    // rectangle.
    if (picked != nullptr && picked->owner != nullptr && picked->owner->SelectObject(1)) return;
    SetSelectionPages(0);
}

// With nothing selected yet this is an ordinary drag, including its single pick. Otherwise it
// searches for living units of the local side only, so buildings do not join an existing
// selection.
void AddToSelectionInRectangle(int x1, int y1, int x2, int y2, int filter) {
    if (GetSelectionHead() == nullptr) {
        SelectInRectangle(x1, y1, x2, y2, filter);
        return;
    }
    if (CountSelectionSize() >= SelectionPlaces) return;
    SpriteManager* manager = GetSpriteManager();
    if (manager == nullptr) return;
    int32_t flags = FilterAlive | FilterLocalSide | FilterUnits;
    // The same filter values as in PassesFilter, given here as search flags because the sprite
    // manager does the filtering.
    if (filter == 1) {
        flags |= FilterGround;
    } else if (filter == 2) {
        flags |= FilterAir;
    }
    int ox = 0, oy = 0;
    ViewOrigin(ox, oy);
    MapSprite* found[SelectionPlaces] = {};
    const int n =
        manager->FindObjectsInRect(std::min(x1, x2) - ox, std::min(y1, y2) - oy, std::abs(x2 - x1),
                                   std::abs(y2 - y1), flags, found, SelectionPlaces);
    // The size is read again on each turn because every added unit changes it.
    for (int i = 0; i < n && CountSelectionSize() < SelectionPlaces; ++i) {
        WorldObject* o = found[i]->owner;
        // Units already selected are left out, since toggling them would take them off the
        // selection.
        if (o != nullptr && !o->selected) o->ToggleSelection(0);
    }
}

// Replaces the selection with units of one code inside the rectangle. Unlike the drag, it has no
// single pick to fall back on, so finding nothing leaves the selection empty and shows page 0.
void SelectLocalUnitsOfType(int x1, int y1, int x2, int y2, uint32_t code) {
    ClearSelection();
    int places = 0;
    for (WorldObject* o = LocalObjects(); o != nullptr && places < SelectionPlaces;
         o = o->sideNext) {
        if (o->kind != ObjectKindUnitValue || o->inactive) continue;
        const Unit* u = static_cast<const Unit*>(o);
        if (u->Code() != code) continue;
        // Counted in grid places, as the drag does, so that large units never overfill the grid.
        const int size = Places(o);
        if (places + size > SelectionPlaces) continue;
        if (o->SelectInRect(x1, y1, x2, y2)) places += size;
    }
    const int n = CountSelection();
    if (n > 0) AcknowledgeLeader();
    if (n == 0) {
        SetSelectionPages(0);
    } else {
        ShowSelectionPages(n);
    }
}
