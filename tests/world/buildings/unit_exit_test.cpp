// Units that leave a building each stand on a cell of their own: trained one after another, with
// another unit already at the door, or after the worker who put the building up stepped out.
// The host's own spawn handler makes the units here, as it does in a battle.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "frame/clock/game_clock.h"
#include "platform/clock/clock.h"
#include "terrain/paths/pass_grid.h"
#include "tests/world/buildings/building_fixture.h"
#include "world/objects/object_registry.h"
#include "world/orders/order_execution.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"
#include "worldmessages/world_handlers.h"

using building_test::BuildingWorld;
using tess::bytes::FourCC;

namespace {

constexpr const char* Archer = "AHAR";
constexpr const char* Peasant = "AHPE";

class WorldUnitExit : public BuildingWorld {
protected:
    tess::clock::ManualClock clock{1000};

    void SetUp() override {
        tess::clock::InstallClock(&clock);
        BuildingWorld::SetUp();
        SetNetCodeHandler(250, HandleSpawnUnit);
        InstallOrderExecution();
        SetNetCodeHandler(NetCodeSpriteMove, HandleSpriteMove);
        AddType("BHBA", 3, 3, 100);
        for (const char* code : {Archer, Peasant}) {
            world->AddArmyType(code, 0);
            ArmyTypeRecord& t = GetTypeTablesState().armies.types.back();
            t.SetU16(ArmyField::ProductionTime, 10);
            t.SetI16(ArmyField::UnitSize, 1);
            t.SetI16(ArmyField::Speed, 40);
            t.SetI16(ArmyField::MaxHitPoints, 20);
        }
        ProductionRecord p;
        p.buildingCode = FourCC("BHBA");
        p.products[0] = FourCC(Archer);
        GetTypeTablesState().buildings.productions.push_back(p);
        installedHousing = GetRegistryHooks().buildingHousing;
        GetRegistryHooks().buildingHousing = [](const WorldObject*) { return 20; };
    }
    void TearDown() override {
        GetRegistryHooks().buildingHousing = installedHousing;
        BuildingWorld::TearDown();
        tess::clock::InstallClock(nullptr);
    }

    // Trains one archer to its end; the new unit, or null when none was made.
    Unit* Train(Building* barracks) {
        world->Registry().UpdatePlayerCounts(0);
        if (!barracks->StartProduction(FourCC(Archer))) return nullptr;
        const uint32_t end = barracks->ProductionEnd();
        SetGameClock(end);
        const size_t before = UnitsOf(0).size();
        barracks->BuildingUpdate(end);
        const std::vector<Unit*> units = UnitsOf(0);
        return units.size() == before + 1 ? Newest(units) : nullptr;
    }
    // Frames of 40 ms until no unit has an order left.
    void Walk(int frames) {
        for (int i = 0; i < frames; ++i) {
            bool busy = false;
            for (Unit* u : UnitsOf(0)) busy = busy || u->orders.head != nullptr;
            if (!busy) return;
            clock.Advance(40);
            SetGameClock(GetGameClock() + 40);
            world->Sprites().UpdateAllSprites();
        }
    }
    std::vector<Unit*> UnitsOf(int side) {
        std::vector<Unit*> units;
        for (WorldObject* o = world->Registry().sideHeads[side]; o != nullptr; o = o->sideNext) {
            if (o->kind == ObjectKindUnitValue) units.push_back(static_cast<Unit*>(o));
        }
        return units;
    }
    static Unit* Newest(const std::vector<Unit*>& units) {
        return *std::max_element(units.begin(), units.end(),
                                 [](const Unit* a, const Unit* b) { return a->id < b->id; });
    }

    int (*installedHousing)(const WorldObject*) = nullptr;
};

// Every unit on a cell of its own and marked there, within `reach` cells of (x, y) on either
// axis.
void ExpectOwnCellsNear(const std::vector<Unit*>& units, int x, int y, int reach) {
    std::set<std::pair<int, int>> cells;
    for (const Unit* u : units) {
        const int cx = u->sprite->cellX, cy = u->sprite->cellY;
        EXPECT_TRUE(cells.insert({cx, cy}).second) << "two units on " << cx << "," << cy;
        EXPECT_EQ(GetPassGrid()->Cell(0, cx, cy).occupant, u) << "unit " << u->id << " unmarked";
        EXPECT_LE(std::max(std::abs(cx - x), std::abs(cy - y)), reach)
            << "unit " << u->id << " on " << cx << "," << cy;
    }
}

TEST_F(WorldUnitExit, EachUnitLeavesOnACellOfItsOwnNearTheExit) {
    struct Case {
        const char* name;
        int trained;
        bool unitAtExit;  // another unit already stands on the exit cell
        bool workerOut;   // the worker who put the barracks up stepped out first
        bool rallyPoint;  // the units walk on to a rally point
    };
    const Case cases[] = {
        {"three one after another", 3, false, false, false},
        {"one while another stands at the exit", 1, true, false, false},
        {"one after the builder stepped out", 1, false, true, false},
        {"the builder steps out while another stands at the exit", 0, true, true, false},
        {"three sent on to a rally point", 3, false, false, true},
    };
    int column = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<uint32_t> earlier;
        for (const Unit* u : UnitsOf(0)) earlier.insert(u->id);
        Building* barracks = Make("BHBA", 0, column, 8);
        ASSERT_NE(barracks, nullptr);
        column += 6;
        int exitX = 0, exitY = 0;
        barracks->GetRallyExit(exitX, exitY);
        if (c.unitAtExit) ASSERT_NE(world->AddUnit(Peasant, 0, exitX, exitY), nullptr);
        if (c.workerOut) {
            Unit* worker = world->AddUnit(Peasant, 0, exitX, exitY + 6);
            ASSERT_NE(worker, nullptr);
            worker->TakeOffMap();
            barracks->working = 1;
            barracks->worker = worker;
            barracks->CompleteConstruction();
            ASSERT_EQ(worker->inside, 0);
        }
        int rallyX = exitX, rallyY = exitY;
        if (c.rallyPoint) {
            rallyX = exitX + 1;
            rallyY = exitY + 8;
            barracks->SetRallyPoint(rallyX, rallyY);
        }
        for (int i = 0; i < c.trained; ++i) {
            ASSERT_NE(Train(barracks), nullptr) << "unit " << i;
        }
        Walk(800);
        std::vector<Unit*> units;
        for (Unit* u : UnitsOf(0)) {
            if (earlier.count(u->id) == 0) units.push_back(u);
        }
        EXPECT_EQ(units.size(), static_cast<size_t>(c.trained + c.unitAtExit + c.workerOut));
        ExpectOwnCellsNear(units, rallyX, rallyY, 2);
    }
}

}  // namespace
