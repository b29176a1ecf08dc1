// The world-object operations that the battle map and the ground below it use. Only these live
// here, so that a map test with fakes of its own pulls in nothing else of the world; such a test
// links with multiple definitions allowed, since the world's own code calls some of them too.

#include "world/objects/object_map_links.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/sprites/animation_set.h"
#include "platform/bytes/bytes.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/paths/path_planner.h"
#include "world/buildings/work_orders.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_object.h"
#include "world/orders/order_list.h"
#include "world/placement/object_placement.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/types/army_types.h"
#include "world/types/building_types.h"
#include "world/units/unit.h"

// Answers questions about world objects for the map and path code, through functions that accept a
// null object and give a neutral answer for it. Type data is found by the code on an object's
// sprite, so a unit without a sprite falls back to defaults. The grid functions write occupancy: a
// cell belongs to the object that marked it first, until that same object takes its mark off.
// Marking, clearing and measuring each work the footprint out again from the sprite's present
// cell, so marks must come off before that cell changes. The last functions give the map's drawing
// its footprints, placement test and local side figures.
uint16_t GetObjectId(const WorldObject* object) {
    return object != nullptr ? static_cast<uint16_t>(object->id) : 0xFFFF;
}
// Null counts as an effect, so tests for a unit, building or feature fail on it without a null
// check of their own.
int GetObjectKind(const WorldObject* object) {
    return object != nullptr ? object->GetKind() : ObjectKindEffect;
}
int16_t GetObjectOwner(const WorldObject* object) {
    return object != nullptr ? object->owner : int16_t{-1};
}
uint8_t GetObjectScratchMark(const WorldObject* object) {
    return object != nullptr ? object->scratchMark : 0;
}
void SetObjectScratchMark(WorldObject* object, uint8_t value) {
    if (object != nullptr) object->scratchMark = value;
}
int GetFeatureSightHeight(const WorldObject* feature) {
    // The kind is checked before the cast, because featureClass is read through the Feature type.
    if (feature == nullptr || feature->GetKind() != ObjectKindFeature) return 0;
    return static_cast<const Feature*>(feature)->featureClass;
}
// The side is handed on to the registry; Unit::MarkOnGrid passes -1 when it looks itself up.
WorldObject* GetObjectById(int id, int side) {
    const ObjectRegistry* registry = GetObjectRegistry();
    return registry != nullptr ? registry->GetObjectById(id, side) : nullptr;
}
bool GetObjectCell(const WorldObject* object, int16_t& x, int16_t& y) {
    // On failure x and y keep the values the caller gave them.
    if (object == nullptr || object->sprite == nullptr) return false;
    x = object->sprite->cellX;
    y = object->sprite->cellY;
    return true;
}
MapSprite* GetObjectSprite(const WorldObject* object) {
    return object != nullptr ? object->sprite : nullptr;
}
bool AreSidesAllied(int a, int b) {
    // Sides outside the table count as allied only with themselves: -1 with -1 is true, -1 with 0
    // is false. This also keeps the index below in range.
    if (a < 0 || b < 0 || a >= SideCount || b >= SideCount) return a == b;
    // The table is read in one direction, a towards b, so the order of the arguments matters if
    // the two entries differ.
    return GetWorldObjectsState().alliance[a][b] != 0;
}
void RemarkObject(WorldObject* object) {
    if (object != nullptr) object->MarkOnGrid(0);
}

// --- Units on the grid -------------------------------------------------------------------------

namespace {
const Unit* AsUnit(const WorldObject* object) {
    return object != nullptr && object->GetKind() == ObjectKindUnitValue
               ? static_cast<const Unit*>(object)
               : nullptr;
}

// The type comes from the sprite's code, not from the unit itself. Callers must handle null, which
// they do by taking movement kind 0 and a footprint of one cell.
const ArmyTypeRecord* ArmyTypeOf(const WorldObject* object) {
    const Unit* unit = AsUnit(object);
    if (unit == nullptr || unit->sprite == nullptr) return nullptr;
    return FindArmyType(unit->sprite->code);
}

// Footprint sides come from type bytes: a zero counts as one cell, and nothing larger than the
// row masks can describe is believed.
int FootprintSide(uint8_t value) {
    // The upper bound matches the sixteen row masks of sixteen bits each: 0 becomes 1, 3 stays 3
    // and 20 becomes 16.
    return std::clamp<int>(value, 1, 16);
}
}  // namespace

// Each test lets the path through as soon as one condition for blocking is missing. False is left
// for a living unit, allied with the side, whose first order is one of the three types below,
// whose planner has left PlannerNew, and which is neither acting on its target nor waiting. Null
// and objects that are not units give true.
bool CanPathThroughUnit(const WorldObject* object, int side) {
    const Unit* unit = AsUnit(object);
    if (unit == nullptr || unit->IsDead()) return true;
    const OrderNode* order = unit->orders.head;
    if (order == nullptr) return true;
    // The unit's own path comes first; the planner held by its first order stands in while there
    // is none.
    const PathPlanner* planner = unit->path != nullptr ? unit->path : order->planner;
    if (planner == nullptr) return true;
    if (!AreSidesAllied(unit->owner, side)) return true;
    if (order->type != OrderPatrolLeg && order->type != OrderMove &&
        order->type != OrderActOnTarget) {
        return true;
    }
    if (planner->state == PlannerNew) return true;
    // A unit that acts on its target or waits for a blocked path stays where it is.
    return unit->action.type == ActionOnTarget || unit->waiting != 0;
}

uint8_t GetUnitMovementKind(const WorldObject* unit) {
    const ArmyTypeRecord* type = ArmyTypeOf(unit);
    if (type == nullptr) return 0;
    const uint8_t kind = type->U8(ArmyField::MovementKind);
    // Kinds above 3 are read as 0, so callers can rely on a value from 0 to 3.
    return kind <= 3 ? kind : 0;
}

uint8_t GetUnitFootprintSize(const WorldObject* unit) {
    const ArmyTypeRecord* type = ArmyTypeOf(unit);
    if (type == nullptr) return 1;
    // The limit here is 3, while the marking code accepts sides up to 16, so this size is not
    // always the number of rows marked.
    return static_cast<uint8_t>(std::clamp<int>(type->U8(ArmyField::FootprintHeight), 1, 3));
}

int GetUnitMissileRange(const WorldObject* object) {
    const Unit* unit = AsUnit(object);
    if (unit == nullptr) return 0;
    // A negative range in the record is returned as 0.
    return std::max<int>(unit->record.I16(unit_record::Range), 0);
}

bool IsCritterType(const WorldObject* object) {
    const Unit* unit = AsUnit(object);
    if (unit == nullptr || unit->sprite == nullptr) return false;
    static constexpr const char* Animals[] = {"ACSH", "ACCO", "ACGO", "ACPE", "ACCA", "ACSO"};
    // The whole four-letter code must match one of the listed ones; a shared prefix is not enough.
    const uint32_t code = unit->sprite->code;
    return std::any_of(std::begin(Animals), std::end(Animals),
                       [code](const char* a) { return code == tess::bytes::FourCC(a); });
}

// Takes off the marks that Unit::MarkOnGrid made, using the same rectangle and layer. It must run
// while the sprite still stands on the marked cell and has the same type code, or cells outside
// the new rectangle keep the old occupant. Unlike marking, it does not ask whether the unit is
// alive, so a dead unit can still be cleared.
void ClearTerrainMarks(WorldObject* object, int) {
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready || object == nullptr || object->sprite == nullptr) return;
    const ArmyTypeRecord* type = ArmyTypeOf(object);
    const int w = type != nullptr ? FootprintSide(type->U8(ArmyField::FootprintWidth)) : 1;
    const int h = type != nullptr ? FootprintSide(type->U8(ArmyField::FootprintHeight)) : 1;
    const int kind = GetUnitMovementKind(object);
    // Kind 1 has a layer to itself and all others share layer 0 with the buildings, so a flying
    // unit and a ground unit can occupy the same x and y.
    const int layer = kind == 1 ? 1 : 0;
    const int left = object->sprite->cellX - (w - 1) / 2;
    const int bottom = object->sprite->cellY;
    for (int y = bottom - h + 1; y <= bottom; ++y) {
        for (int x = left; x < left + w; ++x) {
            if (!grid->InMap(x, y)) continue;
            PassCell& cell = grid->Cell(layer, x, y);
            // Where footprints overlap, the cell may belong to another object. Skipping it leaves
            // that object's mark alone and pairs each RemoveUnitMark with an earlier AddUnitMark.
            if (cell.occupant != object) continue;
            cell.occupant = nullptr;
            cell.flags = static_cast<uint8_t>(cell.flags & ~CellOccupied);
            RemoveUnitMark(grid, x, y, kind);
        }
    }
}

// Claims the free cells of the unit's footprint. Calling it again without a move changes nothing,
// because cells that already have an occupant, this unit included, are passed over. After a move,
// ClearTerrainMarks must already have run for the old cell.
void Unit::MarkOnGrid(int) {
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready || sprite == nullptr || inside || IsDead() ||
        GetHitPoints() < 1) {
        return;
    }
    const ObjectRegistry* registry = GetObjectRegistry();
    // Only the object that the registry returns for this id may mark, so a unit that is not
    // registered, or whose id now leads to another object, leaves no occupant pointer on the grid.
    if (registry == nullptr || registry->GetObjectById(id, -1) != this) return;
    const ArmyTypeRecord* type = ArmyTypeOf(this);
    const int w = type != nullptr ? FootprintSide(type->U8(ArmyField::FootprintWidth)) : 1;
    const int h = type != nullptr ? FootprintSide(type->U8(ArmyField::FootprintHeight)) : 1;
    const int kind = GetUnitMovementKind(this);
    const int layer = kind == 1 ? 1 : 0;
    // The sprite's cell is in the bottom row, and an even width has its extra column on the right.
    // A unit 3 wide and 2 high at (10, 20) covers columns 9 to 11 and rows 19 to 20; with width 4
    // the columns are 9 to 12.
    const int left = sprite->cellX - (w - 1) / 2;
    const int bottom = sprite->cellY;
    for (int y = bottom - h + 1; y <= bottom; ++y) {
        for (int x = left; x < left + w; ++x) {
            if (!grid->InMap(x, y)) continue;
            PassCell& cell = grid->Cell(layer, x, y);
            if (cell.occupant != nullptr) continue;
            cell.occupant = this;
            cell.flags = static_cast<uint8_t>(cell.flags | CellOccupied);
            AddUnitMark(grid, x, y, kind);
        }
    }
}

// --- Buildings on the grid ---------------------------------------------------------------------

namespace {
// Calls `visit` for each cell of the building's footprint inside the map: columns centred on the
// sprite's cell, rows from its cell downward, the cells that the type's row masks leave out
// skipped.
template <class Visit>
void ForEachBuildingCell(PassGrid* grid, const WorldObject* building, Visit visit) {
    if (grid == nullptr || !grid->ready || building == nullptr || building->sprite == nullptr ||
        building->GetKind() != ObjectKindBuildingValue) {
        return;
    }
    // An unknown type visits no cell at all, whereas a unit of unknown type still counts as one
    // cell.
    const BuildingTypeRecord* type = FindBuildingType(building->sprite->code);
    if (type == nullptr) return;
    const int w = FootprintSide(type->U8(BuildingField::FootprintWidth));
    const int h = FootprintSide(type->U8(BuildingField::FootprintHeight));
    const int left = building->sprite->cellX - (w - 1) / 2;
    const int top = building->sprite->cellY;
    for (int r = 0; r < h; ++r) {
        const uint16_t mask =
            type->U16(BuildingField::FootprintRowMasks + 2 * static_cast<size_t>(r));
        for (int c = 0; c < w; ++c) {
            // A set bit leaves the column out, with bit 0 the leftmost: with width 3, a mask of 2
            // visits the first and third columns.
            if ((mask & (1u << c)) != 0) continue;
            const int x = left + c, y = top + r;
            if (grid->InMap(x, y)) visit(grid->Cell(0, x, y), x, y);
        }
    }
}
}  // namespace

void PlaceBuildingOnGrid(WorldObject* building, int) {
    PassGrid* grid = GetPassGrid();
    ForEachBuildingCell(grid, building, [&](PassCell& cell, int x, int y) {
        // A cell that already has an occupant keeps it, so a building may end up holding only part
        // of its footprint.
        if (cell.occupant != nullptr) return;
        cell.occupant = building;
        cell.flags = static_cast<uint8_t>(cell.flags | CellOccupied);
        AddBuildingMark(grid, x, y);
    });
}

void RemoveBuildingFromGrid(WorldObject* building, int) {
    PassGrid* grid = GetPassGrid();
    ForEachBuildingCell(grid, building, [&](PassCell& cell, int x, int y) {
        // Only cells this building really holds are released, which keeps building marks paired
        // with the ones PlaceBuildingOnGrid added.
        if (cell.occupant != building) return;
        cell.occupant = nullptr;
        cell.flags = static_cast<uint8_t>(cell.flags & ~CellOccupied);
        RemoveBuildingMark(grid, x, y);
    });
}

// Gives the distance in cells, diagonal steps counting as one, from the unit's sprite cell to the
// nearest cell the target holds on the grid. From (10, 10) to a cell at (13, 11) it is max(3, 1) =
// 3. The unit's own footprint plays no part. A target that has no marked cell, or is neither unit
// nor building, gives 1000.
int DistanceToFootprint(const WorldObject* unit, const WorldObject* target) {
    constexpr int NoDistance = 1000;
    PassGrid* grid = GetPassGrid();
    if (grid == nullptr || !grid->ready || unit == nullptr || target == nullptr ||
        unit->sprite == nullptr || target->sprite == nullptr) {
        return NoDistance;
    }
    const int ux = unit->sprite->cellX, uy = unit->sprite->cellY;
    int best = NoDistance;
    const auto consider = [&](const PassCell& cell, int x, int y) {
        // Belonging to the footprint is not enough: a cell counts only if the target won it when
        // it was marked.
        if (cell.occupant != target || (cell.flags & CellOccupied) == 0) return;
        best = std::min(best, std::max(std::abs(x - ux), std::abs(y - uy)));
    };
    if (target->GetKind() == ObjectKindBuildingValue) {
        ForEachBuildingCell(grid, target,
                            [&](PassCell& cell, int x, int y) { consider(cell, x, y); });
        return best;
    }
    if (target->GetKind() != ObjectKindUnitValue) return NoDistance;
    const ArmyTypeRecord* type = ArmyTypeOf(target);
    const int w = type != nullptr ? FootprintSide(type->U8(ArmyField::FootprintWidth)) : 1;
    const int h = type != nullptr ? FootprintSide(type->U8(ArmyField::FootprintHeight)) : 1;
    // The layer must be chosen as in Unit::MarkOnGrid, or a flying target's cells would be sought
    // where it never marked them.
    const int layer = GetUnitMovementKind(target) == 1 ? 1 : 0;
    const int left = target->sprite->cellX - (w - 1) / 2;
    const int bottom = target->sprite->cellY;
    for (int y = bottom - h + 1; y <= bottom; ++y) {
        for (int x = left; x < left + w; ++x) {
            if (grid->InMap(x, y)) consider(grid->Cell(layer, x, y), x, y);
        }
    }
    return best;
}

int GetMapLocalSide() {
    return LocalSide();
}
void GetLocalPopulation(uint32_t& count, uint32_t& limit) {
    const SidePopulation p = GetSidePopulation(LocalSide());
    count = p.unitCount;
    limit = p.limit;
}
void SetFrameSlowness(int32_t slowness) {
    // SpawnVisualEffect and AllocLightSprite read this value to thin out or refuse new particles
    // and lights.
    GetWorldObjectsState().frameSlowness = slowness;
}

bool GetTypeFootprint(uint32_t code, PlacementFootprint& out) {
    // Cleared first, so a failed lookup leaves an empty footprint and not the previous one.
    out = PlacementFootprint{};
    // The first letter of the code is in its lowest byte and selects the type table.
    switch (static_cast<char>(code & 0xFF)) {
        case 'B':
            if (const BuildingTypeRecord* t = FindBuildingType(code)) {
                out.width = t->U8(BuildingField::FootprintWidth);
                out.height = t->U8(BuildingField::FootprintHeight);
                for (size_t r = 0; r < 16; ++r)
                    out.rowMasks[r] = t->U16(BuildingField::FootprintRowMasks + 2 * r);
                return true;
            }
            return false;
        case 'A':
            if (const ArmyTypeRecord* t = FindArmyType(code)) {
                // Units have no row masks. The masks stay zero, which means that every cell of the
                // rectangle belongs to the footprint.
                out.width = t->U8(ArmyField::FootprintWidth);
                out.height = t->U8(ArmyField::FootprintHeight);
                return true;
            }
            return false;
        case 'F':
            if (const FeatureTypeRecord* t = FindFeatureType(code)) {
                out.width = t->U8(FeatureField::FootprintWidth);
                out.height = t->U8(FeatureField::FootprintHeight);
                for (size_t r = 0; r < 16; ++r)
                    out.rowMasks[r] = t->U16(FeatureField::FootprintRowMasks + 2 * r);
                return true;
            }
            return false;
        default:
            return false;
    }
}
// Two tests are possible. A building code with a placer that is a registered unit goes to
// PreviewBuildSite by map cell; everything else, including a placer id that finds no unit, goes to
// the general sprite test by view pixel.
bool CanPlaceGhostAt(uint16_t animation, int viewX, int viewY, int32_t argument, int32_t placerId) {
    const AnimationManager* manager = GetAnimationManager();
    const uint32_t code = manager != nullptr ? manager->GetAnimationCode(animation) : 0;
    const ObjectRegistry* registry = GetObjectRegistry();
    const TerrainView* view = GetTerrainView();
    // A building shown for its builder: green exactly where the builder's construction will be
    // accepted, with its own cells not in the way and the site within its walk.
    if (placerId >= 0 && static_cast<char>(code & 0xFF) == 'B' && registry != nullptr &&
        view != nullptr) {
        // For this lookup the argument serves as the placer's side.
        const WorldObject* placer = registry->GetObjectById(placerId, argument);
        if (placer != nullptr && placer->GetKind() == ObjectKindUnitValue) {
            int cx = 0, cy = 0;
            ScreenToCell(view, viewX, viewY, cx, cy);
            return PreviewBuildSite(static_cast<const Unit*>(placer), code, cx, cy);
        }
    }
    return CanPlaceSpriteSet(animation, viewX, viewY, argument, true);
}
int GetLocalSideColour() {
    const SideRecord* record = GetSideRecord(LocalSide());
    return record ? record->colour : 0;
}
