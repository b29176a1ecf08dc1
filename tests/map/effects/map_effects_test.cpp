// Map effects: priorities on a cell, blood's short life on some terrain, expiry in time order,
// building marks removed with their owner, and the refusals under load.
#include "map/effects/map_effects.h"

#include <gtest/gtest.h>

#include "frame/clock/game_clock.h"
#include "map/map_links.h"
#include "map/map_operations.h"
#include "map/map_state.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "terrain/terrain_state.h"

namespace {

using tess::bytes::FourCC;

// Gives each test a fresh map state with one tile, both effect options on, the game clock at 1000
// and newly allocated effect tables. The expiry times in the tests are therefore written as 1000
// plus the lifetime.
class MapEffects : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMapState();
        GetTerrainState().view = std::make_unique<MapView>();
        MapView& v = *GetMapView();
        v.tileCount = 1;
        for (auto& e : v.grid[1]) e.slot = -1;
        // Passable cells; kind 5 in tile column 5.
        for (int i = 0; i < TileCellsPerSide * TileCellsPerSide; ++i) {
            // Cells are stored column by column: the index is x * TileCellsPerSide + y, so the
            // division yields the column.
            v.tiles[0].cells[i] = {0, uint8_t(i / TileCellsPerSide == 5 ? 5 : 0), 1, 0};
        }
        v.mapWidth = v.mapHeight = 64;
        v.viewCellsWide = v.viewCellsHigh = 20;
        // The options are shared by the whole program, so TearDown puts this copy back.
        saved_ = GetProgramOptions().options;
        GetProgramOptions().options.mapEffects = 1;
        GetProgramOptions().options.damageEffects = 1;
        SetGameClock(1000);
        // The second number is the count of effect instances the tables can hold. The types are
        // registered after the tables exist.
        ASSERT_TRUE(AllocEffectTables(128, 2048));
        RegisterEffectTypes();
    }
    void TearDown() override {
        GetProgramOptions().options = saved_;
        ResetMapState();
    }
    // Returns -1 for a cell without an effect, so that a failed search is not used as an index.
    int PriorityAt(int x, int y) {
        const int i = FindMapEffectAt(x, y);
        return i < 0 ? -1 : GetMapEffectTables()->instances[i].priority;
    }
    OptionsRecord saved_{};
};

TEST_F(MapEffects, BloodReplacesAFootprintAndNotTheReverse) {
    EXPECT_EQ(SpawnMapEffect(FourCC("EDFS"), 2, 10, 10), 1);
    EXPECT_EQ(PriorityAt(10, 10), 20);
    EXPECT_EQ(SpawnMapEffect(FourCC("EDBL"), 0, 10, 10), 1);
    EXPECT_EQ(PriorityAt(10, 10), 50);
    // The footprint's priority of 20 is below the blood's 50, so the spawn returns 0 and the blood
    // stays.
    EXPECT_EQ(SpawnMapEffect(FourCC("EDFS"), 2, 10, 10), 0);
    EXPECT_EQ(PriorityAt(10, 10), 50);
    // One effect per cell, the row kept in column order.
    SpawnMapEffect(FourCC("EDFS"), 0, 12, 10);
    // Spawned last but with the lowest column, so it has to go to the head of the row's list.
    SpawnMapEffect(FourCC("EDFS"), 0, 4, 10);
    std::vector<int> columns;
    const MapEffectTables& t = *GetMapEffectTables();
    for (int i = t.rows[10]; i != NoEffect; i = t.instances[i].nextInRow) {
        columns.push_back(t.instances[i].x);
    }
    EXPECT_EQ(columns, (std::vector<int>{4, 10, 12}));
}

TEST_F(MapEffects, ExpiryInTimeOrderAndShortBloodOnSomeTerrain) {
    // Spawned in the order 800 ms, 120 s, 30 s, so the last effect must expire before the one made
    // ahead of it. Expiry in order of creation would fail here.
    SpawnMapEffect(FourCC("EDBL"), 1, 5, 3);  // terrain kind 5: 800 ms
    SpawnMapEffect(FourCC("EDBL"), 1, 6, 3);  // 120 s
    SpawnMapEffect(FourCC("EDFS"), 4, 7, 3);  // 30 s
    ExpireEffectsAt(1000 + 799);
    EXPECT_GE(FindMapEffectAt(5, 3), 0);
    // An effect goes at the very millisecond its life ends: 1799 keeps it, 1800 removes it.
    ExpireEffectsAt(1000 + 800);
    EXPECT_EQ(FindMapEffectAt(5, 3), -1);
    // At 31000 the footprint's 30 s are over, while the blood in column 6 lasts until 121000.
    ExpireEffectsAt(1000 + 30000);
    EXPECT_EQ(FindMapEffectAt(7, 3), -1);
    EXPECT_GE(FindMapEffectAt(6, 3), 0);
    // Blood needs a passable cell.
    GetMapView()->tiles[0].cells[8 * TileCellsPerSide + 3].passability = 0;
    EXPECT_EQ(SpawnMapEffect(FourCC("EDBL"), 0, 8, 3), 0);
}

TEST_F(MapEffects, BuildingMarksStayUntilTheirOwnerGoes) {
    MapSprite* building = reinterpret_cast<MapSprite*>(0x1000);  // only compared, never used
    EXPECT_EQ(SpawnMapEffect(FourCC("EDBA"), 0, 20, 20, building), 1);
    EXPECT_EQ(SpawnMapEffect(FourCC("EDBD"), 0, 21, 20, building), 1);
    EXPECT_EQ(SpawnMapEffect(FourCC("EDBL"), 0, 21, 20), 0);  // 50 below 100
    // Even the largest 32-bit time does not expire the marks.
    ExpireEffectsAt(0xFFFFFFFFu);
    EXPECT_GE(FindMapEffectAt(20, 20), 0);
    // One call removes the marks on both cells, since both were spawned with this owner.
    RemoveEffectsOfObject(building);
    EXPECT_EQ(FindMapEffectAt(20, 20), -1);
    EXPECT_EQ(FindMapEffectAt(21, 20), -1);
}

TEST_F(MapEffects, RefusedUnderLoadWhenOffOrFull) {
    // A slowness of 8 is the first value that refuses new effects; 7 still lets them through.
    GetMapState().frameSlowness = 8;
    EXPECT_EQ(SpawnMapEffect(FourCC("EDFS"), 0, 1, 1), 0);
    GetMapState().frameSlowness = 7;
    EXPECT_EQ(SpawnMapEffect(FourCC("EDFS"), 0, 1, 1), 1);
    // This option alone stops blood. Footprints do not depend on it: it stays off to the end of
    // the test, and they still spawn below once mapEffects is on again.
    GetProgramOptions().options.damageEffects = 0;
    EXPECT_EQ(SpawnMapEffect(FourCC("EDBL"), 0, 2, 1), 0);
    GetProgramOptions().options.mapEffects = 0;
    EXPECT_EQ(SpawnMapEffect(FourCC("EDFS"), 0, 3, 1), 0);
    GetProgramOptions().options.mapEffects = 1;
    // A full instance table refuses silently.
    ASSERT_TRUE(AllocEffectTables(128, 2));
    RegisterEffectTypes();
    EXPECT_EQ(SpawnMapEffect(FourCC("EDFS"), 0, 1, 1), 1);
    EXPECT_EQ(SpawnMapEffect(FourCC("EDFS"), 0, 2, 1), 1);
    // The two instances are in use, so the third spawn returns 0, the same result as any other
    // refusal here.
    EXPECT_EQ(SpawnMapEffect(FourCC("EDFS"), 0, 3, 1), 0);
    // No tables: -1.
    FreeEffectTables();
    // The different result tells missing tables apart from an ordinary refusal.
    EXPECT_EQ(SpawnMapEffect(FourCC("EDFS"), 0, 1, 1), -1);
}

}  // namespace
