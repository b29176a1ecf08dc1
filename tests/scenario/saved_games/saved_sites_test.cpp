// The sites of a saved battle: loaded back, their table keeps its charges and spent bytes, their
// areas are marked on the new passability grid and they work again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/sites/map_sites.h"
#include "scenario/battle/battle_world.h"
#include "scenario/saved_games/saved_games.h"
#include "terrain/paths/pass_grid.h"
#include "tests/scenario/battle_fixture.h"

namespace {

class SavedSites : public battletest::BattleTest {};

uint16_t SiteAt(int x, int y) {
    return GetPassGrid()->Cell(0, x, y).site;
}

TEST_F(SavedSites, ALoadedBattleMarksItsSitesAndKeepsTheirCharges) {
    ASSERT_TRUE(StartSampleBattle("Greenfield")) << GetBattleState().lastError;
    // A reusable site half charged, a one-use site spent, and one whose area leaves the
    // 64-cell map; the table ends at the fourth record.
    const MapSite sites[] = {
        {1, 5, 20, 30, 1, 100, 0}, {1, 6, 40, 40, 0, 0, 1}, {1, 4, 60, 60, 1, 240, 0}};
    for (int i = 0; i < 3; ++i) SetMapSite(i, sites[i]);
    SetMapSite(3, MapSite{});
    std::vector<uint8_t> saved;
    ASSERT_TRUE(BuildSavedGameContent(MakeSavedGameHeader(), saved));
    GetBattleState().sites.fill(0);
    std::string error;
    ASSERT_TRUE(LoadSavedGameContent(saved, "Greenfield", error)) << error;

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const MapSite s = GetMapSite(i);
        EXPECT_EQ(s.active, sites[i].active);
        EXPECT_EQ(s.kind, sites[i].kind);
        EXPECT_EQ(s.x, sites[i].x);
        EXPECT_EQ(s.y, sites[i].y);
        EXPECT_EQ(s.reusable, sites[i].reusable);
        EXPECT_EQ(s.charge, sites[i].charge);
        EXPECT_EQ(s.spent, sites[i].spent);
    }
    EXPECT_TRUE(AreSitesActive());
    EXPECT_EQ(SiteAt(20, 30), 0);
    EXPECT_EQ(SiteAt(26, 36), 0);
    EXPECT_EQ(SiteAt(27, 36), NoArea);
    EXPECT_EQ(SiteAt(43, 43), 1);
    EXPECT_EQ(SiteAt(62, 62), NoArea);
    // The half-charged site goes on charging from where it was; the spent one stays spent.
    RechargeSites();
    EXPECT_EQ(GetMapSite(0).charge, 101);
    EXPECT_EQ(GetMapSite(1).charge, 0);
    EndBattle(0, 0, 1);
}

}  // namespace
