// A building's garrison, its resource yield and its footprint on the passability grid.

#include <algorithm>

#include "audio/sound/positional_sound.h"
#include "frame/system/saturate.h"
#include "messages/authority/authority.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "terrain/paths/pass_grid.h"
#include "world/buildings/building.h"
#include "world/buildings/work_orders.h"
#include "world/objects/map_dialog_notices.h"
#include "world/objects/object_map_links.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/panel_notices.h"
#include "world/objects/sector_notices.h"
#include "world/orders/order_execution.h"
#include "world/placement/free_cell.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

using tess::bytes::FourCC;

namespace {

constexpr uint32_t GarrisonSoundGapMs = 1000;

// The garrison sounds play at most once a second of real time each.
bool SoundDue(uint32_t& last) {
    // The unsigned difference stays right when the millisecond clock wraps. A stored 0 means not
    // played yet; after a play at 5000, a call at 5999 is refused and one at 6000 passes.
    const uint32_t now = tess::clock::TimeGetTime();
    if (last != 0 && now - last < GarrisonSoundGapMs) return false;
    last = now;
    return true;
}
uint32_t g_lastGarrisonSound = 0;
uint32_t g_lastUngarrisonSound = 0;

void PointOf(const WorldObject* o, int& x, int& y) {
    x = o->sprite != nullptr ? CellCenterPixelX(o->sprite->cellX) : 0;
    y = o->sprite != nullptr ? CellCenterPixelY(o->sprite->cellY) : 0;
}

}  // namespace

// --- Garrison --------------------------------------------------------------------------------

int Building::GetGarrisonCapacity(int adding) const {
    // A nonzero adding asks about room for one more and gets 0 when all places are taken.
    // Otherwise the answer is the total, not what is left.
    if (working) return 0;
    if (adding && garrisonCount >= GarrisonSlots) return 0;
    const BuildingTypeRecord* type = FindBuildingType(Code());
    if (type == nullptr) return 0;
    // A building keeps four garrison places whatever its type says.
    return std::min<int>(type->U8(BuildingField::GarrisonCapacity), GarrisonSlots);
}

// Checks only the slot array, so a caller must ask GetGarrisonCapacity first about the type's
// limit and the working flag. A count of -1, which a saved building may carry, is refused.
bool Building::GarrisonUnit(Unit* unit) {
    if (unit == nullptr || garrisonCount < 0 || garrisonCount >= GarrisonSlots) return false;
    unit->TakeOffMap();
    garrisonIds[garrisonCount++] = static_cast<uint16_t>(unit->id);
    unit->garrisoned = 1;
    if (owner == LocalSide()) {
        if (unit->selected) unit->DeselectObject();
        const ObjectRegistry* r = GetObjectRegistry();
        if (r != nullptr && r->selectionHead == nullptr) SelectObject(0);
        if (SoundDue(g_lastGarrisonSound)) {
            int x = 0, y = 0;
            PointOf(this, x, y);
            PlaySoundAtPoint("Garrison.wav", x, y);
        }
    }
    NotifyPanelObjectChanged(1, owner, id);
    return true;
}

bool Building::UngarrisonUnit(Unit* unit, int x, int y) {
    if (unit == nullptr) return false;
    int slot = -1;
    for (int k = 0; k < std::clamp<int>(garrisonCount, 0, GarrisonSlots); ++k) {
        if (garrisonIds[k] == static_cast<uint16_t>(unit->id)) slot = k;
    }
    if (slot < 0) return false;
    // Later ids move down so that the used slots stay packed from 0: taking 9 out of 7, 9, 12
    // leaves 7, 12, 0 and a count of 2.
    for (int k = slot; k + 1 < garrisonCount; ++k) garrisonIds[k] = garrisonIds[k + 1];
    --garrisonCount;
    garrisonIds[garrisonCount] = 0;
    unit->garrisoned = 0;
    // The cell is the host's answer (message 524), found around the door by its own search:
    // every machine puts the unit there, as a search of its own could end elsewhere.
    PlaceUnitOnCell(unit, x, y);
    unit->MarkOnGrid(0);
    if (unit->sprite != nullptr) unit->sprite->InvalidateSprite();
    if (unit->orders.head != nullptr) FinishOrder(unit, unit->orders.head);
    OrderList_Clear(unit->orders);
    if (!unit->IsDead()) unit->state = ObjectStateIdle;
    NotifyPanelObjectChanged(1, unit->owner, unit->id);
    NotifyPanelObjectChanged(1, owner, id);
    // The side is tested first because SoundDue records the time: another side's units leaving
    // must not use up the local player's second.
    if (owner == LocalSide() && SoundDue(g_lastUngarrisonSound)) {
        int px = 0, py = 0;
        PointOf(this, px, py);
        PlaySoundAtPoint("UnGarrison.wav", px, py);
    }
    return true;
}

// Drops what the building holds on a removed unit: the worker pointer, and the garrison entry if
// the unit is inside under the same owner. Unlike UngarrisonUnit it places nothing on the map.
void Building::ForgetObject(const WorldObject* removed) {
    if (removed == nullptr || removed->GetKind() != ObjectKindUnitValue) return;
    if (worker == removed) worker = nullptr;
    const Unit* unit = static_cast<const Unit*>(removed);
    if (!unit->garrisoned || unit->owner != owner) return;
    const int count = std::clamp<int>(garrisonCount, 0, GarrisonSlots);
    for (int k = 0; k < count; ++k) {
        if (garrisonIds[k] != static_cast<uint16_t>(unit->id)) continue;
        for (int j = k; j + 1 < count; ++j) garrisonIds[j] = garrisonIds[j + 1];
        garrisonIds[count - 1] = 0;
        --garrisonCount;
        return;
    }
}

// A slot of 0 or more sends one unit's id, a negative slot those of the whole garrison. The cell
// searched for starts three rows below the sprite.
void Building::SendGarrisonCommand(int slot, int flag) {
    const int cx = sprite != nullptr ? sprite->cellX : 0;
    const int cy = sprite != nullptr ? sprite->cellY : 0;
    const FreeCellResult cell = FindFreeCell(cx, cy + 3, 0, nullptr, 0, false, 1);
    const uint32_t fx = cell.Found() ? static_cast<uint32_t>(cell.x) : static_cast<uint32_t>(cx);
    const uint32_t fy =
        cell.Found() ? static_cast<uint32_t>(cell.y) : static_cast<uint32_t>(cy + 3);
    tess::bytes::ByteWriter w;
    // The id takes bits 0 to 13, x bits 14 to 21, y bits 22 to 29 and the flag bit 30.
    w.U32((id & 0x3FFF) | ((fx & 0xFF) << 14) | ((fy & 0xFF) << 22) |
          (flag != 0 ? (1u << 30) : 0u));
    const int count = std::clamp<int>(garrisonCount, 0, GarrisonSlots);
    uint8_t ownerByte = static_cast<uint8_t>(owner & 7);
    uint16_t ids[GarrisonSlots] = {};
    int n = 0;
    if (slot >= 0) {
        if (slot >= count) return;
        // The owner sits in the low three bits and the number of ids above them, so 8 is a count
        // of one: side 2 gives 10 for one unit and 2 + 24 = 26 for three.
        ownerByte = static_cast<uint8_t>(ownerByte | 8);
        ids[n++] = garrisonIds[slot];
    } else {
        ownerByte = static_cast<uint8_t>(ownerByte | (count << 3));
        for (int k = 0; k < count; ++k) ids[n++] = garrisonIds[k];
    }
    w.U8(ownerByte);
    for (int k = 0; k < GarrisonSlots; ++k) w.U16(k < n ? ids[k] : 0);
    SendNetMessage(0, NetCodeGarrisonCommand, w.Buffer().data(), w.Size(), DispatchNetMessage,
                   false, false, true);
}

// --- Yield -----------------------------------------------------------------------------------

void Building::AddYield(int16_t* amounts, int16_t* caps, int take, int multiplier, int mask) {
    if (IsDead() || ruined || amounts == nullptr) return;
    const uint32_t code = Code();
    if (CodeLetter(code, 1) == 'R') {
        const int workers = std::max<int>(garrisonCount, 0);
        bool took = false;
        for (int i = 0; i < 4; ++i) {
            const int rate = Rate(i);
            const int product = SaturateToInt16(rate * multiplier);
            // Each unit inside adds one to every resource with a nonzero product: rate 5,
            // multiplier 2 and three units give 10 + 3 = 13. In an exhausted building the units
            // add nothing.
            const int extra = (product != 0 && !exhausted) ? workers : 0;
            amounts[i] = SaturateToInt16(amounts[i] + product + extra);
            // A set bit in mask spares that resource's stock, though the amount above is still
            // paid out.
            if (take && rate != 0 && ((mask >> i) & 1) == 0) {
                int stock = Stock(i) - (product + extra);
                took = true;
                // An emptied stock leaves a rate of 1, not 0, so the building goes on paying a
                // little: 10 less 13 becomes 0, and the next pass at multiplier 2 has a product of
                // 2.
                if (stock < 1) {
                    stock = 0;
                    SetRate(i, 1);
                }
                SetStock(i, static_cast<int16_t>(stock));
            }
        }
        if (took && !exhausted) NotifyPanelObjectChanged(1, owner, id);
        if (Stock(0) == 0 && Stock(1) == 0 && Stock(2) == 0 && Stock(3) == 0 && !exhausted) {
            exhausted = 1;
            if (sprite != nullptr) {
                sprite->sequence = 4;
                sprite->InvalidateSprite();
            }
        }
    }
    // The caps are overwritten, not raised to the larger value, so when several keeps fill one
    // array the last call decides.
    const int cap = KeepResourceCap(code);
    if (cap > 0 && caps != nullptr) std::fill(caps, caps + 4, static_cast<int16_t>(cap));
    if (code == FourCC("BPMW")) amounts[0] = static_cast<int16_t>(amounts[0] + 2);
}

// The resource caps a keep gives (fourth letter 0..4): 1000 to 3000; -1 for other buildings.
int KeepResourceCap(uint32_t code) {
    if (!IsKeepBuilding(code)) return -1;
    const char d = CodeLetter(code, 3);
    if (d < '0' || d > '4') return -1;
    return 1000 + 500 * (d - '0');
}

// Goes by the rates, not the stocks, so a building that AddYield has emptied still counts, its
// rate being left at 1.
bool Building::HasResourceYield() const {
    for (int i = 0; i < 4; ++i)
        if (Rate(i) > 0) return true;
    return false;
}

namespace {
// The order in which resources are tried: with rates for 1 and 3, resource 3 is reported.
// GetYieldResource goes by rate and the stock methods by stock, so they can settle on different
// resources.
constexpr int YieldOrder[4] = {0, 2, 3, 1};
}

int Building::GetYieldResource() const {
    for (int i : YieldOrder)
        if (Rate(i) > 0) return i;
    return -1;
}

int16_t Building::GetYieldStock() const {
    for (int i : YieldOrder)
        if (Stock(i) > 0) return Stock(i);
    return 0;
}

// Writes to the stock that GetYieldStock reports. With all four empty nothing is written, so this
// cannot refill an emptied building.
void Building::SetYieldStock(int16_t value) {
    for (int i : YieldOrder) {
        if (Stock(i) > 0) {
            SetStock(i, value);
            return;
        }
    }
}

// --- Footprint -------------------------------------------------------------------------------

namespace {
struct FootprintRect {
    int left = 0, top = 0, width = 0, height = 0;
};
// The top row is the sprite's own and the width is centred on its column, even widths reaching one
// further right: width 4 at column 10 covers 9 to 12. Sixteen columns are as many as a row mask
// has bits.
bool FootprintRectOf(const Building* b, FootprintRect& r) {
    if (b->sprite == nullptr) return false;
    const BuildingTypeRecord* t = FindBuildingType(b->Code());
    if (t == nullptr) return false;
    r.width = std::clamp<int>(t->U8(BuildingField::FootprintWidth), 1, 16);
    r.height = std::clamp<int>(t->U8(BuildingField::FootprintHeight), 1, 16);
    r.left = b->sprite->cellX - (r.width - 1) / 2;
    r.top = b->sprite->cellY;
    return true;
}
bool InFootprint(const BuildingTypeRecord* t, const FootprintRect& r, int x, int y) {
    if (x < r.left || y < r.top || x >= r.left + r.width || y >= r.top + r.height) return false;
    // A set bit leaves the cell out of the footprint. Bit 0 is the leftmost column, and each row
    // has its own two-byte mask.
    const uint16_t mask =
        t->U16(BuildingField::FootprintRowMasks + 2 * static_cast<size_t>(y - r.top));
    return (mask & (1u << (x - r.left))) == 0;
}
}  // namespace

void Building::MarkOnGrid(int) {
    const ObjectRegistry* registry = GetObjectRegistry();
    // Only the object the registry holds under this id may mark the grid, so an unregistered
    // building changes nothing.
    if (registry == nullptr || registry->GetObjectById(id, -1) != this) return;
    FootprintRect r;
    if (!FootprintRectOf(this, r)) return;
    const BuildingTypeRecord* type = FindBuildingType(Code());
    // Items lying on the footprint are destroyed first, so that their cells become the
    // building's.
    bool itemGone = false;
    if (SpriteManager* sprites = GetSpriteManager()) {
        for (int y = r.top; y < r.top + r.height; ++y) {
            if (y < 0 || y >= sprites->GetRowCount()) continue;
            for (MapSprite* s = sprites->GetRowSprites(y); s != nullptr;) {
                // The next sprite is taken first, since destroying the owner may remove s from the
                // row.
                MapSprite* next = s->rowNext;
                if (s->spriteClass == SpriteClassItem && InFootprint(type, r, s->cellX, y)) {
                    if (PassGrid* grid = GetPassGrid()) {
                        // The cell is freed only if this item is its occupant, so that another
                        // object's mark stays.
                        if (grid->InMap(s->cellX, y) &&
                            grid->Cell(0, s->cellX, y).occupant == s->owner) {
                            PassCell& cell = grid->Cell(0, s->cellX, y);
                            cell.occupant = nullptr;
                            cell.flags = static_cast<uint8_t>(cell.flags & ~CellOccupied);
                        }
                    }
                    DestroySpriteOwner(s);
                    itemGone = true;
                }
                s = next;
            }
        }
    }
    PlaceBuildingOnGrid(this, 0);
    if (itemGone) RefreshMapDialog(4);
    NoteSectorPassabilityChange(r.left, r.top, r.width, r.height);
}

// The sector notice covers the whole rectangle, masked cells included, and comes after the grid
// call.
void Building::UnmarkFootprint() {
    RemoveBuildingFromGrid(this, 0);
    FootprintRect r;
    if (FootprintRectOf(this, r)) NoteSectorPassabilityChange(r.left, r.top, r.width, r.height);
}

// Unlike MarkOnGrid, this neither destroys items on the cells nor sends a sector notice itself.
void Building::MarkFootprintPlain() {
    PlaceBuildingOnGrid(this, 0);
}

void Building::UnmarkFootprintPlain() {
    RemoveBuildingFromGrid(this, 0);
}
