// The waypoint markers of the selection: dotted lines along its queued orders, a pulsing square
// at each end and an icon for targets and actions. They save nothing under them: the frame
// redraws their bounding boxes before they are drawn again.

#include <algorithm>
#include <cstdlib>

#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "map/messages/map_overlays.h"
#include "map/messages/overlay_buffer.h"
#include "map/requests/battle_screen_marks.h"
#include "map/state/map_state.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "platform/clock/clock.h"
#include "world/buildings/building.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_list.h"
#include "world/selection/selection.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/types/building_types.h"
#include "world/types/type_records.h"
#include "world/units/unit.h"

namespace {

Unit* WaypointAsUnit(WorldObject* o) {
    return o != nullptr && o->kind == ObjectKindUnitValue ? static_cast<Unit*>(o) : nullptr;
}

constexpr int MarkerIconPicture = 102;
// The kind decides the colour of the end square and whether an icon or a building picture goes
// with it.
constexpr int16_t KindMove = 4, KindBuild = 5, KindTarget = 6, KindAction = 7, KindWait = 17;

struct Point {
    int32_t x = 0, y = 0;
};

Point CellCentre(int x, int y) {
    int px = 0, py = 0;
    CellToPixelCenter(x, y, px, py);
    return {px, py};
}

// A missing object or sprite gives (0, 0), which looks like a real map position, so a caller that
// must tell them apart has to test the sprite itself.
Point SpriteCentre(const WorldObject* object) {
    const MapSprite* s = object != nullptr ? object->sprite : nullptr;
    return s != nullptr ? Point{s->pixelX, s->pixelY} : Point{};
}

// The box is in map pixels with its right and bottom edges included. It has to cover all that is
// drawn for the segment, since it is the area redrawn afterwards: 5 covers the largest square of
// 10 pixels, 16 the icon of 32.
void BoxAround(MarkerSegment& s, int widen) {
    s.left = std::min(s.fromX, s.toX) - widen;
    s.top = std::min(s.fromY, s.toY) - widen;
    s.right = std::max(s.fromX, s.toX) + widen;
    s.bottom = std::max(s.fromY, s.toY) + widen;
}

// A segment for an order node from a point; false for orders that show no marker.
bool FillMarkerSegment(const OrderNode& node, Point from, MarkerSegment& s) {
    s = MarkerSegment{};
    s.fromX = from.x;
    s.fromY = from.y;
    switch (node.type) {
        case OrderPatrolLeg:
        case OrderMove:
        case OrderQuestVisit:
        case OrderToBuild: {
            const Point to = CellCentre(node.x, node.y);
            s.kind = node.type == OrderToBuild ? KindBuild : KindMove;
            s.toX = to.x;
            s.toY = to.y;
            BoxAround(s, 5);
            if (node.type != OrderToBuild) return true;
            const BuildingTypeRecord* type = FindBuildingType(node.targetId);
            AnimationManager* manager = GetAnimationManager();
            // Without a type or a picture the segment is still good: it keeps its line and its
            // square in the building colour.
            if (type == nullptr || manager == nullptr) return true;
            const uint16_t slot = manager->FindAnimation(node.targetId);
            AnimationManager::FrameRect r;
            if (slot == NoAnimationSlotFound || !manager->GetAnimationFrameRect(slot, 0, r)) {
                return true;
            }
            const int height = std::max<int>(type->U8(BuildingField::FootprintHeight), 1);
            s.buildingCode = node.targetId;
            s.buildingAnimation = slot;
            s.pictureX = s.toX;
            // The division comes first and drops the remainder: a footprint height of 1 or 2 moves
            // the picture by nothing, 3 or 4 by 24 pixels up.
            s.pictureY = s.toY - (height - 1) / 2 * 24;
            // The picture can reach past the line and the square, so the box grows to hold its
            // frame as well.
            s.left = std::min(s.left, s.pictureX + r.left);
            s.top = std::min(s.top, s.pictureY + r.top);
            s.right = std::max(s.right, s.pictureX + r.right);
            s.bottom = std::max(s.bottom, s.pictureY + r.bottom);
            return true;
        }
        case OrderActOnTarget: {
            const ObjectRegistry* registry = GetObjectRegistry();
            const WorldObject* target =
                registry != nullptr
                    ? registry->GetObjectById(static_cast<int>(node.targetId), node.targetOwner)
                    : nullptr;
            // A target that is gone gives no marker; the chain then runs on from the previous
            // point to the next order.
            if (target == nullptr || target->sprite == nullptr) return false;
            const Point to = SpriteCentre(target);
            s.kind = KindTarget;
            s.toX = to.x;
            s.toY = to.y;
            BoxAround(s, 16);
            return true;
        }
        // These orders happen where the unit will stand by then, so the segment begins and ends at
        // the same point and the chain does not move.
        case OrderTimedAction:
        case OrderHoldAbility:
        case OrderUnload:
            s.kind = node.type == OrderUnload ? KindWait : KindAction;
            s.toX = from.x;
            s.toY = from.y;
            BoxAround(s, 16);
            return true;
        default:
            return false;
    }
}

// The segments of a unit's order nodes chained from its figure; `firstOnly` stops after one.
void AddOrderSegments(MapOverlays& o, const Unit& unit, bool allMarkerOnly, bool firstMarkerOnly,
                      bool firstOnly) {
    Point from = SpriteCentre(&unit);
    bool first = true;
    for (const OrderNode* n = unit.orders.head; n != nullptr; n = n->next) {
        if (o.segmentCount >= MarkerSegmentCapacity) return;
        MarkerSegment& s = o.segments[o.segmentCount];
        // The count has not been raised yet, so the next order reuses this slot. `first` also
        // stays true, and the first order that shows a marker counts as the first.
        if (!FillMarkerSegment(*n, from, s)) continue;
        s.markerOnly = allMarkerOnly || (first && firstMarkerOnly) ? 1 : 0;
        ++o.segmentCount;
        from = {s.toX, s.toY};
        if (firstOnly) return;
        first = false;
    }
}

// Takes 8-bit channels and drops the low bits the format has no room for. (0, 128, 127) becomes
// green 32 and blue 15 in 565, and green 16 and blue 15 in 555.
uint16_t MarkerColour(int r, int g, int b, bool is555) {
    r = std::clamp(r, 0, 255), g = std::clamp(g, 0, 255), b = std::clamp(b, 0, 255);
    if (is555) return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

// Half the pixel, half pure green.
uint16_t HalfGreen(uint16_t pixel, bool is555) {
    const uint16_t green = MarkerColour(0, 255, 0, is555);
    // Shifting the whole pixel right pushes the low bit of one channel into the top of the next;
    // the mask removes those bits. The two halves then add without a carry between channels: white
    // in 565 gives 0x7BEF + 0x03E0 = 0x7FCF.
    const uint16_t mask = is555 ? 0x3DEF : 0x7BEF;
    return static_cast<uint16_t>(((pixel >> 1) & mask) + ((green >> 1) & mask));
}

void Plot(OverlayBuffer& b, int x, int y, uint16_t colour) {
    if (b.Inside(x, y)) b.At(x, y) = colour;
}
void PlotHalf(OverlayBuffer& b, int x, int y, bool is555) {
    if (b.Inside(x, y)) b.At(x, y) = HalfGreen(b.At(x, y), is555);
}

// Sets a dot about every 8 pixels along the longer axis, both ends included. For a line of 100 by
// 40 pixels there are 12 steps, and dot 3 lies 25 across and 10 down from the start.
void DrawDots(OverlayBuffer& b, const MarkerSegment& s, int frame, int originX, int originY,
              bool is555) {
    const int x0 = s.fromX - originX, y0 = s.fromY - originY;
    const int dx = s.toX - s.fromX, dy = s.toY - s.fromY;
    const int steps = std::max(std::abs(dx), std::abs(dy)) / 8;
    const uint16_t green = MarkerColour(0, 255, 0, is555);
    for (int i = 0; i <= steps; ++i) {
        // A segment shorter than 8 pixels, or one that ends where it starts, has no steps: it gets
        // a single dot, and the test avoids a division by zero.
        const int x = steps == 0 ? x0 : x0 + dx * i / steps;
        const int y = steps == 0 ? y0 : y0 + dy * i / steps;
        // A large dot reaches 2 pixels from its centre, so dots closer than that to an edge are
        // left out whole.
        if (x < 2 || y < 2 || x > b.Width() - 3 || y > b.Height() - 3) continue;
        // One dot in eight is large, and which one moves on with the frame: frame 3 enlarges dots
        // 3 and 11, frame 4 dots 4 and 12. This makes the line seem to run towards its end.
        const bool large = i % 8 == frame % 8;
        Plot(b, x, y, green);
        for (const auto& [nx, ny] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            if (large) {
                Plot(b, x + nx, y + ny, green);
                PlotHalf(b, x + 2 * nx, y + 2 * ny, is555);
            } else {
                PlotHalf(b, x + nx, y + ny, is555);
            }
        }
    }
}

// The size peaks in the middle of the range, at 4 and 5. As p climbs to 8 and falls back within 16
// frames, the square swells twice in that time.
int SquareSize(int p) {
    static constexpr int Sizes[9] = {2, 4, 6, 8, 10, 10, 8, 6, 4};
    return Sizes[std::clamp(p, 0, 8)];
}

}  // namespace

void SetWaypointMarkersShown(int32_t shown) {
    MapOverlays* o = GetMapOverlays();
    if (o == nullptr) return;
    const uint8_t on = shown != 0 ? 1 : 0;
    // Asking for the present state again changes nothing, so repeated calls do not restart the
    // animation.
    if (on == o->markersShown) return;
    o->markersShown = on;
    // When the markers are turned off, this flag keeps AreWaypointMarkersActive true until
    // AnimateWaypointMarkers has cleared the segments.
    o->markersChanged = 1;
    // The segments stay until the frame has listed their boxes for redrawing.
    if (on != 0) {
        // Showing the markers ends a flash in progress; otherwise its timeout would later empty
        // the segment list in the middle of normal display.
        o->markerFlashing = 0;
        o->markerFlashEnd = 0;
        o->markerFrame = 0;
    }
}

// Works only while the markers are off. A call during a flash starts its time and its animation
// over.
void FlashWaypointMarkers() {
    MapOverlays* o = GetMapOverlays();
    if (o == nullptr || o->markersShown != 0) return;
    o->markerFlashEnd = tess::clock::TimeGetTime() + MarkerFlashMs;
    o->markerFlashing = 1;
    o->markerFrame = 0;
}

bool AreWaypointMarkersActive() {
    const MapOverlays* o = GetMapOverlays();
    return o != nullptr &&
           (o->markersShown != 0 || o->markersChanged != 0 || o->markerFlashing != 0);
}

// Rebuilds the list from the current selection, so it follows units that move and orders that
// finish. It is left empty when nothing is selected or the first object belongs to another side.
void CollectMarkerSegments() {
    MapOverlays* o = GetMapOverlays();
    if (o == nullptr) return;
    o->segmentCount = 0;
    WorldObject* head = GetSelectionHead();
    if (head == nullptr || head->owner != LocalSide()) return;
    const bool flashing = o->markerFlashing != 0;
    if (head->kind == ObjectKindBuildingValue) {
        const auto* building = static_cast<const Building*>(head);
        // The rally point starts as -1, and a negative coordinate afterwards means there is none
        // to show. Otherwise a single line runs from the exit cell to it.
        int rx = -1, ry = -1, ex = 0, ey = 0;
        building->GetRallyPoint(rx, ry);
        if (rx < 0 || ry < 0) return;
        building->GetBuildingExitCell(ex, ey);
        MarkerSegment& s = o->segments[0];
        s = MarkerSegment{};
        s.kind = KindMove;
        const Point from = CellCentre(ex, ey), to = CellCentre(rx, ry);
        s.fromX = from.x, s.fromY = from.y, s.toX = to.x, s.toY = to.y;
        BoxAround(s, 5);
        o->segmentCount = 1;
        return;
    }
    if (CountSelection() == 1) {
        const Unit* unit = WaypointAsUnit(head);
        if (unit == nullptr) return;
        const BattleScreenMarks& screen = GetBattleScreenMarks();
        // While a patrol is being laid out its points take the place of the unit's queued orders.
        if (screen.waypointCount() > 0) {
            // The points of a patrol being laid out, each as a move order to its cell.
            Point from = SpriteCentre(unit);
            const int count = screen.waypointCount();
            for (int i = 0; i < count && o->segmentCount < MarkerSegmentCapacity; ++i) {
                // A temporary order lets FillMarkerSegment do the work; it is never linked into
                // the unit's list.
                OrderNode move;
                move.type = OrderMove;
                // A waypoint packs its cell into one number, x in the low 16 bits and y above
                // them: 0x00140032 is x 50, y 20.
                move.x = static_cast<uint16_t>(screen.waypoint(i) & 0xFFFF);
                move.y = static_cast<uint16_t>(screen.waypoint(i) >> 16);
                MarkerSegment& s = o->segments[o->segmentCount];
                if (!FillMarkerSegment(move, from, s)) continue;
                ++o->segmentCount;
                from = {s.toX, s.toY};
            }
            return;
        }
        // A flash shows only the end square of the first order that has a marker, without its
        // dotted line. In steady display all orders are shown with their lines.
        AddOrderSegments(*o, *unit, false, flashing, flashing);
        return;
    }
    const int selected = CountSelection();
    // With several units selected only the end markers are shown, without lines, for all their
    // orders until the list is full. Selected objects that are not units are passed over.
    for (int i = 0; i < selected && o->segmentCount < MarkerSegmentCapacity; ++i) {
        if (const Unit* unit = WaypointAsUnit(GetSelectedAt(i)))
            AddOrderSegments(*o, *unit, true, true, false);
    }
}

// Draws the dots first, the square over them, and the building picture or icon on top. If the
// overlay buffer is not ready, nothing of the segment is drawn.
void DrawMarkerSegments(const MarkerSegment& s) {
    const MapOverlays* o = GetMapOverlays();
    const MapView* view = GetMapView();
    if (o == nullptr || view == nullptr) return;
    const int frame = o->markerFrame;
    // Turns the 16 frames into a value that rises to 8 and falls again: frame 8 gives 8, frame 9
    // gives 7 and frame 15 gives 1. Colour, square size and icon picture all depend on it.
    const int p = frame <= 8 ? frame : 16 - frame;
    const bool is555 = view->pixelFormat555 != 0;
    const int originX = GetViewOriginX(view, 1), originY = GetViewOriginY(view, 1);
    const int toX = s.toX - originX, toY = s.toY - originY;
    {
        OverlayBuffer buffer(*view);
        if (!buffer.Ready()) return;
        if (s.markerOnly == 0) DrawDots(buffer, s, frame, originX, originY, is555);
        const int size = SquareSize(p);
        // A square that would reach the bottom edge is left out whole; at the other edges Plot
        // cuts off what lies outside.
        if (toY + size / 2 < buffer.Height()) {
            uint16_t colour;
            if (s.kind == KindBuild) {
                // The pulsing channel runs from 127 at p = 0 to 255 at p = 8. The move colour
                // below starts brighter, with green going from 191 to 255.
                colour = MarkerColour(0, 128, 16 * p + 127, is555);
            } else if (s.kind == KindTarget) {
                colour = MarkerColour(16 * p + 127, 0, 0, is555);
            } else if (s.kind == KindAction || s.kind == KindWait) {
                colour = MarkerColour(0, 16 * p + 127, 16 * p + 127, is555);
            } else {
                colour = MarkerColour(8 * p, 8 * p + 191, 8 * p, is555);
            }
            for (int y = toY - size / 2; y < toY + size / 2; ++y)
                for (int x = toX - size / 2; x < toX + size / 2; ++x) Plot(buffer, x, y, colour);
        }
    }
    if (s.kind == KindBuild && s.buildingAnimation != 0xFFFF) {
        if (AnimationManager* manager = GetAnimationManager()) {
            // Unlike the overlay buffer, this call takes screen positions, so the corner of the
            // view is added after the map origin is taken off.
            manager->DrawAnimationFrame(s.buildingAnimation, 0, GetLocalSideColour(), 0, 0,
                                        view->viewX + s.pictureX - originX,
                                        view->viewY + s.pictureY - originY, view->viewX,
                                        view->viewY, view->viewWidth, view->viewHeight, -1, -1, -1);
        }
        return;
    }
    if (s.kind != KindTarget && s.kind != KindAction && s.kind != KindWait) return;
    Display* display = GetDisplay();
    if (display == nullptr) return;
    const int sourceX = s.kind == KindTarget ? 392 : s.kind == KindAction ? 424 : 456;
    // Picks one of three icon pictures in step with the square: the third at its largest (p of 4
    // or 5), the second just before and after, the first otherwise. For p = 4 the source row is
    // 491 + 64 = 555.
    const int column = p == 3 || p == 6 ? 1 : p == 4 || p == 5 ? 2 : 0;
    // The icon is drawn on the display itself, so the clip keeps it inside the map view when its
    // point lies near or beyond an edge.
    display->SetClipRect(view->viewX, view->viewY, view->viewWidth, view->viewHeight);
    display->DrawPicture(MarkerIconPicture, sourceX, 491 + 32 * column, 32, 32, 0,
                         view->viewX + toX - 16, view->viewY + toY - 16);
    display->SetClipRect(0, 0, 0, 0);
}

// Marks the boxes for redrawing, which wipes the markers before they are drawn again. It must run
// before the list is rebuilt or emptied, or the old places would be lost.
void InvalidateMarkerSegments() {
    const MapOverlays* o = GetMapOverlays();
    MapView* view = GetMapView();
    if (o == nullptr || view == nullptr) return;
    const int originX = GetViewOriginX(view, 1), originY = GetViewOriginY(view, 1);
    for (int i = 0; i < o->segmentCount && i < MarkerSegmentCapacity; ++i) {
        const MarkerSegment& s = o->segments[i];
        // The edges are inclusive, hence the + 1: a box from 10 to 20 is 11 pixels wide.
        AddDirtyRect(view, s.left - originX, s.top - originY, s.right - s.left + 1,
                     s.bottom - s.top + 1, true);
    }
}

void AnimateWaypointMarkers() {
    MapOverlays* o = GetMapOverlays();
    if (o == nullptr) return;
    const uint32_t now = tess::clock::TimeGetTime();
    // The signed difference stays right when the millisecond clock wraps: an end of 0xFFFFFFF0 and
    // a time of 5 give 21, so the flash is over.
    if (o->markerFlashing != 0 && static_cast<int32_t>(now - o->markerFlashEnd) >= 0) {
        o->markerFlashing = 0;
        o->markerFlashEnd = 0;
        o->markersChanged = 0;
        o->segmentCount = 0;
        return;
    }
    if (o->markersShown == 0 && o->markerFlashing == 0) {
        // Turned off: the frame has listed the last boxes for redrawing.
        o->markersChanged = 0;
        o->segmentCount = 0;
        return;
    }
    // The picture advances by one at most per call, and the next time is counted from now, so a
    // long pause is not made up by a burst of frames.
    if (static_cast<int32_t>(now - o->markerNextFrameTime) >= 0) {
        o->markerFrame = static_cast<int16_t>((o->markerFrame + 1) % 16);
        o->markerNextFrameTime = now + MarkerFrameMs;
    }
    // Collecting replaces the list whose boxes were marked at the end of the last call. The new
    // list is drawn and then marked, so that its markers can be wiped in turn.
    CollectMarkerSegments();
    for (int i = 0; i < o->segmentCount; ++i) DrawMarkerSegments(o->segments[i]);
    InvalidateMarkerSegments();
    o->markersChanged = 0;
}
