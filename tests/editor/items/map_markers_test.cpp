// The sites page's tools, the start positions and the items page's piles on a small battle
// world: where a site may go and what a press on one does, the site records a save makes and
// the markers a load makes from records a file may have damaged, the three ways a start position
// is set, and dropping, stacking and moving piles.
#include <gtest/gtest.h>

#include "editor/items/item_page.h"
#include "editor/items/item_rules.h"
#include "editor/markers/editor_markers.h"
#include "editor/mode/editor_state.h"
#include "map/sites/map_sites.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "tests/world/world_builder.h"
#include "world/sides/side_records.h"
#include "world/sprites/map_sprite.h"

namespace {

constexpr int MapSide = 64;
constexpr const char* MarkerCodes[MarkerColourCodeSlots] = {
    "EOSR", "EOSB", "EOSG", "EOSP", "EOSK", "EOSY", "EEE0", "EEE1", "EEE2", "EEE3", "EEE4", "EEE5",
    "EEE6", "EEE7", "EEE8", "EEE9", "EEBX", "ENC0", "ENC1", "ENC2", "ENC3", "ENC4", "ENC5", "ENC6"};

class EditorMapMarkers : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEditorState();
        world_ = std::make_unique<world_test::WorldBuilder>(MapSide);
        world_test::LayPlain();
        MapView& v = *GetMapView();
        v.mapLoaded = 1;
        EditorState& s = GetEditorState();
        for (int i = 0; i < MarkerColourCodeSlots; ++i)
            s.markerColourCodes[static_cast<size_t>(i)] = tess::bytes::FourCC(MarkerCodes[i]);
        s.markerColourCodeCount = MarkerColourCodeSlots;
        s.page = editor_page::Sites;
        for (int side = 0; side < SideRecordCount; ++side) {
            SideRecord& r = *GetSideRecord(side);
            r = SideRecord{};
            r.present = side < 4 ? 1 : 0;
            r.colour = static_cast<uint16_t>(side);
            r.startX = r.startY = -1;
        }
    }
    void TearDown() override {
        world_.reset();
        ResetEditorState();
    }
    // The site tool at a cell with a kind chosen.
    static void Site(int16_t tool, int x, int y, int32_t kind = 2) {
        GetEditorState().toolMode = tool;
        SiteToolAt(x, y, kind);
    }
    static int SiteCount() {
        int n = 0;
        for (int y = 0; y < MapSide; ++y) {
            for (int x = 0; x < MapSide; ++x) n += SiteMarkerAt(x, y) != nullptr ? 1 : 0;
        }
        return n;
    }
    static MarkerSprite* SelectedSite() {
        return static_cast<MarkerSprite*>(GetEditorState().selectedSiteMarker);
    }

    std::unique_ptr<world_test::WorldBuilder> world_;
};

TEST_F(EditorMapMarkers, APlacedSiteIsSelectedAndTheToolTurnsToSelect) {
    Site(0, 10, 10, 4);
    MarkerSprite* site = SiteMarkerAt(10, 10);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->siteKind, 4);
    EXPECT_EQ(site->siteRecharge, 0);
    EXPECT_EQ(site->highlight, 1);
    EXPECT_EQ(site->code, tess::bytes::FourCC("ENC4"));
    EXPECT_EQ(site->pixelX, 10 * CellWidth + CellWidth / 2);
    EXPECT_EQ(site->pixelY, 10 * CellHeight + CellHeight / 2);
    EXPECT_EQ(SelectedSite(), site);
    EXPECT_EQ(GetEditorState().toolMode, 1);
    // Without a chosen kind the place tool puts nothing down.
    Site(0, 30, 30, -1);
    EXPECT_EQ(SiteCount(), 1);
}

TEST_F(EditorMapMarkers, SitesKeepTheirAreasApartAndOnTheMap) {
    Site(0, 20, 20);
    // Three cells away is inside the area; a press there selects nothing and places nothing.
    Site(0, 23, 20);
    EXPECT_EQ(SiteCount(), 1);
    EXPECT_EQ(SelectedSite(), nullptr);
    // A press with the place tool on a site selects it.
    Site(0, 20, 20);
    EXPECT_EQ(SelectedSite(), SiteMarkerAt(20, 20));
    EXPECT_EQ(GetEditorState().toolMode, 1);
    Site(0, 24, 20);
    EXPECT_EQ(SiteCount(), 2);
    // Every edge of the map, the right and bottom ones as well as the left and top.
    struct Case {
        int x, y;
        bool placed;
    };
    const Case edges[] = {{2, 40, false},  {3, 40, true},  {40, 2, false},  {40, 61, false},
                          {61, 40, false}, {60, 50, true}, {50, 61, false}, {50, 60, true}};
    for (const Case& c : edges) {
        Site(0, c.x, c.y);
        EXPECT_EQ(SiteMarkerAt(c.x, c.y) != nullptr, c.placed) << c.x << ", " << c.y;
    }
}

TEST_F(EditorMapMarkers, TheSelectToolMovesTheSelectedSiteOnlyWhereItMayStand) {
    Site(0, 10, 10, 1);
    Site(0, 30, 10, 3);
    MarkerSprite* second = SiteMarkerAt(30, 10);
    // A press on the other site selects it and drops the first one's highlight.
    Site(1, 10, 10);
    MarkerSprite* first = SelectedSite();
    ASSERT_EQ(first, SiteMarkerAt(10, 10));
    Site(1, 30, 10);
    EXPECT_EQ(SelectedSite(), second);
    EXPECT_EQ(first->highlight, 0);
    EXPECT_EQ(second->highlight, 1);
    // Too close to the first site, then past the bottom edge: it stays.
    Site(1, 13, 12);
    Site(1, 40, 62);
    EXPECT_EQ(SiteMarkerAt(30, 10), second);
    // Two cells from where it stands: its own old place does not count against it.
    Site(1, 32, 11);
    EXPECT_EQ(SiteMarkerAt(32, 11), second);
    EXPECT_EQ(SiteMarkerAt(30, 10), nullptr);
    // The remove tool takes it away and clears the selection.
    Site(2, 32, 11);
    EXPECT_EQ(SiteMarkerAt(32, 11), nullptr);
    EXPECT_EQ(SelectedSite(), nullptr);
    EXPECT_EQ(SiteCount(), 1);
}

TEST_F(EditorMapMarkers, TheSaveRecordsTwentySitesAndNoMoreArePlaced) {
    int placed = 0;
    for (int y = 3; y + 3 < MapSide && placed < MapSiteCount + 2; y += 7) {
        for (int x = 3; x + 3 < MapSide && placed < MapSiteCount + 2; x += 7, ++placed)
            Site(0, x, y, placed % 7);
    }
    EXPECT_EQ(SiteCount(), MapSiteCount);
    SiteMarkerAt(10, 3)->siteRecharge = 1;
    CollectSiteRecords();
    EXPECT_EQ(SelectedSite(), nullptr);
    const MapSite first = GetMapSite(0), second = GetMapSite(1), last = GetMapSite(19);
    EXPECT_EQ(first.active, 1);
    EXPECT_EQ(first.kind, 0);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(first.reusable, 0);
    EXPECT_EQ(first.charge, SiteFullCharge);
    EXPECT_EQ(second.x, 7);
    EXPECT_EQ(second.reusable, 1);
    EXPECT_EQ(last.active, 1);
}

TEST_F(EditorMapMarkers, ALoadMakesMarkersOnlyForSiteKindsThatHaveOne) {
    const int16_t kinds[] = {5, 7, -1, 0};
    for (int i = 0; i < 4; ++i) {
        MapSite site;
        site.active = 1;
        site.kind = static_cast<uint16_t>(kinds[i]);
        site.x = static_cast<int16_t>(10 * i);
        site.y = 20;
        site.reusable = i == 3 ? 1 : 0;
        SetMapSite(i, site);
    }
    MapSite inactive;
    SetMapSite(4, inactive);
    MapSite after = GetMapSite(0);
    after.x = 50;
    SetMapSite(5, after);
    GetSideRecord(2)->startX = 8;
    GetSideRecord(2)->startY = 9;
    PlaceLoadedMarkers();
    ASSERT_NE(SiteMarkerAt(3, 23), nullptr);
    EXPECT_EQ(SiteMarkerAt(3, 23)->siteKind, 5);
    EXPECT_EQ(SiteMarkerAt(13, 23), nullptr);
    EXPECT_EQ(SiteMarkerAt(23, 23), nullptr);
    ASSERT_NE(SiteMarkerAt(33, 23), nullptr);
    EXPECT_EQ(SiteMarkerAt(33, 23)->siteRecharge, 1);
    // The records end at the first inactive one.
    EXPECT_EQ(SiteMarkerAt(53, 23), nullptr);
    const MapSprite* start = GetEditorState().startMarkers[2];
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->code, tess::bytes::FourCC("EOSG"));
    EXPECT_EQ(start->cellX, 8);
    EXPECT_EQ(start->cellY, 9);
}

TEST_F(EditorMapMarkers, StartPositionsAreSetAndRebuiltForActiveSidesWithAColour) {
    EditorState& s = GetEditorState();
    // A side's own position (the load).
    SetStartPosition(5, 6, false, 1);
    EXPECT_EQ(GetSideRecord(1)->startX, 5);
    EXPECT_EQ(GetSideRecord(1)->startY, 6);
    ASSERT_NE(s.startMarkers[1], nullptr);
    EXPECT_EQ(s.startMarkers[1]->cellX, 5);
    // Setting it again moves the one marker.
    MapSprite* marker = s.startMarkers[1];
    SetStartPosition(12, 14, false, 1);
    EXPECT_EQ(s.startMarkers[1], marker);
    EXPECT_EQ(marker->cellX, 12);
    EXPECT_EQ(marker->cellY, 14);
    // The rebuild keeps the position and makes the marker anew; a side without one gets none.
    SetStartPosition(12, 14, true, 1);
    ASSERT_NE(s.startMarkers[1], nullptr);
    EXPECT_EQ(s.startMarkers[1]->cellY, 14);
    SetStartPosition(3, 3, true, 0);
    EXPECT_EQ(GetSideRecord(0)->startX, -1);
    EXPECT_EQ(s.startMarkers[0], nullptr);
    // An inactive side and a cell off the map change nothing.
    SetStartPosition(7, 7, false, 5);
    EXPECT_EQ(GetSideRecord(5)->startX, -1);
    EXPECT_EQ(s.startMarkers[5], nullptr);
    SetStartPosition(MapSide, 3, false, 2);
    SetStartPosition(-1, 3, false, 2);
    EXPECT_EQ(GetSideRecord(2)->startX, -1);
    // A side without a colour keeps no start position, and loses its marker.
    SetStartPosition(20, 20, false, 3);
    ASSERT_NE(s.startMarkers[3], nullptr);
    GetSideRecord(3)->colour = 6;
    SetStartPosition(21, 21, false, 3);
    EXPECT_EQ(GetSideRecord(3)->startX, -1);
    EXPECT_EQ(GetSideRecord(3)->startY, -1);
    EXPECT_EQ(s.startMarkers[3], nullptr);
}

class EditorPilesOnTheMap : public EditorMapMarkers {
protected:
    static GroundItem* PileAt(int x, int y) {
        bool other = false;
        return PileAtCell(x, y, other);
    }
    static void Drop(int category, int row, int x, int y) {
        GetEditorState().category = static_cast<int16_t>(category);
        PlaceItemAt(x * CellWidth + 5, y * CellHeight + 5, row);
    }
};

TEST_F(EditorPilesOnTheMap, PilesStackFourItemsAndRefuseTreasuresAndOccupiedCells) {
    GetEditorState().page = editor_page::Items;
    for (int n = 1; n <= 5; ++n) Drop(item_category::Random, 0, 6, 7);
    GroundItem* pile = PileAt(6, 7);
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(PileCount(pile->record), 4);
    EXPECT_EQ(pile->CellX(), 6);
    EXPECT_EQ(pile->CellY(), 7);
    EXPECT_EQ(pile->sprite->code, tess::bytes::FourCC("IMAP"));
    EXPECT_EQ(pile->sprite->row, 4);

    Drop(item_category::Treasure, 3, 9, 7);
    GroundItem* treasure = PileAt(9, 7);
    ASSERT_NE(treasure, nullptr);
    EXPECT_EQ(treasure->sprite->row, 3);
    EXPECT_EQ(PileSlot(treasure->record, 0).kind, 17);
    Drop(item_category::Random, 0, 9, 7);
    Drop(item_category::Treasure, 0, 9, 7);
    EXPECT_EQ(PileCount(treasure->record), 1);
    Drop(item_category::Random, 0, 12, 7);
    Drop(item_category::Treasure, 0, 12, 7);
    EXPECT_EQ(PileCount(PileAt(12, 7)->record), 1);
    EXPECT_EQ(PileSlot(PileAt(12, 7)->record, 0).kind, RandomItemClass);

    // No row chosen, and a cell where a unit stands: nothing.
    Drop(item_category::Random, -1, 20, 20);
    EXPECT_EQ(PileAt(20, 20), nullptr);
    world_->AddArmyType("AKNI", 0);
    ASSERT_NE(world_->AddUnit("AKNI", 0, 25, 25), nullptr);
    Drop(item_category::Random, 0, 25, 25);
    EXPECT_EQ(PileAt(25, 25), nullptr);
}

TEST_F(EditorPilesOnTheMap, AMovedPileKeepsItsNewCell) {
    Drop(item_category::Random, 0, 6, 7);
    GroundItem* pile = PileAt(6, 7);
    ASSERT_NE(pile, nullptr);
    MoveEditorPile(*pile, 20 * CellWidth + 16, 30 * CellHeight + 12);
    EXPECT_EQ(pile->sprite->cellX, 20);
    EXPECT_EQ(pile->CellX(), 20);
    EXPECT_EQ(pile->CellY(), 30);
    EXPECT_EQ(PileAt(20, 30), pile);
}

}  // namespace
