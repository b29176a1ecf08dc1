/*
 * Turns a player's or computer's wish for a unit to build, work, garrison, board or unload into
 * queued orders and network messages. The order functions pick a cell, queue a move and append or
 * prepend an OrderNode. The request functions check the objects as they stand now and post a
 * message, leaving the change itself to whoever handles that message. EmbarkUnit, DisembarkUnit,
 * TakeOffMap and PlaceUnitOnCell make such changes: they keep a carrier's id list, the unit's
 * inside and aboard flags, its terrain marks and its sprite in step. Orders that replace the queue
 * finish the current one before the list is cleared.
 */
#include "world/buildings/work_orders.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "audio/sound/positional_sound.h"
#include "frame/clock/game_clock.h"
#include "messages/authority/authority.h"
#include "messages/screen_messages.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/paths/pass_grid.h"
#include "world/buildings/building.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/objects/sector_notices.h"
#include "world/orders/order_execution.h"
#include "world/orders/orders.h"
#include "world/placement/free_cell.h"
#include "world/placement/object_placement.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_sounds.h"
#include "world/technology/tech_records.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/build_options.h"
#include "world/units/unit.h"

using tess::bytes::ByteWriter;
using tess::bytes::FourCC;

namespace {

constexpr int AnnouncementNoGold = 17;
constexpr int AnnouncementNoStone = 18;
constexpr int AnnouncementNoMetal = 19;
constexpr int AnnouncementNoCrystal = 20;
// What a refused construction says on the message line, besides its sound: the place (ground,
// something in the way, unseen), a price (gold, metal, crystal, stone) or a requirement.
constexpr int NoGroundText = 990;
constexpr int PlaceTakenText = 991;
constexpr int PlaceUnseenText = 992;
// Indexed by resource number, so the order matters: 0 gold, 1 metal, 2 crystal, 3 stone, the same
// numbers that index the stock and the costs in StartConstruction.
constexpr int ShortOfText[4] = {993, 994, 995, 996};
constexpr int NotYetBuildableText = 997;
constexpr int OutOfReachText = 998;
constexpr int RefusalPlacement = 0, RefusalSeconds = 4;

void SayConstructionRefused(int textId) {
    GetScreenMessages().showTextLine(textId, RefusalPlacement, RefusalSeconds);
}

// The message of a refused place, by the reason of the last placement test.
int PlaceRefusalText() {
    // The reason belongs to the latest test, so this must be asked straight after the
    // IsBuildSiteFree call that failed.
    const PlacementRefusal why = GetBuildingPlacementRefusal();
    return why == PlacementRefusal::Occupied ? PlaceTakenText
           : why == PlacementRefusal::Unseen ? PlaceUnseenText
                                             : NoGroundText;
}
constexpr int AckCannotPlace = 14;
constexpr int UnloadTextId = 227;

void PostToAll(int16_t code, const ByteWriter& w) {
    SendNetMessage(0, code, w.Buffer().data(), w.Size(), DispatchNetMessage, false, false, true);
}

// Null when there is no registry or no such object, so each caller tests the result before using
// it.
WorldObject* Lookup(uint32_t id, int side) {
    const ObjectRegistry* r = GetObjectRegistry();
    return r != nullptr ? r->GetObjectById(id, side) : nullptr;
}

// An unknown code or a zero size counts as 1, so the centring sums made from w and h never start
// from an empty footprint.
void FootprintOfCode(uint32_t code, int& w, int& h) {
    const BuildingTypeRecord* t = FindBuildingType(code);
    w = t != nullptr ? std::max<int>(t->U8(BuildingField::FootprintWidth), 1) : 1;
    h = t != nullptr ? std::max<int>(t->U8(BuildingField::FootprintHeight), 1) : 1;
}

int MapHeight() {
    const TerrainView* v = GetTerrainView();
    return v != nullptr ? v->mapHeight : 0;
}

// A unit without a sprite stands nowhere, so callers order a move for it.
bool StandsOn(const Unit* u, int x, int y) {
    return u->sprite != nullptr && u->sprite->cellX == x && u->sprite->cellY == y;
}

// Tells whether a freshly appended order has to be started by hand, because the unit is not busy
// with an earlier one.
bool IdleOrWaiting(const Unit* u) {
    return u->state == ObjectStateIdle || u->waiting != 0;
}

// Puts the order and its move into the queue by the placement mode: 1 appends the move and the
// order, 2 puts the order in front and the move in front of it.
bool PlaceWithMove(Unit* unit, const OrderNode& order, int x, int y, int mode) {
    // Appending follows the order of execution: first the walk, then the work at its end.
    if (mode == PlaceAppend) {
        OrderMoveTo(unit, static_cast<uint16_t>(x), static_cast<uint16_t>(y), NoSpeedOverride,
                    BehaviourDropNew, 0, QueueAtBack, false, nullptr);
        return OrderList_Append(unit->orders, order);
    }
    // Both go to the front, so they are queued in reverse: with A waiting, the order gives [order,
    // A] and the move then gives [move, order, A]. Swapping the two calls would make the unit act
    // before it walks. A failed prepend leaves without adding the move.
    if (!OrderList_Prepend(unit->orders, order)) return false;
    OrderMoveTo(unit, static_cast<uint16_t>(x), static_cast<uint16_t>(y), NoSpeedOverride,
                BehaviourDropNew, 0, QueueInFront, false, nullptr);
    return true;
}

// Modes 0 and 1 of the garrison-like orders: mode 0 moves there replacing the queue unless the
// unit already stands there, then the order goes behind.
bool PlaceBehindMove(Unit* unit, const OrderNode& order, int x, int y, int mode) {
    bool moved = false;
    // A unit already on the cell gets no move. In mode 0 its queue is then not replaced either,
    // and the order simply joins the end.
    if (!StandsOn(unit, x, y)) {
        OrderMoveTo(unit, static_cast<uint16_t>(x), static_cast<uint16_t>(y), NoSpeedOverride,
                    BehaviourDropNew, 0, mode == PlaceReplace ? QueueReplace : QueueAtBack, false,
                    nullptr);
        moved = true;
    }
    if (!OrderList_Append(unit->orders, order)) return false;
    // With no move ordered, nothing here has set the queue going, so an idle or waiting unit is
    // started now. A busy unit reaches the order in its turn.
    if (!moved && IdleOrWaiting(unit)) RunOrderQueue(unit);
    return true;
}

// No cells are excluded, and only movement kind 1 searches layer 1. The result may be empty;
// callers then fall back to the cell they were asked for.
FreeCellResult FreeCellFor(const Unit* unit, int x, int y) {
    const int layer = GetUnitMovementKind(unit) == 1 ? 1 : 0;
    return FindFreeCell(x, y, layer, nullptr, 0, false, GetUnitFootprintSize(unit));
}

// Packs 14 bits of unit id, 4 bits of side and 14 bits of building id into one word, from the low
// end up. Unit 5, side 2 and building 3 give 5 + 32768 + 786432 = 819205. Ids above 16383 do not
// fit their fields.
uint32_t PackIds(uint32_t unitId, int side, uint32_t buildingId) {
    return (unitId & 0x3FFF) | ((static_cast<uint32_t>(side) & 0xF) << 14) |
           ((buildingId & 0x3FFF) << 18);
}

// Lets a sound through at most once a second. The time is stored only when the answer is true, so
// a steady stream of calls still sounds each second. With last at 5000, 5999 is refused and 6000
// passes. Zero means not played yet, and the unsigned difference stays right when the clock wraps.
bool WorkSoundDue(uint32_t& last) {
    const uint32_t now = tess::clock::TimeGetTime();
    if (last != 0 && now - last < 1000) return false;
    last = now;
    return true;
}
// Kept apart so that a unit getting in does not silence one getting out.
uint32_t g_lastEmbark = 0, g_lastDisembark = 0;

}  // namespace

// --- Building ----------------------------------------------------------------------------------

bool OrderBuild(Unit* unit, uint32_t code, int x, int y, int mode) {
    // Here y is the top row of the site and x its centre column. A height of 3 or 4 with y = 10
    // gives middle row 11, a height of 2 gives 10. The order stores the middle row, and
    // StartConstruction works the top row out again with the same rounding.
    if (unit == nullptr || FindBuildingType(code) == nullptr) return false;
    int w = 1, h = 1;
    FootprintOfCode(code, w, h);
    // The order names the site the player chose, whose middle row is `siteY`. A unit standing
    // right on that cell is sent a row off it (it still stands within reach), but the site stays:
    // moving the site with it would build a row off what the cursor showed as free.
    const int siteY = y + (h - 1) / 2;
    int moveY = siteY;
    // On the map's last three rows the step goes up instead of down, to stay on the map: with 100
    // rows, row 96 steps to 97, but row 97 steps to 96.
    if (mode == PlaceReplace && StandsOn(unit, x, siteY))
        moveY = siteY >= MapHeight() - 3 ? siteY - 1 : siteY + 1;
    // The sector graph flags the site the order names (its end releases it); a site flagged
    // already refuses a computer's order.
    const bool changed = ReserveSectorSite(x - (w - 1) / 2, y, w, h);
    // A player's order goes on even when the site was flagged before. In that case changed is
    // false, and the failure path below leaves the earlier flag alone.
    if (!changed && IsSideComputerControlled(unit->owner)) return false;
    OrderNode order;
    order.type = OrderToBuild;
    order.targetOwner = unit->owner;
    // For this order type the target is a building type code, not the id of an object.
    order.targetId = code;
    order.x = static_cast<uint16_t>(x);
    order.y = static_cast<uint16_t>(siteY);
    order.secondX = order.x;
    order.secondY = order.y;
    if (mode == PlaceReplace) {
        // PlaceWithMove knows only the append and in-front modes, so replacing is done here: the
        // move empties the queue and the order goes behind it.
        OrderMoveTo(unit, static_cast<uint16_t>(x), static_cast<uint16_t>(moveY), NoSpeedOverride,
                    BehaviourDropNew, 0, QueueReplace, false, nullptr);
        if (OrderList_Append(unit->orders, order)) return true;
    } else if (PlaceWithMove(unit, order, x, siteY, mode)) {
        return true;
    }
    // No order holds the site: it is free again.
    if (changed) ReleaseSectorSite(x - (w - 1) / 2, y, w, h);
    return false;
}

// Takes the top row of the site, not the middle one. A failed answer can be put into words with
// PlaceRefusalText right afterwards.
bool IsBuildSiteFree(const Unit* builder, uint32_t code, int x, int top, bool fogTest) {
    // The placement test takes view pixels: the corner of the cell, which divides back exactly
    // for cells left of and above the view too.
    int originX = 0, originY = 0;
    // Without a view the origin stays 0. With originX = 10, column 7 becomes -3 * CellWidth, an
    // exact multiple that divides back to -3 without rounding.
    if (const TerrainView* view = GetTerrainView()) {
        originX = view->originX;
        originY = view->originY;
    }
    return CanPlaceBuildingFor(code, (x - originX) * CellWidth, (top - originY) * CellHeight,
                               builder, fogTest);
}

// Floods outward from the builder, breadth first, until a cell within BuildReach of the site's
// middle cell turns up. Other units are ignored as obstacles, since they may move away. False
// means that the ground itself cuts the builder off, or that there is no builder or sprite.
bool CanBuilderReachSite(const Unit* builder, uint32_t code, int x, int top) {
    if (builder == nullptr || builder->sprite == nullptr) return false;
    int w = 1, h = 1;
    FootprintOfCode(code, w, h);
    const int midY = top + (h - 1) / 2;
    // Distance is the larger of the two axis distances, so the reach is a square around the middle
    // cell, whatever the footprint's size.
    const auto inReach = [&](int cx, int cy) {
        return std::max(std::abs(cx - x), std::abs(cy - midY)) <= BuildReach;
    };
    const int startX = builder->sprite->cellX, startY = builder->sprite->cellY;
    // A builder already in reach needs no path, even when it stands on a cell that the flood could
    // not enter.
    if (inReach(startX, startY)) return true;
    const PassGrid* grid = GetPassGrid();
    // With no usable grid, or a builder off the grid, nothing can be disproved, so the site counts
    // as reachable.
    if (grid == nullptr || !grid->ready || !grid->InMap(startX, startY)) return true;
    // A flood over the cells the planner's searches may step on: the map without its outer
    // frame, no diagonal step between two corners that cannot be entered.
    const int size = GetUnitFootprintSize(builder), kind = GetUnitMovementKind(builder);
    const int gw = grid->width, gh = grid->height;
    const auto enter = [&](int cx, int cy) {
        return cx >= 1 && cy >= 1 && cx <= gw - 2 && cy <= gh - 2 &&
               CanEnterCellIgnoringUnits(grid, cx, cy, size, kind);
    };
    // Cells are numbered row by row: on a grid 100 wide, (7, 3) is 307, and 307 % 100 and 307 /
    // 100 give 7 and 3 back. A cell is marked when it is queued, so it enters the queue once at
    // most and the loop must end.
    std::vector<uint8_t> seen(static_cast<size_t>(gw) * static_cast<size_t>(gh), 0);
    std::vector<int> queue{startY * gw + startX};
    seen[static_cast<size_t>(queue[0])] = 1;
    // The four diagonal steps come first; the corner test below relies on that through n < 4.
    static constexpr int Dx[8] = {1, 1, -1, -1, 0, 1, 0, -1};
    static constexpr int Dy[8] = {1, -1, 1, -1, -1, 0, 1, 0};
    for (size_t head = 0; head < queue.size(); ++head) {
        const int cx = queue[head] % gw, cy = queue[head] / gw;
        for (int n = 0; n < 8; ++n) {
            const int nx = cx + Dx[n], ny = cy + Dy[n];
            // Must come before the index is formed, as a step off the left edge would otherwise
            // name a cell of the row above.
            if (nx < 0 || ny < 0 || nx >= gw || ny >= gh) continue;
            const size_t index = static_cast<size_t>(ny) * static_cast<size_t>(gw) + nx;
            if (seen[index] != 0 || !enter(nx, ny)) continue;
            // A diagonal step is refused only when both cells beside it are closed; one open
            // corner is enough.
            if (n < 4 && !enter(nx, cy) && !enter(cx, ny)) continue;
            if (inReach(nx, ny)) return true;
            seen[index] = 1;
            queue.push_back(ny * gw + nx);
        }
    }
    return false;
}

// The fog counts only for the local player's builder, the same rule StartConstruction uses, so the
// preview and the later test ask the same question. The flood runs only if the place itself is
// free.
bool PreviewBuildSite(const Unit* builder, uint32_t code, int x, int top) {
    if (builder == nullptr) return false;
    return IsBuildSiteFree(builder, code, x, top, builder->owner == LocalSide()) &&
           CanBuilderReachSite(builder, code, x, top);
}

// Fills option only when it returns true. A code found in both lists is taken from the first, with
// that entry's cost.
bool FindConstructionOption(Unit* builder, uint32_t code, ProductEntry& option) {
    if (builder == nullptr) return false;
    // The builder's first option list, then its second (the unit lists no further one).
    for (const int listFlag : {2, 8}) {
        ProductEntry options[BuildOptionsCapacity];
        const int n = builder->ListBuildOptions(listFlag, options, 0);
        // The count returned is not trusted to fit the array, so the walk stops at its capacity as
        // well.
        for (int k = 0; k < n && k < BuildOptionsCapacity; ++k) {
            if (options[k].code != code) continue;
            option = options[k];
            return true;
        }
    }
    return false;
}

// Called with the middle row that the build order carries. It checks option, place and stock in
// that order and then only sends a request; nothing is paid or placed in this function. Text and
// sounds for a refusal are given to the local player alone, while other sides just get false.
bool StartConstruction(Unit* builder, uint32_t code, int x, int y) {
    if (builder == nullptr) return false;
    int w = 1, h = 1;
    FootprintOfCode(code, w, h);
    const int top = y - (h - 1) / 2;
    ProductEntry option;
    const bool local = builder->owner == LocalSide();
    if (!FindConstructionOption(builder, code, option)) {
        if (local) SayConstructionRefused(NotYetBuildableText);
        return false;
    }
    if (!IsBuildSiteFree(builder, code, x, top, local)) {
        if (local) {
            MarkSpriteSoundEvent(builder->sprite, AckCannotPlace, 0);
            SayConstructionRefused(PlaceRefusalText());
        }
        return false;
    }
    // The stock of a computer side is not tested here; its request goes out whatever it owns.
    if (!IsSideComputerControlled(builder->owner)) {
        // Crystal, metal and gold are all checked, each with its announcement, before the answer.
        // The line names the first resource short in the order gold, metal, crystal, stone.
        int firstShort = -1;
        const struct {
            int resource, announcement;
        } checks[3] = {
            {2, AnnouncementNoCrystal}, {1, AnnouncementNoMetal}, {0, AnnouncementNoGold}};
        // Each shortage overwrites firstShort, and gold is tested last, so gold wins over metal
        // and metal over crystal. Short of crystal and gold, the player hears both announcements
        // and reads the gold text. Reordering the table would change which text is shown.
        for (const auto& c : checks) {
            if (GetSideResourceStock(builder->owner, c.resource) < option.cost.costs[c.resource]) {
                if (local) PlayAnnouncement(c.announcement);
                firstShort = c.resource;
            }
        }
        // Stone is looked at only when the other three suffice, so its announcement never joins
        // theirs.
        if (firstShort < 0 && GetSideResourceStock(builder->owner, 3) < option.cost.costs[3]) {
            if (local) PlayAnnouncement(AnnouncementNoStone);
            firstShort = 3;
        }
        if (firstShort >= 0) {
            if (local) SayConstructionRefused(ShortOfText[firstShort]);
            return false;
        }
    }
    ByteWriter m;
    // The reader of NetCodeBuildRequest must take the fields in this same order and width.
    m.I16(-1);
    m.U32(option.code);
    for (uint16_t cost : option.cost.costs) m.U16(cost);
    m.U32(option.cost.time * 1000);
    // The owner sits in the low 3 bits and the builder's id in 14 bits from bit 16: owner 2 and id
    // 5 give 327682.
    m.U32((static_cast<uint32_t>(builder->owner) & 7) | ((builder->id & 0x3FFF) << 16));
    // One byte for each coordinate, so both must lie within 0 to 255. The row sent is the top one,
    // not the middle row passed in.
    m.U8(static_cast<uint8_t>(x));
    m.U8(static_cast<uint8_t>(top));
    m.U8(0);
    SendNetMessage(1, NetCodeBuildRequest, m.Buffer().data(), m.Size(), DispatchNetMessage, false,
                   false, true);
    return true;
}

// Tells the local player why a builder stopped short. The place is tested afresh: if it is still
// free, the way there must be the trouble; if not, that same test supplies the reason for
// PlaceRefusalText.
void ReportUnreachedSite(const Unit* builder, uint32_t code, int x, int y) {
    if (builder == nullptr || builder->owner != LocalSide()) return;
    int w = 1, h = 1;
    FootprintOfCode(code, w, h);
    const bool placeable = IsBuildSiteFree(builder, code, x, y - (h - 1) / 2, true);
    SayConstructionRefused(placeable ? OutOfReachText : PlaceRefusalText());
}

// Takes a build order off the queue once its request has been answered. It acts only where the
// side is run locally, and only if the build order is still at the head, so a queue changed
// meanwhile is left alone. The next order is not started; ResumeOrdersAfterWork does that.
void RetireAnsweredBuildOrder(Unit* builder) {
    if (builder == nullptr || !IsPlayerRunLocally(builder->owner)) return;
    OrderNode* head = builder->orders.head;
    if (head == nullptr || head->type != OrderToBuild) return;
    // The order matters: the wait ends first, then FinishOrder gets the head while the node still
    // exists, and only then is it popped. Popping first would leave head dangling.
    if (builder->waiting) EndWait(builder, false);
    FinishOrder(builder, head);
    OrderList_PopFront(builder->orders);
}

// Restarts whatever is left in the queue, and does nothing for dead units, for empty queues or for
// sides run on another machine.
void ResumeOrdersAfterWork(Unit* builder) {
    if (builder == nullptr || !IsPlayerRunLocally(builder->owner) || builder->IsDead()) return;
    if (builder->orders.head != nullptr) RunOrderQueue(builder);
}

// --- Work and garrison -----------------------------------------------------------------------

bool OrderEnterToWork(Unit* unit, uint32_t buildingId, int x, int y, int mode) {
    // The order goes to the nearest free cell for this unit around (x, y), or to (x, y) itself
    // when the search finds none.
    if (unit == nullptr) return false;
    const FreeCellResult cell = FreeCellFor(unit, x, y);
    const int fx = cell.Found() ? cell.x : x, fy = cell.Found() ? cell.y : y;
    OrderNode order;
    order.type = OrderEnterWork;
    order.targetOwner = unit->owner;
    order.x = order.secondX = static_cast<uint16_t>(fx);
    order.y = order.secondY = static_cast<uint16_t>(fy);
    order.targetId = buildingId;
    if (mode != PlaceReplace) return PlaceWithMove(unit, order, fx, fy, mode);
    AckStop(unit);
    // The current order is finished before the list is cleared, because FinishOrder needs the node
    // that clearing removes.
    if (unit->orders.head != nullptr) FinishOrder(unit, unit->orders.head);
    OrderList_Clear(unit->orders);
    const bool move = !StandsOn(unit, fx, fy);
    // This move starts on the unit directly, not through a queued order, so the work order ends up
    // alone in the queue.
    if (move) unit->MoveObjectTo(fx, fy, 0);
    if (!OrderList_Append(unit->orders, order)) return false;
    if (!move && IdleOrWaiting(unit)) RunOrderQueue(unit);
    return true;
}

// Asks for a unit to join a building that is working and has no worker yet; any other building is
// refused. The message carries the state of the work as this machine sees it.
bool SendJoinProduction(Unit* unit, int side, uint32_t buildingId) {
    if (unit == nullptr) return false;
    Building* b = AsBuilding(Lookup(buildingId, side));
    if (b == nullptr || !b->working || b->worker != nullptr) return false;
    const uint32_t duration = b->workEnd - b->workStart;
    ByteWriter m;
    m.U32(b->id);
    m.I16(b->GetHitPoints());
    m.U16(static_cast<uint16_t>(b->sprite != nullptr ? b->sprite->frame : 0));
    // The time left is the undone share of the whole: 60000 at 25 percent leaves 60000 * 75 / 100
    // = 45000. The product is made in 64 bits because a long duration times 100 can pass the
    // 32-bit range. The clamp keeps the share from going negative.
    m.U32(static_cast<uint32_t>(
        static_cast<uint64_t>(duration) *
        static_cast<uint32_t>(100 - std::clamp<int>(b->workPercent, 0, 100)) / 100));
    m.U32(duration);
    m.U8(0);
    m.U32(tess::clock::TimeGetTime());
    m.U32(unit->id);
    m.U8(static_cast<uint8_t>(std::clamp<int>(b->workPercent, 0, 100)));
    PostToAll(NetCodeJoinProduction, m);
    return true;
}

// Only queues the walk and the order. Whether the building has room is asked in RequestGarrison,
// not here.
bool OrderGarrison(Unit* unit, uint32_t buildingId, int x, int y, int mode) {
    if (unit == nullptr) return false;
    const FreeCellResult cell = FreeCellFor(unit, x, y);
    const int fx = cell.Found() ? cell.x : x, fy = cell.Found() ? cell.y : y;
    OrderNode order;
    order.type = OrderToGarrison;
    order.targetOwner = unit->owner;
    order.x = order.secondX = static_cast<uint16_t>(fx);
    order.y = order.secondY = static_cast<uint16_t>(fy);
    order.targetId = buildingId;
    // PlaceBehindMove knows only replacing and appending, so the in-front mode has to branch off
    // first.
    if (mode == PlaceInFront) return PlaceWithMove(unit, order, fx, fy, mode);
    return PlaceBehindMove(unit, order, fx, fy, mode);
}

bool RequestGarrison(Unit* unit, int side, uint32_t buildingId) {
    if (unit == nullptr) return false;
    Building* b = AsBuilding(Lookup(buildingId, side));
    if (b == nullptr) return false;
    // A building keeps four garrison ids: a request at its capacity is refused.
    if (!(b->HasBuildingValue() || b->owner == unit->owner)) return false;
    // The count must leave a place free: with a capacity of 4, a count of 3 passes and 4 is
    // refused. A negative count is refused too.
    if (b->garrisonCount < 0 || b->garrisonCount >= b->GetGarrisonCapacity(0)) return false;
    ByteWriter m;
    m.U32(PackIds(unit->id, b->owner, b->id));
    PostToAll(NetCodeGarrison, m);
    return true;
}

// More than a move: it also queues an OrderEnterProducing for the building, on the free cell
// nearest to (x, y).
bool MoveNextToTarget(Unit* unit, uint32_t buildingId, int x, int y, int mode) {
    if (unit == nullptr) return false;
    const FreeCellResult cell = FreeCellFor(unit, x, y);
    const int fx = cell.Found() ? cell.x : x, fy = cell.Found() ? cell.y : y;
    OrderNode order;
    order.type = OrderEnterProducing;
    order.targetOwner = unit->owner;
    order.x = order.secondX = static_cast<uint16_t>(fx);
    order.y = order.secondY = static_cast<uint16_t>(fy);
    order.targetId = buildingId;
    // Mode 2 puts the order in front with its move, as for the other orders.
    if (mode == PlaceInFront) return PlaceWithMove(unit, order, fx, fy, mode);
    return PlaceBehindMove(unit, order, fx, fy, mode);
}

// Accepts only a building of the unit's own side, with room left and close by. The garrison count
// serves as the number of units inside, the same field that RequestGarrison reads.
bool RequestEnterProduction(Unit* unit, int side, uint32_t buildingId) {
    if (unit == nullptr || unit->sprite == nullptr) return false;
    Building* b = AsBuilding(Lookup(buildingId, side));
    if (b == nullptr || b->sprite == nullptr || b->owner != unit->owner) return false;
    const int inProduction = std::max<int>(b->garrisonCount, 0);
    // Two limits hold at once: the capacity configured for the type, and 4 whatever that says.
    if (inProduction >= GetBuildingCfgCapacity(b->typeIndex) || inProduction >= 4) return false;
    // Up to 5 cells away on each axis: with the building at (20, 20), a unit at (25, 15) passes
    // and one at (26, 20) does not.
    if (std::abs(b->sprite->cellX - unit->sprite->cellX) > 5 ||
        std::abs(b->sprite->cellY - unit->sprite->cellY) > 5) {
        return false;
    }
    ByteWriter m;
    m.U32(PackIds(unit->id, b->owner, b->id));
    PostToAll(NetCodeEnterProducing, m);
    return true;
}

// --- Carriers --------------------------------------------------------------------------------

int UnitPlaces(const Unit* unit) {
    // How many places a unit takes in a carrier. Never less than 1, even for an unknown type or a
    // null unit, so no passenger rides for nothing.
    const ArmyTypeRecord* t =
        unit != nullptr && unit->sprite != nullptr ? FindArmyType(unit->sprite->code) : nullptr;
    return std::max<int>(t != nullptr ? t->I16(ArmyField::UnitSize) : 1, 1);
}

// Changes the carrier: ids that no longer name a unit of its side are dropped, the rest close up
// in their old order and free entries become -1. It returns the places used, not the number of
// units: if 40 is gone from 12, 40, 7 and unit 12 takes two places, the list becomes 12, 7, the
// count 2 and the result 3.
int CompactCarried(Unit* carrier) {
    int16_t kept[CarrierPlaces];
    int n = 0, places = 0;
    for (int k = 0; k < std::clamp<int>(carrier->carriedCount, 0, CarrierPlaces); ++k) {
        const int16_t id = carrier->carriedIds[k];
        WorldObject* o = id >= 0 ? Lookup(static_cast<uint32_t>(id), carrier->owner) : nullptr;
        if (o == nullptr || o->GetKind() != ObjectKindUnitValue) continue;
        kept[n++] = id;
        places += UnitPlaces(static_cast<Unit*>(o));
    }
    for (int k = 0; k < CarrierPlaces; ++k) carrier->carriedIds[k] = k < n ? kept[k] : -1;
    carrier->carriedCount = static_cast<int16_t>(n);
    return places;
}

// Queues boarding the target. A negative x or y stands for the target's own cell. The target must
// have a sprite even when a cell is given.
bool OrderTargetUntilGone(Unit* unit, int side, uint32_t targetId, int x, int y, int mode) {
    if (unit == nullptr) return false;
    WorldObject* target = Lookup(targetId, side);
    if (target == nullptr || target->sprite == nullptr) return false;
    const int cx = (x < 0 || y < 0) ? target->sprite->cellX : x;
    const int cy = (x < 0 || y < 0) ? target->sprite->cellY : y;
    const FreeCellResult cell = FreeCellFor(unit, cx, cy);
    int fx = cell.Found() ? cell.x : cx, fy = cell.Found() ? cell.y : cy;
    // An appended order with a given cell keeps exactly that cell and not the free one nearest to
    // it.
    if (mode == PlaceAppend && x >= 0 && y >= 0) {
        fx = x;
        fy = y;
    }
    OrderNode order;
    order.type = OrderBoard;
    order.targetOwner = static_cast<int16_t>(side);
    order.x = order.secondX = static_cast<uint16_t>(fx);
    order.y = order.secondY = static_cast<uint16_t>(fy);
    order.targetId = targetId;
    order.target = target;
    if (mode == PlaceInFront) return PlaceWithMove(unit, order, fx, fy, mode);
    return PlaceBehindMove(unit, order, fx, fy, mode);
}

// Only checks and asks; EmbarkUnit does the boarding.
bool RequestEmbark(Unit* unit, int side, uint32_t carrierId) {
    if (unit == nullptr) return false;
    WorldObject* o = Lookup(carrierId, side);
    if (o == nullptr || o->GetKind() != ObjectKindUnitValue) return false;
    Unit* carrier = static_cast<Unit*>(o);
    if ((carrier->flags & UnitFlagCarrier) == 0) return false;
    // Compacting first frees the places of passengers that no longer exist. The sum is in places,
    // so a large unit can be refused where a small one still fits.
    if (CompactCarried(carrier) + UnitPlaces(unit) > CarrierPlaces) return false;
    ByteWriter m;
    m.U16(static_cast<uint16_t>(unit->id));
    m.U8(static_cast<uint8_t>(unit->owner));
    m.U16(static_cast<uint16_t>(carrier->id));
    m.U8(static_cast<uint8_t>(carrier->owner));
    PostToAll(NetCodeBoard, m);
    return true;
}

// Puts the unit into the carrier's list and takes it off the map. Room is tested again here, as
// the carrier may have filled up since the request was made.
bool EmbarkUnit(Unit* carrier, Unit* unit) {
    if (carrier == nullptr || unit == nullptr) return false;
    if (CompactCarried(carrier) + UnitPlaces(unit) > CarrierPlaces ||
        carrier->carriedCount >= CarrierPlaces) {
        return false;
    }
    // All refusals lie above this line, so a unit is never taken off the map without getting an
    // entry in the list.
    unit->TakeOffMap();
    unit->aboard = 1;
    carrier->carriedIds[carrier->carriedCount++] = static_cast<int16_t>(unit->id);
    // Taking a passenger aboard ends whatever the carrier was doing and drops the rest of its
    // queue.
    AckStop(carrier);
    if (carrier->orders.head != nullptr) FinishOrder(carrier, carrier->orders.head);
    OrderList_Clear(carrier->orders);
    carrier->state = ObjectStateIdle;
    if (carrier->owner == LocalSide()) {
        if (unit->selected) unit->DeselectObject();
        // If the unit that went in was the last one selected, the carrier takes its place in the
        // selection. This has to follow the deselection, which may be what empties the list.
        const ObjectRegistry* r = GetObjectRegistry();
        if (r != nullptr && r->selectionHead == nullptr) carrier->SelectObject(0);
        if (carrier->sprite != nullptr && WorkSoundDue(g_lastEmbark))
            PlaySoundAtPoint("Embark.wav", carrier->sprite->pixelX, carrier->sprite->pixelY);
    }
    NotifyPanelObjectChanged(1, carrier->owner, carrier->id);
    return true;
}

// Sends the carrier to the free cell nearest to the target and hands that cell back in x and y.
// They are written only once the target has been found on the map.
bool OrderStayNear(Unit* carrier, int side, uint32_t targetId, int& x, int& y) {
    if (carrier == nullptr) return false;
    WorldObject* target = Lookup(targetId, side);
    if (target == nullptr || target->sprite == nullptr) return false;
    const FreeCellResult cell = FreeCellFor(carrier, target->sprite->cellX, target->sprite->cellY);
    x = cell.Found() ? cell.x : target->sprite->cellX;
    y = cell.Found() ? cell.y : target->sprite->cellY;
    bool moved = false;
    if (!StandsOn(carrier, x, y)) {
        OrderMoveTo(carrier, static_cast<uint16_t>(x), static_cast<uint16_t>(y), NoSpeedOverride,
                    BehaviourDropNew, 0, QueueReplace, false, nullptr);
        moved = true;
    }
    OrderNode order;
    order.type = OrderApproach;
    order.targetOwner = static_cast<int16_t>(side);
    order.targetId = targetId;
    order.target = target;
    OrderList_Append(carrier->orders, order);
    if (!moved && IdleOrWaiting(carrier)) RunOrderQueue(carrier);
    // Units on their way aboard follow the carrier to its new place.
    const ObjectRegistry* r = GetObjectRegistry();
    // The side indexes sideHeads below, so it must be in range. The carrier's own order already
    // stands by now, hence true.
    if (r == nullptr || carrier->owner < 0 || carrier->owner >= SideCount) return true;
    for (WorldObject* o = r->sideHeads[carrier->owner]; o != nullptr; o = o->sideNext) {
        if (o == target || o->GetKind() != ObjectKindUnitValue || o->IsDead() || o->inside)
            continue;
        Unit* u = static_cast<Unit*>(o);
        for (OrderNode* n = u->orders.head; n != nullptr; n = n->next) {
            if (n->type != OrderBoard || n->targetId != carrier->id) continue;
            // One cell of difference is tolerated: an order for (10, 10) stays when the new place
            // is (11, 11) and is rewritten when it is (12, 10).
            if (std::abs(n->x - x) > 1 || std::abs(n->y - y) > 1) {
                n->x = n->secondX = static_cast<uint16_t>(x);
                n->y = n->secondY = static_cast<uint16_t>(y);
            }
            // The wait ends even if the cell was close enough to keep, so that a unit waiting for
            // this carrier looks at its order again.
            if (u->waiting) EndWait(u, true);
        }
    }
    return true;
}

// A negative index lets everyone out; otherwise index is a slot of the formation, not a position
// in carriedIds. The function only posts the message, and the list keeps its passengers until
// DisembarkUnit runs for them.
bool UnloadCarriedUnits(Unit* carrier, int mode, int index) {
    if (carrier == nullptr || carrier->sprite == nullptr) return false;
    // With orders still queued, the unloading waits its turn as an order of its own. A carrier
    // with an empty queue unloads now even in mode 1.
    if (mode == 1 && carrier->orders.head != nullptr) {
        OrderNode order;
        order.type = OrderUnload;
        order.targetOwner = carrier->owner;
        order.targetId = 1;
        return OrderList_Append(carrier->orders, order);
    }
    const int cx = carrier->sprite->cellX, cy = carrier->sprite->cellY;
    const FreeCellResult cell = FindFreeCell(cx, cy, 0, nullptr, 0, false, 1);
    // The free cell must lie within a circle around the carrier, wider for a computer side. An
    // offset of (4, 4) gives 32 and passes against 36; (5, 4) gives 41, which only a computer's
    // limit of 100 allows.
    const int limit = IsSideComputerControlled(carrier->owner) ? 10 : 6;
    const int dx = cell.x - cx, dy = cell.y - cy;
    if (!cell.Found() || dx * dx + dy * dy > limit * limit) {
        if (carrier->owner == LocalSide()) GetScreenMessages().showTextLine(UnloadTextId, 2, 3);
        return false;
    }
    // Must precede the code below, which copies the list and matches slots to positions in it.
    CompactCarried(carrier);
    int16_t ids[CarrierPlaces];
    int n = 0;
    if (index < 0) {
        for (int k = 0; k < carrier->carriedCount; ++k) ids[n++] = carrier->carriedIds[k];
    } else {
        int16_t slots[CarrierPlaces];
        // The slots hold positions in carriedIds, so the chosen slot is translated back before the
        // id is taken. An empty slot ends the call without a message.
        AssignFormationSlots(carrier->carriedCount, carrier->carriedIds, CarrierPlaces, slots);
        if (index >= CarrierPlaces || slots[index] < 0) return false;
        ids[n++] = carrier->carriedIds[slots[index]];
    }
    ByteWriter m;
    m.U16(static_cast<uint16_t>(carrier->id));
    m.U8(static_cast<uint8_t>(carrier->owner));
    m.I16(static_cast<int16_t>(n));
    // The message has a fixed length: entries past n are filled with 0xFFFF for the id and 0 for
    // the owner, and n says how many count.
    for (int k = 0; k < CarrierPlaces; ++k) m.U16(k < n ? static_cast<uint16_t>(ids[k]) : 0xFFFF);
    for (int k = 0; k < CarrierPlaces; ++k) m.U8(k < n ? static_cast<uint8_t>(carrier->owner) : 0);
    m.I16(static_cast<int16_t>(cell.x));
    m.I16(static_cast<int16_t>(cell.y));
    PostToAll(NetCodeUnload, m);
    return true;
}

// Takes one unit out of the list and puts it on the given cell. A unit that is not in the list is
// refused before anything changes, so a repeated message does no harm.
bool DisembarkUnit(Unit* carrier, Unit* unit, int x, int y) {
    if (carrier == nullptr || unit == nullptr) return false;
    int slot = -1;
    for (int k = 0; k < std::clamp<int>(carrier->carriedCount, 0, CarrierPlaces); ++k)
        if (carrier->carriedIds[k] == static_cast<int16_t>(unit->id)) slot = k;
    if (slot < 0) return false;
    // The later ids move down one, which keeps their order and leaves no gap; the freed last entry
    // is then set to -1.
    for (int k = slot; k + 1 < carrier->carriedCount; ++k)
        carrier->carriedIds[k] = carrier->carriedIds[k + 1];
    carrier->carriedIds[--carrier->carriedCount] = -1;
    unit->aboard = 0;
    // The cell is the host's answer (message 521), found by its own search around the place:
    // every machine puts the unit there, as a search of its own could end elsewhere.
    PlaceUnitOnCell(unit, x, y);
    // Orders from before the trip are finished and dropped, so the unit steps out idle.
    if (unit->orders.head != nullptr) FinishOrder(unit, unit->orders.head);
    OrderList_Clear(unit->orders);
    unit->state = ObjectStateIdle;
    NotifyPanelObjectChanged(1, carrier->owner, carrier->id);
    if (carrier->owner == LocalSide() && carrier->sprite != nullptr &&
        WorkSoundDue(g_lastDisembark))
        PlaySoundAtPoint("Disembark.wav", carrier->sprite->pixelX, carrier->sprite->pixelY);
    return true;
}

// Lays passengers out in two rows of size / 2 slots, large ones first so that small ones cannot
// break up the room they need. Each slot gets a position in ids, or -1. With 8 slots and sizes 1,
// 4, 2, the second unit takes slots 0, 1, 4, 5, the third takes 2 and 6, and the first takes 3.
// The result is the furthest slot reached plus one, counting wide units by their first row: here
// 4.
int16_t AssignFormationSlots(int count, const int16_t* ids, int size, int16_t* slots) {
    for (int k = 0; k < size; ++k) slots[k] = -1;
    const int half = size / 2;
    int16_t next = 0;
    auto sizeOf = [&](int i) -> int {
        // -1 marks an entry that names no unit; all three passes below step over it.
        if (ids[i] < 0) return -1;
        WorldObject* o = nullptr;
        if (const ObjectRegistry* r = GetObjectRegistry()) o = r->GetObjectById(ids[i], -1);
        if (o == nullptr || o->GetKind() != ObjectKindUnitValue) return -1;
        return UnitPlaces(static_cast<Unit*>(o));
    };
    // Finds a column whose slots are free in both rows, since the larger units always fill a
    // column from top to bottom.
    auto freeInFirstRow = [&](int from) {
        for (int s = from; s < half; ++s)
            if (slots[s] < 0 && slots[s + half] < 0) return s;
        return -1;
    };
    count = std::clamp(count, 0, size);
    for (int i = 0; i < count; ++i) {
        if (sizeOf(i) < 4) continue;
        const int s = freeInFirstRow(0);
        // A block needs the next column as well. Testing its first row is enough, because this
        // pass fills both rows of every column it takes.
        if (s < 0 || s + 1 >= half || slots[s + 1] >= 0) continue;
        slots[s] = slots[s + 1] = slots[s + half] = slots[s + 1 + half] = static_cast<int16_t>(i);
        next = static_cast<int16_t>(std::max<int>(next, s + 2));
    }
    for (int i = 0; i < count; ++i) {
        if (sizeOf(i) != 2) continue;
        const int s = freeInFirstRow(0);
        if (s < 0) continue;
        slots[s] = slots[s + half] = static_cast<int16_t>(i);
        next = static_cast<int16_t>(std::max<int>(next, s + 1));
    }
    for (int i = 0; i < count; ++i) {
        const int places = sizeOf(i);
        if (places < 0 || places > 1) continue;
        // Single units take the first free slot in either row, the first row before the second.
        int s = 0;
        while (s < size && slots[s] >= 0) ++s;
        // No slot is left for anyone, so the remaining units need not be tried.
        if (s >= size) break;
        slots[s] = static_cast<int16_t>(i);
        next = static_cast<int16_t>(std::max<int>(next, s + 1));
    }
    return next;
}

// --- Abilities -------------------------------------------------------------------------------

int GetAbility50(const Unit* unit) {
    // A hero has a flat 10, whatever its type record says. Other units read the record, and a unit
    // without a sprite or a known type has 0.
    if (unit == nullptr) return 0;
    if (unit->IsHero()) return 10;
    const ArmyTypeRecord* t = unit->sprite != nullptr ? FindArmyType(unit->sprite->code) : nullptr;
    int value = 0;
    for (size_t k = 0; t != nullptr && k < ArmyField::AbilitySlotCount; ++k) {
        const size_t slot = ArmyField::Abilities + k * ArmyField::AbilitySlotSize;
        // Each slot starts with a 16-bit ability number followed by its 16-bit value. If 50
        // appears twice, the later slot wins.
        if (t->U16(slot) == 50) value = t->I16(slot + 2);
    }
    // The bonus is added on top of the record's value: 3 becomes 7 while the owner has at least
    // one PZOM.
    if (unit->sprite != nullptr && unit->sprite->code == FourCC("AUBX") &&
        PlayerOwnsCode(unit->owner, FourCC("PZOM")) > 0) {
        value += 4;
    }
    return value;
}

// The order of the tests decides: heroes and the listed codes get 0 even if they have the ability,
// the two codes after them get 2 without being asked for it, and the rest get 1 only with a
// positive GetAbility50.
int GetGarrisonKind(const Unit* unit) {
    if (unit == nullptr || unit->IsHero()) return 0;
    const uint32_t code = unit->sprite != nullptr ? unit->sprite->code : 0;
    for (const char* c : {"AAEG", "AEAX", "AEBX", "AWJX", "AWKX"})
        if (code == FourCC(c)) return 0;
    if (code == FourCC("AABX") || code == FourCC("ADBX")) return 2;
    return GetAbility50(unit) > 0 ? 1 : 0;
}

// --- Leaving the map and coming back ---------------------------------------------------------

void Unit::TakeOffMap() {
    // Undone by PlaceUnitOnCell, which sets the flag, the marks, the sprite and the effects back.
    // The aboard flag is not touched here; EmbarkUnit and DisembarkUnit keep it.
    inside = 1;
    ClearTerrainMarks(this, 0);
    MarkSpriteSoundEvent(sprite, 0, -1);
    if (sprite != nullptr) {
        sprite->InvalidateSprite();
        sprite->SetChildSpritesShown(false);
        sprite->UnlinkSprite();
    }
    // The figure leaves the active sprites with the map, so a step or a stroke it was playing
    // for the unit's own machine never ends here: the steps that machine sends once the unit is
    // out again would wait behind it for ever, and the unit would stand where it went in. The
    // unit comes back standing, and its machine's next step starts afresh.
    remoteMoving = 0;
    remoteCurrent.kind = RemoteSlotEmpty;
    remotePending.kind = RemoteSlotEmpty;
    PauseActiveEffects(this, true);
}

namespace {

// The free cell nearest to (x, y) for the unit's layer and footprint; (x, y) itself when none.
void NearestFreeCellFor(const Unit* unit, int& x, int& y) {
    const int layer = GetUnitMovementKind(unit) == 1 ? 1 : 0;
    // Heroes and units with custom values are searched for as if they covered one cell, whatever
    // their footprint size says.
    const bool single = unit->IsHero() || unit->record.U8(unit_record::CustomValues) != 0;
    const FreeCellResult cell =
        FindFreeCell(x, y, layer, nullptr, 0, false, single ? 1 : GetUnitFootprintSize(unit));
    if (cell.Found()) {
        x = cell.x;
        y = cell.y;
    }
}

}  // namespace

// Searches for a free cell itself, so the unit may end up beside (x, y). Where the cell has
// already been settled, call PlaceUnitOnCell instead.
void Unit::PlaceOnMap(int x, int y) {
    if (sprite == nullptr) {
        inside = 0;
        return;
    }
    // A negative x means the cell the sprite last stood on; y is then ignored.
    if (x < 0) {
        x = sprite->cellX;
        y = sprite->cellY;
    }
    NearestFreeCellFor(this, x, y);
    PlaceUnitOnCell(this, x, y);
}

// Gives the cell that PlaceOnMap would choose for a negative x, without moving the unit. True
// means only that x and y are filled: with no free cell around, they hold the sprite's own cell.
bool FindReturnCell(const Unit* unit, int& x, int& y) {
    if (unit == nullptr || unit->sprite == nullptr) return false;
    x = unit->sprite->cellX;
    y = unit->sprite->cellY;
    NearestFreeCellFor(unit, x, y);
    return true;
}

// Searches twice: first for a plain one-cell spot near (x, y), then from that spot for one that
// suits the unit's own layer and footprint. Each step that finds nothing keeps the cell before it,
// so outX and outY are always set, and a null unit gets the plain spot.
void FindLetOutCell(const Unit* unit, int x, int y, int& outX, int& outY) {
    const FreeCellResult near = FindFreeCell(x, y, 0, nullptr, 0, false, 1);
    outX = near.Found() ? near.x : x;
    outY = near.Found() ? near.y : y;
    if (unit == nullptr) return;
    const int layer = GetUnitMovementKind(unit) == 1 ? 1 : 0;
    const bool single = unit->IsHero() || unit->record.U8(unit_record::CustomValues) != 0;
    const FreeCellResult own =
        FindFreeCell(outX, outY, layer, nullptr, 0, false, single ? 1 : GetUnitFootprintSize(unit));
    if (own.Found()) {
        outX = own.x;
        outY = own.y;
    }
}

// Puts the unit on exactly this cell without searching, so machines given the same cell agree. The
// inside flag is cleared even for a unit without a sprite.
void PlaceUnitOnCell(Unit* unit, int x, int y) {
    if (unit == nullptr) return;
    unit->inside = 0;
    MapSprite* sprite = unit->sprite;
    if (sprite == nullptr) return;
    // A cell from a message is kept on the map.
    if (const TerrainView* view = GetTerrainView()) {
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires. On a map 128 wide, x = 200 becomes 127.
        x = std::clamp(x, 0, std::max(0, GetMapWidth(view) - 1));
        y = std::clamp(y, 0, std::max(0, GetMapHeight(view) - 1));
    }
    sprite->PlaceSpriteAtTile(x, y, unit);
    // MarkOnGrid is given no cell, so the sprite has to be in its new place before the call.
    unit->MarkOnGrid(0);
    sprite->SetChildSpritesShown(true);
    sprite->InvalidateSprite();
    PauseActiveEffects(unit, false);
}
