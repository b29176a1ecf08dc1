// Units ordered far across a large map walk the whole way: the sector graph leads the planner
// round walls, water and buildings that close a way after the route was made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "ai/sectors/sector_graph.h"
#include "frame/clock/game_clock.h"
#include "map/map_links.h"
#include "messages/authority/authority.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/clock/clock.h"
#include "platform/session/session.h"
#include "terrain/paths/pass_grid.h"
#include "tests/world/world_builder.h"
#include "world/orders/order_execution.h"
#include "world/orders/orders.h"
#include "world/units/unit.h"

namespace {

constexpr uint8_t Land = 0, Water = 3, Rock = 12;
constexpr int Cells = 256;

struct Cell {
    int x, y;
};
std::vector<Cell> g_steps;

void RecordSpriteMove(const NetMessageHeader& header, const uint8_t* p, size_t size) {
    g_steps.push_back({p[3], p[4]});
    HandleSpriteMove(header, p, size);
}

// A battle on the largest map, on a local session that this machine hosts.
class WorldLongRoutes : public ::testing::Test {
protected:
    platform::session::LoopbackNetwork loopback;
    world_test::WorldBuilder* world = nullptr;
    tess::clock::ManualClock clock{1000};

    void SetUp() override {
        tess::clock::InstallClock(&clock);
        platform::session::SessionOptions options;
        options.transports = &loopback;
        options.broadcastAddress = platform::session::LoopbackAddress();
        platform::session::SessionGuid app;
        app.bytes[0] = 0x32;
        ASSERT_TRUE(CreateNetSession(app, options));
        GetNetSession()->InitNetConnection(nullptr, 1);
        GetNetSession()->OpenNetSession("Battle", 1, DispatchNetMessage);
        ASSERT_TRUE(IsNetHost());
        world = new world_test::WorldBuilder(Cells);
        world->AddArmyType("AHSW", 0);        // walks, one cell
        world->AddArmyType("AHS2", 0, 2, 2);  // walks, two cells a side
        world->AddArmyType("AHS3", 0, 3, 3);
        world->AddArmyType("ASHP", 2);  // sails
        world->AddBuildingType("BHBA", 3, 3);
        InstallOrderExecution();
        SetNetCodeHandler(NetCodeSpriteMove, RecordSpriteMove);
        g_steps.clear();
        SetGameClock(1000);
    }
    void TearDown() override {
        delete world;
        FreeNetSession();
        tess::clock::InstallClock(nullptr);
    }

    Unit* Walker(const char* code, int x, int y) {
        Unit* unit = world->AddUnit(code, 0, x, y);
        if (unit != nullptr) unit->record.SetI16(unit_record::Speed, 40);
        return unit;
    }

    // Puts a unit on another cell with its marks.
    static void Place(Unit* unit, int x, int y) {
        ClearTerrainMarks(unit, 0);
        unit->sprite->PlaceSpriteAtTile(x, y, unit);
        RemarkObject(unit);
    }

    // Frames of 40 ms until the unit has no order left or the frames are used up; `each` runs
    // after every frame.
    void Walk(Unit* unit, int x, int y, int frames, const std::function<void()>& each = {}) {
        g_steps.clear();
        ASSERT_TRUE(OrderMoveTo(unit, static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                                NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false,
                                nullptr));
        for (int i = 0; i < frames && unit->orders.head != nullptr; ++i) {
            clock.Advance(40);
            SetGameClock(GetGameClock() + 40);
            world->Sprites().UpdateAllSprites();
            if (each) each();
        }
    }

    // Every step goes to a neighbouring cell that the footprint may enter, never diagonally
    // between two closed corners, and the last ends on the goal.
    void ExpectWalked(const Unit* unit, Cell from, Cell goal) {
        const int size = GetUnitFootprintSize(unit);
        const int kind = GetUnitMovementKind(unit);
        const PassGrid* grid = GetPassGrid();
        Cell at = from;
        for (size_t i = 0; i < g_steps.size(); ++i) {
            const Cell n = g_steps[i];
            ASSERT_LE(std::max(std::abs(n.x - at.x), std::abs(n.y - at.y)), 1) << "step " << i;
            ASSERT_TRUE(CanEnterCellIgnoringUnits(grid, n.x, n.y, size, kind))
                << "step " << i << " into " << n.x << "," << n.y;
            if (n.x != at.x && n.y != at.y) {
                ASSERT_TRUE(CanEnterCellIgnoringUnits(grid, n.x, at.y, size, kind) ||
                            CanEnterCellIgnoringUnits(grid, at.x, n.y, size, kind))
                    << "between two closed corners at step " << i;
            }
            at = n;
        }
        EXPECT_EQ(at.x, goal.x);
        EXPECT_EQ(at.y, goal.y);
        EXPECT_EQ(unit->sprite->cellX, goal.x);
        EXPECT_EQ(unit->sprite->cellY, goal.y);
        EXPECT_EQ(unit->orders.head, nullptr);
    }
};

TEST_F(WorldLongRoutes, OpenFieldRoutesOfAnyLengthArrive) {
    Unit* unit = Walker("AHSW", 2, 128);
    ASSERT_NE(unit, nullptr);
    Cell at{2, 128};
    for (const int length : {76, 100, 200, 250}) {
        SCOPED_TRACE(length);
        Place(unit, 2, 128);
        at = {2, 128};
        const Cell goal{2 + length, 128 - length / 4};
        Walk(unit, goal.x, goal.y, 40 * length);
        ExpectWalked(unit, at, goal);
        // Straight across open ground: no more steps than a few for the legs' aims.
        EXPECT_LE(static_cast<int>(g_steps.size()), length + length / 10);
    }
}

TEST_F(WorldLongRoutes, RoundAWallOfTheWholeMapHeight) {
    // A wall of 246 cells down column 128 with its end near the bottom edge; the goal lies 30
    // cells from the start on the wall's other side.
    world->SetTerrain([](int x, int y) { return x == 128 && y <= 246 ? Rock : Land; });
    Unit* unit = Walker("AHSW", 113, 128);
    ASSERT_NE(unit, nullptr);
    Walk(unit, 143, 128, 20000);
    ExpectWalked(unit, {113, 128}, {143, 128});
    EXPECT_GE(g_steps.size(), 2u * (247 - 128));
}

TEST_F(WorldLongRoutes, AUnitOrderedAbout150CellsRoundAWallArrives) {
    world->SetTerrain([](int x, int y) { return x == 100 && y <= 75 ? Rock : Land; });
    Unit* unit = Walker("AHSW", 95, 5);
    ASSERT_NE(unit, nullptr);
    Walk(unit, 105, 5, 12000);
    ExpectWalked(unit, {95, 5}, {105, 5});
    EXPECT_GE(g_steps.size(), 140u);
}

TEST_F(WorldLongRoutes, FootprintsOfOneToThreeCellsPassAGapOfThree) {
    // The only gap of the wall is three rows high, far from the straight way.
    world->SetTerrain([](int x, int y) { return x == 128 && (y < 200 || y > 202) ? Rock : Land; });
    for (const char* code : {"AHSW", "AHS2", "AHS3"}) {
        SCOPED_TRACE(code);
        Unit* unit = Walker(code, 100, 100);
        ASSERT_NE(unit, nullptr);
        Walk(unit, 156, 100, 20000);
        ExpectWalked(unit, {100, 100}, {156, 100});
        Place(unit, 20, 20);  // out of the next walker's way
    }
}

TEST_F(WorldLongRoutes, AShipSailsRoundAnIsland) {
    world->SetTerrain(
        [](int x, int y) { return x >= 100 && x <= 156 && y >= 60 && y <= 200 ? Land : Water; });
    Unit* ship = Walker("ASHP", 90, 128);
    ASSERT_NE(ship, nullptr);
    Walk(ship, 166, 128, 20000);
    ExpectWalked(ship, {90, 128}, {166, 128});
}

TEST_F(WorldLongRoutes, ABuildingThatClosesTheWayAheadMakesTheRouteGoRoundAgain) {
    // Two gaps in the wall: the near one (rows 60..62) and a far one (rows 200..202).
    world->SetTerrain([](int x, int y) {
        return x == 128 && !(y >= 60 && y <= 62) && !(y >= 200 && y <= 202) ? Rock : Land;
    });
    Unit* unit = Walker("AHSW", 40, 61);
    ASSERT_NE(unit, nullptr);
    bool dropped = false;
    Walk(unit, 156, 61, 20000, [&] {
        if (dropped || g_steps.size() < 10) return;
        // Dropped into the near gap after the route through it was made.
        ASSERT_NE(world->AddBuilding("BHBA", 1, 128, 60), nullptr);
        dropped = true;
    });
    ASSERT_TRUE(dropped);
    ExpectWalked(unit, {40, 61}, {156, 61});
    EXPECT_TRUE(std::any_of(g_steps.begin(), g_steps.end(), [](const Cell& c) {
        return c.x == 128 && c.y >= 200;
    })) << "went through the far gap";
}

}  // namespace
