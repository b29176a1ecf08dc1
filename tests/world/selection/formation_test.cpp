/*
 * Checks how a group of units is spread around an ordered cell, how facings follow from cell
 * differences, and how a free cell is found near a blocked one. The offset rows are tested alone
 * first, then through the destinations, which hand out places by rank and turn each offset to the
 * facing. The search takes no world argument, so its test builds a WorldBuilder first and edits
 * that grid. Facings run clockwise from 0 for north to 6 for west, with y growing southwards.
 */
#include "world/selection/formation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "map/map_state.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/terrain_state.h"
#include "tests/world/world_builder.h"
#include "world/placement/free_cell.h"
#include "world/sprites/map_sprite.h"
#include "world/units/unit.h"

namespace {

using Offsets = std::vector<std::pair<int, int>>;

Offsets RowOf(int type, int n) {
    Offsets out;
    for (int k = 0; k < n; ++k) {
        // The offset depends on the group size as well as the place: place 1 of type 1 is (0, 2)
        // among two units but (1, 2) among three.
        const CellOffset o = FormationOffset(type, n, k);
        out.push_back({o.dx, o.dy});
    }
    return out;
}

TEST(Formations, ExampleRowsAndEveryRowCompactAndDistinct) {
    EXPECT_EQ(RowOf(1, 2), (Offsets{{0, 0}, {0, 2}}));
    EXPECT_EQ(RowOf(1, 3), (Offsets{{0, 0}, {1, 2}, {-1, 2}}));
    EXPECT_EQ(RowOf(1, 4), (Offsets{{0, 0}, {2, 0}, {-2, 0}, {0, 2}}));
    // The first place need not be the ordered cell: here the last place holds (0, 0), and type 3
    // with two units leaves it empty.
    EXPECT_EQ(RowOf(2, 3), (Offsets{{1, -2}, {-1, -2}, {0, 0}}));
    EXPECT_EQ(RowOf(2, 4), (Offsets{{0, -2}, {2, -2}, {-2, -2}, {0, 0}}));
    EXPECT_EQ(RowOf(3, 2), (Offsets{{2, 0}, {-2, 0}}));
    EXPECT_EQ(RowOf(3, 3), (Offsets{{4, 0}, {-4, 0}, {0, 0}}));
    for (int type = 1; type <= FormationTypeCount; ++type) {
        for (int n = 1; n <= FormationGroupMax; ++n) {
            std::set<std::pair<int, int>> seen;
            for (const auto& [dx, dy] : RowOf(type, n)) {
                EXPECT_LE(std::abs(dx), 16) << type << "/" << n;
                EXPECT_LE(std::abs(dy), 16) << type << "/" << n;
                seen.insert({dx, dy});
            }
            // The set drops duplicates, so a repeated offset makes it smaller than n.
            EXPECT_EQ(seen.size(), static_cast<size_t>(n))
                << "two units on one cell: " << type << "/" << n;
        }
    }
    EXPECT_EQ(RowOf(8, 2), (Offsets{{0, 0}, {0, 0}}));  // no such type
}

TEST(Formations, DestinationsFollowRankAndFacing) {
    world_test::WorldBuilder world;
    Unit* units[3] = {world.AddUnit("AHSW", 0, 1, 1), world.AddUnit("AHSW", 0, 2, 1),
                      world.AddUnit("AHSW", 0, 3, 1)};
    units[0]->formationRank = 1;
    units[1]->formationRank = 5;  // the leader takes the first place
    units[2]->formationRank = 1;
    // Places go by higher rank, then lower order, giving units 1, 2, 0. List order alone would put
    // unit 0 before unit 2.
    units[2]->formationOrder = -1;  // ahead of unit 0 on the tie
    int16_t out[3][2];
    struct Case {
        int facing;
        int expected[3][2];  // by list place
    };
    // Unit 2 holds place 1, offset (1, 2). Facing 4 adds it as it is, giving (51, 52); facing 0
    // negates both parts, giving (49, 48); facing 2 turns it into (-2, 1), giving (48, 51).
    const Case cases[] = {
        {4, {{49, 52}, {50, 50}, {51, 52}}},
        {0, {{51, 48}, {50, 50}, {49, 48}}},
        {2, {{48, 49}, {50, 50}, {48, 51}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ComputeFormationDestinations(50, 50, 1, c.facing, units, 3, out));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(out[i][0], c.expected[i][0]) << c.facing << " unit " << i;
            EXPECT_EQ(out[i][1], c.expected[i][1]) << c.facing << " unit " << i;
        }
    }
    EXPECT_FALSE(ComputeFormationDestinations(50, 50, 1, 0, units, 0, out));
}

TEST(Formations, DirectionsAndTurns) {
    // A slope of 3 to 1 counts as straight east, while 2 to 1 is still the diagonal.
    EXPECT_EQ(GetDirectionTo(0, 0, 3, -1), 2);
    EXPECT_EQ(GetDirectionTo(0, 0, 2, -1), 1);
    EXPECT_EQ(GetDirectionTo(0, 0, 0, 0), 0);
    EXPECT_EQ(GetDirectionTo(5, 5, 1, 9), 5);
    int out = -1;
    EXPECT_FALSE(GetTurnDirection(4, -4, 0, out));  // shorter than 5 cells: keeps its facing
    // dx is start minus end: a move east and north.
    struct Case {
        int dx, dy, expected;
    };
    // Unlike dx, dy is end minus start, so -10 is a move north.
    for (const Case c : {Case{-10, -1, 2}, Case{-1, -10, 0}, Case{-6, -6, 1}, Case{8, 8, 5},
                         Case{0, 9, 4}, Case{9, 0, 6}}) {
        ASSERT_TRUE(GetTurnDirection(c.dx, c.dy, -1, out)) << c.dx << "," << c.dy;
        EXPECT_EQ(out, c.expected) << c.dx << "," << c.dy;
        // A direction equal to the current facing is no turn; the -1 above matches no direction.
        EXPECT_FALSE(GetTurnDirection(c.dx, c.dy, c.expected, out));
    }
    int radius = 0, a = 0, b = 1, d = 1;
    const int classes[] = {0, 2, 8, 12, 15, 18, 19, 22, 25, 48};
    const int radii[] = {4, 7, 10, 13, 16, 19, 13, 16, 13, 16};
    for (size_t i = 0; i < std::size(classes); ++i) {
        SetSightFromClass(classes[i], radius, a, b, d);
        EXPECT_EQ(radius, radii[i]) << classes[i];
    }
    // The radius still holds the 16 that class 48 left, so the loop has to end on a class giving
    // 16.
    SetSightFromClass(49, radius, a, b, d);
    EXPECT_EQ(radius, 16);  // unchanged
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b + d, 0);
}

TEST(FreeCellSearch, StartCellSpiralScoreAndGiveUp) {
    world_test::WorldBuilder world;
    PassGrid& grid = world.Grid();
    EXPECT_EQ(FindFreeCell(10, 10, 0, nullptr, 0, false, 1).x, 10);
    // A building on the start cell and on its east: the first free cell of the spiral is
    // (10, 11), straight south, and nothing within 11 more steps scores better.
    Building* wall = world.AddBuilding("BXXX", 1, 10, 10);
    for (int x : {10, 11}) {
        // Only layer 0 is marked, which is why the later search on layer 1 still returns (10, 10).
        grid.Cell(0, x, 10).occupant = wall;
        grid.Cell(0, x, 10).flags |= CellOccupied;
    }
    FreeCellResult r = FindFreeCell(10, 10, 0, nullptr, 0, false, 1);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 11);
    // Excluded, the diagonal (11, 11) comes first but the straight (9, 10) scores better.
    const uint32_t excluded[] = {10u | 11u << 16};
    r = FindFreeCell(10, 10, 0, excluded, 1, false, 1);
    EXPECT_EQ(r.x, 9);
    EXPECT_EQ(r.y, 10);
    // A unit does not block the search; the flying layer is its own.
    Unit* unit = world.AddUnit("AHSW", 0, 20, 20);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(FindFreeCell(20, 20, 0, nullptr, 0, false, 1).x, 20);
    EXPECT_EQ(FindFreeCell(10, 10, 1, nullptr, 0, false, 1).x, 10);
    // Nothing within 299 steps: given up.
    GetTerrainState().terrainClass.fill(12);
    EXPECT_FALSE(FindFreeCell(5, 5, 0, nullptr, 0, false, 1).Found());
}

}  // namespace
