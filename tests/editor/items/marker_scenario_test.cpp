// Piles, start positions and sites made with the editor's tools on a new map, saved, and read
// back by the game's scenario reader and by the editor's load.
#include <gtest/gtest.h>

#include <vector>

#include "editor/files/editor_scenarios.h"
#include "editor/files/file_state.h"
#include "editor/items/item_page.h"
#include "editor/items/item_rules.h"
#include "editor/markers/editor_markers.h"
#include "editor/mode/editor_mode.h"
#include "editor/mode/editor_state.h"
#include "map/sites/map_sites.h"
#include "map/view/map_view.h"
#include "scenario/files/scenario_load.h"
#include "scenario/list/scenario_list.h"
#include "terrain/paths/pass_grid.h"
#include "tests/scenario/battle_fixture.h"
#include "world/objects/object_registry.h"
#include "world/records/play_mode_source.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "worldmessages/object_creation.h"

namespace {

class EditorMarkerScenario : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (IsSkipped()) return;
        ResetEditorFileState();
        ResetEditorState();
        GetScenarioList().Scan(scan_word::SortByTitle);
        CollectScenarioHeader(true, "Piles and sites", "EdMarks", true);
        ASSERT_TRUE(StartBlankEditorWorld());
    }
    static void Drop(int category, int row, int x, int y) {
        GetEditorState().category = static_cast<int16_t>(category);
        const MapView* view = GetMapView();
        PlaceItemAt((x - view->originX) * CellWidth + 4, (y - view->originY) * CellHeight + 4, row);
    }
    static GroundItem* PileAt(int x, int y) {
        bool other = false;
        return PileAtCell(x, y, other);
    }
    struct Pile {
        int x, y, sx, sy;
        uint16_t count;
        int32_t firstClass;
    };
    // Every ground item of the world: its record's cell, its sprite's cell, its count and class.
    static std::vector<Pile> Piles() {
        std::vector<Pile> piles;
        const SpriteManager* m = GetSpriteManager();
        for (int row = 0; row < m->GetRowCount(); ++row) {
            for (MapSprite* s = m->GetRowSprites(row); s != nullptr; s = s->rowNext) {
                if (s->owner == nullptr || s->owner->GetKind() != ObjectKindGroundItem) continue;
                const auto* g = static_cast<const GroundItem*>(s->owner);
                piles.push_back({g->CellX(), g->CellY(), s->cellX, s->cellY, PileCount(g->record),
                                 PileSlot(g->record, 0).kind});
            }
        }
        return piles;
    }
};

TEST_F(EditorMarkerScenario, PilesStartsAndSitesComeBackFromTheSavedScenario) {
    GetEditorState().page = editor_page::Items;
    Drop(item_category::Random, 0, 5, 6);
    Drop(item_category::Random, 0, 5, 6);
    Drop(item_category::Treasure, 1, 9, 6);
    Drop(item_category::Random, 0, 12, 12);
    // The third pile is moved with the select tool: the battle must find it where it now stands.
    MoveEditorPile(*PileAt(12, 12), CellCenterPixelX(30), CellCenterPixelY(31));
    ASSERT_EQ(Piles().size(), 3u);

    GetEditorState().page = editor_page::StartPositions;
    SetStartPosition(10, 20, false, 0);
    SetStartPosition(50, 40, false, 1);
    GetEditorState().page = editor_page::Sites;
    GetEditorState().toolMode = 0;
    SiteToolAt(20, 20, 6);
    GetEditorState().toolMode = 0;
    SiteToolAt(40, 10, 3);
    SiteMarkerAt(40, 10)->siteRecharge = 1;

    CollectScenarioHeader(false, {}, {});
    ASSERT_EQ(WriteEditorScenario(), 1);

    // The game's reader, as a battle starts from the scenario.
    FreeBattleWorld(true);
    ResetState();
    ASSERT_EQ(LoadScenarioFile("EdMarks", 1, 0), 0) << GetScenarioLoadError();
    CreatePendingObjects();
    const std::vector<Pile> piles = Piles();
    ASSERT_EQ(piles.size(), 3u);
    for (const Pile& p : piles) {
        EXPECT_EQ(p.x, p.sx) << "the record's cell is where the pile stands";
        EXPECT_EQ(p.y, p.sy);
    }
    EXPECT_EQ(piles[0].x, 5);
    EXPECT_EQ(piles[0].y, 6);
    EXPECT_EQ(piles[0].count, 2);
    EXPECT_EQ(piles[0].firstClass, RandomItemClass);
    EXPECT_EQ(piles[1].x, 9);
    EXPECT_EQ(piles[1].firstClass, 16);
    EXPECT_EQ(piles[2].x, 30);
    EXPECT_EQ(piles[2].y, 31);
    EXPECT_EQ(GetSideRecord(0)->startX, 10);
    EXPECT_EQ(GetSideRecord(0)->startY, 20);
    EXPECT_EQ(GetSideRecord(1)->startX, 50);
    EXPECT_EQ(GetSideRecord(1)->startY, 40);
    // Sites in map order: the one on row 10 first; corners three cells up and left.
    const MapSite first = GetMapSite(0), second = GetMapSite(1);
    EXPECT_EQ(first.active, 1);
    EXPECT_EQ(first.kind, 3);
    EXPECT_EQ(first.x, 37);
    EXPECT_EQ(first.y, 7);
    EXPECT_EQ(first.reusable, 1);
    EXPECT_EQ(second.kind, 6);
    EXPECT_EQ(second.x, 17);
    EXPECT_EQ(second.reusable, 0);
    EXPECT_EQ(GetMapSite(2).active, 0);

    // The editor's load puts the markers back.
    FreeBattleWorld(true);
    ResetState();
    ResetEditorFileState();
    ResetEditorState();
    std::string reason;
    bool replaced = false;
    ASSERT_TRUE(LoadEditorScenario("EdMarks", false, reason, replaced)) << reason;
    ASSERT_NE(SiteMarkerAt(20, 20), nullptr);
    EXPECT_EQ(SiteMarkerAt(20, 20)->siteKind, 6);
    ASSERT_NE(SiteMarkerAt(40, 10), nullptr);
    EXPECT_EQ(SiteMarkerAt(40, 10)->siteRecharge, 1);
    const EditorState& s = GetEditorState();
    ASSERT_NE(s.startMarkers[1], nullptr);
    EXPECT_EQ(s.startMarkers[1]->cellX, 50);
    EXPECT_EQ(s.startMarkers[1]->cellY, 40);
    // A side without a start position has none after the load either.
    EXPECT_EQ(GetSideRecord(2)->startX, -1);
    EXPECT_EQ(s.startMarkers[2], nullptr);
    EXPECT_EQ(Piles().size(), 3u);
}

// While the items page is shown the piles stay off the terrain grid, so that one can be dropped
// or moved onto another; on any other page, and in a game, they mark their cells again.
TEST_F(EditorMarkerScenario, PilesAreOffTheGridOnlyWhileTheItemsPageIsShownInTheEditor) {
    GetEditorState().page = editor_page::Items;
    Drop(item_category::Random, 0, 5, 6);
    GroundItem* pile = PileAt(5, 6);
    ASSERT_NE(pile, nullptr);
    pile->record.bytes[GroundItemMarkingOffset] = 1;
    PlayModeSource& source = GetPlayModeSource();
    const PlayModeSource kept = source;
    source.playMode = IsPlayMode;
    source.editorPage = GetEditorPage;
    struct Case {
        uint8_t playMode;
        int16_t page;
        bool marked;
    };
    const Case cases[] = {{0, editor_page::Items, false},
                          {0, editor_page::Units, true},
                          {0, editor_page::PageDialog, true},
                          {1, editor_page::Items, true}};
    for (const Case& c : cases) {
        GetBattleState().playMode = c.playMode;
        GetEditorState().page = c.page;
        GetObjectRegistry()->ForEachPlayerObject();
        EXPECT_EQ(GetPassGrid()->Cell(0, 5, 6).occupant == pile, c.marked)
            << "play mode " << int{c.playMode} << ", page " << c.page;
    }
    source = kept;
}

}  // namespace
