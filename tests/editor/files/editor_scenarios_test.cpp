// The editor's scenario files on the sample install: a new map saved and read back by the game's
// own reader, a damaged scenario of the load list refused before anything changes, deleting
// only in the user's folder, the export of a random-map piece, and a random map kept after the
// size button was pressed.
#include "editor/files/editor_scenarios.h"

#include <gtest/gtest.h>

#include <fstream>

#include "editor/files/file_state.h"
#include "editor/mode/editor_state.h"
#include "frame/settings/program_options.h"
#include "frame/system/user_folders.h"
#include "graphics/sprites/animation_set.h"
#include "map/view/map_view.h"
#include "platform/bytes/bytes.h"
#include "scenario/events/event_table.h"
#include "scenario/files/scenario_file.h"
#include "scenario/files/scenario_load.h"
#include "scenario/list/scenario_list.h"
#include "tests/scenario/battle_fixture.h"
#include "world/sides/side_records.h"

namespace {

using tess::bytes::FourCC;

class EditorScenarioFiles : public battletest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        if (IsSkipped()) return;
        ResetEditorFileState();
        ResetEditorState();
        GetScenarioList().Scan(scan_word::SortByTitle);
    }
    // A new 64 x 64 map named as given, with a patch of the first tile that is not the
    // default ground painted at cells 20-39.
    void NewPaintedMap(const char* title, const char* name) {
        CollectScenarioHeader(true, title, name, true);
        ASSERT_TRUE(StartBlankEditorWorld());
        MapView* view = GetMapView();
        ASSERT_NE(view, nullptr);
        ASSERT_GT(view->tileCount, 1);
        painted = view->tileCount - 1;
        for (int y = 20; y < 40; y += 10) {
            for (int x = 20; x < 40; x += 10) SetMapTile(view, x, y, painted);
        }
    }
    static std::vector<int> Grid() {
        std::vector<int> cells;
        const MapView* view = GetMapView();
        for (const auto& layer : view->grid) {
            for (const GridEntry& e : layer) {
                cells.push_back(e.slot);
                cells.push_back(e.part);
            }
        }
        return cells;
    }
    static bool Listed(const char* title) { return GetScenarioList().FindTitle(title) != 0xFFFF; }
    int painted = 0;
};

TEST_F(EditorScenarioFiles, ASavedNewMapReadsBackAsTheEditorHeldIt) {
    NewPaintedMap("A map made in the editor", "EdTest");
    GetEditorFileState().rules[game_rules::TechnologyLimit] = 3;
    const std::vector<int> grid = Grid();
    EXPECT_TRUE(EditorStartPositionsMissing());
    CollectScenarioHeader(false, {}, {});
    ASSERT_EQ(WriteEditorScenario(), 1);
    const ScenarioHeader held = GetEditorState().header;
    EXPECT_TRUE(Listed("EdTest"));
    EXPECT_TRUE(IsScenarioNameTaken("edtest"));

    // The game's own reader: header and map.
    ScenarioHeader read;
    std::string reason;
    ASSERT_TRUE(ReadScenarioHeaderByName("EdTest", read, reason)) << reason;
    EXPECT_EQ(read.Name(), "EdTest");
    EXPECT_EQ(read.Width(), 64);
    EXPECT_EQ(read.Height(), 64);
    EXPECT_EQ(read.PlayerCount(), 6);
    for (size_t at = scenario_header::Name; at < scenario_header::Checksum; ++at) {
        ASSERT_EQ(read.bytes[at], held.bytes[at]) << "header byte " << at;
    }
    EXPECT_EQ(read.bytes[scenario_header::Rules + game_rules::TechnologyLimit], 3);
    EXPECT_EQ(read.bytes[scenario_header::PreviewFlag], 1);
    FreeBattleWorld(true);
    ASSERT_EQ(LoadScenarioFile("EdTest", 1, 0), 0) << GetScenarioLoadError();
    EXPECT_EQ(GetScenarioLoadError(), "");
    EXPECT_EQ(Grid(), grid);

    // And the editor's load of it: the header, the rules and the size choice come back.
    FreeBattleWorld(true);
    ResetEditorFileState();
    ResetEditorState();
    bool replaced = false;
    ASSERT_TRUE(LoadEditorScenario("EdTest", false, reason, replaced)) << reason;
    EXPECT_TRUE(replaced);
    EXPECT_EQ(Grid(), grid);
    EXPECT_EQ(GetEditorState().header.Name(), "EdTest");
    EXPECT_EQ(GetEditorFileState().rules[game_rules::TechnologyLimit], 3);
    EXPECT_EQ(GetEditorFileState().mapSizeChoice, 0);
    EXPECT_EQ(GetEditorState().mapOpen, 1);
    EXPECT_EQ(GetEditorState().mapWidth, 64);
    // The markers' animations came with the map: the start marker of colour 0, the site kind 6.
    EXPECT_EQ(GetEditorState().markerColourCodeCount, 24);
    EXPECT_NE(FindAnimation(tess::bytes::FourCC("EOSR")), NoAnimationSlotFound);
    EXPECT_NE(FindAnimation(tess::bytes::FourCC("ENC6")), NoAnimationSlotFound);
    const SideRecord* side = GetSideRecord(3);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->present, 1);
    EXPECT_EQ(side->race, 3);
}

// Positioned events come back with their markers; a marker number of 0 is raised to 1, while an
// event without a cell and a timed one keep theirs.
TEST_F(EditorScenarioFiles, ALoadedPositionedEventHasAMarkerNumberOfAtLeastOne) {
    NewPaintedMap("Events with markers", "EdEvents");
    struct Case {
        uint8_t positioned;
        int32_t x, y;
        int16_t number, loaded;
        bool marker;
    };
    const Case cases[] = {
        {1, 5, 6, 0, 1, true},  {1, 7, 8, 3, 3, true},  {1, -1, 8, 0, 0, false},
        {0, 5, 6, 0, 0, false}, {1, 9, 9, -4, 1, true},
    };
    EventTable& table = GetEventTable();
    int n = 1;
    for (const Case& c : cases) {
        ScenarioEvent& e = table.events[static_cast<size_t>(n++)];
        e.bytes[event_field::Used] = 1;
        e.bytes[event_field::WaitsForCondition] = c.positioned;
        e.SetI32(event_field::AreaX, c.x);
        e.SetI32(event_field::AreaY, c.y);
        e.SetI16(event_field::AreaSize, c.number);
    }
    table.count = static_cast<int16_t>(n);
    CollectScenarioHeader(false, {}, {});
    ASSERT_EQ(WriteEditorScenario(), 1);

    FreeBattleWorld(true);
    ResetEditorFileState();
    ResetEditorState();
    std::string reason;
    bool replaced = false;
    ASSERT_TRUE(LoadEditorScenario("EdEvents", false, reason, replaced)) << reason;
    n = 1;
    for (const Case& c : cases) {
        const size_t at = static_cast<size_t>(n++);
        EXPECT_EQ(table.events[at].I16(event_field::AreaSize), c.loaded) << "event " << at;
        EXPECT_EQ(GetEditorState().eventMarkers[at] != nullptr, c.marker) << "event " << at;
    }
}

TEST_F(EditorScenarioFiles, TheEditorsTilesAnimateOnlyWhenTheOptionsAskForIt) {
    const uint8_t kept = GetProgramOptions().options.animatedTerrain;
    for (const uint8_t animated : {0, 1}) {
        GetProgramOptions().options.animatedTerrain = animated;
        NewPaintedMap("Animated or not", "EdAnim");
        EXPECT_EQ(GetMapView()->tileAnimationOn, animated);
        FreeBattleWorld(true);
    }
    GetProgramOptions().options.animatedTerrain = kept;
}

TEST_F(EditorScenarioFiles, ADamagedScenarioInTheListIsRefusedAndTheMapStays) {
    NewPaintedMap("Good", "Good");
    ASSERT_EQ(WriteEditorScenario(), 1);
    // A copy cut in the middle of its map, and one whole but for a tile its map names that the
    // tile table does not hold.
    const auto good = ReadFileBytes(UserScenario("Good"));
    ASSERT_GT(good.size(), 2000u);
    {
        std::ofstream out(UserScenario("Broken"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(good.data()), 1500);
    }
    std::vector<uint8_t> plain = PlainScenarioBytes(good);
    size_t maph = ScenarioHeaderSize;
    while (maph + 8 < plain.size() && tess::bytes::LoadU32(&plain[maph]) != FourCC("MAPH")) {
        maph += tess::bytes::LoadU32(&plain[maph + 4]);
    }
    ASSERT_LT(maph + 8 + 12 * 10, plain.size());
    tess::bytes::StoreU16(&plain[maph + 8 + 12 * 10], 0x7000);
    {
        std::ofstream out(UserScenario("Bad tile"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(plain.data()), static_cast<long>(plain.size()));
    }
    GetScenarioList().Refresh();
    const MapView* before = GetMapView();
    const std::vector<int> grid = Grid();
    std::string reason;
    bool replaced = true;
    for (const char* title : {"Broken", "Bad tile"}) {
        ASSERT_TRUE(Listed(title)) << title;
        EXPECT_FALSE(LoadEditorScenario(title, false, reason, replaced)) << title;
        EXPECT_FALSE(replaced) << title;
        EXPECT_NE(reason.find(std::string(title) + ".SCN"), std::string::npos) << reason;
        EXPECT_EQ(GetMapView(), before) << title;
        EXPECT_EQ(Grid(), grid) << title;
        EXPECT_EQ(GetEditorState().header.Name(), "Good") << title;
        EXPECT_EQ(GetEditorState().mapOpen, 1) << title;
    }
    EXPECT_NE(reason.find("tile slot 28672"), std::string::npos) << reason;
    // Not a title at all.
    EXPECT_FALSE(LoadEditorScenario("No such map", false, reason, replaced));
    EXPECT_FALSE(LoadEditorScenario("", false, reason, replaced));
    EXPECT_FALSE(replaced);
    EXPECT_EQ(GetEditorState().mapOpen, 1);
    EXPECT_EQ(GetMapView(), before);
}

TEST_F(EditorScenarioFiles, DeletesOnlyTheUsersOwnScenarios) {
    NewPaintedMap("Gone soon", "Gone");
    ASSERT_EQ(WriteEditorScenario(), 1);
    ASSERT_TRUE(Listed("Gone"));
    ASSERT_TRUE(Listed("Greenfield"));
    std::string reason;
    EXPECT_TRUE(DeleteEditorScenario("Gone", reason)) << reason;
    EXPECT_FALSE(std::filesystem::exists(UserScenario("Gone")));
    EXPECT_FALSE(Listed("Gone"));
    // The installation's sample scenario stays, and the refusal says why.
    EXPECT_FALSE(DeleteEditorScenario("Greenfield", reason));
    EXPECT_NE(reason.find("Greenfield.SCN"), std::string::npos) << reason;
    EXPECT_TRUE(Listed("Greenfield"));
    EXPECT_TRUE(std::filesystem::exists(Root() / "Scenario" / "Greenfield.SCN"));
    EXPECT_FALSE(DeleteEditorScenario("Gone", reason));
}

TEST_F(EditorScenarioFiles, ASaveThatCannotBeWrittenIsReported) {
    NewPaintedMap("Nowhere", "Nowhere");
    // The user's scenario folder is a file: nothing can be written into it.
    const auto folder = tess::files::ResolvePath(GetScenarioFolder(1));
    std::filesystem::remove_all(folder);
    { std::ofstream(folder) << "x"; }
    EXPECT_EQ(WriteEditorScenario(), -1);
}

TEST_F(EditorScenarioFiles, ASecondPieceExportKeepsOnePrefix) {
    NewPaintedMap("Piece", "Hills");
    ASSERT_TRUE(ExportRandomMapPiece('G'));
    EXPECT_EQ(GetEditorState().header.Name(), "Hills");
    ASSERT_TRUE(ExportRandomMapPiece('g'));
    EXPECT_EQ(GetEditorState().header.Name(), "Hills");
    const auto scenario = tess::files::ResolvePath(tess::files::GetWorkingFolder() +
                                                   "\\RANDOM\\GRASS\\MAPS\\Hills.SCN");
    EXPECT_TRUE(std::filesystem::exists(scenario));
    EXPECT_TRUE(std::filesystem::exists(tess::files::ResolvePath(
        tess::files::GetWorkingFolder() + "\\Random\\Grass\\Goms\\Hills.GOM")));
    ScenarioHeader header;
    std::string reason;
    ASSERT_TRUE(ReadScenarioHeaderFromBytes(ReadFileBytes(scenario), header, reason)) << reason;
    EXPECT_EQ(header.Name(), "GRASS\\MAPS\\Hills");
    // W writes only the scenario.
    ASSERT_TRUE(ExportRandomMapPiece('W'));
    EXPECT_TRUE(std::filesystem::exists(tess::files::ResolvePath(
        tess::files::GetWorkingFolder() + "\\RANDOM\\WATER\\MAPS\\Hills.SCN")));
    // A name too long for the prefixed header field is refused and writes nothing.
    CollectScenarioHeader(true, "Long", "ABCDEFGHIJKLMNOPQRSTU");
    EXPECT_FALSE(ExportRandomMapPiece('G'));
    EXPECT_FALSE(std::filesystem::exists(tess::files::ResolvePath(
        tess::files::GetWorkingFolder() + "\\RANDOM\\GRASS\\MAPS\\ABCDEFGHIJKLMNOPQRSTU.SCN")));
}

TEST_F(EditorScenarioFiles, ARandomMapKeepsItsSizeWhenTheSizeButtonWasPressedAfter) {
    EditorFileState& s = GetEditorFileState();
    s.mapSizeChoice = 0;
    CollectScenarioHeader(true, "Random", "Rnd", true);
    std::string reason;
    ASSERT_TRUE(MakeEditorRandomWorld(1, 0, reason)) << reason;
    EXPECT_EQ(s.randomMapMade, 1);
    EXPECT_EQ(GetMapView()->mapWidth, 64);
    // The designer presses the size button, then OK: the map and the header keep 64 cells.
    s.mapSizeChoice = 2;
    CollectScenarioHeader(true, "Random", "Rnd");
    EXPECT_EQ(GetEditorState().header.Width(), 64);
    EXPECT_EQ(GetEditorState().header.Height(), 64);
    EXPECT_EQ(GetMapView()->mapWidth, 64);
    // A random map has no start positions.
    for (int side = 0; side < 7; ++side) EXPECT_EQ(GetSideRecord(side)->startX, -1) << side;
}

}  // namespace
