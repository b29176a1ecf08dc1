// The hit tests over the portrait area, the info area and the left side panel.
#include <algorithm>

#include "battlescreen/panel/control_panel.h"
#include "battlescreen/panel/panel_input.h"
#include "world/buildings/building.h"
#include "world/buildings/work_orders.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/selection/selection.h"
#include "world/units/unit.h"

namespace {

// A half-open-free box test: x0 <= x <= x1 and y0 <= y <= y1.
bool In(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// Offsets from the portrait's corner, with both ends included, and the sub-area number that a hit
// gives.
struct Box {
    int dx0, dx1, dy0, dy1, result;
};

// The first match wins, so the order of a table decides where its boxes overlap. A miss gives -1,
// which callers pass on as the sub-area.
int FirstBox(const Box* boxes, int count, int dx, int dy) {
    for (int i = 0; i < count; ++i) {
        const Box& b = boxes[i];
        if (In(dx, b.dx0, b.dx1) && In(dy, b.dy0, b.dy1)) return b.result;
    }
    return -1;
}

// The same condition under which the portrait page draws the countdown, so the timer can be hit
// only while it is shown.
bool LocalQuestTimerShown() {
    const int side = LocalSide();
    return side >= 0 && side < SideCount && GetWorldObjectsState().heroQuests[side].running != 0;
}

// Unlike In, this leaves out the right and bottom edges: a width of 29 from x 100 covers 100 to
// 128, so cells placed 29 apart share no pixel.
bool InRect(int x, int y, int x0, int y0, int width, int height) {
    return x >= x0 && x < x0 + width && y >= y0 && y < y0 + height;
}

}  // namespace

// Returns -1 outside the portrait, and otherwise 0 or, on page 0, 1 for the mana gauge, 2 for the
// strip opposite and 3 for the quest timer. The other pages always return 0 and report through
// subArea, which may be null and is left untouched on a miss.
int PortraitAreaHitTest(const ControlPanel& panel, int x, int y, int* subArea) {
    const int x0 = panel.portraitRect.x;
    const int y0 = panel.portraitRect.y;
    if (!(x0 < x && x < x0 + 104 && y0 < y && y < y0 + 122)) return -1;
    if (subArea != nullptr) *subArea = 0;
    const WorldObject* hero = GetSideHeroObject(LocalSide());
    // A missing or dead hero makes the whole area one plain target, whatever page is set.
    if (hero == nullptr || hero->GetHitPoints() <= 0) return 0;
    const int dx = x - x0;
    const int dy = y - y0;
    switch (panel.words[PanelWordPortraitPage]) {
        case 0:
            if (In(dx, 82, 104) && In(dy, 30, 92)) return 1;
            if (In(dx, 0, 22) && In(dy, 30, 92)) return 2;
            if (LocalQuestTimerShown() && In(dx, 2, 20) && In(dy, 96, 117)) return 3;
            return 0;
        case 1: {
            if (subArea == nullptr) return 0;
            // Each box surrounds one number of the stats page. The figure written at 84, 13 lies
            // in the box from 50 to 89 across and 6 to 35 down, which gives 3.
            static constexpr Box Boxes[] = {
                {1, 40, 33, 62, 1}, {1, 40, 83, 112, 2}, {50, 89, 6, 35, 3}, {50, 89, 56, 85, 4}};
            *subArea = FirstBox(Boxes, 4, dx, dy);
            return 0;
        }
        case 2: {
            if (subArea == nullptr) return 0;
            static constexpr Box Boxes[] = {{2, 41, 15, 34, 5},   {2, 41, 35, 54, 6},
                                            {2, 41, 55, 74, 10},  {2, 41, 75, 94, 11},
                                            {2, 41, 95, 114, 12}, {53, 92, 15, 34, 7},
                                            {53, 92, 35, 54, 13}, {53, 92, 55, 74, 9},
                                            {53, 92, 75, 94, 14}, {53, 92, 95, 114, 8}};
            *subArea = FirstBox(Boxes, 10, dx, dy);
            return 0;
        }
        case 3: {
            if (subArea == nullptr) return 0;
            // Listed in skill order from skill 1 in the left column, then skill 0 and the rest of
            // the right column. Neighbours overlap by up to three rows: at 10, 39 both 16 and 17
            // match, and 16 wins because it comes first.
            static constexpr Box Boxes[] = {
                {2, 43, 19, 40, 16},  {2, 43, 38, 59, 17},  {2, 43, 57, 78, 18},
                {2, 43, 75, 96, 19},  {2, 43, 94, 115, 21}, {52, 93, 0, 21, 15},
                {52, 93, 19, 40, 22}, {52, 93, 38, 59, 20}, {52, 93, 57, 78, 23},
                {52, 93, 75, 96, 24}, {52, 93, 94, 115, 25}};
            *subArea = FirstBox(Boxes, 11, dx, dy);
            const int sx = panel.layout.h + 199;
            const int sy = panel.layout.v + 570;
            // The bar is tested in screen coordinates because it is placed from the layout, and
            // only when no skill box was hit. The box is 28 pixels wide whatever the spell power.
            if (*subArea < 0 && In(x, sx, sx + 27) && In(y, sy, sy + 13)) *subArea = 26;
            return 0;
        }
        default:
            return 0;
    }
}

// All results share one number range, so the groups must not run into each other: selection slots
// from 0, the page itself 32 or 33, purchase boxes 34 to 39, the two buttons 40 and 41, garrison
// 42 to 45, carried units 46 to 53, and 54 for the bar above the purchase boxes. -1 means nothing
// was hit.
int InfoAreaHitTest(const ControlPanel& panel, int x, int y, int* subArea) {
    const int x0 = panel.infoRect.x;
    const int t = panel.panelTop;
    if (!(x0 < x && x < x0 + 342 && t - 4 < y && y < t + 140)) return -1;
    if (subArea != nullptr) *subArea = 0;
    const PanelRect& pb = panel.playersButton;
    const PanelRect& sb = panel.saveButton;
    // The buttons come before the page switch, so they respond on every info page.
    if (InRect(x, y, pb.x, pb.y, pb.width, pb.height)) return 40;
    if (InRect(x, y, sb.x, sb.y, sb.width, sb.height)) return 41;
    WorldObject* head = GetSelectionHead();
    const int top = t - 4;
    switch (panel.words[PanelWordInfoPage]) {
        case 3: {
            const Unit* unit = head != nullptr && head->GetKind() == ObjectKindUnitValue
                                   ? static_cast<const Unit*>(head)
                                   : nullptr;
            if (unit != nullptr && (unit->flags & UnitFlagCarrier) != 0 && unit->carriedCount > 0 &&
                unit->owner == LocalSide()) {
                int16_t places[8];
                AssignFormationSlots(unit->carriedCount, unit->carriedIds, 8, places);
                for (int i = 0; i < 8; ++i) {
                    // A negative place is an empty cell; a click there falls through to 32. Cells
                    // run four to a row, so place 5 is column 1, row 1 and returns 51.
                    if (places[i] < 0) continue;
                    if (InRect(x, y, x0 + 112 + 29 * (i % 4), top + 50 + 29 * (i / 4), 29, 29)) {
                        return 46 + i;
                    }
                }
                return 32;
            }
            if (subArea == nullptr) return 32;
            const PanelRect& spot = panel.hotSpots[0];
            const int dx = x - x0;
            const int dy = y - top;
            // The order settles overlaps: the hot spot beats everything, and for a unit that is
            // not a hero the lower left area (3) beats the wide one (1) where they share columns
            // 27 to 39.
            if (InRect(x, y, spot.x, spot.y, spot.width, spot.height)) {
                *subArea = 5;
            } else if (In(dx, 0, 39) && In(dy, 85, 144) && unit != nullptr && !unit->IsHero()) {
                *subArea = 3;
            } else if (unit != nullptr &&
                       (unit->Condition() != 0 || unit->poisoned || unit->diseased) &&
                       In(x, x0 + 10, x0 + 25) && In(y, top + 10, top + 25)) {
                *subArea = 6;
            } else if (In(dx, 27, 154) && In(dy, 3, 136)) {
                *subArea = 1;
            }
            return 32;
        }
        case 4: {
            const PanelRect& spot = panel.hotSpots[1];
            if (InRect(x, y, spot.x, spot.y, spot.width, spot.height)) {
                if (subArea != nullptr) *subArea = 5;
                return 32;
            }
            for (int i = 0; i < SelectionPlaces; ++i) {
                const int cx = panel.layout.h + 304 + 29 * (i % 8);
                const int cy = t + 12 + 29 * (i / 8);
                // Cells are 30 wide but 29 apart, so neighbours share a border pixel, which goes
                // to the lower slot. An empty slot ends the search with -1.
                if (!InRect(x, y, cx, cy, 30, 30)) continue;
                return GetSelectionSlotObject(i) != nullptr ? i : -1;
            }
            return -1;
        }
        case 5: {
            Building* b = AsBuilding(head);
            if (b == nullptr || b->owner != LocalSide()) return -1;
            const int h = panel.layout.h;
            const int v = panel.layout.v;
            if (b->GetGarrisonCapacity(0) > 0) {
                // The garrison uses the left two columns of a grid four wide. The third unit has
                // place 4, column 0 of row 1, and returns 44. A building with garrison room never
                // reaches the purchase tests below.
                static constexpr int Places[4] = {0, 1, 4, 5};
                const int count = std::clamp<int>(b->garrisonCount, 0, 4);
                for (int i = 0; i < count; ++i) {
                    const int j = Places[i];
                    if (InRect(x, y, x0 + 112 + 29 * (j % 4), top + 50 + 29 * (j / 4), 30, 30)) {
                        return 42 + i;
                    }
                }
                return -1;
            }
            if (!b->HasPendingPurchase()) return -1;
            if (InRect(x, y, h + 390, v + 478, 128, 14)) return 54;
            int queued = 0;
            for (const OrderNode* n = b->orders.head; n != nullptr; n = n->next) {
                if (n->type == OrderPurchase) ++queued;
            }
            // One box more than the purchase orders found in the list, up to six: two orders give
            // three boxes, returning 34 to 36. The 9 pixels between boxes hit nothing.
            const int boxes = std::min(queued + 1, 6);
            for (int k = 0; k < boxes; ++k) {
                if (InRect(x, y, h + 315 + 41 * k, v + 523, 32, 50)) return 34 + k;
            }
            return -1;
        }
        case 8:
            return 33;
        default:
            return -1;
    }
}

// Returns 0 for a hit and -1 otherwise, also when nothing is pinned. The panel's y is relative to
// the panel top, so that is added first; the border pixels on the left and top do not count.
int PinnedPanelHitTest(const ControlPanel& panel, int x, int y) {
    if (!panel.leftPanelPresent || panel.leftOwner < 0) return -1;
    const PanelRect& r = panel.leftPanel;
    const int y0 = panel.panelTop + r.y;
    return r.x < x && x < r.x + r.width && y0 < y && y < y0 + r.height ? 0 : -1;
}
