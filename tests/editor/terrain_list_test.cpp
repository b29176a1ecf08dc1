// The terrain palette's rows: which entries each pair of open groups shows, where an anchor row
// lands after the groups change, and what picking a row opens, closes or chooses.
#include "editor/terrain/terrain_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Top groups -4 and -7; -4 holds tile 9 before any sub-group, then sub-groups -5 (tiles 0, 1)
// and -6 (tile 2); -7 holds sub-group -8 (tile 3). -2 is ignored, the end mark hides tile 4.
TerrainNames Names() {
    TerrainNames n;
    n.entries = {-4, 9, -5, 0, 1, -2, -6, 2, -7, -8, 3, TerrainListEnd, 4};
    n.topGroups = {-4, -7, TerrainListEnd};
    return n;
}

std::string Describe(const std::vector<TerrainRow>& rows) {
    std::string out;
    for (const TerrainRow& r : rows) {
        if (!out.empty()) out += ' ';
        switch (r.kind) {
            case TerrainRowKind::TopGroup:
                out += (r.open ? "T-" : "T+") + std::to_string(-r.entry);
                break;
            case TerrainRowKind::SubGroup:
                out += (r.open ? "S-" : "S+") + std::to_string(-r.entry);
                break;
            case TerrainRowKind::Tile:
                out += std::to_string(r.entry);
                break;
        }
    }
    return out;
}

TEST(TerrainList, RowsShowTheOpenGroupsOnly) {
    struct Case {
        int16_t top, sub;
        const char* rows;
    };
    const Case cases[] = {
        {0, 0, "T+4 T+7"},
        // An open top group shows its sub-groups, never the tile before them.
        {-4, 0, "T-4 S+5 S+6 T+7"},
        {-4, -5, "T-4 S-5 0 1 S+6 T+7"},
        {-4, -6, "T-4 S+5 S-6 2 T+7"},
        // A sub-group of another top group stays hidden with its tiles.
        {-7, -5, "T+4 T-7 S+8"},
        {-7, -8, "T+4 T-7 S-8 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << "/" << c.sub);
        EXPECT_EQ(Describe(BuildTerrainRows(Names(), c.top, c.sub)), c.rows);
    }
}

TEST(TerrainList, AnAnchorRowFindsItsEntryUnderTheNewGroups) {
    struct Case {
        int16_t prevTop, prevSub, top, sub;
        int oldRow, newRow;
    };
    const Case cases[] = {
        // Opening -4 pushes -7 down by two sub-group rows.
        {0, 0, -4, 0, 1, 3},
        // The header that was clicked keeps its row.
        {0, 0, -4, 0, 0, 0},
        // Opening -5 under -4: -6 moves from row 2 to row 4.
        {-4, 0, -4, -5, 2, 4},
        // Closing -4 again: -7 from row 5 of the open list to row 1.
        {-4, -5, 0, 0, 5, 1},
        // A row beyond the list gives the last count.
        {0, 0, 0, 0, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.prevTop << "/" << c.prevSub << " -> " << c.top << "/"
                                        << c.sub << " row " << c.oldRow);
        EXPECT_EQ(FindTerrainListRow(Names(), c.prevTop, c.prevSub, c.top, c.sub, c.oldRow),
                  c.newRow);
    }
}

TEST(TerrainList, PickingRowsOpensAndClosesGroupsAndChoosesTiles) {
    const TerrainNames names = Names();
    int16_t top = 0, sub = 0;
    struct Step {
        int row;
        bool rebuild;
        int16_t chosen, top, sub;
    };
    const Step steps[] = {
        {0, true, -1, -4, 0},   // open -4
        {1, true, -1, -4, -5},  // open -5
        {3, false, 1, -4, -5},  // tile 1
        {4, true, -1, -4, -6},  // open -6 (closes -5)
        {4, true, -1, -7, 0},   // open -7: -4 closes with its sub-group
        {2, true, -1, -7, -8},  // open -8
        {3, false, 3, -7, -8},  // tile 3
        {1, true, -1, 0, 0},    // close -7: both groups close
        {7, false, -1, 0, 0},   // beyond the list: nothing
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "row " << s.row);
        const TerrainPick pick = PickTerrainRow(names, top, sub, s.row);
        EXPECT_EQ(pick.rebuild, s.rebuild);
        EXPECT_EQ(pick.chosenTile, s.chosen);
        EXPECT_EQ(top, s.top);
        EXPECT_EQ(sub, s.sub);
    }
}

TEST(TerrainList, RowTextsAndFillStep) {
    EXPECT_EQ(TerrainRowText({TerrainRowKind::TopGroup, -4, false}, "Grass"), "+ Grass");
    EXPECT_EQ(TerrainRowText({TerrainRowKind::TopGroup, -4, true}, "Grass"), "- Grass");
    EXPECT_EQ(TerrainRowText({TerrainRowKind::SubGroup, -5, true}, "Meadow"), "   - Meadow");
    EXPECT_EQ(TerrainRowText({TerrainRowKind::Tile, 3, false}, "Green"), "      Green");
    // Only a tile of two by two squares is set every 20 cells.
    const int steps[4] = {10, 20, 10, 10};
    for (uint8_t footprint = 0; footprint < 4; ++footprint)
        EXPECT_EQ(TerrainFillStep(footprint), steps[footprint]) << int(footprint);
}

}  // namespace
