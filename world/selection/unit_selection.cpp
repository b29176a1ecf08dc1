// A unit's part in the selection: selecting it alone, by rectangle or by toggling, and
// deselecting it, with the control panel told and the local player's unit acknowledging.

#include <algorithm>

#include "world/objects/panel_notices.h"
#include "world/objects/world_object.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_sounds.h"
#include "world/units/unit.h"

namespace {
int UnitPlaces(const Unit* u) {
    return std::max<int>(u->record.U8(unit_record::Size), 1);
}
}  // namespace

bool Unit::SelectObject(int voice) {
    if (IsDead()) return false;
    if (selected && selectionNext == nullptr && selectionPrev == nullptr) return false;
    ClearSelectionList();
    selected = 1;
    LinkIntoSelection(this);
    if (sprite != nullptr) sprite->InvalidateSprite();
    if (voice == 1 && owner == LocalSide()) MarkSpriteSoundEvent(sprite, 1, 4);
    NotifyPanelUnitChanged(this, 1);
    return true;
}

bool Unit::SelectInRect(int left, int top, int right, int bottom) {
    if (selected || IsDead() || GetHitPoints() <= 0 || sprite == nullptr) return false;
    // A unit inside a building, a site or a carrier is off the map: its sprite keeps the hit
    // rectangle of where it went in, which a box drawn over the building would meet.
    if (inside) return false;
    const SpriteRect& r = sprite->hitRect;
    if (r.x + r.width < left || r.y + r.height < top || r.x > right || r.y > bottom) return false;
    selected = 1;
    LinkIntoSelection(this);
    if (sprite != nullptr) sprite->InvalidateSprite();
    return true;
}

bool Unit::ToggleSelection(int voice) {
    if (IsDead()) return false;
    if (selected) {
        selected = 0;
        UnlinkFromSelection(this);
        if (sprite != nullptr) sprite->InvalidateSprite();
        NotifyPanelUnitChanged(this, 1);
        return true;
    }
    WorldObject* head = GetSelectionHead();
    if (head != nullptr && (head->kind == ObjectKindBuildingValue || head->owner != owner)) {
        ClearSelection();
    }
    if (CountSelectionSize() + UnitPlaces(this) > SelectionPlaces) return false;
    selected = 1;
    LinkIntoSelection(this);
    if (sprite != nullptr) sprite->InvalidateSprite();
    if (voice == 1 && owner == LocalSide()) MarkSpriteSoundEvent(sprite, 1, 4);
    NotifyPanelUnitChanged(this, 1);
    return true;
}

bool Unit::DeselectObject() {
    if (!selected) return false;
    if (sprite != nullptr) sprite->InvalidateSprite();
    selected = 0;
    UnlinkFromSelection(this);
    // The one object left is selected alone again.
    if (WorldObject* only = GetSelectionHead(); only != nullptr && only->selectionNext == nullptr) {
        only->SelectObject(0);
    }
    NotifyPanelUnitChanged(this, 1);
    return false;
}
