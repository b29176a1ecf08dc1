/*
 * Checks how units, their sprites and the object registry behave in small worlds built in memory.
 * A test usually makes a WorldBuilder first, because its constructor resets the process-wide state
 * and its destructor clears it again; pointers to units and sprites are therefore good only within
 * one test. Army types go into the tables before a helper edits them, and a value that counts at
 * creation is set before the unit is made. Fields are then written by hand to reach a situation
 * directly, one call is made, and the fields or the written bytes are compared.
 */
#include <gtest/gtest.h>

#include "frame/clock/game_clock.h"
#include "map/map_links.h"
#include "platform/bytes/bytes.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/paths/path_planner.h"
#include "tests/world/memory_stream.h"
#include "tests/world/world_builder.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/orders/orders.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/unit_figure_draw.h"
#include "world/sprites/unit_figure_pickup.h"
#include "world/sprites/unit_figure_save.h"
#include "world/types/army_types.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"

namespace {

using world_test::WorldBuilder;

// Dereferences the lookup unchecked, so the code must already be in the table through AddArmyType.
// That table is a vector that grows, so take the reference anew after adding another type.
ArmyTypeRecord& Type(const char* code) {
    return *FindArmyType(tess::bytes::FourCC(code));
}

TEST(UnitWorld, NewUnitsStandOnTheirTypesBaseAnimationHeroesOnNone) {
    WorldBuilder world;
    world.AddArmyType("AHSW", 0);
    // Set before AddUnit, because the sprite gets its base kind while the unit is being made.
    Type("AHSW").SetU16(ArmyField::BaseAnimationKind, 3);
    Unit* trooper = world.AddUnit("AHSW", 0, 5, 5);
    EXPECT_EQ(trooper->sprite->baseKind, 3);
    // The hero is put together by hand: AddUnit fills in its own record, so the hero flag could
    // not be in it when AllocUnit runs.
    UnitSprite* sprite = AllocUnitSprite(tess::bytes::FourCC("AHSW"), 0, 0, 0, -1);
    UnitRecord hero;
    hero.SetU8(unit_record::HeroFlag, 1);
    hero.SetI16(unit_record::HitPoints, 10);
    Unit* u = AllocUnit(hero, 0, sprite, 0xFFFFFFFFu, 0, 0);
    ASSERT_NE(u, nullptr);
    // The sprite has the trooper's code, whose type still says 3, so the 0 comes from the hero
    // flag alone.
    EXPECT_EQ(sprite->baseKind, 0);
}

TEST(UnitWorld, DistancesCountToTheNearestCoveredCell) {
    WorldBuilder world;
    world.AddArmyType("AHSW", 0);
    world.AddArmyType("AHBG", 0, 2, 2);
    world.AddBuildingType("BKEP", 3, 3);
    Unit* archer = world.AddUnit("AHSW", 0, 7, 5);
    Building* keep = world.AddBuilding("BKEP", 1, 12, 5);  // columns 11..13, rows 5..7
    Unit* giant = world.AddUnit("AHBG", 1, 20, 20);        // columns 20..21, rows 19..20
    ASSERT_TRUE(archer && keep && giant);
    // Counted from column 7 to the keep's nearest column 11, which gives 4; the keep's own cell in
    // column 12 would give 5.
    EXPECT_EQ(DistanceToFootprint(archer, keep), 4);
    archer->sprite->MoveSpriteToTile(12, 10);
    // Column 12 lies within the keep's columns 11 to 13, so only the rows count: from row 10 up to
    // row 7 is 3.
    EXPECT_EQ(DistanceToFootprint(archer, keep), 3);
    archer->sprite->MoveSpriteToTile(21, 16);
    // Column 21 is the giant's second column and row 19 its nearer row, so 19 - 16 = 3. Measuring
    // to its own cell in row 20 would give 4.
    EXPECT_EQ(DistanceToFootprint(archer, giant), 3);
    // A target that marks no cell (here: taken off the grid) is out of every range.
    ClearTerrainMarks(giant, 0);
    EXPECT_EQ(DistanceToFootprint(archer, giant), 1000);
}

// Whether a unit ordered onto a target acts at once from where it stands.
bool ActsAtOnce(WorldBuilder& world, const char* code, int16_t range, int16_t damage,
                const char* preyCode, int preyX) {
    // Both stand in row 5 and the unit in column 5, so their distance is preyX - 5.
    Unit* unit = world.AddUnit(code, 0, 5, 5);
    Unit* prey = world.AddUnit(preyCode, 1, preyX, 5);
    if (unit == nullptr || prey == nullptr) return false;
    // Range and damage go into this one unit's record, so the shared types stay the same from case
    // to case.
    unit->record.SetI16(unit_record::Range, range);
    unit->record.SetI16(unit_record::Damage, damage);
    OrderTarget(unit, prey, NoSpeedOverride, 0, 0, QueueReplace, false, nullptr);
    // Read straight after the order with no update in between: a unit that first has to walk has
    // not reached this action yet.
    const bool acts = unit->action.type == ActionOnTarget;
    // Both units leave the registry and the grid before the next case, which puts new ones on the
    // same row and again on cell (5, 5).
    world.Registry().RemoveObject(unit);
    world.Registry().RemoveObject(prey);
    ClearTerrainMarks(unit, 0);
    ClearTerrainMarks(prey, 0);
    return acts;
}

TEST(UnitWorld, SiegeUnitsKeepTheirDistanceAndHuntersCloseIn) {
    WorldBuilder world;
    for (const char* code : {"ASCA", "AHAR", "AOMX", "ACSH"}) {
        world.AddArmyType(code, 0);
        // The four types share one target class, so the outcome turns on code, range, damage and
        // distance.
        Type(code).SetU16(ArmyField::TargetClass, 3);
    }
    // Neighbouring rows differ in little. The second and third change only the range: 7 cells
    // satisfies the minimum of 6 at range 12 but falls short of 8 at range 15. The last two change
    // only the code of the unit that gets the order.
    const struct {
        const char* code;
        int16_t range, damage;
        const char* prey;
        int preyX;
        bool acts;
    } cases[] = {
        {"ASCA", 12, 5, "AHAR", 8, false},   // 3 cells: closer than its minimum of 6
        {"ASCA", 12, 5, "AHAR", 12, true},   // 7 cells
        {"ASCA", 15, 5, "AHAR", 12, false},  // a minimum of 8 from range 15 on
        {"AHAR", 12, 5, "AHAR", 8, true},    // others shoot at any distance in range
        {"AOMX", 0, 0, "ACSH", 6, true},     // no weapon, but it hunts sheep
        {"AHAR", 0, 0, "ACSH", 6, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ActsAtOnce(world, c.code, c.range, c.damage, c.prey, c.preyX), c.acts)
            << c.code << " range " << c.range << " at " << c.preyX - 5;
    }
}

TEST(UnitWorld, AnExpiredUnitInsideAnotherObjectLeavesForGood) {
    WorldBuilder world;
    Unit* summoned = world.AddUnit("AHSW", 0, 5, 5);
    // Selected first, so that the test can see the expiry take the unit out of the selection as
    // well.
    ASSERT_TRUE(summoned->SelectObject(0));
    summoned->lifetimeEnd = 1000;
    // Setting the field by hand leaves the grid alone; the last check asks that the cell the unit
    // was placed on does not name it as occupant after the update.
    summoned->inside = 1;
    summoned->UnitUpdate(2000);
    EXPECT_TRUE(summoned->IsDead());
    EXPECT_FALSE(summoned->IsSelected());
    EXPECT_EQ(GetSelectionHead(), nullptr);
    EXPECT_NE(world.Grid().Cell(0, 5, 5).occupant, summoned);
}

TEST(UnitWorld, AWaitingWalkerIsAnObstacle) {
    WorldBuilder world;
    world.AddArmyType("AHSW", 0);
    Unit* walker = world.AddUnit("AHSW", 0, 5, 5);
    ASSERT_TRUE(OrderMoveTo(walker, 20, 5, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace,
                            false, nullptr));
    ASSERT_NE(walker->orders.head, nullptr);
    // The planner hangs either on the walker itself or still on its first queued order, depending
    // on how far the order has got, so both places are looked at.
    PathPlanner* planner = walker->path != nullptr ? walker->path : walker->orders.head->planner;
    ASSERT_NE(planner, nullptr);
    // State and action are forced to those of a walker in mid-step, which spares the test from
    // running the clock.
    planner->state = PlannerMoving;
    walker->action.type = ActionMoveStep;
    EXPECT_FALSE(CanPathThroughUnit(walker, 0));  // it will move on
    // Nothing but this flag changes between the two checks. Note the sense of the call: true means
    // that the unit stands in the way.
    walker->waiting = 1;
    EXPECT_TRUE(CanPathThroughUnit(walker, 0));
}

TEST(UnitWorld, RegistryListsAndCarriersStayWhole) {
    WorldBuilder world;
    ObjectRegistry& r = world.Registry();
    Unit* a = world.AddUnit("AHSW", 0, 1, 1);
    Unit* b = world.AddUnit("AHSW", 0, 2, 1);
    Unit* c = world.AddUnit("AHSW", 0, 3, 1);
    ASSERT_EQ(r.sideHeads[0], a);
    // Taken over by another side before it leaves its list: the list it is in still closes.
    c->owner = 3;
    // The unit's owner now names side 3 while its links still belong to side 0's list, so
    // unlinking cannot rely on the owner to find the tail it has to move.
    r.UnlinkFromPlayerList(c);
    EXPECT_EQ(r.sideTails[0], b);
    EXPECT_EQ(b->sideNext, nullptr);
    // The same from the other end: the head leaves under a changed owner, and b remains as the
    // single entry, with no neighbour on either side.
    a->owner = 2;
    r.UnlinkFromPlayerList(a);
    EXPECT_EQ(r.sideHeads[0], b);
    EXPECT_EQ(b->sidePrev, nullptr);

    // A unit aboard that is removed leaves its carrier's list.
    Unit* ship = world.AddUnit("AHSW", 0, 6, 6);
    Unit* rider = world.AddUnit("AHSW", 0, 7, 6);
    Unit* other = world.AddUnit("AHSW", 0, 8, 6);
    // The carrier's list is filled by hand: ids in the first slots and a count beside them.
    ship->carriedIds[0] = static_cast<int16_t>(rider->id);
    ship->carriedIds[1] = static_cast<int16_t>(other->id);
    ship->carriedCount = 2;
    rider->aboard = 1;
    // Removing the first of two riders shows the list closing up: the second id moves to slot 0,
    // the freed slot gets -1 and the count drops to 1.
    r.RemoveObject(rider);
    EXPECT_EQ(ship->carriedCount, 1);
    EXPECT_EQ(ship->carriedIds[0], static_cast<int16_t>(other->id));
    EXPECT_EQ(ship->carriedIds[1], -1);

    // The local player's living heroes.
    Unit* hero = world.AddUnit("AHHX", 0, 9, 9);
    Unit* fallen = world.AddUnit("AHHX", 0, 10, 9, 0);
    Unit* enemy = world.AddUnit("AHHX", 1, 11, 9);
    // The three share the hero flag, so the two left out are dropped for one reason each: no hit
    // points, or the other side.
    for (Unit* h : {hero, fallen, enemy}) h->record.SetU8(unit_record::HeroFlag, 1);
    PlayerHeroEntry heroes[4];
    ASSERT_EQ(CollectPlayerHeroes(heroes, 4), 1);
    EXPECT_EQ(heroes[0].id, hero->id);
    EXPECT_EQ(heroes[0].side, 0);
}

}  // namespace

namespace {

TEST(UnitWorld, FigureAnchorsLaunchPointsAndRecordsInFiles) {
    WorldBuilder world;
    world.AddArmyType("AHAR", 0);
    ArmyTypeRecord& type = Type("AHAR");
    // Anchors and launch offsets are tables of 16-bit pairs, x then y, 4 bytes per facing. Facing
    // d gets the anchor (d, -d) and the launch offset (10d, -20), so a result tells which facing
    // it was read from.
    for (int d = 0; d < 8; ++d) {
        type.SetI16(ArmyField::Anchors + 4 * static_cast<size_t>(d), static_cast<int16_t>(d));
        type.SetI16(ArmyField::Anchors + 4 * static_cast<size_t>(d) + 2, static_cast<int16_t>(-d));
        type.SetI16(ArmyField::LaunchOffsets + 4 * static_cast<size_t>(d),
                    static_cast<int16_t>(10 * d));
        type.SetI16(ArmyField::LaunchOffsets + 4 * static_cast<size_t>(d) + 2,
                    static_cast<int16_t>(-20));
    }
    Unit* archer = world.AddUnit("AHAR", 2, 5, 5);
    UnitSprite* figure = static_cast<UnitSprite*>(archer->sprite);
    figure->row = 3;
    EXPECT_EQ(figure->GetAnchorX(-1), 3);  // the facing's anchor
    // A facing given outright wins over the figure's own row 3.
    EXPECT_EQ(figure->GetAnchorY(6), -6);
    int16_t x = 0, y = 0;
    // Facing 2 holds the offset (20, -20), which is added to the figure's pixel position.
    figure->GetLaunchPoint(2, x, y);
    EXPECT_EQ(x, figure->pixelX + 20);
    EXPECT_EQ(y, figure->pixelY - 20);
    archer->record.SetU8(unit_record::HeroFlag, 1);
    EXPECT_EQ(figure->GetAnchorX(-1), 0);  // heroes stand on their cell
    archer->record.SetU8(unit_record::HeroFlag, 0);

    // The scenario record: header, code, the unit's owner, the pixel place, the unit's record.
    MemoryStream scenario;
    archer->record.SetI16(unit_record::Rank, 4);
    figure->WriteScenarioRecord(scenario);
    ASSERT_EQ(scenario.bytes.size(), ScenarioFigureChunkSize);
    const uint8_t* b = scenario.bytes.data();
    EXPECT_EQ(tess::bytes::LoadU32(b), tess::bytes::FourCC("ARMH"));
    // The stored size counts the whole chunk, tag and size field included, as the stream's length
    // above shows.
    EXPECT_EQ(tess::bytes::LoadU32(b + 4), ScenarioFigureChunkSize);
    EXPECT_EQ(tess::bytes::LoadU32(b + 8), figure->code);
    ASSERT_NE(archer->owner, 6);
    EXPECT_EQ(tess::bytes::LoadU32(b + 12), static_cast<uint32_t>(archer->owner));
    EXPECT_EQ(static_cast<int32_t>(tess::bytes::LoadU32(b + 16)), figure->pixelX);
    EXPECT_EQ(static_cast<int32_t>(tess::bytes::LoadU32(b + 20)), figure->pixelY);
    // The unit's record starts after six 4-byte values (tag, size, code, owner, x and y), hence at
    // byte 24.
    EXPECT_EQ(tess::bytes::LoadU16(b + 24 + unit_record::Rank), 4);

    // Attached effects follow the figure's own chunk in saved games; detached ones do not.
    EffectSprite* glow = AllocEffectSprite(tess::bytes::FourCC("EGLW"), 0, 0, 0, 0, -1);
    EffectSprite* gone = AllocEffectSprite(tess::bytes::FourCC("EOLD"), 0, 0, 0, 0, -1);
    ASSERT_TRUE(glow && gone);
    figure->AttachChildSprite(glow);
    figure->AttachChildSprite(gone);
    // Both effects stay attached as children; this flag alone decides that the second is not
    // written.
    gone->detached = 1;
    glow->pixelX = 77;
    MemoryStream saved;
    ASSERT_TRUE(figure->SaveSprite(saved));
    const uint8_t* effect = saved.bytes.data() + FigureChunkSize;
    ASSERT_GE(saved.bytes.size(), FigureChunkSize + ChildEffectChunkSize);
    EXPECT_EQ(tess::bytes::LoadU32(effect), tess::bytes::FourCC("SDIE"));
    EXPECT_EQ(tess::bytes::LoadU32(effect + 4), ChildEffectChunkSize);
    EXPECT_EQ(tess::bytes::LoadU32(effect + 8), 77u);
    EXPECT_EQ(tess::bytes::LoadU32(effect + 16), tess::bytes::FourCC("EGLW"));
    // Next comes the unit's own chunk, not the detached effect.
    EXPECT_EQ(tess::bytes::LoadU32(effect + ChildEffectChunkSize), tess::bytes::FourCC("SDAA"));
}

}  // namespace

namespace {

// A pile of one item of a kind on a cell, marked on the ground layer.
GroundItem* Pile(WorldBuilder& world, int x, int y, uint32_t kind, uint8_t value) {
    // Fills the record by byte offset. Its count of one at 656, the byte at 658 that the test sets
    // to hide a pile, and the value at 659 are separate fields.
    GroundItemRecord record;
    tess::bytes::StoreU32(&record.bytes[28], kind);
    tess::bytes::StoreU16(&record.bytes[124], 50);
    tess::bytes::StoreU16(&record.bytes[656], 1);  // one item
    record.bytes[659] = value;
    GroundItem* pile = AllocGroundItem(record, nullptr, 900);
    if (pile != nullptr) {
        // The cell is marked by hand with the pile as occupant; the occupied bit is or-ed in so
        // that the cell's other flags survive. A failed allocation leaves the grid alone.
        PassCell& cell = world.Grid().Cell(0, x, y);
        cell.occupant = pile;
        cell.flags = static_cast<uint8_t>(cell.flags | CellOccupied);
    }
    return pile;
}

TEST(UnitWorld, HeroesPickUpTreasureBesideThem) {
    WorldBuilder world;
    EXPECT_FALSE(PickUpNearbyItem(5, 5));
    GroundItem* gold = Pile(world, 7, 5, 14, 1);
    ASSERT_NE(gold, nullptr);
    EXPECT_FALSE(PickUpNearbyItem(5, 5));  // two cells away
    // Cell (6, 6) touches (7, 5) diagonally, so diagonal neighbours count as beside.
    EXPECT_TRUE(PickUpNearbyItem(6, 6));
    // A hidden pile is passed over; another pile waits for the army choice (not shown here).
    gold->record.bytes[658] = 1;
    EXPECT_FALSE(PickUpNearbyItem(6, 6));
    Pile(world, 6, 7, 3, 0);
    EXPECT_FALSE(PickUpNearbyItem(6, 6));
    // At the map's corner the search stays inside the map.
    EXPECT_FALSE(PickUpNearbyItem(0, 0));
    // With 32 cells a side the last index is 31; a neighbour at 32 here, or at -1 in the check
    // before, would lie outside the grid.
    EXPECT_FALSE(PickUpNearbyItem(world_test::MapCells - 1, world_test::MapCells - 1));
}

}  // namespace

namespace {

TEST(UnitWorld, RingsBarsAndStatusIconsOfFigures) {
    // The inputs come first, then the expected ring. Mana 0xFFFF goes with no mana bar even for a
    // local figure, as the first row shows.
    struct Case {
        int ringClass;
        bool local;
        int rank, hitPoints, maxHitPoints;
        uint16_t mana;
        bool shown;
        int16_t sourceX, sourceY, healthY;
        bool manaBar;
        int16_t manaY;
    };
    const Case cases[] = {
        {0, true, 0, 10, 10, 0xFFFF, true, 0, 0, 0, false, 0},
        {1, true, 3, 5, 10, 7, true, 132, 441, 56, true, 112},   // rank shift, half health
        {2, true, 5, 10, 10, 3, true, 0, 82, 0, true, 140},      // no rank shift from class 2
        {6, false, 0, 10, 10, 3, true, 722, 301, 0, false, 0},   // others show no mana
        {0, true, 0, -2, 10, 0xFFFF, false, 0, 0, 0, false, 0},  // level 18: nothing
        {7, true, 0, 10, 10, 0xFFFF, false, 0, 0, 0, false, 0},  // no such class
        {0, true, 0, 3, 0, 0xFFFF, true, 0, 0, 0, false, 0},     // a zero maximum divides safely
    };
    for (const Case& c : cases) {
        FigureRing ring;
        ASSERT_EQ(ComputeFigureRing(c.ringClass, c.local, c.rank, c.hitPoints, c.maxHitPoints,
                                    c.mana, ring),
                  c.shown)
            << c.ringClass << " " << c.hitPoints;
        // A figure without a ring has nothing more to compare, and going on would index RingWidths
        // with a class it has no entry for.
        if (!c.shown) continue;
        EXPECT_EQ(ring.sourceX, c.sourceX) << c.ringClass;
        EXPECT_EQ(ring.sourceY, c.sourceY) << c.ringClass;
        EXPECT_EQ(ring.width, RingWidths[c.ringClass]);
        EXPECT_EQ(ring.healthSourceY, c.healthY) << c.hitPoints;
        EXPECT_EQ(ring.mana, c.manaBar) << c.mana;
        if (c.manaBar) EXPECT_EQ(ring.manaSourceY, c.manaY) << c.mana;
    }

    WorldBuilder world;
    world.AddArmyType("AHSW", 0);
    Type("AHSW").SetI16(ArmyField::MaxHitPoints, 8);
    Unit* u = world.AddUnit("AHSW", 0, 5, 5);  // the record's maximum is 10
    // Type maximum 8, record maximum 10: mode 0 answers the type's value, mode 1 the record's, and
    // mode 2 the difference, 10 - 8 = 2.
    EXPECT_EQ(u->GetMaxHitPoints(0), 8);
    EXPECT_EQ(u->GetMaxHitPoints(1), 10);
    EXPECT_EQ(u->GetMaxHitPoints(2), 2);
    // With custom values the record's maximum replaces the type's in mode 0, and no difference is
    // left for mode 2.
    u->record.SetU8(unit_record::CustomValues, 1);
    EXPECT_EQ(u->GetMaxHitPoints(0), 10);
    EXPECT_EQ(u->GetMaxHitPoints(2), 0);
    EXPECT_EQ(FigureStatusIcon(*u, false), -1);
    // Two condition bits are set at once, yet one icon is returned.
    u->record.SetI16(unit_record::Condition, 1 | 4);
    EXPECT_EQ(FigureStatusIcon(*u, false), 1);
    EXPECT_EQ(FigureStatusIcon(*u, true), 0);  // the status mark comes first
    // The mark is the leadership that the status pass lays on the unit.
    EXPECT_FALSE(HasStatusMark(u));
    u->leadershipSelector = 1;
    EXPECT_EQ(FigureStatusIcon(*u, HasStatusMark(u)), 0);
    u->leadershipSelector = 0;
    // The blood kind is the figure's third animation metric.
    u->sprite->metricC = 2;
    EXPECT_EQ(GetBloodKind(u), 2);
    EXPECT_EQ(GetBloodKind(nullptr), 0);
    // From here the earlier marks stay set while each new one outranks them: 7 beats the status
    // mark, poison's 6 beats 7, disease's 5 beats 6, and a dead unit shows no icon.
    u->record.SetI16(unit_record::Condition, 16 | 8);
    EXPECT_EQ(FigureStatusIcon(*u, true), 7);
    u->poisoned = 1;
    EXPECT_EQ(FigureStatusIcon(*u, true), 6);
    u->diseased = 1;
    EXPECT_EQ(FigureStatusIcon(*u, true), 5);
    u->state = ObjectStateDead;
    EXPECT_EQ(FigureStatusIcon(*u, true), -1);
}

}  // namespace

namespace {

TEST(UnitWorld, AStolenChannelIsForgottenByTheSpriteThatHeldIt) {
    WorldBuilder world;
    Unit* u = world.AddUnit("AHSW", 0, 5, 5);
    Unit* other = world.AddUnit("AHSW", 0, 6, 5);
    u->sprite->sound.channel = 4;
    u->sprite->sound.movementState = 1;
    // The same channel is held in a second place, and both have to be given up when it is stolen.
    u->sprite->sound.values2[0] = 4;
    other->sprite->sound.channel = 7;
    world.Sprites().OnAmbientChannelStolen(4);
    EXPECT_EQ(u->sprite->sound.channel, -1);
    EXPECT_EQ(u->sprite->sound.movementState, 0);
    EXPECT_EQ(u->sprite->sound.values2[0], -1);
    EXPECT_EQ(other->sprite->sound.channel, 7);
    // Given back by hand, so that no sprite still claims a made-up channel when the world is torn
    // down.
    other->sprite->sound.channel = -1;
}

}  // namespace
